// The tag scanner over the text of a database file: finds the first tag of a given id in a
// range and reports positions inside the text. No tree is built and nothing is cached.
//
// Range convention: scans for start tags cover [begin, end); scans for end tags also look at
// the character at end. A content range is therefore passed as (first, last) with last the
// last character of the content, and a whole text as (text, text + size). Every text scanned
// is NUL-terminated (a CDATA section's close is looked for up to the terminator).
//
// A limit, where given, is one past the last character that may be read at all: nothing at or
// after it is looked at, and a CDATA section's close is looked for only before it. The
// exported scanner operations pass their end as the limit, so that a caller's range need not
// be terminated.
#ifndef VORNAPI_TAG_SCANNER_H
#define VORNAPI_TAG_SCANNER_H

#include <string>
#include <string_view>

namespace vornapi {

// Scanner statuses.
constexpr int kScanFound = 0;
constexpr int kScanSyntax = 1;
constexpr int kScanAbsent = 2;

// Tag ids: the index into the tag table.
namespace tag {
constexpr int VORN = 0, ModelName = 1, Model = 2, DesignLevel = 3, Version = 4, Author = 5,
              Affiliation = 6, ModelInfo = 7, Parameter = 8, Value = 9, FunctionDescription = 10,
              FunctionConv = 11, FunctionPort = 12, Design = 13, DesignLang = 14, Instance = 15,
              Entity = 16, Testvector = 17, TestvectorScript = 18, Synthesis = 19,
              SynthesisScript = 20, Estimation = 21, EstimationData = 22, EstimationMethod = 23,
              Unit = 24, Translate = 25, Max = 26, Min = 27, Typ = 28, Script = 29,
              VornStructure = 30, VornLang = 31, VornCell = 32, CellLibrary = 33,
              ParameterValue = 35, StructLibrary = 36, EstType = 37, EstIndex = 38,
              TranslateValue = 39, Parameters = 40, Priority = 41, Data = 42, Library = 43,
              Class = 44, Function = 45, CData = 47;
constexpr int kCount = 48;
} // namespace tag

enum class TagKind { Plain, Attribute, CData, Invalid };

TagKind tagKind(int id);
// The tag's name; empty for an id outside the table.
std::string_view tagName(int id);

bool isBlank(char c);
// The text between first and last (inclusive) without leading and trailing blanks; empty when
// last < first.
std::string_view trimBlanks(const char *first, const char *last);

// A start or end tag: its opening character and its closing character. For a CDATA start
// that is the "<" of "<![" and the "[" that ends the name; for its end the first "]" and the
// ">" of "]]>".
struct TagSpan {
    const char *open = nullptr;
    const char *close = nullptr;
};

// An element: its start tag and the first matching end tag after it.
struct Element {
    TagSpan start;
    TagSpan finish;
    const char *first() const { return start.close + 1; } // first character of the content
    const char *last() const { return finish.open - 1; }  // last character of the content
    std::string_view content() const { return trimBlanks(first(), last()); }
};

int findStartTag(int id, const char *begin, const char *end, TagSpan *out,
                 const char *limit = nullptr);
int findEndTag(int id, const char *begin, const char *end, TagSpan *out,
               const char *limit = nullptr);
int findElement(int id, const char *begin, const char *end, Element *out,
                const char *limit = nullptr);

// The trimmed content of the first element of id in the range.
int elementContent(int id, const char *begin, const char *end, std::string *content);

// Attribute of an attribute tag: the first non-blank character after the name and the
// character before ">" (tag.open and tag.close are the tag's own "<" and ">").
int attributeSpan(const TagSpan &tag, const char **first, const char **last);
// Key (as written, up to the first "=") and value (between the first double quote after the
// "=" and the last character before ">") of the attribute of the first start tag of id.
int readAttribute(int id, const char *begin, const char *end, std::string *key, std::string *value,
                  const char *limit = nullptr);
// The same for an already found start tag.
int readAttribute(const TagSpan &tag, std::string *key, std::string *value);

// The first element of attribute tag id whose name attribute equals name. Elements with
// other names are passed over; 2 when none matches.
int findNamedElement(int id, std::string_view name, const char *begin, const char *end,
                     Element *out, const char *limit = nullptr);

} // namespace vornapi

#endif
