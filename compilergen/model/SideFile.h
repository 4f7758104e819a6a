// Side files that a description names (bypass functions, behaviours) and the ArchC template:
// each is read at the path given, relative to the current directory, through any links; it must
// be a regular file of bounded size.
#ifndef ORVANE_COMPILERGEN_SIDEFILE_H
#define ORVANE_COMPILERGEN_SIDEFILE_H

#include <string>

namespace qg {

// Reads the file at `path` into `text`. Returns "" on success, else what went wrong: "not found"
// when no regular file can be opened there (none, one that may not be read, a folder, a FIFO or
// a device, which is never waited for), "refused (...)" with the reason (larger than 1 MiB, a NUL
// byte with its line), or "unreadable (...)" with the system's text for a failed read. The file
// is read to its end whatever size it reports.
std::string read_side_file(const std::string &path, std::string &text);

} // namespace qg

#endif
