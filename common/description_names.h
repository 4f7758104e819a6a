// The longest name of the processor description language: the generator's scanner keeps a text
// token of at most this many characters, and tessar writes no longer name into a description.
#ifndef ORVANE_COMMON_DESCRIPTION_NAMES_H
#define ORVANE_COMMON_DESCRIPTION_NAMES_H

namespace orvane {

constexpr int kLongestDescriptionName = 511;

} // namespace orvane

#endif
