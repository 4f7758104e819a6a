// The reserved words of VHDL: tessar keeps a design's entity and port names from those of
// VHDL-93, and the VHDL writer declares no name that any VHDL reserves.
#ifndef ORVANE_COMMON_VHDL_RESERVED_WORDS_H
#define ORVANE_COMMON_VHDL_RESERVED_WORDS_H

#include <string_view>

namespace orvane {

// Whether the word, in any letter case, is reserved in VHDL-93.
bool isVhdl93ReservedWord(std::string_view word);

// Whether the word, in any letter case, is reserved in VHDL-93 or in a later VHDL.
bool isVhdlReservedWord(std::string_view word);

} // namespace orvane

#endif
