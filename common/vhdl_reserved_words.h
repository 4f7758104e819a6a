// The reserved words of VHDL: no name the VHDL writer declares may be one.
#ifndef ORVANE_COMMON_VHDL_RESERVED_WORDS_H
#define ORVANE_COMMON_VHDL_RESERVED_WORDS_H

#include <string_view>

namespace orvane {

// Whether the word, in any letter case, is reserved in VHDL.
bool isVhdlReservedWord(std::string_view word);

} // namespace orvane

#endif
