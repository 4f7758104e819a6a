// The library's calls that write a named file never write over a file of the database they
// read: the model file of the call, the structure, cell, language or lock file, also through a
// link or spelt with a ".." after a folder that does not exist. They write it as the tools write
// their outputs: complete before it replaces an older file, and not through what another user
// planted in a sticky folder.
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornapi_test;

namespace {

constexpr const char *kAdder = "$VORNROOT/std/alu/adder";
constexpr const char *kParams = "width=8 bit_width=8";

// Every file under root with its contents.
std::map<std::string, std::string> snapshot(const std::filesystem::path &root) {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().string()] = readFile(entry.path());
    return files;
}

using DatabaseOutputTest = DbTest;

TEST_F(DatabaseOutputTest, WritingCallsRefuseEveryDatabaseFile) {
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    setEnv("VORN_DS_DEFAULT_LANG", "vhdl");
    const int index = 0;
    using Call = std::function<int(const char *)>;
    // Calls that read a model refuse its file too; the others name no model file.
    const struct {
        const char *name;
        Call call;
        bool readsModel = true;
    } calls[] = {
        {"vorn_basic_get_version",
         [](const char *out) { return vorn_basic_get_version(out, kAdder, 2); }},
        {"vorn_basic_get_portinfo",
         [](const char *out) { return vorn_basic_get_portinfo(out, kAdder, 2); }},
        {"vorn_basic_fportinfo",
         [](const char *out) { return vorn_basic_fportinfo(out, kAdder, 2, kParams); }},
        {"vorn_basic_finstance",
         [](const char *out) { return vorn_basic_finstance(out, kAdder, 2, 0, kParams); }},
        {"vorn_flist_all_param_entry",
         [](const char *out) { return vorn_flist_all_param_entry(out, kAdder, 2); }},
        {"vorn_flist_param_keys",
         [](const char *out) { return vorn_flist_param_keys(out, kAdder, 2); }},
        {"vorn_flist_design_langs", [](const char *out) { return vorn_flist_design_langs(out); },
         false},
        {"vorn_flist_celllibraries", [](const char *out) { return vorn_flist_celllibraries(out); },
         false},
        {"vorn_basic_fget_design_lang",
         [](const char *out) { return vorn_basic_fget_design_lang(out); }, false},
        {"vorn_basic_fget_unit",
         [&](const char *out) { return vorn_basic_fget_unit(out, 0, &index, kAdder, 2); }},
    };
    const auto link = root() / "model-link.vorn";
    std::filesystem::create_symlink(root() / "std/alu/adder.vorn", link);
    const auto lock = root() / "vorndb.lock";
    const auto lockLink = root() / "lock-link";
    std::filesystem::create_symlink(lock, lockLink);
    const std::filesystem::path targets[] = {root() / "std/alu/adder.vorn",
                                             link,
                                             root() / "vorndbstruct",
                                             root() / "vornlang",
                                             root() / "vorncell",
                                             lock,
                                             lockLink};
    const auto fine = root() / "fine.out";
    // The lock file counts before it exists (by its name) and once it does.
    for (const bool lockExists : {false, true}) {
        if (lockExists)
            writeFile(lock, "");
        const auto before = snapshot(root());
        for (const auto &c : calls) {
            // Each call succeeds with an ordinary output file.
            EXPECT_EQ(c.call(fine.c_str()), 0) << c.name;
            std::filesystem::remove(fine);
            for (const auto &target : targets) {
                if (!c.readsModel && target.extension() == ".vorn")
                    continue;
                EXPECT_EQ(c.call(target.c_str()), VORN_E_CANT_WRITE)
                    << c.name << " " << target << " lock exists: " << lockExists;
                // A ".." after a folder that does not exist fails as the system fails it.
                const auto climbing = root() / "nosuch" / ".." / target.lexically_relative(root());
                EXPECT_EQ(c.call(climbing.c_str()), VORN_E_CANT_WRITE)
                    << c.name << " " << climbing << " lock exists: " << lockExists;
            }
        }
        EXPECT_EQ(snapshot(root()), before) << "lock exists: " << lockExists;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(lockLink));
}

TEST_F(DatabaseOutputTest, AnotherUsersPlantedEntriesAreNeverWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs entries of another user";
    constexpr uid_t kOtherUser = 1234;
    const auto shared = root() / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const auto secret = root() / "secret";
    writeFile(secret, "secret");
    std::filesystem::create_symlink(secret, shared / "link");
    writeFile(shared / "file", "theirs");
    ASSERT_EQ(::mkfifo((shared / "fifo").c_str(), 0666), 0);
    for (const char *name : {"link", "file", "fifo"})
        ASSERT_EQ(::lchown((shared / name).c_str(), kOtherUser, kOtherUser), 0);
    // A reader that does not wait, so that a write into the FIFO shows rather than blocks.
    const int reader = ::open((shared / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const char *name : {"link", "file", "fifo"}) {
        EXPECT_EQ(vorn_flist_design_langs((shared / name).c_str()), VORN_E_CANT_WRITE) << name;
        const auto climbing = shared / "nosuch" / ".." / name;
        EXPECT_EQ(vorn_flist_design_langs(climbing.c_str()), VORN_E_CANT_WRITE) << climbing;
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO was written";
    ::close(reader);
    EXPECT_EQ(readFile(secret), "secret");
    EXPECT_EQ(readFile(shared / "file"), "theirs");
    EXPECT_TRUE(std::filesystem::is_symlink(shared / "link"));
    // One's own file there is replaced as usual.
    EXPECT_EQ(vorn_flist_design_langs((shared / "mine").c_str()), 0);
    EXPECT_NE(readFile(shared / "mine"), "");
}

} // namespace
