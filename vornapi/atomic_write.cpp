/*
 * Writes the new text to a temporary, then renames it over the file between a companion's prepare
 * and complete. atomicWriteFile is the same path with no companion.
 */
#include "vornapi/atomic_write.h"

#include "common/pending_file.h"
#include "common/temporary_files.h"
#include "vornapi/changes/change_note.h"
#include "vornapi/vornapi_core.h"

#include <optional>

namespace vornapi {

bool atomicWriteFile(const std::string &path, std::string_view text) {
    bool renamed = false;
    return rewriteWith(path, &text, nullptr, &renamed) == VORN_OK;
}

int rewriteWith(const std::string &path, const std::string_view *text,
                const RenameCompanion *companion, bool *renamed) {
    *renamed = false;
    // Declared first, so that it goes last: the temporary is gone by then.
    std::optional<ChangeNote> note;
    std::optional<orvane::PendingFile> file;
    if (text) {
        note.emplace(ChangeNote::forRewrite(path));
        file.emplace(path, databaseTemporaryPrefix(), note->temporaryLetters());
        // The contents reach the disk before the name points at them.
        if (!file->write(*text) || !file->finish())
            return VORN_E_CANT_WRITE;
    }
    // Held from here to the return, so undo and complete are covered too; the slow write and sync
    // above stay interruptible.
    const orvane::TerminationSignalsBlocked blocked;
    // A prepare that refuses must leave nothing behind, since undo runs only after a failed
    // rename.
    if (companion && companion->prepare)
        if (const int rc = companion->prepare(file ? file->temporaryPath() : std::string()))
            return rc;
    if (file && !file->publish()) {
        if (companion && companion->undo)
            companion->undo();
        return VORN_E_CANT_WRITE;
    }
    *renamed = file.has_value();
    // A failing complete does not take the rename back: its code is returned with *renamed already
    // true.
    return companion && companion->complete ? companion->complete() : VORN_OK;
}

} // namespace vornapi
