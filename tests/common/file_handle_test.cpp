// The file handle reports every failed write and close; the whole-file reader tells its
// failures apart.
#include "common/file_handle.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::TempDir;

TEST(FileHandle, WriteAndCloseFailuresAreReported) {
    // Buffered text that cannot reach the device fails at the close, not before.
    orvane::FileHandle full = orvane::FileHandle::open("/dev/full", "w");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full.write("short text"));
    EXPECT_FALSE(full.close());
    EXPECT_FALSE(full);
    EXPECT_FALSE(full.close()); // nothing left to close

    // A write larger than the stream's buffer fails at once.
    orvane::FileHandle again = orvane::FileHandle::open("/dev/full", "w");
    EXPECT_FALSE(again.write(std::string(1 << 20, 'x')));
    EXPECT_FALSE(again.close());

    EXPECT_FALSE(orvane::FileHandle::open(nullptr, "w"));
    EXPECT_FALSE(orvane::FileHandle().write("x"));

    const TempDir scratch;
    const auto path = scratch.path() / "written";
    orvane::FileHandle ok = orvane::FileHandle::open(path.c_str(), "w");
    EXPECT_TRUE(ok.write("line\n"));
    EXPECT_TRUE(ok.sync());
    EXPECT_TRUE(ok.close());
    std::string text;
    EXPECT_EQ(orvane::readWholeFile(path.c_str(), text), orvane::ReadStatus::Ok);
    EXPECT_EQ(text, "line\n");
}

TEST(FileHandle, WholeFileReader) {
    const TempDir scratch;
    const std::filesystem::path &dir = scratch.path();
    const std::string binary("a\0b\r\n", 5);
    std::ofstream(dir / "binary", std::ios::binary) << binary;
    // Read in place at its size, beyond the reader's own blocks.
    std::string large(3 * 8192 + 5, 'x');
    large[8192] = '\0';
    std::ofstream(dir / "large", std::ios::binary) << large;
    struct Case {
        std::filesystem::path path;
        orvane::ReadStatus status;
        std::string text;
    } cases[] = {
        {dir / "binary", orvane::ReadStatus::Ok, binary},
        {dir / "large", orvane::ReadStatus::Ok, large},
        {"/dev/null", orvane::ReadStatus::Ok, ""}, // no size: read to its end
        {dir / "missing", orvane::ReadStatus::OpenFailed, ""},
        {dir, orvane::ReadStatus::ReadFailed, ""},
    };
    for (const Case &c : cases) {
        std::string text = "stale";
        EXPECT_EQ(orvane::readWholeFile(c.path.c_str(), text), c.status) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
    std::string text;
    EXPECT_EQ(orvane::readWholeFile(nullptr, text), orvane::ReadStatus::OpenFailed);
    std::filesystem::remove_all(dir);
}

// The text of a pipe that `text` was written into and whose writer is gone, read by name.
orvane::ReadStatus readTextFromPipe(const std::string &text, std::string &contents) {
    int ends[2];
    if (::pipe(ends) != 0)
        return orvane::ReadStatus::OpenFailed;
    // Within the pipe's capacity, so the whole text is there before the read starts.
    const bool written = ::write(ends[1], text.data(), text.size()) == ssize_t(text.size());
    ::close(ends[1]);
    const orvane::ReadStatus status =
        orvane::readTextFile(("/dev/fd/" + std::to_string(ends[0])).c_str(), contents);
    ::close(ends[0]);
    return written ? status : orvane::ReadStatus::OpenFailed;
}

// A text input that is no regular file ends at its first NUL byte: kept when nothing follows,
// a failed read when something does (endless_inputs.sh runs the tools on /dev/zero). A regular
// file is whole.
TEST(FileHandle, TextReaderStopsAStreamAtItsFirstNul) {
    const TempDir scratch;
    const std::filesystem::path &dir = scratch.path();
    const std::string binary("a\0b\r\n", 5);
    std::ofstream(dir / "binary", std::ios::binary) << binary;
    std::string text = "stale";
    EXPECT_EQ(orvane::readTextFile((dir / "binary").c_str(), text), orvane::ReadStatus::Ok);
    EXPECT_EQ(text, binary);
    EXPECT_EQ(orvane::readTextFile((dir / "missing").c_str(), text),
              orvane::ReadStatus::OpenFailed);

    // A NUL that ends the reader's first block, with more in the next one.
    std::string blockEnd(8192 + 3, 'x');
    blockEnd[8191] = '\0';
    const struct {
        std::string sent;
        orvane::ReadStatus status;
        std::string kept;
    } streams[] = {
        {std::string(3 * 8192 + 5, 'x'), orvane::ReadStatus::Ok, std::string(3 * 8192 + 5, 'x')},
        {std::string("text\0", 5), orvane::ReadStatus::Ok, std::string("text\0", 5)},
        {std::string("a\0b", 3), orvane::ReadStatus::ReadFailed, ""},
        {blockEnd, orvane::ReadStatus::ReadFailed, ""},
    };
    for (const auto &c : streams) {
        text = "stale";
        const orvane::ReadStatus status = readTextFromPipe(c.sent, text);
        EXPECT_EQ(status, c.status) << c.sent.size() << " bytes";
        if (status == orvane::ReadStatus::Ok) {
            EXPECT_EQ(text, c.kept);
        }
    }
    std::filesystem::remove_all(dir);
}

using Reader = orvane::ReadStatus (*)(const char *, std::string &);

// What `read` gives for a pipe that a thread fills with `size` bytes of `line` repeated, until
// they are written or the reader has gone.
orvane::ReadStatus readStream(Reader read, std::size_t size, std::string &contents,
                              const std::string &line = "y\n") {
    int ends[2];
    if (::pipe(ends) != 0)
        return orvane::ReadStatus::OpenFailed;
    std::thread writer([&] {
        // A reader that has gone fails the write (EPIPE) instead of ending the process.
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
        std::string block;
        while (block.size() < 8192)
            block += line;
        for (std::size_t sent = 0; sent < size;) {
            const ssize_t n = ::write(ends[1], block.data(), std::min(block.size(), size - sent));
            if (n <= 0)
                break;
            sent += std::size_t(n);
        }
        ::close(ends[1]);
    });
    const orvane::ReadStatus status =
        read(("/dev/fd/" + std::to_string(ends[0])).c_str(), contents);
    ::close(ends[0]);
    writer.join();
    return status;
}

// A stream without a NUL byte (a FIFO or standard input fed by `yes`) is read up to the bound
// by both readers. Past it the whole-file reader fails, and the text reader keeps the whole
// lines within the bound for the tool's reader to look for an error in (endless_inputs.sh runs
// the tools on endless ones); a regular file is whole.
TEST(FileHandle, AStreamIsReadUpToTheBound) {
    const std::size_t bound = orvane::kMaxStreamInputBytes;
    static_assert(orvane::kMaxStreamInputBytes % 3 == 1, "a line of three ends before the bound");
    const struct {
        Reader read;
        std::size_t size;
        std::string line;
        orvane::ReadStatus status;
        std::size_t kept;
    } streams[] = {
        {orvane::readTextFile, bound, "y\n", orvane::ReadStatus::Ok, bound},
        {orvane::readTextFile, bound + 1, "y\n", orvane::ReadStatus::TooLong, bound},
        {orvane::readTextFile, bound + 1, "yy\n", orvane::ReadStatus::TooLong, bound - 1},
        {orvane::readTextFile, bound + 1, "y", orvane::ReadStatus::TooLong, 0},
        {orvane::readWholeFile, bound, "y\n", orvane::ReadStatus::Ok, bound},
        {orvane::readWholeFile, bound + 1, "y\n", orvane::ReadStatus::ReadFailed, 0},
    };
    for (const auto &c : streams) {
        std::string text;
        EXPECT_EQ(readStream(c.read, c.size, text, c.line), c.status) << c.size << c.line;
        if (c.status != orvane::ReadStatus::ReadFailed) {
            EXPECT_EQ(text.size(), c.kept);
            EXPECT_TRUE(text.empty() || text.back() == c.line.back());
        }
    }
    const TempDir scratch;
    const std::filesystem::path &dir = scratch.path();
    const std::string large(bound + 1, 'y');
    std::ofstream(dir / "large", std::ios::binary) << large;
    for (const Reader read : {orvane::readTextFile, orvane::readWholeFile}) {
        std::string text;
        EXPECT_EQ(read((dir / "large").c_str(), text), orvane::ReadStatus::Ok);
        EXPECT_EQ(text.size(), large.size());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
