/*
 * Splits a command text such as "function(m, l, w:8)" in two separate passes. The word before the
 * first "(" is read on its own, so that a caller can pick the command and, from it, the shape and
 * count that the argument pass needs. Both passes take their words through one token helper, which
 * applies the length limit. A syntax error gives nullopt, never a partial list.
 */
#include "client/command_parse.h"

#include <algorithm>

namespace vornclient {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool allBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlank); }

// An argument: the first blank-separated token of text, which must have one.
std::optional<std::string> firstToken(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    size_t end = begin;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    if (end == begin || end - begin > kMaxArgument)
        return std::nullopt;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::optional<std::string> commandWord(std::string_view command) {
    const size_t open = command.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    return firstToken(command.substr(0, open));
}

std::optional<std::vector<std::string>> commandArguments(std::string_view command, ArgShape shape,
                                                         size_t argCount) {
    const size_t open = command.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = command.substr(open + 1);
    std::vector<std::string> args;
    if (shape != ArgShape::None) {
        // Each pass cuts one word off at the next comma: argCount 4 makes three passes and leaves
        // the fourth argument in rest. Testing i + 1 keeps an argCount of 0 from wrapping round.
        for (size_t i = 0; i + 1 < argCount; ++i) {
            const size_t comma = rest.find(',');
            if (comma == std::string_view::npos)
                return std::nullopt;
            auto word = firstToken(rest.substr(0, comma));
            if (!word)
                return std::nullopt;
            args.push_back(std::move(*word));
            rest.remove_prefix(comma + 1);
        }
        // A comma left over means too many arguments, so even a TextLast argument cannot contain
        // one.
        if (rest.find(',') != std::string_view::npos)
            return std::nullopt;
    }
    const size_t close = rest.find(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view last = rest.substr(0, close);
    switch (shape) {
    case ArgShape::None:
        if (!allBlank(last))
            return std::nullopt;
        break;
    case ArgShape::WordLast: {
        auto word = firstToken(last);
        if (!word)
            return std::nullopt;
        args.push_back(std::move(*word));
        break;
    }
    case ArgShape::TextLast:
        // Blanks count as text here: " " is accepted and kept, "" is refused.
        if (last.empty() || last.size() > kMaxArgument)
            return std::nullopt;
        args.emplace_back(last);
        break;
    }
    // The first ")" ends the list, so a last argument with a ")" inside it and more text behind
    // fails here.
    if (!allBlank(rest.substr(close + 1)))
        return std::nullopt;
    return args;
}

std::string parameterString(std::string params) {
    std::replace(params.begin(), params.end(), ':', ' ');
    return params;
}

} // namespace vornclient
