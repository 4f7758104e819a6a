// Output faults: a failed run leaves an earlier listing (and the inputs) exactly as they were,
// and a write that fails ends the run with one line naming what could not be written.
#include "tests/assembler/AssemblerRunner.h"

#include "assembler/Driver.h"
#include "common/notice.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <streambuf>

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const char kOlderListing[] = "an earlier listing\n";

// prog.s lists to about 2 KiB, more than the 1 KiB file size limit below.
void prepare(const TempDir &dir) {
    std::string program;
    for (int i = 0; i < 100; ++i)
        program += "nop\n";
    writeFile(dir.path() / "prog.s", program);
    writeFile(dir.path() / "bad.s", "nop\nbr nowhere\n");
    writeFile(dir.path() / "tiny.des", readFile(asmtest::fixture("tiny.des")));
    writeFile(dir.path() / "list.txt", kOlderListing);
    std::filesystem::create_symlink("prog.s", dir.path() / "link.s");
}

std::set<std::string> entries(const std::filesystem::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct FailedRunCase {
    const char *name;
    std::string command; // run by bash in the prepared folder; "exec Z" runs zorp
    const char *kept;    // the file that must stay byte-identical
    std::string err;     // the one line on standard error
};

TEST(ZorpListFile, FailedRunLeavesEarlierFilesAsTheyWere) {
    const std::string zorp = std::string("'") + ZORP + "'";
    const FailedRunCase cases[] = {
        {"full disk", "trap '' XFSZ; ulimit -f 1; exec Z -des tiny.des -src prog.s -a list.txt",
         "list.txt", "assemblelist_output : asmlist: list.txt: File too large\n"},
        {"standard output unwritable", "exec Z -des tiny.des -src prog.s -a list.txt >/dev/full",
         "list.txt", "assemblelist_output : asmlist: standard output: No space left on device\n"},
        {"fault in the second pass", "exec Z -des tiny.des -src bad.s -a list.txt", "list.txt",
         "bad.s:2: undefined symbol nowhere\n"},
        {"list file is the description", "exec Z -des tiny.des -src prog.s -a tiny.des", "tiny.des",
         "zorp: the list file tiny.des is the description file; it would be overwritten\n"},
        {"list file is the source through a link", "exec Z -des tiny.des -src prog.s -a link.s",
         "prog.s", "zorp: the list file link.s is the source file; it would be overwritten\n"},
    };
    for (const FailedRunCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        prepare(dir);
        const std::string before = readFile(dir.path() / c.kept);
        const std::set<std::string> names = entries(dir.path());
        std::string command = c.command;
        command.replace(command.find("exec Z") + 5, 1, zorp);
        const testing_support::RunResult run =
            testing_support::runProgram("/bin/bash", {"-c", command}, dir.path());
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readFile(dir.path() / c.kept), before);
        EXPECT_EQ(entries(dir.path()), names); // no temporary left behind
    }
}

// Takes `budget` bytes, then refuses every write: standard output failing part way.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t budget) : budget_(budget) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char *, std::streamsize count) override {
        const std::size_t taken = std::min(std::size_t(count), budget_);
        budget_ -= taken;
        return std::streamsize(taken);
    }

private:
    std::size_t budget_;
};

struct OutputCase {
    const char *name;
    std::vector<std::string> words; // "L" stands for list.txt, "S" for prog.s, "D" for tiny.des
    std::size_t budget;             // bytes standard output takes before it fails
    bool listingKept;
    std::string err;
};

TEST(ZorpListFile, FailingStandardOutputEndsTheRun) {
    const std::size_t notices = orvane::noticeLines("//", "").size();
    const std::string listing = "assemblelist_output : asmlist: standard output: "
                                "Input/output error\n";
    const OutputCase cases[] = {
        {"version", {"-v"}, 0, true, "zorp: standard output: Input/output error\n"},
        {"notices", {"-des", "D", "-src", "S"}, 0, true, listing},
        {"listing cut part way", {"-des", "D", "-src", "S"}, notices + 40, true, listing},
        {"notices before a list file", {"-des", "D", "-src", "S", "-a", "L"}, 0, true, listing},
        {"debug dumps after a list file",
         {"-debug", "-des", "D", "-src", "S", "-a", "L"},
         notices,
         false,
         "zorp: standard output: Input/output error\n"},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        prepare(dir);
        std::vector<std::string> words = c.words;
        for (std::string &word : words) {
            const char *name = word == "L" ? "list.txt" : word == "S" ? "prog.s" : "tiny.des";
            if (word.size() == 1)
                word = (dir.path() / name).string();
        }
        FailingBuffer buffer(c.budget);
        std::ostream out(&buffer);
        std::ostringstream err;
        EXPECT_EQ(zorp::runAssembler(words, out, err), 255);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(readFile(dir.path() / "list.txt") == kOlderListing, c.listingKept);
        EXPECT_EQ(entries(dir.path()).size(), 5u);
    }
}

// Keeps what is written to it and how many writes brought it.
class RecordingBuffer : public std::streambuf {
public:
    const std::string &text() const { return text_; }
    std::size_t largestWrite() const { return largest_; }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *text, std::streamsize count) override {
        text_.append(text, std::size_t(count));
        largest_ = std::max(largest_, std::size_t(count));
        return count;
    }

private:
    std::string text_;
    std::size_t largest_ = 0;
};

// Without a list file the listing goes to standard output as it is made, never held whole,
// and is the text a list file takes.
TEST(ZorpListFile, StandardOutputTakesTheListingAsItIsMade) {
    TempDir dir;
    // About 1 MiB of listing.
    const std::string comment = " ; " + std::string(64, 'c') + "\n";
    std::string program;
    for (int i = 0; i < 12000; ++i)
        program += (i % 2 ? "nop" : "add %r1, %r2") + comment;
    writeFile(dir.path() / "prog.s", program);
    const std::string des = asmtest::fixture("tiny.des");
    const std::string src = (dir.path() / "prog.s").string();
    const std::string list = (dir.path() / "list.txt").string();
    std::ostringstream err;
    std::ostringstream notices;
    ASSERT_EQ(zorp::runAssembler({"-des", des, "-src", src, "-a", list}, notices, err), 0);
    const std::string listing = readFile(list);
    RecordingBuffer buffer;
    std::ostream out(&buffer);
    ASSERT_EQ(zorp::runAssembler({"-des", des, "-src", src}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(buffer.text().size(), notices.str().size() + listing.size());
    EXPECT_TRUE(buffer.text().compare(notices.str().size(), std::string::npos, listing) == 0);
    EXPECT_LT(buffer.largestWrite(), listing.size() / 2);
}

} // namespace
