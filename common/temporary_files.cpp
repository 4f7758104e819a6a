#include "common/temporary_files.h"

#include "common/file_path.h"
#include "common/tool_error.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace detail {

// One registered name, copied when registered so that the handler reads it without allocating.
struct TemporaryName {
    // The folder the path is relative to.
    int folder = AT_FDCWD;
    std::unique_ptr<char[]> path;
    TemporaryName *previous = nullptr;
    TemporaryName *next = nullptr;
};

} // namespace detail

namespace {

using detail::TemporaryName;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char *kOutputPrefix = ".orvane-";
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

// The names to remove if the process is stopped by a signal. Changed only with those signals
// blocked, so the handler always finds a whole list.
TemporaryName *registeredNames = nullptr;

// The children to end if the process is stopped by a signal, threaded through their
// registrations. Changed only with those signals blocked, like the names.
ChildEndedWithProcess *registeredChildren = nullptr;

} // namespace

// The operations on that list, which reach into the registrations.
struct ChildList {
    static void add(ChildEndedWithProcess *child) {
        child->next_ = registeredChildren;
        if (registeredChildren)
            registeredChildren->previous_ = child;
        registeredChildren = child;
    }
    static void remove(ChildEndedWithProcess *child) {
        if (child->previous_)
            child->previous_->next_ = child->next_;
        else
            registeredChildren = child->next_;
        if (child->next_)
            child->next_->previous_ = child->previous_;
    }
    // Async-signal-safe: each registered child's own signal to end.
    static void endAll() {
        for (const ChildEndedWithProcess *child = registeredChildren; child; child = child->next_)
            ::kill(child->child_, child->signal_);
    }
};

namespace {

// A program and a shared library it loads may each hold a copy of this code, each with its own
// list. Every copy's handler blocks this otherwise unused signal as well, so that a copy that
// finds another's handler installed recognises it and calls it after its own.
constexpr int kHandlerMark = SIGURG;

// The handler of another copy that this copy's handler calls, per signal; SIG_DFL when none.
void (*chainedHandlers[3])(int) = {SIG_DFL, SIG_DFL, SIG_DFL};

int signalIndex(int signal) {
    for (int i = 0; i < 3; ++i)
        if (kCleanupSignals[i] == signal)
            return i;
    return 0;
}

extern "C" void removeTemporariesAndStop(int signal) {
    // The children first: once ended, they write into no file, removed or not.
    ChildList::endAll();
    for (const TemporaryName *name = registeredNames; name; name = name->next)
        ::unlinkat(name->folder, name->path.get(), 0);
    if (void (*chained)(int) = chainedHandlers[signalIndex(signal)]; chained != SIG_DFL) {
        chained(signal);
        return;
    }
    // The process ends as the signal would have ended it, with the status callers expect.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed once, over the default action or another copy's handler: a signal the caller
// ignores (nohup) or handles itself is left alone.
void installHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndStop;
    sigemptyset(&action.sa_mask);
    for (int signal : kCleanupSignals)
        sigaddset(&action.sa_mask, signal);
    sigaddset(&action.sa_mask, kHandlerMark);
    for (int i = 0; i < 3; ++i) {
        struct sigaction current {};
        if (::sigaction(kCleanupSignals[i], nullptr, &current) != 0 ||
            (current.sa_flags & SA_SIGINFO))
            continue;
        const bool anotherCopy = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN &&
                                 sigismember(&current.sa_mask, kHandlerMark) == 1;
        if (current.sa_handler != SIG_DFL && !anotherCopy)
            continue;
        chainedHandlers[i] = anotherCopy ? current.sa_handler : SIG_DFL;
        ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

// A temporary's name for the handler, made before its file, so that nothing can fail between
// the file's creation and its registration and leave the file behind.
std::unique_ptr<TemporaryName> nameFor(int folder, const std::string &path) {
    auto name = std::make_unique<TemporaryName>();
    name->folder = folder;
    name->path = std::make_unique<char[]>(path.size() + 1);
    std::memcpy(name->path.get(), path.c_str(), path.size() + 1);
    return name;
}

TemporaryName *registerName(std::unique_ptr<TemporaryName> name) {
    installHandlers();
    TerminationSignalsBlocked blocked;
    name->next = registeredNames;
    if (registeredNames)
        registeredNames->previous = name.get();
    registeredNames = name.get();
    return name.release();
}

void forgetName(TemporaryName *name) {
    {
        TerminationSignalsBlocked blocked;
        if (name->previous)
            name->previous->next = name->next;
        else
            registeredNames = name->next;
        if (name->next)
            name->next->previous = name->previous;
    }
    delete name;
}

// `prefix` and the letters: with ".orvane-", 16 bytes, so any name legal for an output fits
// beside it.
std::string uniqueName(const std::string &prefix) {
    static std::mt19937_64 generator(std::random_device{}() ^
                                     (static_cast<std::uint64_t>(::getpid()) << 32));
    std::string name = prefix;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i)
        name += kAlphabet[generator() % kAlphabet.size()];
    return name;
}

bool temporaryFolderFromEnvironment() {
    const char *folder = std::getenv("TMPDIR");
    return folder && *folder;
}

} // namespace

bool isTemporaryName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kTemporaryLetters &&
           name.substr(0, prefix.size()) == prefix &&
           name.find_first_not_of(kAlphabet, prefix.size()) == std::string_view::npos;
}

std::string_view temporaryLetters(std::string_view name) {
    return name.substr(name.size() < kTemporaryLetters ? 0 : name.size() - kTemporaryLetters);
}

std::string temporaryFolder() {
    return temporaryFolderFromEnvironment() ? std::getenv("TMPDIR") : "/tmp";
}

std::string temporaryFolderProblem(int error) {
    return "cannot make a temporary file in " + temporaryFolder() +
           (temporaryFolderFromEnvironment() ? " (TMPDIR): " : ": ") + errnoText(error);
}

mode_t creationMode(mode_t mode) {
    // The kernel shows the umask in the process's status; the system call that reads it also
    // sets it, which would race with files other threads create.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "Umask:") == 0)
            return mode & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode & ~mask;
}

TemporaryFile::TemporaryFile(const std::string &directory)
    : TemporaryFile(directory, kOutputPrefix) {}

TemporaryFile TemporaryFile::scratch(const std::string &prefix) {
    return TemporaryFile(temporaryFolder() + "/", prefix);
}

TemporaryFile::TemporaryFile(const std::string &directory, const std::string &prefix,
                             const std::string &letters, mode_t mode) {
    create(directory, prefix, letters, mode);
}

TemporaryFile::TemporaryFile(int folder, const std::string &prefix)
    : folder_(::fcntl(folder, F_DUPFD_CLOEXEC, 0)) {
    if (!folder_) {
        error_ = errno;
        return;
    }
    create(std::string(), prefix, std::string(), 0600);
    if (!name_)
        folder_.reset();
}

void TemporaryFile::create(const std::string &directory, const std::string &prefix,
                           const std::string &letters, mode_t mode) {
    // Made and registered with the signals held back, so no moment leaves a file unnamed to
    // the handler or names a file that is not this one.
    TerminationSignalsBlocked blocked;
    const int attempts = letters.empty() ? 100 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string path = directory + (letters.empty() ? uniqueName(prefix) : prefix + letters);
        std::unique_ptr<TemporaryName> name = nameFor(folder(), path);
        fd_ = ::openat(folder(), path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       mode);
        if (fd_ >= 0) {
            // Neither allocates.
            path_ = std::move(path);
            name_ = registerName(std::move(name));
            return;
        }
        error_ = errno;
        if (error_ != EEXIST)
            return;
    }
}

int TemporaryFile::folder() const { return folder_ ? folder_.get() : AT_FDCWD; }

TemporaryFile::~TemporaryFile() {
    close();
    if (name_) {
        TerminationSignalsBlocked blocked;
        ::unlinkat(folder(), path_.c_str(), 0);
    }
    forget();
}

void TemporaryFile::forget() {
    if (name_)
        forgetName(name_);
    name_ = nullptr;
    folder_.reset();
}

int TemporaryFile::close() {
    if (fd_ < 0)
        return 0;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
}

int TemporaryFile::moveTo(const std::string &target) {
    if (!name_)
        return EBADF;
    close();
    TerminationSignalsBlocked blocked;
    if (::renameat(folder(), path_.c_str(), AT_FDCWD, target.c_str()) != 0)
        return errno;
    forget();
    return 0;
}

void TemporaryFile::release() {
    close();
    forget();
}

int linkAside(const std::string &path, std::string &aside) {
    const std::string directory = directoryOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = directory + uniqueName(kOutputPrefix);
        if (::link(path.c_str(), aside.c_str()) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    aside.clear();
    return error;
}

TerminationSignalsBlocked::TerminationSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanupSignals)
        sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

ChildEndedWithProcess::ChildEndedWithProcess(pid_t child, int signal)
    : child_(child), signal_(signal) {
    installHandlers();
    TerminationSignalsBlocked blocked;
    ChildList::add(this);
}

ChildEndedWithProcess::~ChildEndedWithProcess() {
    TerminationSignalsBlocked blocked;
    ChildList::remove(this);
}

} // namespace orvane
