// The library's calls that write a named file never write over a file of the database they
// read: the model file of the call, the structure, cell, language or lock file, also through a
// link or spelt with a ".." after a folder that does not exist. They write it as the tools write
// their outputs: complete before it replaces an older file, only when the call succeeds, and not
// through what another user planted in a sticky folder or a path that names a folder.
#include "db_fixture.h"
#include "tests/support/WorkingFolder.h"

#include "vornapi/vornapi.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
using testing_support::WorkingFolder;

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

// Every call that writes a named file, failing for a reason of its own after the file was
// named, leaves an older file as it was and no temporary beside it; a name that ends in '/'
// (or "/.") is refused however the call would end.
TEST_F(DatabaseOutputTest, FailedCallsKeepTheOlderFile) {
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    // A model whose texts are made by scripts: an instance that takes `instance`, a port
    // script that ends with status 255.
    writeFile(root() / "std/alu/scripted.vorn", R"(<VORN>
<model_name> scripted </model_name>
	<model>
		<design_level> rt </design_level>
		<parameter>
			<parameter_value name="width"> <value> 8 </value> </parameter_value>
		</parameter>
		<function_port> <script> <![CDATA[print "a in 8\n"; exit 255;]]> </script> </function_port>
		<design>
		  <design_lang> vhdl </design_lang>
		  <instance> <script> <![CDATA[print "u: @ARGV\n";]]> </script> </instance>
		</design>
	</model>
</VORN>
)");
    constexpr const char *kScripted = "$VORNROOT/std/alu/scripted";
    const int area = 0;
    using Call = std::function<int(const char *)>;
    // Each failing call's status, and its status when its file cannot be opened either: 17
    // where the file is opened first or after a script ran, whatever the script gave.
    const struct {
        const char *name;
        Call call;
        int status;
        int unopenable;
    } failing[] = {
        {"instance without instance=",
         [](const char *out) { return vorn_basic_finstance(out, kScripted, 2, 0, "width=8"); },
         VORN_E_RESERVED_ENTRY, VORN_E_CANT_WRITE},
        {"instance with a key it does not take",
         [](const char *out) {
             return vorn_basic_finstance(out, kScripted, 2, 0, "width=8 instance=u priority=area");
         },
         VORN_E_RESERVED_ENTRY, VORN_E_CANT_WRITE},
        {"port script ending with 255",
         [](const char *out) { return vorn_basic_fportinfo(out, kScripted, 2, "width=8"); },
         VORN_E_PERL, VORN_E_CANT_WRITE},
        {"unit of an index the model does not have",
         [&](const char *out) { return vorn_basic_fget_unit(out, 3, &area, kAdder, 2); },
         VORN_E_NO_EST_INDEX, VORN_E_CANT_WRITE},
        {"parameter keys of a missing level",
         [](const char *out) { return vorn_flist_param_keys(out, kAdder, 3); },
         VORN_E_NO_DESIGN_LEVEL, VORN_E_CANT_WRITE},
        {"parameter entries of a missing level",
         [](const char *out) { return vorn_flist_all_param_entry(out, kAdder, 3); },
         VORN_E_NO_DESIGN_LEVEL, VORN_E_CANT_WRITE},
        {"item of a missing level",
         [](const char *out) { return vorn_basic_get_version(out, kAdder, 3); },
         VORN_E_NO_DESIGN_LEVEL, VORN_E_NO_DESIGN_LEVEL},
        {"full-path delay without parameters",
         [](const char *out) { return vorn_basic_fdelay_fullpath(out, kAdder, 2, ""); },
         VORN_E_PARAM_SHORT, VORN_E_PARAM_SHORT},
        {"design language unset", [](const char *out) { return vorn_basic_fget_design_lang(out); },
         VORN_E_NO_DEFAULT_LANG, VORN_E_NO_DEFAULT_LANG},
    };
    // Calls that succeed with an ordinary file.
    const struct {
        const char *name;
        Call call;
    } succeeding[] = {
        {"instance",
         [](const char *out) {
             return vorn_basic_finstance(out, kScripted, 2, 0, "width=8 instance=u");
         }},
        {"port information",
         [](const char *out) { return vorn_basic_fportinfo(out, kAdder, 2, kParams); }},
        {"unit", [&](const char *out) { return vorn_basic_fget_unit(out, 0, &area, kAdder, 2); }},
        {"parameter keys", [](const char *out) { return vorn_flist_param_keys(out, kAdder, 2); }},
        {"item", [](const char *out) { return vorn_basic_get_version(out, kAdder, 2); }},
        {"cell libraries", [](const char *out) { return vorn_flist_celllibraries(out); }},
    };
    // Short names relative to the working folder, as a user types them.
    const auto folder = root() / "out";
    std::filesystem::create_directory(folder);
    const WorkingFolder inFolder(folder);
    writeFile("o", "OLD-RESULT");
    unsetEnv("VORN_DS_DEFAULT_LANG");
    for (const auto &c : failing) {
        EXPECT_EQ(c.call("o"), c.status) << c.name;
        EXPECT_EQ(readFile("o"), "OLD-RESULT") << c.name;
        EXPECT_EQ(c.call("o/"), c.unopenable) << c.name;
    }
    for (const auto &c : succeeding) {
        for (const char *out : {"o/", "o/.", "a/", "a/."})
            EXPECT_EQ(c.call(out), VORN_E_CANT_WRITE) << c.name << " " << out;
        EXPECT_EQ(readFile("o"), "OLD-RESULT") << c.name;
        EXPECT_EQ(c.call("fine"), 0) << c.name;
        std::filesystem::remove("fine");
    }
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"o"});
}

} // namespace
