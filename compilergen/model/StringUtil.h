// Small text helpers the writers build identifiers and lists with. They act on single bytes.
#ifndef ORVANE_COMPILERGEN_STRINGUTIL_H
#define ORVANE_COMPILERGEN_STRINGUTIL_H

#include <cstdint>
#include <string>
#include <vector>

namespace qg {

void to_upper(std::string &text);
void to_lower(std::string &text);
void trim_left(std::string &text);
void trim_right(std::string &text);
void trim(std::string &text);
// trim, then every inner white-space byte becomes "_".
void to_identifier(std::string &text);
// Appends every piece between separators (empty ones too) to `pieces`.
void split(const std::string &text, char separator, std::vector<std::string> &pieces);
void join(const std::vector<std::string> &pieces, std::string &target,
          const std::string &separator);
std::string int_to_string(int32_t value);
// A letter or "_" first, then letters, digits and "_".
bool is_c_identifier(const std::string &text);
std::string char_to_string(char c);

} // namespace qg

#endif
