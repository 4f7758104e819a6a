// The operand references of an assembler syntax: "%" followed by one of the instruction's
// names. A reference takes the longest name that stands whole behind its "%", so that %rs2
// is never read as %rs followed by "2", and references are found from left to right, each
// behind the one before.
#ifndef ORVANE_COMPILERGEN_SYNTAXREFERENCES_H
#define ORVANE_COMPILERGEN_SYNTAXREFERENCES_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace qg {

class SyntaxReferences {
public:
    struct Reference {
        std::size_t at;     // the position of the "%"
        std::size_t length; // of "%" and the name
        std::size_t name;   // the index of the name in the list given
    };

    // Of equal names the first one is taken; an empty name is no reference.
    explicit SyntaxReferences(const std::vector<std::string> &names);
    // The references of `text` in the order they stand.
    std::vector<Reference> find(const std::string &text) const;

private:
    // The longest name that stands whole at `at` (just behind a "%"); false when none does.
    bool match(const std::string &text, std::size_t at, Reference &found) const;

    std::unordered_map<std::string, std::size_t> byName_;
    std::vector<std::size_t> lengths_; // the names' lengths, longest first, each once
};

} // namespace qg

#endif
