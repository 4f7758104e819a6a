// Libraries, classes and models entered into and removed from the fixture database; names
// that must not become paths; the language and cell files.
#include "maint_helpers.h"

#include "common/descriptor.h"
#include "tests/support/ChildDeadline.h"
#include "tests/support/FileSystemChanges.h"
#include "tests/support/ProcessRunner.h"
#include "vornapi/vornapi.h"

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornapi_maint_test;
using vornapi_test::readFile;
using vornapi_test::writeFile;

namespace {

namespace fs = std::filesystem;

using ManageTest = EmptyDbTest;

class FixtureManageTest : public EmptyDbTest {
protected:
    void SetUp() override { DbTest::SetUp(); }
    std::string structure() const { return readFile(root() / "vorndbstruct"); }
};

TEST_F(FixtureManageTest, EntryCodesLeaveTheStructureFileUnchanged) {
    const std::string before = structure();
    const struct {
        int status;
        int code;
    } cases[] = {
        {vorn_basic_entry_library("std"), VORN_E_LIBRARY_EXISTS},
        {vorn_basic_entry_class("alu", "nolib"), VORN_E_NO_LIBRARY},
        {vorn_basic_entry_class("alu", "std"), VORN_E_CLASS_EXISTS},
        {vorn_basic_entry_model("m", "nolib", "alu"), VORN_E_NO_LIBRARY},
        {vorn_basic_entry_model("m", "std", "noclass"), VORN_E_NO_CLASS},
        {vorn_basic_entry_model("mult", "std", "alu"), VORN_E_MODEL_EXISTS},
        {vorn_basic_delete_library("nolib"), VORN_E_NO_LIBRARY},
        {vorn_basic_delete_class("noclass", "std"), VORN_E_NO_CLASS},
        {vorn_basic_delete_class("alu", "nolib"), VORN_E_NO_LIBRARY},
        {vorn_basic_delete_model("regfile", "std", "alu"), VORN_E_NO_MODEL},
        {vorn_basic_delete_model("x", "std", "noclass"), VORN_E_NO_CLASS},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].status, cases[i].code) << "case " << i;
    EXPECT_EQ(structure(), before);
    // Without the root nothing can be opened.
    vornapi_test::unsetEnv("VORNROOT");
    EXPECT_EQ(vorn_basic_entry_library("new"), VORN_E_ENV_UNSET);
    EXPECT_EQ(vorn_basic_delete_model("mult", "std", "alu"), VORN_E_ENV_UNSET);
    EXPECT_EQ(vorn_basic_entry_celllibrary("lib9"), VORN_E_ENV_UNSET);
    vornapi_test::setEnv("VORNROOT", root().string());
    EXPECT_EQ(structure(), before);
    // Nothing was left open: the next entry works.
    EXPECT_EQ(vorn_basic_entry_library("new"), 0);
    EXPECT_TRUE(fs::is_directory(root() / "new"));
    EXPECT_NE(structure().find("\t<library name=\"new\">\n\t</library>\n</VORN_Structure>"),
              std::string::npos);
    EXPECT_TRUE(wellFormed(root() / "vorndbstruct"));
}

TEST_F(FixtureManageTest, ExistingModelFileIsNeverReplaced) {
    // Listed nowhere, but its file is there: writable 57, read-only 17.
    const std::string before = structure();
    writeFile(root() / "std/reg/ghost.vorn", "keep");
    EXPECT_EQ(vorn_basic_entry_model("ghost", "std", "reg"), VORN_E_MODEL_FILE_EXISTS);
    if (::geteuid() != 0) {
        ::chmod((root() / "std/reg/ghost.vorn").c_str(), 0444);
        EXPECT_EQ(vorn_basic_entry_model("ghost", "std", "reg"), VORN_E_CANT_WRITE);
    }
    // A symbolic link in its place is not followed.
    const fs::path outside = root() / "outside.txt";
    writeFile(outside, "outside");
    fs::create_symlink(outside, root() / "std/reg/linked.vorn");
    ::chmod(outside.c_str(), 0444);
    EXPECT_NE(vorn_basic_entry_model("linked", "std", "reg"), 0);
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_EQ(readFile(root() / "std/reg/ghost.vorn"), "keep");
    EXPECT_EQ(structure(), before);
}

TEST_F(FixtureManageTest, BadNamesNeverBecomePaths) {
    const std::string before = structure();
    // A library named like this in a hand-edited structure file must not be removed either.
    writeFile(root() / "vorndbstruct",
              before.substr(0, before.rfind("</VORN_Structure>")) +
                  "\t<library name=\"..\">\n\t\t<class name=\".\">\n\t\t\t<model> .. </model>\n"
                  "\t\t</class>\n\t</library>\n</VORN_Structure>\n");
    const std::string edited = structure();
    const char *bad[] = {"", "a/b", "..", ".", "x..y", "a\"b", "<x>", " lead", "trail ", "a\nb"};
    for (const char *name : bad) {
        EXPECT_EQ(vorn_basic_entry_library(name), VORN_E_LIBRARY_EXISTS) << name;
        EXPECT_EQ(vorn_basic_entry_class(name, "std"), VORN_E_MKDIR_CLASS) << name;
        EXPECT_EQ(vorn_basic_entry_class("c", name), VORN_E_NO_LIBRARY) << name;
        EXPECT_EQ(vorn_basic_entry_model(name, "std", "alu"), VORN_E_CANT_WRITE) << name;
        EXPECT_EQ(vorn_basic_entry_model("m", "std", name), VORN_E_NO_CLASS) << name;
        EXPECT_EQ(vorn_basic_delete_library(name), VORN_E_NO_LIBRARY) << name;
        EXPECT_EQ(vorn_basic_delete_class(name, ".."), VORN_E_NO_LIBRARY) << name;
        EXPECT_EQ(vorn_basic_delete_class(name, "std"), VORN_E_NO_CLASS) << name;
        EXPECT_EQ(vorn_basic_delete_model(name, "std", "alu"), VORN_E_NO_MODEL) << name;
    }
    EXPECT_EQ(vorn_basic_entry_library(std::string(256, 'l').c_str()), VORN_E_LIBRARY_EXISTS);
    EXPECT_EQ(vorn_basic_entry_library(nullptr), VORN_E_LIBRARY_EXISTS);
    EXPECT_EQ(structure(), edited);
    EXPECT_TRUE(fs::exists(root() / "std/alu/adder.vorn"));
    EXPECT_TRUE(fs::exists(root() / "vorncell"));
}

TEST_F(FixtureManageTest, RemovingATreeNeverFollowsLinks) {
    const fs::path outside = root() / "outside";
    fs::create_directories(outside / "sub");
    writeFile(outside / "sub/keep.txt", "keep");
    fs::create_directory_symlink(outside, root() / "std/alu/link");
    fs::create_symlink(outside / "sub/keep.txt", root() / "std/reg/file_link");

    ASSERT_EQ(vorn_basic_delete_class("alu", "std"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "std/alu")));
    EXPECT_TRUE(fs::exists(root() / "std/reg/regfile.vorn"));
    ASSERT_EQ(vorn_basic_delete_library("std"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "std")));
    EXPECT_EQ(readFile(outside / "sub/keep.txt"), "keep");

    // The other libraries and their models are untouched.
    EXPECT_EQ(structure().find("\"std\""), std::string::npos);
    EXPECT_NE(structure().find("<library name=\"std2\">"), std::string::npos);
    EXPECT_NE(structure().find("<library name=\"ext\">"), std::string::npos);
    EXPECT_TRUE(fs::exists(root() / "ext/alu/adder.vorn"));
    EXPECT_TRUE(wellFormed(root() / "vorndbstruct"));
}

// A library's folders swapped for a link to a folder outside while its removal walks the tree:
// the walk goes on in the folders it entered, and nothing outside goes, not even an empty folder
// of a class's name.
TEST_F(FixtureManageTest, FolderSwappedForALinkDuringARemovalLeadsNowhere) {
    const fs::path outside = root() / "outside";
    for (const char *folder : {"alu", "reg"})
        fs::create_directories(outside / folder);
    fs::create_directory_symlink(outside, root() / "decoy");
    bool swapped = false;
    const int status = testing_support::traceChanges(
        [] { return vorn_basic_delete_library("std"); },
        [&](pid_t, int, const char *call) {
            if (swapped || std::string(call) != "unlink")
                return;
            swapped = true;
            ASSERT_EQ(::renameat2(AT_FDCWD, (root() / "std").c_str(), AT_FDCWD,
                                  (root() / "decoy").c_str(), RENAME_EXCHANGE),
                      0);
        });
    if (status == testing_support::kTracingForbidden)
        GTEST_SKIP() << "this system lets no process trace its child";
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(fs::is_directory(outside / "alu"));
    EXPECT_TRUE(fs::is_directory(outside / "reg"));
}

TEST_F(FixtureManageTest, FailedRemovalKeepsTheStructureFile) {
    const std::string before = structure();
    // Listed, but the file is gone: 54; the directory is gone: 53.
    fs::remove(root() / "std/reg/regfile.vorn");
    EXPECT_EQ(vorn_basic_delete_model("regfile", "std", "reg"), VORN_E_UNLINK_MODEL);
    fs::remove_all(root() / "ext");
    EXPECT_EQ(vorn_basic_delete_library("ext"), VORN_E_RMDIR);
    EXPECT_EQ(structure(), before);
    // A class listing a model twice loses only the first line.
    ASSERT_EQ(vorn_basic_delete_model("adder", "std", "alu"), 0);
    EXPECT_NE(structure().find("\t\t\t<model> mult </model>\n\t\t\t<model> adder </model>\n"),
              std::string::npos);
}

// A library or class folder that is a symbolic link (also one that leads nowhere) or a file is
// no folder of the tree: its removal gives 53 and changes nothing, neither the structure file,
// nor the link or file, nor what the link leads to. Taking it away leaves the entry listed with
// nothing to remove; an empty folder in its place lets the removal go through.
TEST_F(FixtureManageTest, LibraryOrClassThatIsNoFolderIsKept) {
    const testing_support::TempDir outside;
    const struct {
        const char *entry;  // the folder under the root that becomes a link or a file
        bool link;          // a link to `target`, else a file
        const char *target; // where under `outside` the folder is moved
        const char *kept;   // a file of the folder, under `outside`; none for a dangling link
        int (*removal)();
    } cases[] = {
        {"ext", true, "ext", "ext/alu/adder.vorn", [] { return vorn_basic_delete_library("ext"); }},
        {"std/alu", true, "alu", "alu/adder.vorn",
         [] { return vorn_basic_delete_class("alu", "std"); }},
        {"std2", true, "nothing", nullptr, [] { return vorn_basic_delete_library("std2"); }},
        {"std/reg", false, "reg", "reg/regfile.vorn",
         [] { return vorn_basic_delete_class("reg", "std"); }},
        {"std", false, "std", "std", [] { return vorn_basic_delete_library("std"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const fs::path entry = root() / c.entry;
        if (c.kept)
            fs::rename(entry, outside.path() / c.target);
        if (c.link)
            fs::create_directory_symlink(outside.path() / c.target, entry);
        else
            writeFile(entry, "no folder");
        const std::string before = structure();
        EXPECT_EQ(c.removal(), VORN_E_RMDIR);
        EXPECT_EQ(structure(), before);
        EXPECT_EQ(fs::is_symlink(entry), c.link);
        EXPECT_TRUE(c.link || readFile(entry) == "no folder");
        EXPECT_TRUE(!c.kept || fs::exists(outside.path() / c.kept));

        fs::remove(entry);
        EXPECT_EQ(c.removal(), VORN_E_RMDIR);
        EXPECT_EQ(structure(), before);
        fs::create_directory(entry);
        EXPECT_EQ(c.removal(), VORN_OK);
        EXPECT_NE(structure(), before);
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        EXPECT_TRUE(!c.kept || fs::exists(outside.path() / c.kept));
    }
    EXPECT_EQ(structure(), "<VORN_Structure>\n</VORN_Structure>\n");
}

// Makes `depth` folders "d", each in the one before, under `top`, by descriptors so that no path
// grows longer than the system allows. Each holds a file on either side of the next folder in
// its listing, so that a walk goes on in each folder after climbing back into it.
void makeNestedFolders(const fs::path &top, int depth) {
    orvane::Descriptor folder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(folder.get(), "d", 0755), 0) << level;
        folder =
            orvane::Descriptor(::openat(folder.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder) << level;
        for (const char *side : {"a", "z"})
            ASSERT_TRUE(orvane::Descriptor(
                ::openat(folder.get(), side, O_WRONLY | O_CREAT | O_CLOEXEC, 0644)))
                << level;
    }
}

// A library or class goes whole however deep it is, deeper than a path may be long or than the
// descriptors the process may hold: both the check before the change and the removal walk the
// tree holding a bounded number of them.
TEST_F(FixtureManageTest, DeepTreeGoesWhole) {
    constexpr rlim_t kNoLimit = 0;
    const struct {
        const char *what;
        const char *nestedIn; // the class folder the deep folders go in
        int depth;
        rlim_t descriptors; // the child's limit on open files
        int (*removal)();
        const char *gone; // what the call removes
    } cases[] = {
        {"library deeper than the descriptor limit", "ext/alu", 300, 256,
         [] { return vorn_basic_delete_library("ext"); }, "ext"},
        {"class deeper than a path may be long", "std/alu", 2100, kNoLimit,
         [] { return vorn_basic_delete_class("alu", "std"); }, "std/alu"},
        {"library of a class deeper than a path may be long", "std2/alu", 2100, kNoLimit,
         [] { return vorn_basic_delete_library("std2"); }, "std2"},
        {"class deeper than 16 descriptors", "std/reg", 50, 16,
         [] { return vorn_basic_delete_class("reg", "std"); }, "std/reg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(root() / c.nestedIn);
        makeNestedFolders(root() / c.nestedIn, c.depth);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit limit = {c.descriptors, c.descriptors};
            const bool limited =
                c.descriptors == kNoLimit || ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
            ::_exit(limited ? c.removal() : 99);
        }
        const auto status = testing_support::waitWithin(child, std::chrono::seconds(60));
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(root() / c.gone)));
    }
    EXPECT_EQ(structure(), "<VORN_Structure>\n\t<library name=\"std\">\n\t</library>\n"
                           "</VORN_Structure>\n");
}

TEST_F(FixtureManageTest, LanguageAndCellEntries) {
    const fs::path cell = root() / "vorncell";
    const fs::path lang = root() / "vornlang";
    ASSERT_EQ(vorn_basic_entry_celllibrary("lib2"), 0);
    EXPECT_EQ(readFile(cell), "<VORN_CELL>\n\t<celllibrary> lib0 </celllibrary>\n"
                              "\t<celllibrary> lib1 </celllibrary>\n"
                              "\t<celllibrary> lib2 </celllibrary>\n</VORN_CELL>\n");
    EXPECT_EQ(vorn_basic_entry_celllibrary("lib1"), VORN_E_CELL_EXISTS);
    ASSERT_EQ(vorn_basic_delete_celllibrary("lib0"), 0);
    EXPECT_EQ(vorn_basic_delete_celllibrary("lib0"), VORN_E_NO_CELL);
    EXPECT_EQ(readFile(cell), "<VORN_CELL>\n\t<celllibrary> lib1 </celllibrary>\n"
                              "\t<celllibrary> lib2 </celllibrary>\n</VORN_CELL>\n");

    ASSERT_EQ(vorn_basic_entry_design_lang("SystemC Program"), 0);
    EXPECT_EQ(vorn_basic_entry_design_lang("vhdl"), VORN_E_LANG_EXISTS);
    ASSERT_EQ(vorn_basic_delete_design_lang("Verilog"), 0);
    EXPECT_EQ(vorn_basic_delete_design_lang("verilog"), VORN_E_NO_DESIGN_LANG);
    EXPECT_EQ(readFile(lang), "<VORN_LANG>\n\t<design_lang> vhdl </design_lang>\n"
                              "\t<design_lang> SystemC Program </design_lang>\n</VORN_LANG>\n");
    // Names that would break the file are refused.
    for (const char *bad : {"", " ", "a<b", "</VORN_LANG>", "x\ny"}) {
        EXPECT_EQ(vorn_basic_entry_design_lang(bad), VORN_E_BROKEN_TAGS) << bad;
        EXPECT_EQ(vorn_basic_entry_celllibrary(bad), VORN_E_BROKEN_TAGS) << bad;
    }
    EXPECT_TRUE(wellFormed(cell));
    EXPECT_TRUE(wellFormed(lang));

    fs::remove(cell);
    EXPECT_EQ(vorn_basic_entry_celllibrary("lib9"), VORN_E_NO_DBCELL);
    // An entry without its end tag is no entry; an unclosed comment breaks the file.
    writeFile(lang, "<VORN_LANG>\n\t<design_lang> vhdl\n</VORN_LANG>\n");
    EXPECT_EQ(vorn_basic_delete_design_lang("vhdl"), VORN_E_NO_DESIGN_LANG);
    writeFile(lang, "<VORN_LANG>\n\t<!-- <design_lang> vhdl </design_lang>\n</VORN_LANG>\n");
    EXPECT_EQ(vorn_basic_delete_design_lang("vhdl"), VORN_E_BROKEN_TAGS);
    writeFile(lang, "no root\n");
    EXPECT_EQ(vorn_basic_entry_design_lang("vhdl"), VORN_E_BROKEN_TAGS);
}

} // namespace
