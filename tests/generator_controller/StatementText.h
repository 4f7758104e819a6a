// Test helper: the controller's statements as text with every operator parenthesised, so that
// an expectation also fixes the shape of the expression tree ("(a & b) | c" differs from
// "a & (b | c)"). Literals are written as their digits.
#ifndef PLG_TESTS_STATEMENTTEXT_H
#define PLG_TESTS_STATEMENTTEXT_H

#include "generator/hdl/HDLElement.h"
#include "generator/hdl/HDLNamedObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Plg {

inline std::string exprText(const HDLElement *e) {
    auto name = [](const HDLNamedObject *o) { return std::string(o->name().c_str()); };
    if (!e)
        return "<null>";
    if (auto *x = dynamic_cast<const HDLIdentifier *>(e))
        return name(x->object());
    if (auto *x = dynamic_cast<const HDLBitSelect *>(e))
        return name(x->object()) + "[" + std::to_string(x->index()) + "]";
    if (auto *x = dynamic_cast<const HDLPartSelect *>(e))
        return name(x->object()) + "[" + std::to_string(x->range().msb()) + ":" +
               std::to_string(x->range().lsb()) + "]";
    if (auto *x = dynamic_cast<const HDLLiteral *>(e))
        return x->literal().bits().c_str();
    if (auto *x = dynamic_cast<const HDLBitwiseNOT *>(e))
        return "~" + exprText(x->operand());
    if (auto *x = dynamic_cast<const HDLBitwiseAND *>(e))
        return "(" + exprText(x->lhs()) + " & " + exprText(x->rhs()) + ")";
    if (auto *x = dynamic_cast<const HDLBitwiseOR *>(e))
        return "(" + exprText(x->lhs()) + " | " + exprText(x->rhs()) + ")";
    if (auto *x = dynamic_cast<const HDLAlternativeSelect *>(e))
        return "(" + exprText(x->condition()) + " ? " + exprText(x->thenValue()) + " : " +
               exprText(x->elseValue()) + ")";
    if (auto *x = dynamic_cast<const HDLCmpEqual *>(e))
        return exprText(x->lhs()) + " == " + exprText(x->rhs());
    if (auto *x = dynamic_cast<const HDLCmpNotEqual *>(e))
        return exprText(x->lhs()) + " != " + exprText(x->rhs());
    if (auto *x = dynamic_cast<const HDLBooleanAND *>(e))
        return "(" + exprText(x->lhs()) + " && " + exprText(x->rhs()) + ")";
    if (auto *x = dynamic_cast<const HDLBooleanOR *>(e))
        return "(" + exprText(x->lhs()) + " || " + exprText(x->rhs()) + ")";
    return "<?>";
}

// One line per statement: "# text" (level 0), "## text" (level 1), "" for an empty line,
// "target = expr", "target[i] = expr" or "target[m:l] = expr".
inline std::vector<std::string> statementLines(const List<HDLStatement *> &statements) {
    std::vector<std::string> out;
    for (auto it = statements.begin(); !it.atEnd(); it.next()) {
        const HDLStatement *s = *it.get();
        if (auto *c = dynamic_cast<const HDLCommentLine *>(s))
            out.push_back((c->level() == 0 ? "# " : "## ") + std::string(c->text().c_str()));
        else if (dynamic_cast<const HDLEmptyLine *>(s))
            out.push_back("");
        else if (auto *a = dynamic_cast<const HDLAssignment *>(s))
            out.push_back(std::string(a->target()->name().c_str()) + " = " + exprText(a->value()));
        else if (auto *b = dynamic_cast<const HDLBitAssignment *>(s))
            out.push_back(std::string(b->target()->name().c_str()) + "[" +
                          std::to_string(b->index()) + "] = " + exprText(b->value()));
        else if (auto *p = dynamic_cast<const HDLPartAssignment *>(s))
            out.push_back(std::string(p->target()->name().c_str()) + "[" +
                          std::to_string(p->range().msb()) + ":" +
                          std::to_string(p->range().lsb()) + "] = " + exprText(p->value()));
        else
            out.push_back("<?>");
    }
    return out;
}

// The right-hand side assigned to a target ("" when there is none).
inline std::string assigned(const std::vector<std::string> &lines, const std::string &target) {
    const std::string head = target + " = ";
    for (const std::string &line : lines)
        if (line.compare(0, head.size(), head) == 0)
            return line.substr(head.size());
    return "";
}

// The lines from the comment "# title" up to (not including) the next empty line.
inline std::vector<std::string> section(const std::vector<std::string> &lines,
                                        const std::string &title) {
    auto start = std::find(lines.begin(), lines.end(), "# " + title);
    if (start == lines.end())
        return {};
    auto end = std::find(start, lines.end(), "");
    return std::vector<std::string>(start + 1, end);
}

} // namespace Plg

#endif
