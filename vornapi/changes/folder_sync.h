// Putting a folder's entries on the disk: what a change made, moved or removed in it reaches the
// disk with the folder's sync. A file system that gives folders no sync answers it with EINVAL;
// it can do no more there, and the sync counts as done.
#ifndef VORNAPI_CHANGES_FOLDER_SYNC_H
#define VORNAPI_CHANGES_FOLDER_SYNC_H

#include <string>

namespace vornapi {

// Syncs the folder open as `folder`: 0, or the errno of the failure.
int syncFolder(int folder);
// Syncs the folder `path` names, opened for it: 0, or the errno of the open or of the sync.
int syncFolder(const std::string &path);

} // namespace vornapi

#endif
