// The one way a design-file tool stops: the message to print on standard error and the
// exit status (1 for every error of these tools).
#ifndef ORVANE_DESIGNTOOLS_DESIGNERROR_H
#define ORVANE_DESIGNTOOLS_DESIGNERROR_H

#include <stdexcept>
#include <string>

namespace dt {

class DesignError : public std::runtime_error {
public:
    // `message` is printed exactly as given, line end included.
    explicit DesignError(const std::string &message, int status = 1)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// printf-style formatting into a std::string, for messages with the texts they name.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace dt

#endif
