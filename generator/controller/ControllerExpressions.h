// Short builders for the expression trees of the controller's logic sections: every operand
// is a fresh element, chains are nested from the left ((a | b) | c).
#ifndef PLG_CONTROLLEREXPRESSIONS_H
#define PLG_CONTROLLEREXPRESSIONS_H

#include "generator/core/BinLiteral.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/hdl/HDLElementFactory.h"

namespace Plg {
namespace ctrl {

inline HDLElementFactory *elements() { return HDLElementFactory::instance(); }

// A signal's identifier; null stands for a family's entry that is not declared.
inline HDLIdentifier *id(HDLReadableNamedObject *object) {
    if (!object)
        throw InternalError("Plg_ControllerComponent", 141);
    return elements()->createIdentifier(object);
}
inline HDLExpression *bitNot(HDLExpression *e) { return elements()->createBitwiseNot(e); }
inline HDLExpression *bitAnd(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseAnd(a, b);
}
inline HDLExpression *bitOr(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseOr(a, b);
}
inline HDLLiteral *literal(const String &bits, const Type &type) {
    return elements()->createLiteral(BinLiteral(bits, type));
}
inline HDLLiteral *bit0() { return elements()->createLiteral(bitZeroLiteral()); }
inline HDLLiteral *bit1() { return elements()->createLiteral(bitOneLiteral()); }
// The all-zero literal of a type.
inline HDLLiteral *zeros(const Type &type) { return literal(repeatChar('0', type.width()), type); }

// a & b, or b alone when a is null: the first operand of a chain starts it.
inline HDLExpression *andOnto(HDLExpression *chain, HDLExpression *operand) {
    return chain ? bitAnd(chain, operand) : operand;
}
inline HDLExpression *orOnto(HDLExpression *chain, HDLExpression *operand) {
    return chain ? bitOr(chain, operand) : operand;
}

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
// a || b with a null left operand standing for nothing yet.
inline HDLBooleanExp *boolOrOnto(HDLBooleanExp *chain, HDLBooleanExp *operand) {
    return chain ? elements()->createBooleanOr(chain, operand) : operand;
}
inline HDLExpression *select(HDLBooleanExp *c, HDLExpression *a, HDLExpression *b) {
    return elements()->createAlternativeSelect(c, a, b);
}

} // namespace ctrl
} // namespace Plg

#endif
