// Side files that a description names (bypass functions, behaviours, templates): they lie in
// the description's folder or below it, are regular files and of bounded size.
#ifndef ORVANE_COMPILERGEN_SIDEFILE_H
#define ORVANE_COMPILERGEN_SIDEFILE_H

#include <string>

namespace qg {

// Reads `given`, relative to `directory`, into `text`. Returns "" on success, else what went
// wrong: "not found", "refused (...)" with the reason (a NUL byte is refused with its line),
// or "unreadable (...)" with the system's text for a failed read. The file is read to its end
// whatever size it reports.
std::string read_side_file(const std::string &directory, const std::string &given,
                           std::string &text);

} // namespace qg

#endif
