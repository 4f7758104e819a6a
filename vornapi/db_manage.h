// Helpers of the database management functions.
#ifndef VORNAPI_DB_MANAGE_H
#define VORNAPI_DB_MANAGE_H

// Removes the directory tree at path, depth first, by descriptors from the folder that holds it
// (vornapi/tree_removal.h), so that no symbolic link is followed, not even one swapped in for a
// folder during the walk (a link is removed itself). 53 when an entry or the directory cannot
// be removed.
int vorn_common_delete_dir(const char *path);

#endif
