/*
 * Runs perl on a script and collects its standard output through a scratch file, so nothing has to
 * read while the script runs. runPerl creates the file, hands its descriptor to runScriptProcess,
 * turns the wait status into a result code and reads the text back once the interpreter has ended.
 * A TempFile is empty until create succeeds: before that its path is an empty string and its
 * descriptor -1, which rewrite and readAll answer with false.
 */
#include "vornapi/script_runner.h"

#include "common/temporary_files.h"
#include "common/write_all.h"
#include "vornapi/keeper/script_process.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace vornapi {

namespace {

constexpr const char *kPrefix = "_vorn_api_";

int exitCode(int status) {
    // The status is still in the form waitpid gives it, so the exit status has to be taken out
    // with the macros before it is compared.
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

// Defined here because the header only declares TemporaryFile, and the unique_ptr needs the
// complete type to delete it.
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
    // Truncating leaves the descriptor's offset where it was; without the seek, new text would
    // start there and leave a gap of zero bytes before it.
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
        // Reads at its own offset, since the script's writes moved the one it shares with this
        // descriptor.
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
    const std::optional<int> status = runScriptProcess("perl", args, out.fd());
    if (!status)
        return VORN_E_PERL; // counts as exit status 127
    const int rc = exitCode(*status);
    if (rc != VORN_OK && rc != VORN_E_SCRIPT_EXIT)
        return rc;
    std::string text;
    if (!out.readAll(&text))
        return VORN_E_CANT_READ;
    *output = std::move(text);
    return rc;
}

} // namespace vornapi
