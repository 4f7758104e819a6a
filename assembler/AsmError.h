// The one way an assembly run fails: a message for standard error and the exit status.
#ifndef ASSEMBLER_ASMERROR_H
#define ASSEMBLER_ASMERROR_H

#include <stdexcept>
#include <string>

namespace zorp {

class AsmError : public std::runtime_error {
public:
    AsmError(std::string text, int status) : std::runtime_error(text), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// printf-style formatting into a string, for the fixed message texts.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes a warning line to standard error; the run goes on.
void warn(const std::string &text);

} // namespace zorp

#endif
