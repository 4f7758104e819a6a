// Replacing a database file as a whole, the way every output is written (orvane::PendingFile):
// the new text goes into a temporary file beside the file, readable by its owner only until it
// is complete, synced to the device and renamed over the original only when every write, the
// sync and the close succeeded; it keeps the older file's permission bits, and its owner and
// group where the process may set them; a symbolic link is followed and its target replaced. A
// failure leaves the original untouched. The process umask is never changed (it is shared by
// every thread of the host program). The temporary is one of the database's
// (vornapi/changes/change_note.h): a rewrite that a kill cuts short leaves it to the next writer
// to remove. Outside the root it bears its note's letters.
#ifndef VORNAPI_ATOMIC_WRITE_H
#define VORNAPI_ATOMIC_WRITE_H

#include <functional>
#include <string>
#include <string_view>

namespace vornapi {

// Changes to the file system that land together with a rewrite. Each part may be empty. All
// run, with the rename, while SIGINT, SIGTERM and SIGHUP are held back, so a signal leaves the
// database as it was or as the call leaves it, never between.
struct RenameCompanion {
    // Runs just before the rename, given the complete new file's path (empty when only the
    // companion lands); a nonzero result code refuses it.
    std::function<int(const std::string &written)> prepare;
    // Reverses prepare when the rename then fails.
    std::function<void()> undo;
    // Runs once the rename is made; its result code is the call's.
    std::function<int()> complete;
};

// true when path now holds exactly text.
bool atomicWriteFile(const std::string &path, std::string_view text);

// Rewrites path as text together with companion (may be null); with text null only the
// companion lands. 0; the code of prepare or complete; or 17 when the file could not be
// rewritten, which leaves the file and everything else as it was. *renamed tells whether the
// rewrite was made.
int rewriteWith(const std::string &path, const std::string_view *text,
                const RenameCompanion *companion, bool *renamed);

} // namespace vornapi

#endif
