// Outputs replace their older files only when every output of the run is complete; an output
// that names an input is found whatever path spells it.
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path scratchDir(const std::string &name) {
    const auto dir = fs::path(testing::TempDir()) /
                     (name + "_" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only the final files remain: no temporary is left behind.
std::vector<std::string> entries(const fs::path &dir) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PendingFile, CommitReplacesAndDiscardKeeps) {
    const auto dir = scratchDir("pending_commit");
    put(dir / "out", "old");
    {
        orvane::PendingFile file((dir / "out").string());
        ASSERT_TRUE(file.ok());
        EXPECT_TRUE(file.write("new "));
        EXPECT_TRUE(file.write("text"));
        EXPECT_EQ(contents(dir / "out"), "old");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(contents(dir / "out"), "new text");
    {
        orvane::PendingFile abandoned((dir / "out").string());
        abandoned.write("half");
    }
    EXPECT_EQ(contents(dir / "out"), "new text");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out"});
}

TEST(PendingFile, FailuresNameTheReason) {
    const auto dir = scratchDir("pending_fail");
    orvane::PendingFile nowhere((dir / "missing" / "out").string());
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(nowhere.reason(), "No such file or directory");

    // A directory in the output's place: complete, but it cannot be moved there.
    fs::create_directory(dir / "dir");
    orvane::PendingFile onDirectory((dir / "dir").string());
    EXPECT_TRUE(onDirectory.write("x"));
    EXPECT_TRUE(onDirectory.finish());
    EXPECT_FALSE(onDirectory.publish());
    EXPECT_EQ(onDirectory.reason(), "Is a directory");
}

// A file size limit stands in for a full disk: writes fail with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(PendingFiles, OneIncompleteOutputKeepsEveryOlderFile) {
    const auto dir = scratchDir("pending_group");
    put(dir / "a", "old a");
    put(dir / "b", "old b");
    {
        orvane::PendingFiles outputs;
        outputs.open((dir / "a").string()).write("new a");
        orvane::PendingFile &big = outputs.open((dir / "b").string());
        FileSizeLimit limit(4096);
        big.write(std::string(100000, 'b'));
        EXPECT_FALSE(outputs.commit());
        ASSERT_NE(outputs.failed(), nullptr);
        EXPECT_EQ(outputs.failed()->path(), (dir / "b").string());
        EXPECT_EQ(outputs.failed()->reason(), "File too large");
    }
    EXPECT_EQ(contents(dir / "a"), "old a");
    EXPECT_EQ(contents(dir / "b"), "old b");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b"}));

    // An output that would land on a directory stops the run before any output moves.
    fs::create_directory(dir / "d");
    {
        orvane::PendingFiles outputs;
        outputs.open((dir / "a").string()).write("new a");
        outputs.open((dir / "d").string()).write("new d");
        EXPECT_FALSE(outputs.commit());
        EXPECT_EQ(outputs.failed()->reason(), "Is a directory");
    }
    EXPECT_EQ(contents(dir / "a"), "old a");
    fs::remove(dir / "d");

    orvane::PendingFiles outputs;
    outputs.open((dir / "a").string()).write("new a");
    outputs.open((dir / "c").string()).write("new c");
    EXPECT_TRUE(outputs.commit());
    EXPECT_EQ(outputs.failed(), nullptr);
    EXPECT_EQ(contents(dir / "a"), "new a");
    EXPECT_EQ(contents(dir / "c"), "new c");
}

TEST(SameFile, LinksAndSpellingsOfOneFile) {
    const auto dir = scratchDir("same_file");
    put(dir / "input", "x");
    put(dir / "other", "x");
    fs::create_hard_link(dir / "input", dir / "hard");
    fs::create_symlink(dir / "input", dir / "soft");
    const std::string input = (dir / "input").string();
    struct Case {
        std::string output;
        bool same;
    };
    const Case cases[] = {
        {input, true},
        {(dir / "." / "input").string(), true},
        {(dir / "hard").string(), true},
        {(dir / "soft").string(), true},
        {(dir / "other").string(), false},
        {(dir / "not-yet").string(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orvane::sameFile(c.output, input), c.same) << c.output;

    const auto clash = orvane::findOutputOnInput({(dir / "other").string(), (dir / "soft").string()},
                                                 {(dir / "nothing").string(), input});
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->first, (dir / "soft").string());
    EXPECT_EQ(clash->second, input);
    EXPECT_FALSE(orvane::findOutputOnInput({(dir / "other").string()}, {input}));
}

TEST(ToolError, FormatAndExcerpt) {
    EXPECT_EQ(orvane::format("%s: %d", "line", 3), "line: 3");
    EXPECT_EQ(orvane::excerpt("short"), "short");
    EXPECT_EQ(orvane::excerpt(std::string(1000, 'a'), 10), "aaaaaaaaaa...");
    const orvane::ToolError error("text\n", 255);
    EXPECT_STREQ(error.what(), "text\n");
    EXPECT_EQ(error.status(), 255);
}

} // namespace
