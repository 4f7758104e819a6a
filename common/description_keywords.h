// The keywords of the processor description language: the generator's scanner makes tokens of
// them, and tessar keeps them out of the names it writes into a description.
#ifndef ORVANE_COMMON_DESCRIPTION_KEYWORDS_H
#define ORVANE_COMMON_DESCRIPTION_KEYWORDS_H

#include <cstddef>
#include <string_view>

namespace orvane {

// The number of keywords; their token codes follow one another in table order.
constexpr std::size_t kDescriptionKeywordCount = 58;

// The keyword's place in the table (case-sensitive), or -1 for any other word.
int descriptionKeywordIndex(std::string_view word);

inline bool isDescriptionKeyword(std::string_view word) {
    return descriptionKeywordIndex(word) >= 0;
}

} // namespace orvane

#endif
