/*
 * Text helpers for paths, quotes and numbers that keep no state between calls. The optional
 * results keep "no value" apart from a real one: rw_unquote gives none for empty quotes, and the
 * number readers give none for a value outside int. The clamped readers give the nearest limit
 * instead, so their callers cannot tell that a number was too large.
 */
#include "designtools/designfile/DesignText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace dt {

std::string rw_make_path(const std::string &path, const char *directory, const char *extension) {
    std::string result;
    if (directory) {
        result = directory;
        result += '/';
    }
    std::string base = path;
    if (extension) {
        const std::size_t slash = base.rfind('/');
        const std::size_t lastComponent = slash == std::string::npos ? 0 : slash + 1;
        // A dot before the last slash belongs to a directory: "lib.d/core" with extension "v"
        // becomes "lib.d/core.v", not "lib.v".
        const std::size_t dot = base.rfind('.');
        if (dot != std::string::npos && dot >= lastComponent)
            base.erase(dot);
        base += '.';
        base += extension;
    }
    return result + base;
}

std::optional<std::string> rw_unquote(const std::string &text) {
    if (!text.empty() && text.front() == '"' && text.size() >= 2 && text.back() == '"') {
        if (text.size() < 3)
            return std::nullopt;
        return text.substr(1, text.size() - 2);
    }
    if (text == "\"")
        return std::nullopt; // a lone quote begins and ends with one
    return text;
}

std::optional<std::string> rw_unquote(const std::optional<std::string> &text) {
    if (!text)
        return std::nullopt;
    return rw_unquote(*text);
}

std::optional<int> rw_digits(const std::optional<std::string> &text) {
    // An absent text reads as 0, so none is left to mean overflow alone.
    if (!text)
        return 0;
    long long value = 0;
    for (char c : *text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // Testing after each digit keeps the long long itself from overflowing on long input.
            // Signs are skipped like other characters, so "-1a2" gives 12.
            if (value > INT_MAX)
                return std::nullopt;
        }
    }
    return static_cast<int>(value);
}

std::string rw_drop_escaped_quotes(const std::string &text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Backslashes are copied first and taken back only when a quote follows, so those before
        // other characters stay.
        if (c == '"')
            while (!result.empty() && result.back() == '\\')
                result.pop_back();
        result += c;
    }
    return result;
}

std::optional<int> rw_strtoi(const std::string &text) {
    // strtol sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

int rw_strtoi_clamped(const char *text) {
    const long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int rw_strtoi_clamped(const std::string &text) { return rw_strtoi_clamped(text.c_str()); }

} // namespace dt
