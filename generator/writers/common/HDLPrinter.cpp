/*
 * Writes the comment head of a generated HDL file in the comment syntax of the target language;
 * writeFileHeader frames the notice and the entity name by calling the other two functions.
 */
#include "generator/writers/common/HDLPrinter.h"

#include "common/notice.h"

#include <string>

namespace Plg {

void writeNoticeBanner(std::ostream &out, const CommentSyntax &syntax) {
    out << orvane::noticeLines(syntax.prefix, syntax.suffix);
}

void writeRuleLine(std::ostream &out, const CommentSyntax &syntax, int dashes) {
    // A count of zero or less leaves the bare prefix; passed on, a negative one would become a
    // huge string size.
    out << syntax.prefix << std::string(dashes > 0 ? dashes : 0, '-') << '\n';
}

void writeFileHeader(std::ostream &out, const CommentSyntax &syntax, const char *entityName) {
    writeRuleLine(out, syntax, 68);
    writeNoticeBanner(out, syntax);
    writeRuleLine(out, syntax, 68);
    out << '\n';
    writeRuleLine(out, syntax, 57);
    out << syntax.prefix << " Entity Name: " << entityName << '\n';
    writeRuleLine(out, syntax, 57);
    out << '\n';
}

} // namespace Plg
