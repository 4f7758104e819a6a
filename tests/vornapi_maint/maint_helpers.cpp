/*
 * Gives the tests a file-level view of the database: what lies under a root can be set up,
 * snapshotted, listed, named by identity and checked with xmllint. The file system is the shared
 * state, read afresh at each call, so a snapshot or a note text describes the tree as it stands at
 * that moment. A note must therefore be composed after the files it names are in place. Failures
 * of the system calls checked here come back as values, such as "none", false or -1.
 */
#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <regex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vornapi_maint_test {

void EmptyDbTest::SetUp() {
    DbTest::SetUp();
    // The base set-up fills the root, so clearing has to follow it; before it, the fixture's
    // libraries would stay.
    for (const auto &entry : std::filesystem::directory_iterator(root()))
        std::filesystem::remove_all(entry.path());
    vornapi_test::writeFile(root() / "vorndbstruct", "<VORN_Structure>\n</VORN_Structure>\n");
    vornapi_test::writeFile(root() / "vorncell", "<VORN_CELL>\n</VORN_CELL>\n");
    vornapi_test::writeFile(root() / "vornlang", "<VORN_LANG>\n</VORN_LANG>\n");
}

std::string EmptyDbTest::inputFile(const std::string &name, const std::string &text) {
    const auto path = root() / name;
    vornapi_test::writeFile(path, text);
    return path.string();
}

std::map<std::string, std::string> databaseState(const std::filesystem::path &root) {
    std::map<std::string, std::string> state;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        // Names are relative to the root, so the lock file is left out only directly under it.
        if (name == "vorndb.lock")
            continue;
        state[name] = entry.is_directory() ? "/" : vornapi_test::readFile(entry.path());
    }
    return state;
}

std::string databaseLeftovers(const std::filesystem::path &root) {
    // The whole name must match: ".orvane-db-ab12cd34" and ".orvane-db-note-ab12cd34" do, a ninth
    // character after the prefix does not.
    static const std::regex databaseName(R"(\.orvane-db-(note-)?[a-z0-9]{8})");
    std::string left;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (std::regex_match(entry.path().filename().string(), databaseName))
            left += std::filesystem::relative(entry.path(), root).string() + "\n";
    return left;
}

// Looks at direct entries only and accepts any suffix after the prefix, unlike databaseLeftovers.
// With several notes the order of the lines is unspecified.
std::string notesIn(const std::filesystem::path &root) {
    std::string notes;
    for (const auto &entry : std::filesystem::directory_iterator(root))
        if (entry.path().filename().string().rfind(".orvane-db-note-", 0) == 0)
            notes += entry.path().filename().string() + "\n";
    return notes;
}

namespace {

// Nanoseconds are not padded: 5 s and 7 ns give "5.7", an identity to compare and not a decimal
// fraction.
std::string timeText(const struct statx_timestamp &time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

// The file's status with its birth time where the file system keeps one; nullopt when there is
// none.
std::optional<struct statx> identity(const std::filesystem::path &path) {
    struct statx status {};
    // Flags of 0 follow a link. Success does not promise a birth time, so callers test stx_mask
    // first; any failure gives nullopt, not just a missing file.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::nullopt;
    return status;
}

// The file's generation number, " GENERATION", where the file system tells it; empty otherwise.
std::string generationText(const std::filesystem::path &path) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The request is declared with a long, yet file systems commonly store just an int; starting
    // at zero keeps the remaining bytes defined.
    long generation = 0;
    const bool told = fd >= 0 && ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
    if (fd >= 0)
        ::close(fd);
    return told ? " " + std::to_string(static_cast<unsigned long>(generation)) : "";
}

// "MAJOR:MINOR INODE BIRTH", or "MAJOR:MINOR INODE - GENERATION" where the file system keeps no
// birth time, as a note names a file; "none" when there is none.
std::string fileText(const std::filesystem::path &path) {
    const auto status = identity(path);
    if (!status)
        return "none";
    // Gives for example "8:1 1234 1700000000.5", or "8:1 1234 - 77" without a birth time; the text
    // ends at "-" when the generation is not told either.
    return std::to_string(status->stx_dev_major) + ":" + std::to_string(status->stx_dev_minor) +
           " " + std::to_string(status->stx_ino) + " " +
           ((status->stx_mask & STATX_BTIME) ? timeText(status->stx_btime)
                                             : "-" + generationText(path));
}

} // namespace

std::string noteText(const std::string &line, const std::filesystem::path &root,
                     const std::filesystem::path &bound, const std::filesystem::path &written) {
    if (line.rfind("makes ", 0) == 0)
        return line + "\nfound " + fileText(root / "vorndbstruct") + "\n";
    // The 8 skipped characters are "removes ", so "removes std/alu" names root/std/alu unless
    // `bound` is given.
    if (line.rfind("removes ", 0) == 0)
        return line + "\nwrote " + fileText(written.empty() ? root / "vorndbstruct" : written) +
               "\nentry " + fileText(bound.empty() ? root / line.substr(8) : bound) + "\n";
    return line + "\n";
}

bool grantUser(const std::filesystem::path &path, uid_t user, unsigned permissions) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // The kernel's form of an access list: a version, then tag, permissions and id per entry,
    // ordered by tag, all little-endian as this machine is.
    struct Entry {
        // Two 16-bit fields and one 32-bit field fill 8 bytes without padding, which lets the
        // array be copied out as raw bytes.
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kVersion = 2;
    constexpr std::uint32_t kNoId = ~0u;
    const unsigned mode = status.st_mode;
    // The mask caps the named user: mode 0640 gives a mask of 4, so permissions of 6 leave that
    // user reading only.
    const Entry entries[] = {
        {0x01, static_cast<std::uint16_t>((mode >> 6) & 7), kNoId},
        {0x02, static_cast<std::uint16_t>(permissions & 7), user},
        {0x04, static_cast<std::uint16_t>((mode >> 3) & 7), kNoId},
        {0x10, static_cast<std::uint16_t>((mode >> 3) & 7), kNoId},
        {0x20, static_cast<std::uint16_t>(mode & 7), kNoId},
    };
    // The value is 4 bytes of version and 5 entries of 8, 44 in all.
    std::string value(reinterpret_cast<const char *>(&kVersion), sizeof kVersion);
    value.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return ::setxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

ReadResult readItem(const char *modelPath, int level, int kind, int lang) {
    int handle = -1;
    // Adding 1000 tells a failed open from a failed read: an open code of 5 is returned as 1005.
    if (const int rc = vorn_basic_opendb(&handle, modelPath, VORN_MODE_READ))
        return {1000 + rc, ""};
    char *value = nullptr;
    const int rc = vorn_basic_readdb(&value, handle, level, kind, &lang);
    // The text is copied before the buffer is freed; a null value becomes an empty string.
    ReadResult result{rc, value ? value : ""};
    std::free(value);
    vorn_basic_closedb(handle);
    return result;
}

namespace {

// Runs argv without a shell; the exit status, or -1.
int run(const char *const argv[], bool quiet) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copied buffers. A program that cannot be started shows as 127.
    if (pid == 0) {
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(argv[0], const_cast<char *const *>(argv));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0)
        return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool haveXmllint() {
    const char *argv[] = {"xmllint", "--version", nullptr};
    // Probed once per process; later calls reuse the answer.
    static const bool present = run(argv, true) == 0;
    return present;
}

bool wellFormed(const std::filesystem::path &file) {
    if (!haveXmllint())
        return true;
    // Named because argv keeps a pointer into it until run returns.
    const std::string path = file.string();
    const char *argv[] = {"xmllint", "--noout", path.c_str(), nullptr};
    // Not quiet, so that xmllint's complaints show up in the test output.
    return run(argv, false) == 0;
}

} // namespace vornapi_maint_test
