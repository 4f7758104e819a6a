// Writing and removing single items of a model file opened for writing.
#ifndef VORNAPI_ITEM_WRITE_H
#define VORNAPI_ITEM_WRITE_H

// The whole file as a new string that the caller frees; 16 when it cannot be read.
int vorn_common_get_add_info(const char *file, char **text);

#endif
