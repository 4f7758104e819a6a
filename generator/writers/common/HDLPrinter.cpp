#include "generator/writers/common/HDLPrinter.h"

#include "common/notice.h"

#include <string>

namespace Plg {

void writeNoticeBanner(std::ostream &out, const CommentSyntax &syntax) {
    out << orvane::noticeLines(syntax.prefix, syntax.suffix);
}

void writeRuleLine(std::ostream &out, const CommentSyntax &syntax, int dashes) {
    out << syntax.prefix << std::string(dashes > 0 ? dashes : 0, '-') << '\n';
}

} // namespace Plg
