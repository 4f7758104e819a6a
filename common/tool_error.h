// The one way a tool run stops on an error: the text for standard error and the exit status.
// Each tool keeps its own message texts and statuses; this type only carries them to main.
#ifndef ORVANE_COMMON_TOOL_ERROR_H
#define ORVANE_COMMON_TOOL_ERROR_H

#include <stdexcept>
#include <string>

namespace orvane {

class ToolError : public std::runtime_error {
public:
    // `message` is printed exactly as given, line ends included.
    ToolError(const std::string &message, int status)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// printf-style formatting into a string, for fixed message texts with the values they name.
// Never pass outside text as the format.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The system's text for an errno value ("No space left on device").
std::string errnoText(int error);

// At most `limit` bytes of a token for a message; a longer one is cut and marked with "...",
// so that a huge token is never copied whole into standard error.
std::string excerpt(const std::string &text, std::size_t limit = 80);

// The excerpt with each byte that cannot be printed (a control byte, DEL, an 8-bit byte)
// shown as \xNN, so that none reaches the terminal and a NUL does not cut the message.
std::string printableExcerpt(const std::string &text, std::size_t limit = 80);

} // namespace orvane

#endif
