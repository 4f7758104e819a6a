// The library's calls that write a named file refuse one that is a file of the database they
// read: the model file of the call, an index file at the root or the lock file.
#ifndef VORNAPI_OUTPUT_GUARD_H
#define VORNAPI_OUTPUT_GUARD_H

namespace vornapi {

// 0 when out_file may be written; 17 when it names (device and inode, links followed) the
// model file of model_path (may be null), the structure, cell or language file, or the lock
// file (also before it exists).
int refuseDatabaseOutput(const char *out_file, const char *model_path);

} // namespace vornapi

#endif
