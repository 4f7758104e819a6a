// A change of a class or model reaches the folder that holds its entry from the root one folder at
// a time, following no link: a library or class folder that is a link, into another file system
// or into the root's own, fails the change with its code before anything changes, here or where
// the link leads; a folder swapped for a link after the change has looked at it leads the change
// nowhere either, which acts in the folder it opened. The tmpfs rows need root and the swap rows
// ptrace; skipped otherwise.
#include "maint_helpers.h"
#include "mounted_image.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

struct LinkedChange {
    const char *name;
    std::function<int()> call;
    // The folder under the root made a link: "lib" or "lib/cls".
    const char *linked;
    int code;
};

const LinkedChange kLinkedChanges[] = {
    {"class entry", [] { return vorn_basic_entry_class("newc", "lib"); }, "lib", 52},
    {"model entry", [] { return vorn_basic_entry_model("newm", "lib", "cls"); }, "lib", 17},
    {"model entry", [] { return vorn_basic_entry_model("newm", "lib", "cls"); }, "lib/cls", 17},
    {"class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "lib", 53},
    {"class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "lib/cls", 53},
    {"model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "lib", 54},
    {"model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "lib/cls", 54},
};

// The database lib/cls (models m and n) in db/ under the test's folder, and a folder elsewhere/
// beside it, outside the tree, that a link may lead to.
class LinkedFolderTest : public EmptyDbTest {
protected:
    void SetUp() override {
        EmptyDbTest::SetUp();
        fs::create_directory(database());
        for (const char *file : {"vorndbstruct", "vorncell", "vornlang"})
            fs::rename(root() / file, database() / file);
        vornapi_test::setEnv("VORNROOT", database().string());
        enterLibrary();
        fs::create_directory(elsewhere());
    }

    static void enterLibrary() {
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
        for (const char *model : {"m", "n"})
            ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
    }

    fs::path database() const { return root() / "db"; }
    fs::path elsewhere() const { return root() / "elsewhere"; }

    // Moves the folder `linked` under the root to `target` and puts a link to it in its place.
    static void linkAway(const fs::path &folder, const fs::path &target) {
        fs::copy(folder, target, fs::copy_options::recursive);
        fs::remove_all(folder);
        fs::create_directory_symlink(target, folder);
    }
    // Puts the folder back from `target`, the link gone.
    static void bringBack(const fs::path &folder, const fs::path &target) {
        fs::remove(folder);
        fs::copy(target, folder, fs::copy_options::recursive);
        fs::remove_all(target);
    }

    // Each change with its folder a link into `into`: its code, and nothing changed in the
    // database or behind the link, nothing left.
    void eachChangeFailsThroughALinkInto(const fs::path &into) {
        for (const LinkedChange &c : kLinkedChanges) {
            SCOPED_TRACE(std::string(c.name) + " with " + c.linked + " a link into " +
                         into.string());
            const fs::path folder = database() / c.linked;
            const fs::path target = into / "linked";
            linkAway(folder, target);
            const auto database = databaseState(this->database());
            const auto behind = databaseState(into);

            EXPECT_EQ(c.call(), c.code);
            EXPECT_EQ(databaseState(this->database()), database);
            EXPECT_EQ(databaseState(into), behind);
            EXPECT_EQ(databaseLeftovers(this->database()), "");
            EXPECT_EQ(databaseLeftovers(into), "");
            bringBack(folder, target);
        }
    }
};

TEST_F(LinkedFolderTest, ChangeFailsThroughALinkIntoTheRootsFileSystem) {
    eachChangeFailsThroughALinkInto(elsewhere());
}

TEST_F(LinkedFolderTest, ChangeFailsThroughALinkIntoAnotherFileSystem) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a tmpfs";
    const MountedFileSystem tmpfs("tmpfs", elsewhere(), "mode=0755");
    ASSERT_EQ(tmpfs.problem(), "");
    eachChangeFailsThroughALinkInto(elsewhere());
}

// The root folder itself may be a link, which every change follows.
TEST_F(LinkedFolderTest, RootFolderMayBeALink) {
    fs::create_directory_symlink(database(), root() / "linked-db");
    vornapi_test::setEnv("VORNROOT", (root() / "linked-db").string());
    EXPECT_EQ(vorn_basic_entry_library("newlib"), 0);
    EXPECT_EQ(vorn_basic_entry_class("newc", "lib"), 0);
    EXPECT_EQ(vorn_basic_entry_model("newm", "lib", "cls"), 0);
    EXPECT_TRUE(fs::is_directory(database() / "newlib"));
    EXPECT_TRUE(fs::is_directory(database() / "lib/newc"));
    EXPECT_TRUE(fs::is_regular_file(database() / "lib/cls/newm.vorn"));
    EXPECT_EQ(vorn_basic_delete_model("m", "lib", "cls"), 0);
    EXPECT_EQ(vorn_basic_delete_class("cls", "lib"), 0);
    EXPECT_EQ(vorn_basic_delete_library("newlib"), 0);
    EXPECT_FALSE(fs::exists(database() / "lib/cls"));
    EXPECT_FALSE(fs::exists(database() / "newlib"));
    EXPECT_EQ(databaseLeftovers(database()), "");
}

// The change is stopped at its first change to the file system, once it has opened the folders on
// its way, and the folder `swapped` is moved aside and a copy of it put in its place, through a
// link or as a folder: the change goes on in the folder it opened, now under its new name, and
// nothing is made or removed in the copy.
TEST_F(LinkedFolderTest, FolderSwappedMeanwhileLeadsNowhere) {
    const struct {
        const char *name;
        std::function<int()> call;
        const char *swapped;
        // What stands, or no longer stands, in the moved folder once the change ended.
        const char *acted;
        bool made;
    } changes[] = {
        {"class entry", [] { return vorn_basic_entry_class("newc", "lib"); }, "lib", "newc", true},
        {"model entry", [] { return vorn_basic_entry_model("newm", "lib", "cls"); }, "lib",
         "cls/newm.vorn", true},
        {"model entry", [] { return vorn_basic_entry_model("newm", "lib", "cls"); }, "lib/cls",
         "newm.vorn", true},
        {"class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "lib", "cls",
         false},
        {"model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "lib",
         "cls/m.vorn", false},
        {"model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "lib/cls",
         "m.vorn", false},
    };
    for (const auto &c : changes)
        for (const bool throughALink : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + " with " + c.swapped + " swapped for " +
                         (throughALink ? "a link" : "a folder"));
            const fs::path folder = database() / c.swapped;
            const fs::path moved = elsewhere() / "moved";
            const fs::path copy = elsewhere() / "copy";
            fs::copy(folder, copy, fs::copy_options::recursive);
            const auto behind = databaseState(copy);
            const int status =
                testing_support::traceChanges(c.call, [&](pid_t, int change, const char *) {
                    if (change != 1)
                        return;
                    fs::rename(folder, moved);
                    if (throughALink)
                        fs::create_directory_symlink(copy, folder);
                    else
                        fs::rename(copy, folder);
                });
            if (status == testing_support::kTracingForbidden)
                GTEST_SKIP() << "this system lets no process trace its child";

            EXPECT_EQ(databaseState(throughALink ? copy : folder), behind);
            EXPECT_EQ(fs::exists(fs::symlink_status(moved / c.acted)), c.made);
            EXPECT_EQ(databaseLeftovers(database()), "");
            EXPECT_EQ(databaseLeftovers(elsewhere()), "");
            // The database as it was, for the next row.
            fs::remove_all(folder);
            fs::remove_all(copy);
            fs::remove_all(moved);
            fs::remove_all(database() / "lib");
            vornapi_test::writeFile(database() / "vorndbstruct",
                                    "<VORN_Structure>\n</VORN_Structure>\n");
            enterLibrary();
        }
}

} // namespace
