// The folder a change of a library, class or model acts in: the root folder (a link to it
// followed, as every reader follows it), then each folder on the way entered from the one before
// without following a link, and held open while the change goes on. The change makes, renames
// and removes its entry through that descriptor, so that a folder swapped for a link, or for
// another folder, after it was entered leads the change nowhere else; a link, or anything that
// is not a folder, on the way fails before anything changes. Where the folders lie does not
// matter: a library kept on a disk of its own is mounted on its folder, and entered as any.
#ifndef VORNAPI_CHANGES_ENTRY_FOLDER_H
#define VORNAPI_CHANGES_ENTRY_FOLDER_H

#include "common/descriptor.h"

#include <initializer_list>
#include <string_view>

namespace vornapi {

// The folder `folders` name below the root, open only as a path (searching the folders on the
// way is all it needs); none when VORNROOT is unset or a folder on the way is missing, a link,
// no folder or cannot be searched.
orvane::Descriptor openEntryFolder(std::initializer_list<std::string_view> folders);

// Syncs the folder open as `folder`, perhaps only as a path, through a descriptor opened for
// reading from it: 0, or the errno of that open or of the sync (ENOENT for a folder removed
// meanwhile).
int syncHeldFolder(int folder);

} // namespace vornapi

#endif
