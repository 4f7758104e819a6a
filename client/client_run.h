// One run of vorn_client: a command text in, a result file with its status trailer out.
#ifndef CLIENT_CLIENT_RUN_H
#define CLIENT_CLIENT_RUN_H

#include <ostream>

namespace vornclient {

// Runs the command line (argv[0] the program) with status lines on out and error lines on
// err; the exit status: 1 for a wrong argument count or when the result file or a status
// line could not be written, the library's code when no temporary result file can be made,
// else 0.
int runClient(int argc, const char *const argv[], std::ostream &out, std::ostream &err);

} // namespace vornclient

#endif
