// A port of the processor or of a resource model.
#ifndef PLG_PORTINFO_H
#define PLG_PORTINFO_H

#include "generator/core/String.h"
#include "generator/core/Type.h"

namespace Plg {

constexpr int DIR_IN = 0;
constexpr int DIR_OUT = 1;
constexpr int DIR_INOUT = 2;

// These values double as indexes: kindAttribute returns the position of the KIND word in its table
// data, clock, reset, ctrl, mode, so "reset" at position 2 becomes PORT_RESET. Renumbering one
// means reordering that table too.
constexpr int PORT_DATA = 0;
constexpr int PORT_CLOCK = 1;
constexpr int PORT_RESET = 2;
constexpr int PORT_CTRL = 3;
constexpr int PORT_MODECTRL = 4;

class PortInfo {
public:
    // The type is left at its own default here; parsePortInfoText calls setType for a bit_vector
    // port alone, so other ports keep that default.
    PortInfo() : direction_(DIR_IN), attribute_(PORT_DATA) {}

    String &name() { return name_; }
    const String &name() const { return name_; }
    void setName(const String &name) { name_ = name; }
    Type &type() { return type_; }
    const Type &type() const { return type_; }
    void setType(const Type &type) { type_ = type; }
    int direction() const { return direction_; }
    void setDirection(int direction) { direction_ = direction; }
    int attribute() const { return attribute_; }
    void setAttribute(int attribute) { attribute_ = attribute; }

    bool isClock() const { return attribute_ == PORT_CLOCK; }
    bool isReset() const { return attribute_ == PORT_RESET; }

    // The attribute counts as well: two ports alike in name, type and direction are unequal when
    // one is PORT_DATA and the other PORT_CLOCK.
    bool operator==(const PortInfo &other) const {
        return name_ == other.name_ && type_ == other.type_ && direction_ == other.direction_ &&
               attribute_ == other.attribute_;
    }
    bool operator!=(const PortInfo &other) const { return !(*this == other); }

private:
    String name_;
    Type type_;
    int direction_;
    int attribute_;
};

} // namespace Plg

#endif
