// The part of an element visitor that the HDL languages share: the walk over statement lists,
// the operators with their precedence and parentheses, identifiers and concatenations. A
// language supplies its operator texts and writes the rest (assignments, comments, selects,
// literals, alternatives, registers and state machines) itself.
#ifndef PLG_HDLEXPRESSIONPRINTER_H
#define PLG_HDLEXPRESSIONPRINTER_H

#include "generator/hdl/HDLElement.h"
#include "generator/writers/common/HDLPrinter.h"

namespace Plg {

// The texts of one language's operators.
struct OperatorTexts {
    const char *bitwiseNot, *bitwiseAnd, *bitwiseOr, *bitwiseXor;
    const char *booleanNot, *booleanAnd, *booleanOr;
    const char *equal, *notEqual;
    const char *concatOpen, *concatSeparator, *concatClose;
};

class HDLExpressionPrinter : public HDLElementVisitor, public HDLPrinter {
public:
    // unit names the visitor in the internal errors raised for a missing child or object.
    HDLExpressionPrinter(std::ostream &out, const OperatorTexts &texts, const char *unit,
                         int precedence, int enclosingOperator)
        : HDLPrinter(out, precedence, enclosingOperator), texts_(texts), unit_(unit) {}

    void VisitHDLStatementList(HDLStatementList *e) override;
    void VisitHDLEmptyLine(HDLEmptyLine *e) override;
    void VisitHDLBitwiseNOT(HDLBitwiseNOT *e) override;
    void VisitHDLBitwiseAND(HDLBitwiseAND *e) override;
    void VisitHDLBitwiseOR(HDLBitwiseOR *e) override;
    void VisitHDLBitwiseXOR(HDLBitwiseXOR *e) override;
    void VisitHDLIdentifier(HDLIdentifier *e) override;
    void VisitHDLConcatenation(HDLConcatenation *e) override;
    void VisitHDLBooleanNOT(HDLBooleanNOT *e) override;
    void VisitHDLBooleanAND(HDLBooleanAND *e) override;
    void VisitHDLBooleanOR(HDLBooleanOR *e) override;
    void VisitHDLBooleanXOR(HDLBooleanXOR *e) override;
    void VisitHDLCmpEqual(HDLCmpEqual *e) override;
    void VisitHDLCmpNotEqual(HDLCmpNotEqual *e) override;

protected:
    // Accepts a child element; a missing one is an internal error, never a crash.
    void visit(HDLElement *child);
    // Writes "lhs<text>rhs" for a binary construct.
    void infix(HDLElement *lhs, const char *text, HDLElement *rhs);
    // The name and type of a named object; a missing object is an internal error.
    const char *nameOf(const HDLNamedObject *object) const;
    const Type &typeOf(const HDLNamedObject *object) const;
    const char *unit() const { return unit_; }

private:
    const OperatorTexts &texts_;
    const char *unit_;
};

} // namespace Plg

#endif
