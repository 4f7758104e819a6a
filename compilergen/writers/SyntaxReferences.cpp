/*
 * Finds operand references by trying, at each "%", the known name lengths from longest to shortest
 * and looking the piece of text up in a hash map. The constructor prepares the map and the
 * lengths, and find walks the text and leaves each decision to match.
 */
#include "compilergen/writers/SyntaxReferences.h"

#include <algorithm>
#include <cctype>

namespace qg {
namespace {

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

} // namespace

SyntaxReferences::SyntaxReferences(const std::vector<std::string> &names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || !byName_.emplace(names[i], i).second)
            continue;
        lengths_.push_back(names[i].size());
    }
    // Sorting comes before unique, which removes only neighbouring duplicates.
    std::sort(lengths_.begin(), lengths_.end(), std::greater<std::size_t>());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
}

// With the names rs and rs1, "%rs1," matches rs1, while "%rs12" matches neither, since both would
// run on into a digit.
bool SyntaxReferences::match(const std::string &text, std::size_t at, Reference &found) const {
    for (const std::size_t length : lengths_) {
        // The position may equal the text's size, after a final "%", but must not exceed it, or
        // the subtraction would wrap.
        if (length > text.size() - at)
            continue;
        const auto name = byName_.find(text.substr(at, length));
        if (name == byName_.end())
            continue;
        // A name that ends in a letter, digit or "_" must not run on into a longer word.
        const std::size_t end = at + length;
        if (isNameCharacter(text[end - 1]) && end < text.size() && isNameCharacter(text[end]))
            continue;
        found = {at - 1, length + 1, name->second};
        return true;
    }
    return false;
}

std::vector<SyntaxReferences::Reference> SyntaxReferences::find(const std::string &text) const {
    std::vector<Reference> references;
    Reference found{};
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        if (match(text, at + 1, found)) {
            references.push_back(found);
            at = found.at + found.length;
        } else {
            ++at;
        }
    }
    return references;
}

} // namespace qg
