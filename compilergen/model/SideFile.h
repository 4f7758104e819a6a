// Side files that a description names (bypass functions, behaviours, templates): they lie in
// the description's folder or below it, are regular files and of bounded size.
#ifndef ORVANE_COMPILERGEN_SIDEFILE_H
#define ORVANE_COMPILERGEN_SIDEFILE_H

#include <string>

namespace qg {

// Reads `given`, relative to `directory`, into `text`. Returns "" on success, else what went
// wrong: "not found", or "refused (...)" with the reason.
std::string read_side_file(const std::string &directory, const std::string &given,
                           std::string &text);

} // namespace qg

#endif
