// Temporary files: beside a program's outputs (short unique names that fit beside any legal
// file name) or in the temporary folder for scratch data. Each is created readable and
// writable by its owner only (unless made with another mode), and every one still present is
// removed when SIGINT, SIGTERM or SIGHUP ends the process; the child processes registered then
// are ended too.
#ifndef ORVANE_COMMON_TEMPORARY_FILES_H
#define ORVANE_COMMON_TEMPORARY_FILES_H

#include "common/descriptor.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace orvane {

namespace detail {
struct TemporaryName;
}

// The folder for scratch files: TMPDIR when it is set and not empty, "/tmp" otherwise.
std::string temporaryFolder();
// The message for a scratch file that cannot be made: "cannot make a temporary file in FOLDER:
// REASON", the folder followed by " (TMPDIR)" when the variable chose it.
std::string temporaryFolderProblem(int error);

// A temporary's name ends in this many lower-case letters or digits, drawn at random.
inline constexpr std::size_t kTemporaryLetters = 8;
// Whether `name` is `prefix` and then such letters: a name a TemporaryFile made with that prefix
// may have, and no name that merely begins like one.
bool isTemporaryName(std::string_view name, std::string_view prefix);
// The letters a temporary's name or path ends with.
std::string_view temporaryLetters(std::string_view name);

// `mode` less the process umask: the mode open() gives a file it creates with `mode`. The
// umask is read, never changed.
mode_t creationMode(mode_t mode);

// A new empty file, created exclusively with mode 0600 (or the mode given, less the umask) and
// registered for removal on those signals. The file is removed when this object goes unless it was
// moved to its final name.
class TemporaryFile {
public:
    // In `directory` ("" or ending in '/'), named ".orvane-" and eight letters or digits.
    explicit TemporaryFile(const std::string &directory);
    // In `directory`, named `prefix` and eight letters or digits: `letters` when given, tried
    // once (a name already taken fails with EEXIST), so that a record made before the file can
    // name it; created with `mode` less the umask.
    TemporaryFile(const std::string &directory, const std::string &prefix,
                  const std::string &letters = {}, mode_t mode = 0600);
    // In the folder open as `folder`, named `prefix` and eight letters or digits: the file is
    // made, removed and renamed in that folder through a copy of its descriptor, wherever the
    // folder is moved meanwhile. path() is then the name alone, relative to folder().
    TemporaryFile(int folder, const std::string &prefix);
    // In the temporary folder, named `prefix` and eight letters or digits.
    static TemporaryFile scratch(const std::string &prefix);
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile();

    // False when the file could not be made; error() says why.
    bool ok() const { return name_ != nullptr; }
    int error() const { return error_; }
    const std::string &path() const { return path_; }
    // The folder path() is relative to: AT_FDCWD for a temporary made by its path.
    int folder() const;
    // The descriptor open for reading and writing, -1 once closed.
    int fd() const { return fd_; }
    // Closes the descriptor; the file and its name stay. 0, or the errno of the failure.
    int close();
    // Closes and renames the file to `target`; from then on it is no longer temporary.
    // 0, or the errno of the failure (the file then stays temporary).
    int moveTo(const std::string &target);
    // Closes the descriptor and lets the file go as it is, wherever it is now: from then on it
    // is no longer temporary, and neither this object nor a signal removes it.
    void release();

private:
    // Makes the file, its name `prefix` and `letters` (drawn at random when empty) in `directory`,
    // relative to the folder open as folder_.
    void create(const std::string &directory, const std::string &prefix,
                const std::string &letters, mode_t mode);
    // Lets the signal handler's name go and closes the folder's descriptor.
    void forget();

    std::string path_;
    detail::TemporaryName *name_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    // The folder's own descriptor for a temporary made in a folder by descriptor, else none.
    Descriptor folder_;
};

// Gives the file `path` a second name beside it (".orvane-" and eight letters or digits) in
// `aside`. 0, or the errno of the failure.
int linkAside(const std::string &path, std::string &aside);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that a step of several changes to
// the file system is never cut short by them; one that arrives meanwhile acts afterwards.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked &) = delete;
    TerminationSignalsBlocked &operator=(const TerminationSignalsBlocked &) = delete;
    ~TerminationSignalsBlocked();

private:
    sigset_t previous_{};
};

// A child told to end when SIGINT, SIGTERM or SIGHUP ends the process: while this lives, the
// handler first sends `signal` to it, on which the child ends and ends whatever it started, so
// that nothing outlives the process and keeps writing into its removed temporaries. Make it with
// those signals blocked, from the child's start, and let it go only once the child has ended and
// before it is reaped (a reaped child's id may be given to another process).
class ChildEndedWithProcess {
public:
    ChildEndedWithProcess(pid_t child, int signal);
    ChildEndedWithProcess(const ChildEndedWithProcess &) = delete;
    ChildEndedWithProcess &operator=(const ChildEndedWithProcess &) = delete;
    ~ChildEndedWithProcess();

private:
    // Read by the handler: a list threaded through the registered objects, no allocation.
    friend struct ChildList;
    pid_t child_;
    int signal_;
    ChildEndedWithProcess *previous_ = nullptr;
    ChildEndedWithProcess *next_ = nullptr;
};

} // namespace orvane

#endif
