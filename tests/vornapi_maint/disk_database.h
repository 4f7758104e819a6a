// A database on a small disk of its own, mounted over the test's root, and the tree changes the
// tests of the change notes kill half way on it. Needs root, the file system's tools and a loop
// device; a test of this fixture skips otherwise.
#ifndef TESTS_VORNAPI_MAINT_DISK_DATABASE_H
#define TESTS_VORNAPI_MAINT_DISK_DATABASE_H

#include "maint_helpers.h"
#include "mounted_image.h"

#include "vornapi/vornapi.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vornapi_maint_test {

// The database lib with the classes cls (models m and n) and other (model o) and the language
// vhdl, on a disk of the file system `fileSystem` mounted over the test's root, in a folder
// beside the file whose sync commits the file system.
class DiskDatabaseTest : public EmptyDbTest {
protected:
    void setUpOn(DiskFileSystem fileSystem, const char *name);
    void TearDown() override;

    std::filesystem::path database() const { return root() / "db"; }
    RestartableDisk &disk() { return *disk_; }
    // The disk's blocks once the database was made, or as keepAsPristine took them.
    const DiskBlocks &pristine() const { return pristine_; }
    // The disk's blocks as they stand now are its pristine ones from now on.
    void keepAsPristine();

private:
    std::optional<RestartableDisk> disk_;
    DiskBlocks pristine_;
};

// Enters, in the database VORNROOT names, the library lib with the classes cls (models m and n)
// and other (model o) and the language vhdl.
void enterDiskDatabaseEntries();

// A tree change of the database above.
struct TreeChange {
    const char *name;
    std::function<int()> call;
};

// The six tree changes, and the change of each after which a test kills it half way: the new
// entry made but not listed, the structure file no longer listing what is not yet removed.
inline const TreeChange kTreeChanges[] = {
    {"entry library", [] { return vorn_basic_entry_library("newlib"); }},
    {"delete library", [] { return vorn_basic_delete_library("lib"); }},
    {"entry class", [] { return vorn_basic_entry_class("newcls", "lib"); }},
    {"delete class", [] { return vorn_basic_delete_class("cls", "lib"); }},
    {"entry model", [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
    {"delete model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }},
};
inline const char *const kHalfWay[] = {"mkdir", "rename", "mkdir", "rename", "link", "rename"};

// Runs call traced and kills it right after its first change by `which` ("mkdir", "rename",
// ...); whether it was killed there, nullopt when the system lets no process trace its child.
std::optional<bool> killedAfterCall(const std::function<int()> &call, const std::string &which);

// The next change in a process of its own: entering the language already there, which changes
// nothing itself. Its exit status, or -1 when it did not exit.
int nextChange();

// Syncs the folder, as a change syncs the root folder with its note.
void syncFolder(const std::filesystem::path &folder);

} // namespace vornapi_maint_test

#endif
