#include "compilergen/writers/M4Texts.h"

#include <unordered_set>

namespace qg {
namespace {

bool isWordStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

// The first parameter reference of a text ("$" and a digit, "#", "*" or "@"), or "": m4
// replaces it when the macro is expanded, "$0" by the macro's own name, so that the expansion
// never ends.
std::string parameterReference(const std::string &text) {
    static const std::string kinds = "0123456789#*@";
    for (std::size_t at = text.find('$'); at != std::string::npos && at + 1 < text.size();
         at = text.find('$', at + 1))
        if (kinds.find(text[at + 1]) != std::string::npos)
            return text.substr(at, 2);
    return "";
}

// The first word of a text, as m4 reads words, that is the name of a macro of the stream, or
// "": m4 would expand it in place when the macro holding the text is expanded.
std::string macroName(const std::string &text, const std::unordered_set<std::string> &names) {
    for (std::size_t at = 0; at < text.size();) {
        if (!isWordStart(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        const std::string word = text.substr(at, end - at);
        if (names.count(word))
            return word;
        at = end;
    }
    return "";
}

} // namespace

bool texts_safe_for_m4(const std::vector<M4Text> &texts, const std::string &openQuote,
                       const std::string &closeQuote, std::ostream &err) {
    std::unordered_set<std::string> names;
    for (const M4Text &text : texts)
        names.insert(text.first);
    bool safe = true;
    for (const auto &[macro, text] : texts) {
        std::vector<std::string> dangers;
        for (const std::string &danger : {std::string("m4_"), openQuote, closeQuote})
            if (text.find(danger) != std::string::npos)
                dangers.push_back(danger);
        for (const std::string &danger : {parameterReference(text), macroName(text, names)})
            if (!danger.empty())
                dangers.push_back(danger);
        for (const std::string &danger : dangers) {
            err << "Error: the description puts \"" << danger << "\" into " << macro
                << ", which m4 would not copy as text." << std::endl;
            safe = false;
        }
    }
    return safe;
}

} // namespace qg
