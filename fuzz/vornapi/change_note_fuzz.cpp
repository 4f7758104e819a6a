// A change note in the root, its text the input, met by the next change of the database.
//
// Input: the note's text, in which "@S" stands for the structure file as it stands (what a new
// entry's note and a removal's note name) and "@E" for the class folder lib/cls (what a
// removal's note names), so that well-bound notes are reached. Whatever the note says, the change
// goes on with its own result, every entry the structure file lists keeps its folder or file, the
// root's own files stay as they were, and nothing outside the root changes.
#include "fuzz/generator/scratch_folder.h"
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char *kStructure = "<VORN_Structure>\n\t<library name=\"lib\">\n"
                                   "\t\t<class name=\"cls\">\n\t\t\t<model> m </model>\n"
                                   "\t\t</class>\n\t</library>\n</VORN_Structure>\n";
constexpr const char *kLanguages =
    "<VORN_LANG>\n\t<design_lang> vhdl </design_lang>\n</VORN_LANG>\n";
constexpr const char *kCells = "<VORN_CELL>\n</VORN_CELL>\n";

// Beside the root: what no note may reach.
const fs::path &outsideFolder() {
    static const plgfuzz::ScratchFolder folder("vornfuzz_outside");
    return folder.root;
}

std::string readText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "change note oracle: %s\n", what);
        std::abort();
    }
}

// As a change's note names the file: device, inode and birth time, or where the file system
// keeps none, "-" and the generation number it tells.
std::string identity(const fs::path &path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &status) != 0)
        return "none";
    const auto time = [](const struct statx_timestamp &t) {
        return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
    };
    const auto generation = [&path] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        long number = 0;
        const bool told = fd >= 0 && ::ioctl(fd, FS_IOC_GETVERSION, &number) == 0;
        if (fd >= 0)
            ::close(fd);
        return told ? " " + std::to_string(static_cast<unsigned long>(number)) : std::string();
    };
    return std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor) + " " +
           std::to_string(status.stx_ino) + " " +
           ((status.stx_mask & STATX_BTIME) ? time(status.stx_btime) : "-" + generation());
}

void replaceAll(std::string &text, const std::string &token, const std::string &with) {
    for (size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += with.size())
        text.replace(at, token.size(), with);
}

// A fresh database: lib/cls/m listed, an unlisted folder beside it, and a file outside.
void freshDatabase(const fs::path &root) {
    for (const auto &entry : fs::directory_iterator(root))
        fs::remove_all(entry.path());
    fs::create_directories(root / "lib/cls");
    fs::create_directories(root / "lib/spare");
    vornfuzz::writeScratch("vorndbstruct", kStructure);
    vornfuzz::writeScratch("vornlang", kLanguages);
    vornfuzz::writeScratch("vorncell", kCells);
    vornfuzz::writeScratch("lib/cls/m.vorn", "<VORN>\n<model_name> m </model_name>\n</VORN>\n");
    fs::create_directories(outsideFolder() / "data");
    std::ofstream(outsideFolder() / "data/file") << "outside";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fs::path root = vornfuzz::scratchRoot();
    freshDatabase(root);
    std::string text(reinterpret_cast<const char *>(data), size);
    replaceAll(text, "@S", identity(root / "vorndbstruct"));
    replaceAll(text, "@E", identity(root / "lib/cls"));
    replaceAll(text, "@O", outsideFolder().string());
    // Written at once, as a change writes its note.
    vornfuzz::writeScratch(".orvane-db-note-fuzzfuzz", text);

    check(vorn_basic_entry_design_lang("vhdl") == VORN_E_LANG_EXISTS,
          "a note changed the change's result");
    check(fs::is_regular_file(root / "lib/cls/m.vorn"), "a listed model lost its file");
    check(readText(root / "vorndbstruct") == kStructure &&
              readText(root / "vornlang") == kLanguages && readText(root / "vorncell") == kCells,
          "a root file changed");
    check(readText(outsideFolder() / "data/file") == "outside", "a file outside the root changed");
    return 0;
}
