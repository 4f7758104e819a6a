// The whole quillon run, for the program and for tests.
#ifndef ORVANE_COMPILERGEN_QUILLONMAIN_H
#define ORVANE_COMPILERGEN_QUILLONMAIN_H

#include <ostream>
#include <string>

namespace qg {

// Returns the exit status. `schemaPath` empty: the schema delivered beside the program.
int run_quillon(int argc, char **argv, std::ostream &out, std::ostream &err,
                const std::string &schemaPath = "");

// Tells that memory ran out ("Error: out of memory" on `err`, after what `out` holds) and
// returns the run's status for it.
int report_out_of_memory(std::ostream &out, std::ostream &err);

} // namespace qg

#endif
