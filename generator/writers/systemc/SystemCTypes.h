// SystemC texts of types and literal values: bool for a single bit, sc_dt::sc_uint up to 64
// bits and sc_dt::sc_biguint above.
#ifndef PLG_SYSTEMCTYPES_H
#define PLG_SYSTEMCTYPES_H

#include "generator/core/Type.h"
#include "generator/hdl/HDLElement.h"

#include <cstdint>
#include <string>

namespace Plg {

// Representation of a value in generated code: a plain C++ value (bool, integer literal or
// the integer a bitwise operation yields), an sc_dt::sc_uint or an sc_dt::sc_biguint.
enum SystemCValueKind { VALUE_PLAIN = 0, VALUE_UINT = 1, VALUE_BIGUINT = 2 };

// Width and representation of the value last written.
struct SystemCValueShape {
    int kind = VALUE_PLAIN;
    int width = 1;
};

// The value of a text of binary digits; any character but '1' counts as 0 and only the last
// 64 digits count.
std::uint64_t binaryToUInt64(const std::string &digits);

// The width of an expression's value; 0 for none.
int expressionWidth(const HDLExpression *expression);

// "bool", "sc_dt::sc_uint<W>" or "sc_dt::sc_biguint<W>".
std::string systemCTypeName(const Type &type);

// "sc_core::sc_in< T >" (or sc_out, sc_inout); a clock port is always of bool.
std::string systemCPortType(const HDLPort &port);

// "~ sc_dt::sc_uint<W>(0)" or "~ sc_dt::sc_biguint<W>(0)".
std::string systemCAllOnes(const Type &type);

// The literal of the digits in the type: true/false for a bit, a decimal literal for a
// vector of up to 64 bits, and wider values as a concatenation of 64-bit chunks (or a plain
// number when a single chunk is not zero). The shape, when given, receives the value's width
// and representation.
std::string systemCLiteralText(const Type &type, const std::string &digits,
                               SystemCValueShape *shape = nullptr);

// The initial value of a module constant: true/false for a bit, a decimal literal up to 64
// bits and a "0bus..." binary string for wider vectors, so the digits are never read as
// decimal.
std::string systemCConstantValue(const Type &type, const std::string &digits);

} // namespace Plg

#endif
