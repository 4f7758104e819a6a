/*
 * Gives interrupts value semantics: copying an InterruptInfo clones its type-specific data through
 * the virtual clone(), so two copies never share one object.
 */
#include "generator/core/InterruptInfo.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {

// Each override passes *this, so T is its own class and no fields are sliced off; a failed
// allocation becomes a MemoryError.
template <class T> TypeSpecificIntrInfo *cloneOf(const T &source) {
    TypeSpecificIntrInfo *copy = new (std::nothrow) T(source);
    if (!copy)
        throw MemoryError();
    return copy;
}

TypeSpecificIntrInfo *cloneOrNull(const TypeSpecificIntrInfo *source) {
    return source ? source->clone() : nullptr;
}

} // namespace

TypeSpecificIntrInfo *ResetIntrSpecificInfo::clone() const { return cloneOf(*this); }
TypeSpecificIntrInfo *NonMaskableIntrSpecificInfo::clone() const { return cloneOf(*this); }
TypeSpecificIntrInfo *ExternalIntrSpecificInfo::clone() const { return cloneOf(*this); }
TypeSpecificIntrInfo *InternalIntrSpecificInfo::clone() const { return cloneOf(*this); }

InterruptInfo::InterruptInfo(const InterruptInfo &other)
    : type_(other.type_), specific_(cloneOrNull(other.specific_.get())) {}

InterruptInfo &InterruptInfo::operator=(const InterruptInfo &other) {
    if (this != &other) {
        type_ = other.type_;
        // The clone is finished before reset deletes the old data; a null source leaves this
        // object without any.
        specific_.reset(cloneOrNull(other.specific_.get()));
    }
    return *this;
}

} // namespace Plg
