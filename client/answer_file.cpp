/*
 * Keeps a text in an anonymous memory file that is written and read back through its /proc/self/fd
 * path, which works only while the object holds the descriptor.
 */
#include "client/answer_file.h"

#include "common/file_handle.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vornclient {

AnswerFile::~AnswerFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool AnswerFile::make(const std::string &text) {
    fd_ = ::memfd_create("vorn_client_answer", MFD_CLOEXEC);
    if (fd_ < 0)
        return false;
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    orvane::FileHandle fp = orvane::FileHandle::open(path_.c_str(), "w");
    const bool written = fp.write(text);
    // Close comes first so that it runs even after a failed write.
    return fp.close() && written;
}

bool AnswerFile::read(std::string &text) const {
    return orvane::readWholeFile(path_.c_str(), text) == orvane::ReadStatus::Ok;
}

} // namespace vornclient
