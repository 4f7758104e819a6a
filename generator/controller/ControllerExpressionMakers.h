// Short makers for the expression trees of the controller's logic sections.
#ifndef PLG_CONTROLLEREXPRESSIONMAKERS_H
#define PLG_CONTROLLEREXPRESSIONMAKERS_H

#include "generator/core/BinLiteral.h"
#include "generator/core/Utility.h"
#include "generator/hdl/HDLElementFactory.h"

namespace Plg {
namespace ctrlexpr {

inline HDLElementFactory *elements() { return HDLElementFactory::instance(); }
inline HDLPrimary *ident(HDLReadableNamedObject *object) {
    return elements()->createIdentifier(object);
}
inline HDLExpression *bitNot(HDLExpression *e) { return elements()->createBitwiseNot(e); }
inline HDLExpression *bitAnd(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseAnd(a, b);
}
inline HDLExpression *bitOr(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseOr(a, b);
}
// a | b with a null left operand standing for nothing yet (a chain being built from the left).
inline HDLExpression *orChain(HDLExpression *acc, HDLExpression *next) {
    return acc ? bitOr(acc, next) : next;
}
inline HDLExpression *andChain(HDLExpression *acc, HDLExpression *next) {
    return acc ? bitAnd(acc, next) : next;
}
inline HDLPrimary *literal(const String &bits, const Type &type) {
    return elements()->createLiteral(BinLiteral(bits, type));
}
inline HDLPrimary *bit0() { return elements()->createLiteral(bitZeroLiteral()); }
inline HDLPrimary *bit1() { return elements()->createLiteral(bitOneLiteral()); }
// The all-zero literal of a type.
inline HDLPrimary *zeros(const Type &type) { return literal(repeatChar('0', type.width()), type); }
// x == '1' and x == '0' of a one-bit primary.
inline HDLBooleanExp *isOne(HDLPrimary *x) { return elements()->createCmpEqual(x, bit1()); }
inline HDLBooleanExp *isZero(HDLPrimary *x) { return elements()->createCmpEqual(x, bit0()); }
inline HDLBooleanExp *notOne(HDLPrimary *x) { return elements()->createCmpNotEqual(x, bit1()); }
inline HDLBooleanExp *equals(HDLPrimary *a, HDLPrimary *b) {
    return elements()->createCmpEqual(a, b);
}
inline HDLBooleanExp *boolAnd(HDLBooleanExp *a, HDLBooleanExp *b) {
    return elements()->createBooleanAnd(a, b);
}
inline HDLBooleanExp *boolOrChain(HDLBooleanExp *acc, HDLBooleanExp *next) {
    return acc ? elements()->createBooleanOr(acc, next) : next;
}
inline HDLExpression *select(HDLBooleanExp *c, HDLExpression *a, HDLExpression *b) {
    return elements()->createAlternativeSelect(c, a, b);
}

} // namespace ctrlexpr
} // namespace Plg

#endif
