// Replacing a database file as a whole: the new text goes into a temporary file in the same
// directory, readable by its owner only until it is complete, synced to the device and
// renamed over the original only when every write, the sync and the close succeeded. A
// failure leaves the original untouched. The process umask is never changed (it is shared by
// every thread of the host program).
#ifndef VORNAPI_ATOMIC_WRITE_H
#define VORNAPI_ATOMIC_WRITE_H

#include <functional>
#include <string>
#include <string_view>

namespace vornapi {

// A change to the file system that lands together with a rewrite: `prepare` runs just before
// the rename and may refuse it (false), `undo` reverses it when the rename then fails. Both
// run, with the rename, while SIGINT, SIGTERM and SIGHUP are held back, so a signal leaves
// both changes made or neither.
struct RenameCompanion {
    std::function<bool()> prepare;
    std::function<void()> undo;
};

// true when path now holds exactly text. The file keeps the permission bits of the file it
// replaces (0644 for a new file, less the umask) and its owner and group where the process
// may set them; a symbolic link is followed and its target replaced.
// With a companion, the rename happens only when its prepare succeeded.
bool atomicWriteFile(const std::string &path, std::string_view text,
                     const RenameCompanion *companion = nullptr);

} // namespace vornapi

#endif
