// Replacing a database file as a whole: the new text goes into a temporary file in the same
// directory, readable by its owner only until it is complete, synced to the device and
// renamed over the original only when every write, the sync and the close succeeded. A
// failure leaves the original untouched. The process umask is never changed (it is shared by
// every thread of the host program).
#ifndef VORNAPI_ATOMIC_WRITE_H
#define VORNAPI_ATOMIC_WRITE_H

#include <string>
#include <string_view>

namespace vornapi {

// true when path now holds exactly text. The file keeps the permission bits of the file it
// replaces (0644 for a new file, less the umask); a symbolic link is followed and its target
// replaced.
bool atomicWriteFile(const std::string &path, std::string_view text);

} // namespace vornapi

#endif
