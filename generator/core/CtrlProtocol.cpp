/*
 * Lets the holder of a CtrlProtocol pointer copy the object without knowing its class, each
 * override passing its own type to cloneOf.
 */
#include "generator/core/CtrlProtocol.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {

template <class T> CtrlProtocol *cloneOf(const T &source) {
    // T is the static type of the caller's *this, so a new subclass needs its own clone override
    // or copies would be cut down to the base.
    CtrlProtocol *copy = new (std::nothrow) T(source);
    if (!copy)
        throw MemoryError();
    return copy;
}

} // namespace

CtrlProtocol *NullProtocol::clone() const { return cloneOf(*this); }

SingleCycleProtocol::SingleCycleProtocol(const SignalMap *signals) {
    if (signals)
        controlSignals_ = *signals;
}

CtrlProtocol *SingleCycleProtocol::clone() const { return cloneOf(*this); }

MultiCycleProtocol::MultiCycleProtocol(const SignalMap &signals, const ProtocolSignal &start,
                                       const ProtocolSignal &fin, const ProtocolSignal &cancel)
    : SingleCycleProtocol(&signals), startSignal_(start), finSignal_(fin), cancelSignal_(cancel) {}

CtrlProtocol *MultiCycleProtocol::clone() const { return cloneOf(*this); }

} // namespace Plg
