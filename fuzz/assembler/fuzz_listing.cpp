// An accepted source's listing, read the way zorp-readmemh.sh reads it, must give the bytes the
// assembler encoded, each at its location, against the bundled risc5 description (see
// listing_image.h). The reading is done in process; every few thousand checks the script itself
// reads the same listing and must agree.
#include "assembler/desc/DescReader.h"
#include "common/tool_error.h"
#include "fuzz/assembler/assembled_input.h"
#include "fuzz/assembler/listing_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using zorpfuzz::Image;

constexpr uint64_t kScriptEvery = 4096;

const zorp::DescTables &tables() {
    static const zorp::DescTables *loaded = [] {
        auto *t = new zorp::DescTables;
        zorp::readDescriptionFile(ORVANE_SOURCE_DIR "/examples/processor/risc5.des", *t);
        return t;
    }();
    return *loaded;
}

[[noreturn]] void fault(const std::string &what, const std::string &listing) {
    std::fprintf(stderr, "%s\n--- listing ---\n", what.c_str());
    std::fwrite(listing.data(), 1, listing.size(), stderr); // NUL bytes and all
    std::abort();
}

// A word the shell takes as it stands, whatever $TMPDIR holds.
std::string shellWord(const std::string &text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A scratch file, readable by its owner only, removed when done.
class ScratchFile {
public:
    ScratchFile() {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorp-listing-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string readAll(std::FILE *stream) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; stream && (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, n);
    return text;
}

// The script itself on the listing: its image, or none when it refuses with its own message;
// nothing at all when it gives neither (it could not start, or was stopped), which happens to
// a run on a machine short of processes.
std::optional<Image> scriptImage(const std::string &listing) {
    const ScratchFile input, messages;
    std::FILE *file = std::fopen(input.path().c_str(), "wb");
    const bool written =
        file && std::fwrite(listing.data(), 1, listing.size(), file) == listing.size();
    if (!file || std::fclose(file) != 0 || !written)
        fault("cannot write a scratch file", listing);
    const std::string command = "bash " +
                                shellWord(ORVANE_SOURCE_DIR "/assembler/tools/zorp-readmemh.sh") +
                                " " + shellWord(input.path()) + " 2>" + shellWord(messages.path());
    std::FILE *pipe = popen(command.c_str(), "r");
    const std::string text = readAll(pipe);
    const int status = pipe ? pclose(pipe) : -1;
    std::FILE *errors = std::fopen(messages.path().c_str(), "rb");
    const std::string said = readAll(errors);
    if (errors)
        std::fclose(errors);
    if (status == 0 && said.empty())
        return Image(text);
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
        said.rfind("zorp-readmemh: ", 0) == 0 && said.find('\n') == said.size() - 1)
        return Image();
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    zorpfuzz::AssembledInput input(data, size);
    try {
        if (!input.assemble(tables()) || !input.list())
            return 0;
    } catch (const orvane::ToolError &) {
        return 0;
    }
    const std::optional<Image> encoded = zorpfuzz::encodedImage(input.lists(), input.settings());
    if (!encoded)
        return 0;
    const std::string listing = input.listing();
    const Image read = zorpfuzz::readmemh(listing);
    if (read != *encoded)
        fault("the listing does not give the encoded bytes: expected\n" +
                  encoded->value_or("(a refusal)") + "got\n" + read.value_or("(a refusal)"),
              listing);
    static uint64_t checks = 0;
    if (checks++ % kScriptEvery != 0)
        return 0;
    std::optional<Image> script = scriptImage(listing);
    if (!script)
        script = scriptImage(listing);
    if (!script)
        fault("zorp-readmemh.sh gives no answer, twice", listing);
    if (*script != read)
        fault("zorp-readmemh.sh reads the listing differently", listing);
    return 0;
}
