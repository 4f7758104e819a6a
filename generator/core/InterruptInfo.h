// Declared interrupts: the kind of each, the data that depends on the kind, and the handling
// block of each interrupt.
#ifndef PLG_INTERRUPTINFO_H
#define PLG_INTERRUPTINFO_H

#include "generator/core/Map.h"
#include "generator/core/String.h"
#include "generator/core/VariableTable.h"

#include <memory>

namespace Plg {

// InterruptInfo::type.
constexpr int INTR_RESET = 0;
constexpr int INTR_NONMASKABLE = 1;
constexpr int INTR_EXTERNAL = 2;
constexpr int INTR_INTERNAL = 3;

// InternalIntrSpecificInfo::causeType.
constexpr int CAUSE_INSTR_SPECIFIC = 0;
constexpr int CAUSE_DECODE_ERROR = 1;

// The optional mask of an external or internal interrupt.
struct MaskCondition {
    String maskRegister;  // the resource that holds the mask bit
    String readPort;      // the single output of its read function
    int bitPosition = -1; // the masking bit of the read value; -1 for a single-bit value
    bool activeValue = false;
    bool absent = true; // no mask_condition block was given
};

class TypeSpecificIntrInfo {
public:
    virtual ~TypeSpecificIntrInfo() = default;
    // A new heap copy of the same class, owned by the caller.
    virtual TypeSpecificIntrInfo *clone() const = 0;

protected:
    TypeSpecificIntrInfo() = default;
    TypeSpecificIntrInfo(const TypeSpecificIntrInfo &) = default;
    TypeSpecificIntrInfo &operator=(const TypeSpecificIntrInfo &) = default;
};

// The data of an interrupt raised by a processor input alone: that input and the level that
// raises it.
class CausePortIntrInfo : public TypeSpecificIntrInfo {
public:
    const String &causePort() const { return causePort_; }
    void setCausePort(const String &port) { causePort_ = port; }
    bool activeValue() const { return activeValue_; }
    void setActiveValue(bool value) { activeValue_ = value; }

protected:
    CausePortIntrInfo() = default;
    CausePortIntrInfo(const String &causePort, bool activeValue)
        : causePort_(causePort), activeValue_(activeValue) {}

private:
    String causePort_;
    bool activeValue_ = false;
};

// A reset interrupt: the processor input that raises it and the level that does.
class ResetIntrSpecificInfo : public CausePortIntrInfo {
public:
    ResetIntrSpecificInfo() = default;
    ResetIntrSpecificInfo(const String &causePort, bool activeValue)
        : CausePortIntrInfo(causePort, activeValue) {}
    TypeSpecificIntrInfo *clone() const override;
};

// A non-maskable interrupt: the same two fields.
class NonMaskableIntrSpecificInfo : public CausePortIntrInfo {
public:
    NonMaskableIntrSpecificInfo() = default;
    NonMaskableIntrSpecificInfo(const String &causePort, bool activeValue)
        : CausePortIntrInfo(causePort, activeValue) {}
    TypeSpecificIntrInfo *clone() const override;
};

// An external interrupt: cause port, level and an optional mask.
class ExternalIntrSpecificInfo : public TypeSpecificIntrInfo {
public:
    ExternalIntrSpecificInfo() = default;
    ExternalIntrSpecificInfo(const String &causePort, bool activeValue, const MaskCondition &mask)
        : causePort_(causePort), activeValue_(activeValue), mask_(mask) {}
    TypeSpecificIntrInfo *clone() const override;

    const String &causePort() const { return causePort_; }
    void setCausePort(const String &port) { causePort_ = port; }
    bool activeValue() const { return activeValue_; }
    void setActiveValue(bool value) { activeValue_ = value; }
    const MaskCondition &mask() const { return mask_; }
    void setMask(const MaskCondition &mask) { mask_ = mask; }

private:
    String causePort_;
    bool activeValue_ = false;
    MaskCondition mask_;
};

// An interrupt that instructions throw (instr_specific) or that decoding raises.
class InternalIntrSpecificInfo : public TypeSpecificIntrInfo {
public:
    InternalIntrSpecificInfo() = default;
    InternalIntrSpecificInfo(int causeType, const MaskCondition &mask)
        : causeType_(causeType), mask_(mask) {}
    TypeSpecificIntrInfo *clone() const override;

    int causeType() const { return causeType_; }
    void setCauseType(int causeType) { causeType_ = causeType; }
    // The stage whose throw statements raise it; -1 until a throw statement names it.
    int stage() const { return stage_; }
    void setStage(int stage) { stage_ = stage; }
    // Instruction name -> condition wire of its throw (empty when unconditional), in order.
    const Map<String, String> &throwSites() const { return throwSites_; }
    Map<String, String> &throwSites() { return throwSites_; }
    const MaskCondition &mask() const { return mask_; }
    void setMask(const MaskCondition &mask) { mask_ = mask; }

private:
    int causeType_ = CAUSE_INSTR_SPECIFIC;
    int stage_ = -1;
    Map<String, String> throwSites_;
    MaskCondition mask_;
};

// One declared interrupt; owns its type-specific data and clones it when copied.
class InterruptInfo {
public:
    InterruptInfo() = default;
    // Takes ownership of `specific`.
    InterruptInfo(int type, TypeSpecificIntrInfo *specific) : type_(type), specific_(specific) {}
    InterruptInfo(const InterruptInfo &other);
    InterruptInfo &operator=(const InterruptInfo &other);

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const TypeSpecificIntrInfo *specific() const { return specific_.get(); }
    TypeSpecificIntrInfo *specific() { return specific_.get(); }
    // Takes ownership; the old data is deleted.
    void setSpecific(TypeSpecificIntrInfo *specific) { specific_.reset(specific); }

private:
    int type_ = INTR_RESET;
    std::unique_ptr<TypeSpecificIntrInfo> specific_;
};

// The handling block of one interrupt: its wires and its function executions.
struct InterruptBehavior {
    VariableTable variables;
    FuncExecList funcExecs;
};

} // namespace Plg

#endif
