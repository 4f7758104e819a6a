// A binary constant: its digits, most significant first, and its type.
#ifndef PLG_BINLITERAL_H
#define PLG_BINLITERAL_H

#include "generator/core/String.h"
#include "generator/core/Type.h"

namespace Plg {

// Nothing checks that the number of digits matches the width of the type.
class BinLiteral {
public:
    BinLiteral() = default;
    BinLiteral(const String &bits, const Type &type) : bits_(bits), type_(type) {}

    String &bits() { return bits_; }
    const String &bits() const { return bits_; }
    void setBits(const String &bits) { bits_ = bits; }
    Type &type() { return type_; }
    const Type &type() const { return type_; }
    void setType(const Type &type) { type_ = type; }

    bool operator==(const BinLiteral &other) const {
        return bits_ == other.bits_ && type_ == other.type_;
    }
    bool operator!=(const BinLiteral &other) const { return !(*this == other); }

private:
    String bits_;
    Type type_;
};

} // namespace Plg

#endif
