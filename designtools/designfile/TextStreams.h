// String streams that pass on what their buffer throws. A standard stream takes an exception
// from its buffer, such as the memory a growing string cannot have, for a failed write or read
// and only goes bad: a text built in it would end short, and a text read from it would seem to
// end, with nothing said. These rethrow it, so a failed allocation is told as one.
#ifndef ORVANE_DESIGNTOOLS_TEXTSTREAMS_H
#define ORVANE_DESIGNTOOLS_TEXTSTREAMS_H

#include <ios>
#include <sstream>
#include <string>

namespace dt {

// The text of an output, built whole before it is written.
class OutputText : public std::ostringstream {
public:
    OutputText() { exceptions(std::ios_base::badbit); }
};

// A stream over a text read in lines or words; its end still only sets eofbit and failbit.
class InputStream : public std::istringstream {
public:
    explicit InputStream(const std::string &text) : std::istringstream(text) {
        exceptions(std::ios_base::badbit);
    }
};

} // namespace dt

#endif
