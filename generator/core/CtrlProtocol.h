// The control protocol of a resource function: how the pipeline controller drives the
// function's control signals. A FunctionInfo owns its protocol and clones it when copied.
#ifndef PLG_CTRLPROTOCOL_H
#define PLG_CTRLPROTOCOL_H

#include "generator/core/Map.h"
#include "generator/core/Pair.h"
#include "generator/core/String.h"

namespace Plg {

// A port name (empty when the protocol gives none) and its active value (1 or 0).
using ProtocolSignal = Pair<String, char>;

class CtrlProtocol {
public:
    virtual ~CtrlProtocol() = default;
    // 0 NullProtocol, 1 SingleCycleProtocol, 2 MultiCycleProtocol.
    virtual int kind() const = 0;
    // A new heap copy of the same class, owned by the caller.
    virtual CtrlProtocol *clone() const = 0;

protected:
    CtrlProtocol() = default;
    CtrlProtocol(const CtrlProtocol &) = default;
    CtrlProtocol &operator=(const CtrlProtocol &) = default;
};

// A function without a control protocol (its text gives an empty protocol section).
class NullProtocol : public CtrlProtocol {
public:
    int kind() const override { return 0; }
    CtrlProtocol *clone() const override;
};

// A function that completes in one cycle when its control signals carry the given values.
class SingleCycleProtocol : public CtrlProtocol {
public:
    using SignalMap = Map<String, String>;

    SingleCycleProtocol() = default;
    // A null map gives an empty map.
    explicit SingleCycleProtocol(const SignalMap *signals);

    int kind() const override { return 1; }
    CtrlProtocol *clone() const override;

    // Port name -> value text, in the order of the function description.
    const SignalMap &controlSignals() const { return controlSignals_; }
    SignalMap &controlSignals() { return controlSignals_; }
    void setControlSignals(const SignalMap &signals) { controlSignals_ = signals; }

private:
    SignalMap controlSignals_;
};

// A function that takes several cycles, started, finished and cancelled by handshakes.
class MultiCycleProtocol : public SingleCycleProtocol {
public:
    MultiCycleProtocol() = default;
    MultiCycleProtocol(const SignalMap &signals, const ProtocolSignal &start,
                       const ProtocolSignal &fin, const ProtocolSignal &cancel);

    int kind() const override { return 2; }
    CtrlProtocol *clone() const override;

    const ProtocolSignal &startSignal() const { return startSignal_; }
    const ProtocolSignal &finSignal() const { return finSignal_; }
    const ProtocolSignal &cancelSignal() const { return cancelSignal_; }
    void setStartSignal(const ProtocolSignal &signal) { startSignal_ = signal; }
    void setFinSignal(const ProtocolSignal &signal) { finSignal_ = signal; }
    void setCancelSignal(const ProtocolSignal &signal) { cancelSignal_ = signal; }

private:
    ProtocolSignal startSignal_;
    ProtocolSignal finSignal_;
    ProtocolSignal cancelSignal_;
};

} // namespace Plg

#endif
