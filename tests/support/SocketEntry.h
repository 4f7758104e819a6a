// A socket's entry in a folder, for the tests of an output that names one: nothing listens on
// it, so any attempt to open it fails as the system fails it.
#ifndef TESTS_SUPPORT_SOCKETENTRY_H
#define TESTS_SUPPORT_SOCKETENTRY_H

#include <string>

namespace testing_support {

// Binds a Unix socket at `path` and closes it, leaving its entry; false when the path does not
// fit a socket address or the bind fails.
bool makeSocketEntry(const std::string &path);

} // namespace testing_support

#endif
