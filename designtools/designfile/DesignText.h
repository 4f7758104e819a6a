// Small text and path routines that the design conversion and the writers share.
#ifndef ORVANE_DESIGNTOOLS_DESIGNTEXT_H
#define ORVANE_DESIGNTOOLS_DESIGNTEXT_H

#include <optional>
#include <string>

namespace dt {

// The directory and "/" (when given), then the path with the extension of its last path
// component replaced by "." and the extension (when given); a last component without "."
// gets the extension appended. Points in directory names are left alone.
std::string rw_make_path(const std::string &path, const char *directory, const char *extension);

// For a text in double quotes: the characters between them, or none for a text shorter than
// three characters. Any other text unchanged.
std::optional<std::string> rw_unquote(const std::optional<std::string> &text);
std::optional<std::string> rw_unquote(const std::string &text);

// The value of the text's decimal digits read left to right, every other character skipped
// (0 for none); none when it does not fit an int.
std::optional<int> rw_digits(const std::optional<std::string> &text);

// The text with every backslash that stands directly before a double quote removed, runs of
// them too.
std::string rw_drop_escaped_quotes(const std::string &text);

// The text read as strtol with base 10 reads it (0 when it holds no number); none when the
// number does not fit an int.
std::optional<int> rw_strtoi(const std::string &text);

// The same, with a number beyond an int taken as the nearest of INT_MIN and INT_MAX, as strtol
// clamps it where a long is 32 bits wide.
int rw_strtoi_clamped(const char *text);
int rw_strtoi_clamped(const std::string &text);

} // namespace dt

#endif
