/*
 * Edits and tests strings byte by byte. The case, trimming and identifier helpers change their
 * argument in place, while split and join write to a separate output. Character classes follow the
 * current C locale.
 */
#include "compilergen/model/StringUtil.h"

#include <cctype>

namespace qg {
namespace {

// The cast matters: a negative char passed to std::isspace is undefined behaviour.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

} // namespace

void to_upper(std::string &text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void to_lower(std::string &text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void trim_left(std::string &text) {
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    // One erase after the scan shifts the remaining text only once.
    text.erase(0, start);
}

void trim_right(std::string &text) {
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
}

void trim(std::string &text) {
    trim_left(text);
    trim_right(text);
}

// " add  imm " becomes "add__imm", one underscore per inner space. Other characters stay, so the
// result may still fail is_c_identifier.
void to_identifier(std::string &text) {
    trim(text);
    for (char &c : text)
        if (isSpace(c))
            c = '_';
}

void split(const std::string &text, char separator, std::vector<std::string> &pieces) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            // The tail is always added: "a,,b" gives "a", "" and "b", and an empty text gives one
            // empty piece.
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void join(const std::vector<std::string> &pieces, std::string &target,
          const std::string &separator) {
    // Cleared before reading, so target must not be the separator or an element of pieces.
    target.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            target += separator;
        target += pieces[i];
    }
}

std::string int_to_string(int32_t value) { return std::to_string(value); }

bool is_c_identifier(const std::string &text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string char_to_string(char c) { return std::string(1, c); }

} // namespace qg
