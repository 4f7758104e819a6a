// One owner for an open stdio stream, and reading a whole file or a tool's text input. A write
// or close failure is always reported to the caller: close() says whether everything written
// reached the file.
#ifndef ORVANE_COMMON_FILE_HANDLE_H
#define ORVANE_COMMON_FILE_HANDLE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace orvane {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(std::FILE *fp) : fp_(fp) {}
    // fopen(path, mode); an empty handle when path is null or the open fails.
    static FileHandle open(const char *path, const char *mode);

    FileHandle(FileHandle &&other) noexcept : fp_(other.fp_) { other.fp_ = nullptr; }
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    // Closes a stream still open; only paths that already failed leave one open.
    ~FileHandle();

    explicit operator bool() const { return fp_ != nullptr; }
    std::FILE *get() const { return fp_; }
    // Hands the stream to a new owner, who closes it.
    std::FILE *release() {
        std::FILE *fp = fp_;
        fp_ = nullptr;
        return fp;
    }

    // Writes all of text; false when there is no stream or the write fails.
    bool write(std::string_view text);
    // Flushes the stream and syncs the file to its device.
    bool sync();
    // Closes the stream; false when there was none, when any earlier write failed or when the
    // final flush and close fail.
    bool close();

private:
    std::FILE *fp_ = nullptr;
};

enum class ReadStatus {
    Ok,
    OpenFailed,  // cannot be opened
    ReadFailed,  // opened but not readable (a directory, an I/O error)
    CloseFailed, // read completely but the close failed
    TooLong      // a stream that goes on past kMaxStreamInputBytes (readTextFile only)
};

// What is no regular file (a pipe, a FIFO, standard input, a device such as /dev/zero) may
// never end: it is read up to this many bytes, far more than any input the tools take, and one
// that holds more fails the read (ReadFailed). A regular file is read whole, as large as it is.
constexpr std::size_t kMaxStreamInputBytes = std::size_t(16) << 20;

// The whole file, read in binary mode, into contents (cleared first); a stream up to
// kMaxStreamInputBytes.
ReadStatus readWholeFile(const char *path, std::string &contents);

// A tool's text input, as readWholeFile. A stream is moreover read only up to its first NUL
// byte, which is kept when the input ends there (the tool's scanner then refuses or skips it as
// it would in a file); a NUL with more after it fails the read (ReadFailed), so that /dev/zero
// ends at once. A regular file is read whole, NUL bytes and all. A stream that goes on past
// kMaxStreamInputBytes gives TooLong, with contents holding its whole lines within the bound
// (up to the last line end there; empty without one): the reader reports the first error it
// finds in them as it would for that input alone, and fails the read where it finds none
// before it needs the text past them (see InputExtent).
ReadStatus readTextFile(const char *path, std::string &contents);

} // namespace orvane

#endif
