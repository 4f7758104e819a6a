// The stored message texts of the lowest result codes and the one function that prints them.
#ifndef VORNAPI_ERROR_TEXT_H
#define VORNAPI_ERROR_TEXT_H

namespace vornapi {

// Position n holds the text of code n + 1; each text ends with a newline.
constexpr int kJapaneseTextCount = 25;
constexpr int kEnglishTextCount = 21;

// The EUC-JP text at position n, or nullptr outside the table.
const char *japaneseText(int n);
// The English text at position n, or nullptr outside the table.
const char *englishText(int n);

} // namespace vornapi

// Prints "ERROR : " and the Japanese text at position n on standard output.
int print_local_error(int n);

#endif
