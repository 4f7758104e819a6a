/*
 * Writes an element tree as text by walking it from the top. A Visit method writes its own token
 * and calls visit() on its children, which leads back to the Visit method for the child's class.
 * Operator spellings come from texts_, so the same walk serves languages with different tokens.
 * nested() and binary() receive the level or operator along with the code that writes the inside.
 */
#include "generator/writers/common/HDLExpressionPrinter.h"

#include "generator/core/RunTimeError.h"

namespace Plg {

// A null child is stopped here with 41, while a null named object gives 40 in nameOf and typeOf.
void HDLExpressionPrinter::visit(HDLElement *child) {
    if (!child)
        throw InternalError(unit_, 41);
    child->accept(*this);
}

// Nothing is added around the token, so any blanks must be part of the text: "a", " and ", "b"
// gives "a and b".
void HDLExpressionPrinter::infix(HDLElement *lhs, const char *text, HDLElement *rhs) {
    visit(lhs);
    stream << text;
    visit(rhs);
}

// The pointer leads into the object's own name and is valid only while that object lives.
const char *HDLExpressionPrinter::nameOf(const HDLNamedObject *object) const {
    if (!object)
        throw InternalError(unit_, 40);
    return object->name().c_str();
}

const Type &HDLExpressionPrinter::typeOf(const HDLNamedObject *object) const {
    if (!object)
        throw InternalError(unit_, 40);
    return object->type();
}

// Nothing is written between statements, so line ends must come from the statements themselves.
void HDLExpressionPrinter::VisitHDLStatementList(HDLStatementList *e) {
    for (auto it = e->statements().begin(); !it.atEnd(); it.next())
        visit(*it.get());
}

void HDLExpressionPrinter::VisitHDLEmptyLine(HDLEmptyLine *) { stream << '\n'; }

void HDLExpressionPrinter::VisitHDLBitwiseNOT(HDLBitwiseNOT *e) {
    nested(LEVEL_NOT, [&] {
        stream << texts_.bitwiseNot;
        visit(e->operand());
    });
}

void HDLExpressionPrinter::VisitHDLBitwiseAND(HDLBitwiseAND *e) {
    binary(OP_AND, [&] { infix(e->lhs(), texts_.bitwiseAnd, e->rhs()); });
}

void HDLExpressionPrinter::VisitHDLBitwiseOR(HDLBitwiseOR *e) {
    binary(OP_OR, [&] { infix(e->lhs(), texts_.bitwiseOr, e->rhs()); });
}

void HDLExpressionPrinter::VisitHDLBitwiseXOR(HDLBitwiseXOR *e) {
    binary(OP_XOR, [&] { infix(e->lhs(), texts_.bitwiseXor, e->rhs()); });
}

void HDLExpressionPrinter::VisitHDLIdentifier(HDLIdentifier *e) { stream << nameOf(e->object()); }

void HDLExpressionPrinter::VisitHDLConcatenation(HDLConcatenation *e) {
    nested(LEVEL_CONCATENATION, [&] {
        stream << texts_.concatOpen;
        // Empty for the first operand, then the real separator: with "{", ", " and "}" the
        // operands a, b, c give "{a, b, c}", and a single a gives "{a}".
        const char *separator = "";
        for (auto it = e->operands().begin(); !it.atEnd(); it.next()) {
            stream << separator;
            visit(*it.get());
            separator = texts_.concatSeparator;
        }
        stream << texts_.concatClose;
    });
}

void HDLExpressionPrinter::VisitHDLBooleanNOT(HDLBooleanNOT *e) {
    nested(LEVEL_NOT, [&] {
        stream << texts_.booleanNot;
        visit(e->operand());
    });
}

// Passes the same OP_AND as the bitwise form, so binary() cannot tell the two apart; only the
// token differs.
void HDLExpressionPrinter::VisitHDLBooleanAND(HDLBooleanAND *e) {
    binary(OP_AND, [&] { infix(e->lhs(), texts_.booleanAnd, e->rhs()); });
}

void HDLExpressionPrinter::VisitHDLBooleanOR(HDLBooleanOR *e) {
    binary(OP_OR, [&] { infix(e->lhs(), texts_.booleanOr, e->rhs()); });
}

// No element class calls this (there is no boolean xor element); it has nothing to write.
void HDLExpressionPrinter::VisitHDLBooleanXOR(HDLBooleanXOR *) {}

// Equal and not-equal share one level, so nested() is given the same rank for both.
void HDLExpressionPrinter::VisitHDLCmpEqual(HDLCmpEqual *e) {
    nested(LEVEL_COMPARISON, [&] { infix(e->lhs(), texts_.equal, e->rhs()); });
}

void HDLExpressionPrinter::VisitHDLCmpNotEqual(HDLCmpNotEqual *e) {
    nested(LEVEL_COMPARISON, [&] { infix(e->lhs(), texts_.notEqual, e->rhs()); });
}

} // namespace Plg
