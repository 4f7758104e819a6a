// Reading the command text of vorn_client: the command word and the arguments between the
// parentheses.
#ifndef CLIENT_COMMAND_PARSE_H
#define CLIENT_COMMAND_PARSE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornclient {

// Longest argument text the client takes (its buffers hold 511 characters).
constexpr size_t kMaxArgument = 511;

// The text before the first "(", reduced to its first blank-separated token; nullopt when
// there is no "(" or no token before it.
std::optional<std::string> commandWord(std::string_view command);

// How the arguments after the "(" are read.
enum class ArgShape {
    None,     // nothing but blanks up to the ")"
    WordLast, // every argument, the last one too, is the first token of its text
    TextLast, // the last argument is the text up to the ")" as written
};

// The arguments of command for argCount arguments of the given shape; nullopt on a syntax
// error (a missing separator or ")", an empty argument, an argument longer than
// kMaxArgument, or anything but blanks after the ")").
std::optional<std::vector<std::string>> commandArguments(std::string_view command, ArgShape shape,
                                                         size_t argCount);

// Every ":" of a params argument turned into a blank.
std::string parameterString(std::string params);

} // namespace vornclient

#endif
