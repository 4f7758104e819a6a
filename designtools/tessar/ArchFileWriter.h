// The architecture parameter file that tessar writes, and the notice lines of its files.
#ifndef ORVANE_DESIGNTOOLS_ARCHFILEWRITER_H
#define ORVANE_DESIGNTOOLS_ARCHFILEWRITER_H

#include "designtools/designfile/DesignRecord.h"

#include <ostream>

namespace dt {

void write_file_banner(std::ostream &out, const char *prefix, const char *suffix);
void write_arch_file(std::ostream &out, const rw_design &design);

} // namespace dt

#endif
