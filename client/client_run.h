// One run of vorn_client: a command text in, a result file with its status trailer out.
#ifndef CLIENT_CLIENT_RUN_H
#define CLIENT_CLIENT_RUN_H

#include <ostream>

namespace vornclient {

// Runs the command line (argv[0] the program) with status lines on out and error lines on
// err; the exit status: 1 for a wrong argument count, when the answer could not be written
// into the result file (the older file stays) or when standard output could not be written;
// the library's code when no temporary result file can be made; else 0, also for a result
// file that cannot be opened or that is a file of the database (nothing is written).
int runClient(int argc, const char *const argv[], std::ostream &out, std::ostream &err);

} // namespace vornclient

#endif
