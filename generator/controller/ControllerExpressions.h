// Short builders for the controller's expressions: every operand is a fresh element, chains
// are nested from the left ((a | b) | c).
#ifndef PLG_CONTROLLEREXPRESSIONS_H
#define PLG_CONTROLLEREXPRESSIONS_H

#include "generator/core/BinLiteral.h"
#include "generator/core/Utility.h"
#include "generator/hdl/HDLElementFactory.h"

namespace Plg {
namespace ctrl {

inline HDLElementFactory *elements() { return HDLElementFactory::instance(); }

inline HDLIdentifier *id(HDLReadableNamedObject *object) {
    return elements()->createIdentifier(object);
}
inline HDLExpression *bitNot(HDLExpression *e) { return elements()->createBitwiseNot(e); }
inline HDLExpression *bitAnd(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseAnd(a, b);
}
inline HDLExpression *bitOr(HDLExpression *a, HDLExpression *b) {
    return elements()->createBitwiseOr(a, b);
}
inline HDLLiteral *bit0() { return elements()->createLiteral(bitZeroLiteral()); }
inline HDLLiteral *bit1() { return elements()->createLiteral(bitOneLiteral()); }

// a & b, or b alone when a is null: the first operand of a chain starts it.
inline HDLExpression *andOnto(HDLExpression *chain, HDLExpression *operand) {
    return chain ? bitAnd(chain, operand) : operand;
}
inline HDLExpression *orOnto(HDLExpression *chain, HDLExpression *operand) {
    return chain ? bitOr(chain, operand) : operand;
}

} // namespace ctrl
} // namespace Plg

#endif
