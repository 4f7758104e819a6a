#include "common/pending_file.h"

#include "common/tool_error.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

bool isDirectory(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    const std::size_t slash = path_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // An exclusive create with the ordinary mode, so the process umask applies as usual.
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ = directory + "." + base + "." + std::to_string(::getpid()) + "." +
                     std::to_string(random() % 1000000);
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        temporary_.clear();
        fail(errno);
        return;
    }
    fp_ = ::fdopen(fd, "w");
    if (!fp_) {
        fail(errno);
        ::close(fd);
    }
}

PendingFile::~PendingFile() {
    if (fp_)
        std::fclose(fp_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool PendingFile::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    return false;
}

bool PendingFile::write(std::string_view text) {
    if (!ok() || !fp_)
        return fail(EBADF);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), fp_) != text.size())
        return fail(errno);
    return true;
}

bool PendingFile::finish() {
    if (finished_)
        return ok();
    finished_ = true;
    if (!fp_)
        return fail(EBADF);
    std::FILE *fp = fp_;
    fp_ = nullptr;
    errno = 0;
    if (std::ferror(fp))
        fail(errno);
    if (std::fflush(fp) != 0)
        fail(errno);
    if (::fsync(::fileno(fp)) != 0)
        fail(errno);
    if (std::fclose(fp) != 0)
        fail(errno);
    return ok();
}

bool PendingFile::publish() {
    if (!finished_ || !ok() || temporary_.empty())
        return fail(EBADF);
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
        return fail(errno);
    temporary_.clear();
    return true;
}

std::string PendingFile::reason() const { return errnoText(error_); }

PendingFile &PendingFiles::open(std::string path) {
    files_.push_back(std::make_unique<PendingFile>(std::move(path)));
    return *files_.back();
}

bool PendingFiles::commit() {
    failed_ = nullptr;
    for (const auto &file : files_) {
        if (!file->finish()) {
            failed_ = file.get();
            return false;
        }
    }
    // A rename cannot replace a directory: find that out before any output moves, so that the
    // outputs move all or none.
    for (const auto &file : files_) {
        if (isDirectory(file->path())) {
            file->fail(EISDIR);
            failed_ = file.get();
            return false;
        }
    }
    for (const auto &file : files_) {
        if (!file->publish()) {
            failed_ = file.get();
            return false;
        }
    }
    return true;
}

} // namespace orvane
