// What a description may put into the macros of an m4 stream (compiler and binutils modes).
// When a template expands a macro, m4 copies its text as it stands only if the text holds no
// "m4_", no quote, no parameter reference and no name of a macro of the stream.
#ifndef ORVANE_COMPILERGEN_M4TEXTS_H
#define ORVANE_COMPILERGEN_M4TEXTS_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qg {

// A macro of a stream and the text that the description puts into it.
using M4Text = std::pair<std::string, std::string>;

// Reports each piece of each text that m4 would not copy as text, in order; false when there
// is one. The names in `texts` are the stream's macros, one entry per macro.
bool texts_safe_for_m4(const std::vector<M4Text> &texts, const std::string &openQuote,
                       const std::string &closeQuote, std::ostream &err);

} // namespace qg

#endif
