#include "common/file_handle.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

FileHandle FileHandle::open(const char *path, const char *mode) {
    return FileHandle(path ? std::fopen(path, mode) : nullptr);
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
    if (this != &other) {
        if (fp_)
            std::fclose(fp_);
        fp_ = other.fp_;
        other.fp_ = nullptr;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fp_)
        std::fclose(fp_);
}

bool FileHandle::write(std::string_view text) {
    if (!fp_)
        return false;
    return std::fwrite(text.data(), 1, text.size(), fp_) == text.size();
}

bool FileHandle::sync() {
    if (!fp_ || std::fflush(fp_) != 0)
        return false;
    return ::fsync(fileno(fp_)) == 0;
}

bool FileHandle::close() {
    if (!fp_)
        return false;
    std::FILE *fp = fp_;
    fp_ = nullptr;
    const bool writeFailed = std::ferror(fp) != 0;
    const bool closeFailed = std::fclose(fp) != 0;
    return !writeFailed && !closeFailed;
}

namespace {

// What the reading of a file stops at.
enum class ReadUntil {
    End,
    // The end, or the first NUL byte of what is no regular file.
    EndOfText
};

ReadStatus readFile(const char *path, std::string &contents, ReadUntil until) {
    contents.clear();
    FileHandle file = FileHandle::open(path, "rb");
    if (!file)
        return ReadStatus::OpenFailed;
    // A regular file's size is known: read it into place at once. Whatever else there is (a
    // pipe, a file that grew meanwhile) follows in blocks.
    struct stat info;
    const bool regular = ::fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && info.st_size > 0) {
        contents.resize(std::size_t(info.st_size));
        contents.resize(std::fread(contents.data(), 1, contents.size(), file.get()));
    }
    const bool endsAtNul = until == ReadUntil::EndOfText && !regular;
    bool sawNul = false;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (sawNul)
            return ReadStatus::ReadFailed;
        const void *nul = endsAtNul ? std::memchr(buffer, '\0', got) : nullptr;
        const std::size_t kept =
            nul ? std::size_t(static_cast<const char *>(nul) - buffer) + 1 : got;
        if (!regular && kept > kMaxStreamInputBytes - contents.size()) {
            if (until == ReadUntil::End)
                return ReadStatus::ReadFailed;
            // A text input keeps its whole lines up to the bound, so that its reader can
            // still find an error among them.
            contents.append(buffer, kMaxStreamInputBytes - contents.size());
            const std::size_t lineEnd = contents.rfind('\n');
            contents.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
            return ReadStatus::TooLong;
        }
        contents.append(buffer, kept);
        if (kept < got)
            return ReadStatus::ReadFailed;
        sawNul = nul != nullptr;
    }
    if (std::ferror(file.get()))
        return ReadStatus::ReadFailed;
    return file.close() ? ReadStatus::Ok : ReadStatus::CloseFailed;
}

} // namespace

ReadStatus readWholeFile(const char *path, std::string &contents) {
    return readFile(path, contents, ReadUntil::End);
}

ReadStatus readTextFile(const char *path, std::string &contents) {
    return readFile(path, contents, ReadUntil::EndOfText);
}

} // namespace orvane
