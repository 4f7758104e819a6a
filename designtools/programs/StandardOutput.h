// The last check of a program's standard output: a table that never reached it is a failure.
#ifndef ORVANE_DESIGNTOOLS_STANDARDOUTPUT_H
#define ORVANE_DESIGNTOOLS_STANDARDOUTPUT_H

#include <ostream>

namespace dt {

// Flushes and closes standard output. When anything written to it was lost, writes one line
// naming the problem to `err` and returns 1; otherwise returns `status`.
int finish_standard_output(const char *program, int status, std::ostream &err);

} // namespace dt

#endif
