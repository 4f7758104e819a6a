// The design converter: a design file in, the generator's architecture parameter file and
// processor description out.
#ifndef ORVANE_DESIGNTOOLS_TESSAR_H
#define ORVANE_DESIGNTOOLS_TESSAR_H

#include "designtools/tessar/ModelLookup.h"

#include <ostream>

namespace dt {

// Runs tessar with its command-line arguments (argv[0] is the program); returns the exit
// status. `archFilePath` is where arch.file goes (the current directory's in the program).
int run_tessar(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
               ModelLookup &models, const char *archFilePath = "arch.file");

// The processor name of a design file path: its last component without its extension.
std::string processor_name(const std::string &path);

} // namespace dt

#endif
