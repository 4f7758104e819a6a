// The signal type of ports, signals, variables and literals.
#ifndef PLG_TYPE_H
#define PLG_TYPE_H

#include "generator/core/Range.h"

namespace Plg {

constexpr int SIG_BIT = 0;       // a single bit
constexpr int SIG_BITVECTOR = 1; // a vector

class Type {
public:
    Type() : kind_(SIG_BIT) {}
    Type(int kind, const Range &range) : kind_(kind), range_(range) {}

    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    Range &range() { return range_; }
    const Range &range() const { return range_; }
    void setRange(const Range &range) { range_ = range; }

    // The width of the range, whatever the kind.
    int width() const { return range_.width(); }
    bool isVector() const { return kind_ == SIG_BITVECTOR; }

    // Fits a port: same kind and same width; the bounds may differ ([7:0] fits [8:1]).
    bool isCompatible(const Type &other) const {
        return kind_ == other.kind_ && width() == other.width();
    }

    // Equality of keys and members: same kind and same bounds.
    bool operator==(const Type &other) const {
        return kind_ == other.kind_ && range_ == other.range_;
    }
    bool operator!=(const Type &other) const { return !(*this == other); }

private:
    int kind_;
    Range range_;
};

} // namespace Plg

#endif
