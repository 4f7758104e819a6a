// Reading and removing folders by descriptors: every folder is entered from the one that holds
// it with openat(O_NOFOLLOW | O_DIRECTORY) and every entry removed with unlinkat from its
// folder's descriptor, so that a folder swapped for a link meanwhile leads nowhere: a link is
// removed as it is, never followed. No walk leaves the mount of the folder that holds the tree:
// a file system or bind mount mounted inside it is never entered, and what lies in it never
// removed (vornapi/changes/mount_boundary.h). A removal's rehearsal walks the tree the same way.
#ifndef VORNAPI_CHANGES_TREE_REMOVAL_H
#define VORNAPI_CHANGES_TREE_REMOVAL_H

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vornapi {

// The openat flags that enter a folder and nothing else: a link or a file in its place fails.
inline constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in the folder open as `folder`, "." and ".." left out, however often it was read
// before; false with errno when it cannot be read.
bool readFolder(int folder, std::vector<std::string> &names);

// Asked before each entry goes, with the folder that holds it (open as `folder`, of status
// `folderStatus`) and the entry's own status (a folder's before anything in it goes); false keeps
// the entry and stops the removal.
using RemovalCheck =
    std::function<bool(int folder, const struct stat &folderStatus, const struct stat &entry)>;

// Removes `name` in the folder open as `folder`: a folder with everything in it, depth first,
// anything else with unlink. Stops at the first entry that may not or cannot go. 0 when `name`
// is gone, else what stopped it: the errno of the failing call, EACCES for an entry `mayRemove`
// kept, ENOENT for a folder that is no longer the one seen there (swapped for another, or
// moved away while it was emptied), EXDEV for an entry of another mount than `folder`'s. However
// deep the tree, at most three descriptors are open at a time: only the folder being emptied is
// held, and the walk climbs back by "..", checking that it reaches the folder it came from.
int removeTree(int folder, const std::string &name, const RemovalCheck &mayRemove);

// Whether this process could remove `name` in the folder open as `folder` with everything in
// it, walking the tree as removeTree does and changing nothing: 0, or what would stop the
// removal: ENOTDIR when `name` is no folder (a link or a file in its place), the errno of
// faccessat for `folder` when the process may not write and search it or for a folder of the
// tree that it may not read, write and search, the errno of a folder that cannot be entered or
// read, ENOENT for a folder that is no longer the one seen there, EXDEV for `name` or an entry
// in it of another mount than `folder`'s.
int checkTreeRemoval(int folder, const std::string &name);

// Whether `name` in the folder open as `folder`, and everything in it, lies in the mount of
// `folder`: 0, EXDEV where another mount begins, or the errno of a folder that cannot be entered
// or read, ENOENT for one that is no longer the one seen there.
int checkTreeInOneMount(int folder, const std::string &name);

} // namespace vornapi

#endif
