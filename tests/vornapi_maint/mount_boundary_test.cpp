// The root's mount bounds the database. A killed change's note binds its files wherever they lie
// in that mount, whatever device number the system gives them there (a library that is a btrfs
// subvolume of its own, an overlay whose layers lie on two file systems), while a snapshot put in
// an entry's place is another file. Another file system or bind mount mounted inside the tree is
// none of the database's: no note binds a file of it, no recovery removes anything in it, and a
// removal whose tree holds one, or whose folder or model file is one, fails before it removes
// anything; in a library that is a mount of its own, classes and models are removed as anywhere.
// The rows run as the kernel gives mount ids and again as an older kernel does (by file handles
// and /proc). Needs root to mount and ptrace to kill a change half way; skipped otherwise.
#include "disk_database.h"

#include "tests/support/FileSystemChanges.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

dev_t deviceOf(const fs::path &path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// The database of DiskDatabaseTest on btrfs, its library lib a subvolume of its own, which the
// system numbers apart from the root folder's device.
class SubvolumeDatabaseTest : public DiskDatabaseTest {
protected:
    void SetUp() override {
        setUpOn(DiskFileSystem::Btrfs, "btrfs");
        if (IsSkipped() || HasFatalFailure())
            return;
        const fs::path lib = database() / "lib";
        const fs::path made = database() / "lib.subvolume";
        ASSERT_EQ(makeSubvolume(made), "");
        fs::copy(lib, made, fs::copy_options::recursive);
        fs::remove_all(lib);
        fs::rename(made, lib);
        ASSERT_NE(deviceOf(lib / "cls"), deviceOf(database()));
        keepAsPristine();
    }
};

// A removal in the subvolume, or of it, killed once the structure file no longer lists its
// entry, is finished by the next change.
TEST_F(SubvolumeDatabaseTest, RemovalKilledAfterItsRenameIsFinished) {
    for (const TreeChange &c : kTreeChanges) {
        if (std::string(c.name).rfind("delete", 0) != 0)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_EQ(disk().restart(pristine()), "");
        ASSERT_EQ(c.call(), 0);
        const auto after = databaseState(database());
        ASSERT_EQ(disk().restart(pristine()), "");
        const std::optional<bool> killed = killedAfterCall(c.call, "rename");
        if (!killed)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(*killed);

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(database()), after);
        EXPECT_EQ(databaseLeftovers(database()), "");
    }
}

// A snapshot of the subvolume renamed into its place holds the same inodes with the same birth
// times, under a device number of its own: a copy, not the class the killed removal found.
// Nothing in it is removed and the note stays; once the library is back, the removal is
// finished.
TEST_F(SubvolumeDatabaseTest, SnapshotInTheLibrarysPlaceIsAnotherFile) {
    const auto deleteClass = [] { return vorn_basic_delete_class("cls", "lib"); };
    ASSERT_EQ(deleteClass(), 0);
    const auto after = databaseState(database());
    ASSERT_EQ(disk().restart(pristine()), "");
    const std::optional<bool> killed = killedAfterCall(deleteClass, "rename");
    if (!killed)
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(*killed);
    const std::string notes = notesIn(database());
    ASSERT_NE(notes, "");
    const fs::path lib = database() / "lib";
    const fs::path kept = root() / "lib.kept";
    ASSERT_EQ(snapshotSubvolume(lib, root() / "lib.snapshot"), "");
    fs::rename(lib, kept);
    fs::rename(root() / "lib.snapshot", lib);
    const auto snapshot = databaseState(database());

    EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
    EXPECT_EQ(databaseState(database()), snapshot);
    EXPECT_EQ(notesIn(database()), notes);

    fs::rename(lib, root() / "lib.snapshot");
    fs::rename(kept, lib);
    EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
    EXPECT_EQ(databaseState(database()), after);
    EXPECT_EQ(databaseLeftovers(database()), "");
}

// The entries of DiskDatabaseTest made in a folder of the test's own file system, the lower
// layer of an overlay whose upper layer is a tmpfs: the overlay gives its folders a device number
// of its own and its regular files their layer's.
class OverlayDatabaseTest : public EmptyDbTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount an overlay";
        EmptyDbTest::SetUp();
        const fs::path lower = root() / "lower";
        fs::create_directories(lower);
        for (const char *file : {"vorndbstruct", "vorncell", "vornlang"})
            fs::rename(root() / file, lower / file);
        vornapi_test::setEnv("VORNROOT", lower.string());
        enterDiskDatabaseEntries();
        if (HasFatalFailure())
            return;
        fs::create_directory(root() / "upper");
        fs::create_directory(database());
        vornapi_test::setEnv("VORNROOT", database().string());
    }
    void TearDown() override {
        overlay_.reset();
        upper_.reset();
        EmptyDbTest::TearDown();
    }

    fs::path database() const { return root() / "db"; }
    // A fresh overlay over the database as the fixture made it; empty once mounted, else what
    // failed.
    std::string freshOverlay() {
        overlay_.reset();
        upper_.emplace("tmpfs", root() / "upper", "mode=0755");
        if (!upper_->problem().empty())
            return upper_->problem();
        fs::create_directory(root() / "upper/data");
        fs::create_directory(root() / "upper/work");
        overlay_.emplace("overlay", database(),
                         "lowerdir=" + (root() / "lower").string() +
                             ",upperdir=" + (root() / "upper/data").string() +
                             ",workdir=" + (root() / "upper/work").string());
        return overlay_->problem();
    }

private:
    std::optional<MountedFileSystem> upper_;
    std::optional<MountedFileSystem> overlay_;
};

TEST_F(OverlayDatabaseTest, KilledChangeIsFinishedOrUndone) {
    {
        const std::string problem = freshOverlay();
        if (!problem.empty())
            GTEST_SKIP() << "no overlay can be mounted here: " << problem;
    }
    ASSERT_NE(deviceOf(database() / "vorndbstruct"), deviceOf(database()));
    const auto before = databaseState(database());
    for (std::size_t i = 0; i < std::size(kTreeChanges); ++i) {
        const TreeChange &c = kTreeChanges[i];
        SCOPED_TRACE(std::string(c.name) + " killed after its " + kHalfWay[i]);
        ASSERT_EQ(freshOverlay(), "");
        ASSERT_EQ(c.call(), 0);
        const auto after = databaseState(database());
        ASSERT_EQ(freshOverlay(), "");
        const std::optional<bool> killed = killedAfterCall(c.call, kHalfWay[i]);
        if (!killed)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(*killed);

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(database()), std::string(kHalfWay[i]) == "rename" ? after : before);
        EXPECT_EQ(databaseLeftovers(database()), "");
    }
}

// Another file system, or a folder or file of the test's own file system mounted again in the
// tree (a bind mount), mounted on an entry of the tree for as long as the object lives.
enum class MountKind { Tmpfs, Bind, FileBind };

class MountInTree {
public:
    // Mounted on `target`; a bind mount shows the new folder `source`, or for a file the new file
    // `source` that holds "kept".
    MountInTree(MountKind kind, const fs::path &source, const fs::path &target) {
        if (kind == MountKind::Tmpfs) {
            mount_ = std::make_unique<MountedFileSystem>("tmpfs", target, "mode=0755");
            problem_ = std::get<0>(mount_)->problem();
            return;
        }
        if (kind == MountKind::Bind)
            fs::create_directories(source);
        else
            vornapi_test::writeFile(source, "kept");
        mount_ = std::make_unique<BindMount>(source, target);
        problem_ = std::get<1>(mount_)->problem();
    }
    const std::string &problem() const { return problem_; }

private:
    std::variant<std::unique_ptr<MountedFileSystem>, std::unique_ptr<BindMount>> mount_;
    std::string problem_;
};

const char *kindName(MountKind kind) {
    switch (kind) {
    case MountKind::Tmpfs:
        return "a tmpfs";
    case MountKind::Bind:
        return "a bind mount";
    case MountKind::FileBind:
        return "a file's bind mount";
    }
    return "";
}

// The database lib with the classes cls (model m) and other (model o), its pristine copy and a
// folder for the sources of bind mounts beside it, on the test's own file system.
class MountedInTreeTest : public EmptyDbTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount";
        EmptyDbTest::SetUp();
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        for (const char *cls : {"cls", "other"})
            ASSERT_EQ(vorn_basic_entry_class(cls, "lib"), 0);
        ASSERT_EQ(vorn_basic_entry_model("m", "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_model("o", "lib", "other"), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        scratch_ = root().parent_path() / (root().filename().string() + "_scratch");
        fs::create_directory(scratch_);
        fs::copy(root(), scratch_ / "pristine", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (!scratch_.empty())
            fs::remove_all(scratch_);
        EmptyDbTest::TearDown();
    }
    void restore() const {
        for (const auto &entry : fs::directory_iterator(root()))
            fs::remove_all(entry.path());
        fs::copy(pristine(), root(), fs::copy_options::recursive);
    }
    // The database as the fixture made it.
    fs::path pristine() const { return scratch_ / "pristine"; }
    // A new folder for a bind mount's source, outside the tree on its file system.
    fs::path bindSource() {
        const fs::path source = scratch_ / ("source" + std::to_string(sources_++));
        fs::create_directory(source);
        return source;
    }

private:
    fs::path scratch_;
    int sources_ = 0;
};

// A change killed half way, then another mount put over the folder that holds its entry, holding
// an entry of that name where the change made one (as a copy of the disk would): the next change
// leaves what the mount holds as it is, and the note (the killed change's temporaries in the
// root go, as ever). Once the mount is gone, the note finishes or undoes the change.
TEST_F(MountedInTreeTest, NoteWaitsWhileAnotherMountCoversItsEntry) {
    const struct {
        const char *name;
        std::function<int()> call;
        const char *killedAfter;
        // The folder covered, and what the test makes in the mount.
        const char *covered;
        std::function<void(const fs::path &)> fill;
    } changes[] = {
        {"a class entry", [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", "lib",
         [](const fs::path &lib) { fs::create_directory(lib / "newcls"); }},
        {"a model entry", [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "link",
         "lib/cls",
         [](const fs::path &cls) {
             vornapi_test::writeFile(cls / ".orvane-db-k3y9x0qa", "<model>\n");
             fs::create_hard_link(cls / ".orvane-db-k3y9x0qa", cls / "new.vorn");
         }},
        {"a class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "rename", "lib",
         [](const fs::path &lib) {
             fs::create_directory(lib / "cls");
             vornapi_test::writeFile(lib / "cls/m.vorn", "<model>\n");
         }},
        {"a class removal, its library covered by an empty mount",
         [] { return vorn_basic_delete_class("cls", "lib"); }, "rename", "lib",
         [](const fs::path &) {}},
    };
    const auto before = databaseState(root());
    for (const MountKind kind : {MountKind::Tmpfs, MountKind::Bind})
        for (const auto &c : changes) {
            SCOPED_TRACE(std::string(c.name) + " killed after its " + c.killedAfter + ", " +
                         kindName(kind) + " over " + c.covered);
            restore();
            ASSERT_EQ(c.call(), 0);
            const auto after = databaseState(root());
            restore();
            const std::optional<bool> killed = killedAfterCall(c.call, c.killedAfter);
            if (!killed)
                GTEST_SKIP() << "this system lets no process trace its child";
            ASSERT_TRUE(*killed);
            const std::string notes = notesIn(root());
            ASSERT_NE(notes, "");
            {
                const MountInTree mount(kind, bindSource(), root() / c.covered);
                ASSERT_EQ(mount.problem(), "");
                c.fill(root() / c.covered);
                const auto covered = databaseState(root() / c.covered);

                EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
                EXPECT_EQ(databaseState(root() / c.covered), covered);
                EXPECT_EQ(notesIn(root()), notes);
            }
            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
            EXPECT_EQ(databaseState(root()),
                      std::string(c.killedAfter) == "rename" ? after : before);
            EXPECT_EQ(databaseLeftovers(root()), "");
        }
}

// A library's or class's removal whose folder holds another mount (a file system or a folder
// mounted on a folder in it, a file mounted on its model file) fails with 53 before it removes
// anything, and a recovery that would finish such a removal removes nothing and keeps the note:
// the tree and what the mount holds stay as they were. Once the mount is gone, the removal is
// finished.
TEST_F(MountedInTreeTest, RemovalNeverEntersAnotherMount) {
    const struct {
        const char *name;
        std::function<int()> call;
        // The folder in the removed tree on which a file system or folder is mounted, and the
        // file on which a file is.
        const char *folder;
        const char *file;
    } removals[] = {
        {"a library's removal", [] { return vorn_basic_delete_library("lib"); }, "lib/cls",
         "lib/cls/m.vorn"},
        {"a class's removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "lib/cls/held",
         "lib/cls/m.vorn"},
    };
    for (const MountKind kind : {MountKind::Tmpfs, MountKind::Bind, MountKind::FileBind})
        for (const auto &r : removals) {
            const bool file = kind == MountKind::FileBind;
            const fs::path target = root() / (file ? r.file : r.folder);
            SCOPED_TRACE(std::string(r.name) + ", " + kindName(kind) + " on " +
                         (file ? r.file : r.folder));
            // The mount: a folder mounted holds an empty folder, which only a walk that enters
            // the mount finds; a file mounted holds "kept".
            const auto mountOnTarget = [&] {
                auto mount = std::make_unique<MountInTree>(
                    kind, bindSource() / (file ? "file" : "folder"), target);
                if (!file)
                    fs::create_directory(target / "kept");
                return mount;
            };
            restore();
            fs::create_directories(root() / r.folder);
            ASSERT_EQ(r.call(), 0);
            const auto after = databaseState(root());

            SCOPED_TRACE("made directly");
            restore();
            fs::create_directories(root() / r.folder);
            {
                const auto mount = mountOnTarget();
                ASSERT_EQ(mount->problem(), "");
                const auto mounted = databaseState(root());
                EXPECT_EQ(r.call(), VORN_E_RMDIR);
                EXPECT_EQ(databaseState(root()), mounted);
                EXPECT_EQ(databaseLeftovers(root()), "");
            }

            SCOPED_TRACE("as a recovery");
            restore();
            fs::create_directories(root() / r.folder);
            const std::optional<bool> killed = killedAfterCall(r.call, "rename");
            if (!killed)
                GTEST_SKIP() << "this system lets no process trace its child";
            ASSERT_TRUE(*killed);
            const std::string notes = notesIn(root());
            ASSERT_NE(notes, "");
            {
                const auto mount = mountOnTarget();
                ASSERT_EQ(mount->problem(), "");
                const auto mounted = databaseState(root());
                EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
                EXPECT_EQ(databaseState(root()), mounted);
                EXPECT_EQ(notesIn(root()), notes);
            }
            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
            EXPECT_EQ(databaseState(root()), after);
            EXPECT_EQ(databaseLeftovers(root()), "");
        }
}

// A library on a disk of its own (here a tmpfs, or a folder of the test's own file system mounted
// there): its classes and models are removed as anywhere, while the library itself, a mount point,
// cannot go: its removal fails with 53 and changes nothing. A class's removal killed there once the
// structure file no longer lists the class leaves its note to be finished by hand, since the class
// lies in another mount than the root's.
TEST_F(MountedInTreeTest, LibraryOnAMountOfItsOwn) {
    const struct {
        const char *name;
        std::function<int()> call;
        int rc;
    } removals[] = {
        {"a class's removal", [] { return vorn_basic_delete_class("cls", "lib"); }, 0},
        {"a model's removal", [] { return vorn_basic_delete_model("o", "lib", "other"); }, 0},
        {"the library's removal", [] { return vorn_basic_delete_library("lib"); }, VORN_E_RMDIR},
    };
    // The library's folder covered by a mount that holds what the library held.
    const auto mountLibrary = [this](MountKind kind) {
        auto mount = std::make_unique<MountInTree>(kind, bindSource() / "lib", root() / "lib");
        if (mount->problem().empty())
            fs::copy(pristine() / "lib", root() / "lib", fs::copy_options::recursive);
        return mount;
    };
    for (const MountKind kind : {MountKind::Tmpfs, MountKind::Bind})
        for (const auto &r : removals) {
            SCOPED_TRACE(std::string(r.name) + ", the library " + kindName(kind));
            restore();
            ASSERT_EQ(r.call(), 0);
            const auto after = databaseState(root());
            restore();
            const auto mount = mountLibrary(kind);
            ASSERT_EQ(mount->problem(), "");
            const auto before = databaseState(root());
            EXPECT_EQ(r.call(), r.rc);
            EXPECT_EQ(databaseState(root()), r.rc == 0 ? after : before);
            EXPECT_EQ(databaseLeftovers(root()), "");
        }

    restore();
    const auto mount = mountLibrary(MountKind::Tmpfs);
    ASSERT_EQ(mount->problem(), "");
    const std::optional<bool> killed =
        killedAfterCall([] { return vorn_basic_delete_class("cls", "lib"); }, "rename");
    if (!killed)
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(*killed);
    const std::string notes = notesIn(root());
    ASSERT_NE(notes, "");
    const auto killedState = databaseState(root());
    EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
    EXPECT_EQ(databaseState(root()), killedState);
    EXPECT_EQ(notesIn(root()), notes);
}

// A class folder or model file that is itself a mount point cannot go: its removal fails with 53
// or 54 before the structure file changes, and changes nothing.
TEST_F(MountedInTreeTest, EntryThatIsAMountPointIsNotRemoved) {
    const struct {
        const char *name;
        std::function<int()> call;
        MountKind kind;
        const char *target;
        int rc;
    } removals[] = {
        {"a class's removal", [] { return vorn_basic_delete_class("cls", "lib"); },
         MountKind::Tmpfs, "lib/cls", VORN_E_RMDIR},
        {"a class's removal", [] { return vorn_basic_delete_class("cls", "lib"); },
         MountKind::Bind, "lib/cls", VORN_E_RMDIR},
        {"a model's removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); },
         MountKind::FileBind, "lib/cls/m.vorn", VORN_E_UNLINK_MODEL},
    };
    for (const auto &r : removals) {
        SCOPED_TRACE(std::string(r.name) + ", " + kindName(r.kind) + " on " + r.target);
        restore();
        const MountInTree mount(r.kind, bindSource() / "mounted", root() / r.target);
        ASSERT_EQ(mount.problem(), "");
        const auto before = databaseState(root());
        EXPECT_EQ(r.call(), r.rc);
        EXPECT_EQ(databaseState(root()), before);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

} // namespace
