// Instruction decode (one decoded_ signal per instruction, decode_error when no instruction
// matches) and the asgn_ signals of control values set under a condition input.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"

#include <string>

namespace Plg {

using namespace ctrl;

// Builds the logic that recognises the instruction in the instruction register, and the signals
// for control values that depend on a condition input. makeInstructionDecode fills decodedSignals_
// from opcode comparisons. makeAssignmentConditions regroups instrControlValues_ into
// conditionalAssignments_, one signal per port, stage, value and condition, then lists those
// signals by stage in stageConditions_. drivePreDecodeConditions reads that list, so it has to run
// later; it gives constants to the stages before the decode stage, while later stages get theirs
// from the control word.
void ControllerComponent::makeInstructionDecode() {
    for (auto in = instructions_->begin(); !in.atEnd(); in.next()) {
        HDLSignal *decoded = newSignal(concat("decoded_", *in.get()), Type());
        if (!decodedSignals_.insert(*in.get(), decoded))
            throw MemoryError();
    }

    appendComment("instruction decode logic");
    HDLInPort *ir = irInput_.first();
    for (auto in = instructions_->begin(); !in.atEnd(); in.next()) {
        auto decoded = decodedSignals_.find(*in.get());
        if (decoded.atEnd())
            throw InternalError("Plg_ControllerComponent", 6910);
        // Stays null until a field with a value is met; further comparisons are ANDed on, so every
        // such field has to match. With "010" at 31..29 and "000001" at 5..0, the signal is 1 only
        // when both slices agree.
        HDLBooleanExp *match = nullptr;
        for (auto op = in.value()->opcodes().begin(); !op.atEnd(); op.next()) {
            const OpcodeValue &value = *op.value();
            if (value.bits.length() == 0)
                continue; // a field without a value does not take part
            // The literal keeps the field's own range, as the part select does.
            HDLBooleanExp *cmp =
                elements()->createCmpEqual(elements()->createPartSelect(ir, value.range),
                                           elements()->createLiteral(BinLiteral(
                                               value.bits, Type(SIG_BITVECTOR, value.range))));
            match = match ? elements()->createBooleanAnd(match, cmp) : cmp;
        }
        // An instruction without opcode values is told apart by nothing: it always matches.
        HDLExpression *e = match ? static_cast<HDLExpression *>(
                                       elements()->createAlternativeSelect(match, bit1(), bit0()))
                                 : bit1();
        appendAssignment(*decoded.value(), e);
    }

    // The error is 1 when all decoded_ signals are 0. Without any instruction the chain stays null
    // and the error is constant 1.
    if (decodeErrorSignal_) {
        HDLExpression *e = nullptr;
        for (auto it = decodedSignals_.begin(); !it.atEnd(); it.next())
            e = andOnto(e, bitNot(id(*it.value())));
        appendAssignment(decodeErrorSignal_, e ? e : bit1());
    }
    appendEmptyLine();
}

void ControllerComponent::makeAssignmentConditions() {
    for (auto rp = instrControlValues_.begin(); !rp.atEnd(); rp.next()) {
        const ResrcPortPair &key = *rp.get();
        for (auto st = rp.value()->begin(); !st.atEnd(); st.next()) {
            const int stage = *st.get();
            for (auto val = st.value()->begin(); !val.atEnd(); val.next()) {
                for (auto req = val.value()->begin(); !req.atEnd(); req.next()) {
                    HDLInPort *condition = req.get()->second();
                    // A value requested without a condition needs no signal here;
                    // encodeControlWord puts it into the control word directly.
                    if (!condition)
                        continue;
                    // Slots are fetched only after the check above, so a stage without conditions
                    // leaves no entry. collectDecoderFields relies on this when it looks a stage
                    // up.
                    auto &byStage = tableSlot(conditionalAssignments_, key, 6636);
                    auto &byValue = tableSlot(byStage, stage, 6652);
                    auto &byCondition = tableSlot(byValue, *val.get(), 6668);
                    // Instructions that set the same value under the same condition share one
                    // signal; later ones only join its instruction set.
                    auto found = byCondition.find(condition);
                    if (found.atEnd()) {
                        // byValue already holds this value's slot, hence the -1, but byCondition
                        // does not yet hold this condition. The second conditioned value with its
                        // first condition becomes v1c0, as in asgn_alu_op_inst_v1c0_EX.
                        const int v = byValue.size() - 1;
                        const int c = byCondition.size();
                        HDLSignal *signal =
                            newSignal(concat("asgn_", key.resource(), "_", key.port(), "_inst_v",
                                             std::to_string(v).c_str(), "c",
                                             std::to_string(c).c_str(), "_", stageName(stage)),
                                      Type());
                        ConditionalSetting setting;
                        setting.setSecond(signal);
                        if (!setting.first().insert(req.get()->first()) ||
                            !byCondition.insert(condition, setting))
                            throw MemoryError();
                    } else if (!found.value()->first().insert(req.get()->first())) {
                        throw MemoryError();
                    }
                }
            }
        }
    }

    // Runs after the table is finished because the instruction sets listed here must be complete.
    // Entries are appended without a search for existing ones, so a second run would list the
    // signals twice.
    for (auto rp = conditionalAssignments_.begin(); !rp.atEnd(); rp.next())
        for (auto st = rp.value()->begin(); !st.atEnd(); st.next())
            for (auto val = st.value()->begin(); !val.atEnd(); val.next())
                for (auto cond = val.value()->begin(); !cond.atEnd(); cond.next()) {
                    List<StageCondition> &list = tableSlot(stageConditions_, *st.get(), 6777);
                    if (!list.pushBack(
                            StageCondition(cond.value()->second(), cond.value()->first())))
                        throw MemoryError();
                }
}

// Compares counts only, so the set must hold nothing but names from instructions_: of 5
// instructions, a set of 4 gives false and a set of 5 true.
bool ControllerComponent::coversAllInstructions(const Set<String> &instructions) const {
    return instructions.size() >= instructions_->size();
}

// No control word reaches a stage before the decode stage, so the instruction-in-stage
// signals listed for such a stage are driven here. Every instruction behaves alike there (the
// description checks make sure of it): a signal whose set holds every instruction is 1, any
// other 0.
void ControllerComponent::drivePreDecodeConditions() {
    const int d = decodeStageIndex();
    bool any = false;
    for (auto st = stageConditions_.begin(); !st.atEnd(); st.next()) {
        // extractControlFields drives the signals from the decode stage on; assigning them here
        // too would give them two drivers.
        if (*st.get() >= d)
            continue;
        for (auto it = st.value()->begin(); !it.atEnd(); it.next()) {
            if (!any)
                appendComment("instruction-in-stage signals before the decode stage");
            any = true;
            const StageCondition &condition = *it.get();
            appendAssignment(condition.first(),
                             coversAllInstructions(condition.second()) ? bit1() : bit0());
        }
    }
    if (any)
        appendEmptyLine();
}

} // namespace Plg
