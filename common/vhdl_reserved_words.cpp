/*
 * Tells whether a word is reserved in VHDL by looking up its lower-case form in hash sets built
 * from two constant tables. The look-up is exact, so the tables must hold their words in lower
 * case. One test consults the first set alone; the other goes on to the later words when the first
 * set has no match.
 */
#include "common/vhdl_reserved_words.h"

#include <iterator>
#include <string>
#include <unordered_set>

namespace orvane {
namespace {

// VHDL-93.
const char *const kVhdl93Words[] = {
    "abs",          "access",     "after",      "alias",     "all",       "and",
    "architecture", "array",      "assert",     "attribute", "begin",     "block",
    "body",         "buffer",     "bus",        "case",      "component", "configuration",
    "constant",     "disconnect", "downto",     "else",      "elsif",     "end",
    "entity",       "exit",       "file",       "for",       "function",  "generate",
    "generic",      "group",      "guarded",    "if",        "impure",    "in",
    "inertial",     "inout",      "is",         "label",     "library",   "linkage",
    "literal",      "loop",       "map",        "mod",       "nand",      "new",
    "next",         "nor",        "not",        "null",      "of",        "on",
    "open",         "or",         "others",     "out",       "package",   "port",
    "postponed",    "procedure",  "process",    "pure",      "range",     "record",
    "register",     "reject",     "rem",        "report",    "return",    "rol",
    "ror",          "select",     "severity",   "shared",    "signal",    "sla",
    "sll",          "sra",        "srl",        "subtype",   "then",      "to",
    "transport",    "type",       "unaffected", "units",     "until",     "use",
    "variable",     "wait",       "when",       "while",     "with",      "xnor",
    "xor",
};
// Counts entries only: it stops the build when a word is lost or added, but not when one is
// misspelled.
static_assert(std::size(kVhdl93Words) == 97, "VHDL-93 reserves 97 words");

// The words later VHDL reserves besides: VHDL-2008 with the words of its property language (PSL).
const char *const kLaterWords[] = {
    "assume",
    "assume_guarantee",
    "context",
    "cover",
    "default",
    "fairness",
    "force",
    "parameter",
    "property",
    "protected",
    "release",
    "restrict",
    "restrict_guarantee",
    "sequence",
    "strong",
    "vmode",
    "vprop",
    "vunit",
};

// Changes the ASCII letters alone, whatever the locale: "Entity" becomes "entity", and other bytes
// stay as they are.
std::string lowerCase(std::string_view word) {
    std::string lower(word);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

using WordSet = std::unordered_set<std::string_view>;

const WordSet &vhdl93Words() {
    // Built on the first call and kept from then on. The views point into string literals, which
    // last as long as the program, so no word is copied.
    static const WordSet words(std::begin(kVhdl93Words), std::end(kVhdl93Words));
    return words;
}

const WordSet &laterWords() {
    static const WordSet words(std::begin(kLaterWords), std::end(kLaterWords));
    return words;
}

} // namespace

bool isVhdl93ReservedWord(std::string_view word) {
    // The lower-case copy lives until the end of this statement, so the view made from it is valid
    // throughout the look-up.
    return vhdl93Words().count(lowerCase(word)) > 0;
}

bool isVhdlReservedWord(std::string_view word) {
    // Kept in a variable because two look-ups may need it: "Context" is missed by the first set
    // and found in the second.
    const std::string lower = lowerCase(word);
    return vhdl93Words().count(lower) > 0 || laterWords().count(lower) > 0;
}

} // namespace orvane
