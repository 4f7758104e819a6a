// The bounds a processor description keeps before the XML parser builds its tree. The parser
// spends time quadratic in an element's attribute count and in the nesting depth, so a
// document beyond these bounds is refused by a linear scan of its bytes instead.
#ifndef ORVANE_COMPILERGEN_DOCUMENTBOUNDS_H
#define ORVANE_COMPILERGEN_DOCUMENTBOUNDS_H

#include "common/file_handle.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qg {

// The schema's documents are a few levels deep with a few attributes per element. A document
// is held to the bound of every tool's streamed input, whatever kind of file it is.
constexpr std::size_t kMaxDocumentBytes = orvane::kMaxStreamInputBytes;
constexpr std::size_t kMaxElementDepth = 64;
constexpr std::size_t kMaxAttributes = 64;            // on one element
constexpr std::size_t kMaxNamespaceDeclarations = 64; // in the whole document

struct BoundsViolation {
    std::size_t line = 0; // 0 for the document as a whole
    std::size_t column = 0;
    std::string message;
};

// Scans the document's text in the encoding the XML parser reads it in (found as the parser
// finds it, from the first bytes and the XML declaration; one it does not read directly is
// transcoded by the parser's own transcoding service): elements, attributes and namespace
// declarations counted outside comments, CDATA sections, processing instructions, the
// document type declaration and quoted values. Malformed markup and an encoding the parser
// does not know are left to the parser; only the counts are judged here.
std::optional<BoundsViolation> check_document_bounds(const std::string &text);

struct BoundedDocument {
    bool read = false; // false when the file cannot be opened or read: the parser says why
    std::string text;  // the whole document when read and within the bounds
    std::optional<BoundsViolation> violation;
};

// Reads the file at `path` once (at most one byte more than the size bound) and checks it.
BoundedDocument read_bounded_document(const std::string &path);

} // namespace qg

#endif
