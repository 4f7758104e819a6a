/*
 * Flushes the C++ stream before the C one, then closes stdout, so nothing may be printed there
 * afterwards.
 */
#include "designtools/programs/StandardOutput.h"

#include "common/tool_error.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace dt {

int finish_standard_output(const char *program, int status, std::ostream &err) {
    // Keeps an older error out of the message; a failure that sets none is reported as EIO.
    errno = 0;
    std::cout.flush();
    bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    // Closes even after a failed flush, but the first error is kept.
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return status;
    err << program << ": cannot write standard output: " << orvane::errnoText(error ? error : EIO)
        << "\n";
    return 1;
}

} // namespace dt
