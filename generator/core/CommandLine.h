// The generator's command line:
//   pilgo [-h] [-m model_type] [-d output_dir] arch_param_file proc_desc_file
#ifndef PLG_COMMANDLINE_H
#define PLG_COMMANDLINE_H

#include "generator/core/Diagnostics.h"

#include <string>

namespace Plg {

// Fills optionTable with its defaults and the given arguments and checks them; 0, 1 when
// the usage was shown (-h, on the output of `diagnostics`), or an error code (2, 4 to 9, 26).
int parseCommandLine(int argc, char **argv, Diagnostics &diagnostics);

// The usage text that -h shows.
std::string usageText();

} // namespace Plg

#endif
