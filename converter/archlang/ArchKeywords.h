// The keywords of the architecture-file language and the spellings that the syntax report
// calls misplaced.
#ifndef ORDO_ARCHLANG_ARCHKEYWORDS_H
#define ORDO_ARCHLANG_ARCHKEYWORDS_H

#include <cstddef>
#include <string>

namespace ordo {

// The token of a keyword, or 0 when the word is no keyword.
int keywordToken(const char *text, std::size_t length);

// True for the spelling of a keyword or operator that a syntax report names as misplaced.
bool isMisplacedSpelling(const std::string &text);

// How many spellings isMisplacedSpelling knows.
std::size_t misplacedSpellingCount();

} // namespace ordo

#endif
