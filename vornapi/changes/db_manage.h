// Helpers of the database management functions.
#ifndef VORNAPI_CHANGES_DB_MANAGE_H
#define VORNAPI_CHANGES_DB_MANAGE_H

// Removes the directory tree at path, depth first, by descriptors from the folder that holds it
// (vornapi/changes/tree_removal.h), so that no symbolic link is followed, not even one swapped in
// for a folder during the walk (a link inside the tree is removed itself). 53 when an entry or the
// directory cannot be removed, or path is no folder (a link to one is kept, and so is what it
// leads to), with errno set to the cause.
int vorn_common_delete_dir(const char *path);

#endif
