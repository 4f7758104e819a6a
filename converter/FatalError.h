// A condition that ends a converter run: the lines for standard error and the exit status.
#ifndef ORDO_FATALERROR_H
#define ORDO_FATALERROR_H

#include <string>

namespace ordo {

struct FatalError {
    int status;          // exit status of the run
    std::string message; // complete text for standard error, every line ended by a newline
};

} // namespace ordo

#endif
