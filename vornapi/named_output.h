// The files the library's calls write under a name their caller gives (out_file). Each is
// written as every tool writes its outputs (orvane::PendingFile: complete before it replaces an
// older file, links followed but not another user's planted in a shared folder, a device,
// FIFO or the process's own descriptor written in place), and a file of the database the call
// reads is never one: the model file of the call, an index file at the root or the lock file.
#ifndef VORNAPI_NAMED_OUTPUT_H
#define VORNAPI_NAMED_OUTPUT_H

#include "common/pending_file.h"

#include <optional>
#include <string_view>

namespace vornapi {

class NamedOutput {
public:
    // out_file, refused when it names (device and inode, links followed) the model file of
    // model_path (may be null), the structure, cell or language file, or the lock file (also
    // before it exists).
    NamedOutput(const char *out_file, const char *model_path);

    // 0 while the output can be written, 17 when it is refused or cannot be.
    int status() const;
    void write(std::string_view text);
    // Replaces the named file by what was written: 0, or 17.
    int commit();

private:
    // None when the name is refused.
    std::optional<orvane::PendingFile> file_;
};

// out_file as a NamedOutput holding text: 0, or 17 (the file then stays as it was).
int writeOutputFile(const char *out_file, std::string_view text, const char *model_path);

} // namespace vornapi

#endif
