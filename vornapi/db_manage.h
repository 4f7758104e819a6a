// Helpers of the database management functions.
#ifndef VORNAPI_DB_MANAGE_H
#define VORNAPI_DB_MANAGE_H

// Removes the directory tree at path, depth first, without following symbolic links (a link
// is removed itself). 53 when an entry or the directory cannot be removed.
int vorn_common_delete_dir(const char *path);

#endif
