#include "vornapi/script_runner.h"

#include "common/temporary_files.h"
#include "common/write_all.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vornapi {

namespace {

constexpr const char *kPrefix = "_vorn_api_";

// Owns the file actions of one spawn.
class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t *get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

// Owns the attributes of one spawn: the interpreter starts with SIGPIPE at its default action,
// whatever the calling program does with it, with the signal mask `mask`, and leads a process
// group of its own, so that it and whatever it starts can be ended together.
class SpawnAttributes {
public:
    explicit SpawnAttributes(const sigset_t &mask) {
        initialized_ = posix_spawnattr_init(&attributes_) == 0;
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ok_ =
            initialized_ && posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
            posix_spawnattr_setsigmask(&attributes_, &mask) == 0 &&
            posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
            posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETPGROUP) == 0;
    }
    ~SpawnAttributes() {
        if (initialized_)
            posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t *get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
    bool initialized_ = false;
    bool ok_ = false;
};

int exitCode(int status) {
    if (!WIFEXITED(status))
        return VORN_E_PERL; // ended by a signal
    switch (WEXITSTATUS(status)) {
    case 0:
        return VORN_OK;
    case 100:
        return VORN_E_SCRIPT_EXIT;
    default:
        return VORN_E_PERL; // 127 and 255 (cannot run) and every other failure
    }
}

} // namespace

TempFile::TempFile() = default;
TempFile::~TempFile() = default;

int TempFile::create() {
    file_.reset(new orvane::TemporaryFile(orvane::TemporaryFile::scratch(kPrefix)));
    if (!file_->ok()) {
        file_.reset();
        return VORN_E_TMP_FILE;
    }
    return VORN_OK;
}

const std::string &TempFile::path() const {
    static const std::string none;
    return file_ ? file_->path() : none;
}

int TempFile::fd() const { return file_ ? file_->fd() : -1; }

bool TempFile::rewrite(std::string_view text) {
    const int descriptor = fd();
    if (descriptor < 0 || ::ftruncate(descriptor, 0) != 0 || ::lseek(descriptor, 0, SEEK_SET) != 0)
        return false;
    return orvane::writeAll(descriptor, text);
}

bool TempFile::readAll(std::string *text) const {
    const int descriptor = fd();
    if (descriptor < 0)
        return false;
    std::string result;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(descriptor, chunk, sizeof chunk, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        result.append(chunk, static_cast<size_t>(n));
        at += n;
    }
    *text = std::move(result);
    return true;
}

int runPerl(const std::vector<std::string> &args, std::string *output) {
    TempFile out;
    if (const int rc = out.create())
        return rc;
    std::vector<char *> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char *>("perl"));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    SpawnActions actions;
    if (!actions.ok() || posix_spawn_file_actions_adddup2(actions.get(), out.fd(), 1) != 0)
        return VORN_E_PERL;
    pid_t pid = -1;
    // Ended with this process should a terminating signal end it, so that no script keeps
    // writing into the output file the signal removes.
    std::optional<orvane::ChildGroupEndedWithProcess> endedWithCaller;
    {
        // The start and the registration as one step; the script runs with the caller's mask.
        const orvane::TerminationSignalsBlocked blocked;
        SpawnAttributes attributes(blocked.previous());
        if (!attributes.ok() ||
            posix_spawnp(&pid, "perl", actions.get(), attributes.get(), argv.data(), environ) != 0)
            return VORN_E_PERL; // counts as exit status 127
        endedWithCaller.emplace(pid);
    }
    // The registration goes once the script has ended and before it is reaped, while its id
    // cannot yet name another process.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR)
            return VORN_E_PERL;
    endedWithCaller.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return VORN_E_PERL;
    const int rc = exitCode(status);
    if (rc != VORN_OK && rc != VORN_E_SCRIPT_EXIT)
        return rc;
    std::string text;
    if (!out.readAll(&text))
        return VORN_E_CANT_READ;
    *output = std::move(text);
    return rc;
}

} // namespace vornapi
