// The one channel through which a generator run talks to its user: error and warning
// messages, and the usage text. The driver makes it over standard error and standard output;
// tests make it over string streams and read what a run said.
#ifndef PLG_DIAGNOSTICS_H
#define PLG_DIAGNOSTICS_H

#include <ostream>
#include <string>

namespace Plg {

class Diagnostics {
public:
    // Neither stream is owned; both must outlive the object.
    Diagnostics(std::ostream &messages, std::ostream &output)
        : messages_(messages), output_(output) {}
    Diagnostics(const Diagnostics &) = delete;
    Diagnostics &operator=(const Diagnostics &) = delete;

    // Writes a message exactly as given (it carries its own line ends) and flushes, so that
    // what was said before a crash or an exit is not lost.
    void message(const std::string &text);
    // The same on the output stream (the usage text).
    void output(const std::string &text);

private:
    std::ostream &messages_;
    std::ostream &output_;
};

} // namespace Plg

#endif
