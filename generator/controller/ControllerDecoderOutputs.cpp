// The decoder outputs: the control word that the decode stage encodes from the decoded
// instruction, the registers that carry what later stages still need, and the extraction of
// every stage's control fields and condition bits.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/hdl/SelectorComponent.h"

#include <vector>

namespace Plg {

using namespace ctrl;

namespace {

// Packs the control values of the decode stage and all later stages into one word, encoded from
// the decoded_ signals, and hands each stage its part. The shared state is a DecoderLayout:
// makeDecoderOutputs sizes it, encodeControlWord fixes the bit positions, and carryControlWord and
// extractControlFields read it. The decode stage's bits lie at the top and the last stage's at the
// bottom, so each register passes on only the low bits still needed. A field therefore keeps the
// same bit numbers in every stage's word, and one stored position serves both encoding and
// extraction.
Type vectorType(int width) { return Type(SIG_BITVECTOR, Range(width - 1, 0)); }

} // namespace

// The fields and condition bits of each stage's control word (entry k for stage k), the
// word's signals and widths.
struct ControllerComponent::DecoderLayout {
    // width comes from the type of the signal that the field drives; lsb is 0 until
    // encodeControlWord places the field.
    struct Field {
        ResrcPortPair key;
        int width = 0;
        int lsb = 0;
    };
    // condition points into the lists of stageConditions_, which must not change while the layout
    // is in use. encodeControlWord sets bit.
    struct ConditionBit {
        const StageCondition *condition = nullptr;
        int bit = 0;
    };
    // Both tables are indexed by stage number, with entry 0 unused. The order within a stage
    // decides the order of its bits in the word.
    std::vector<std::vector<Field>> fields;
    std::vector<std::vector<ConditionBit>> conditionBits;
    // Bits per stage and the width of each stage's word (what it and later stages need).
    std::vector<int> stageBits, wordWidth;
    // Null where a stage's word would have no bits. wordInputs is also null for the decode stage,
    // whose word is assigned directly and not loaded from a register.
    std::vector<HDLSignal *> words, wordInputs;
};

// ORs one test per instruction, so {ADD, SUB} gives decoded_ADD = 1 or decoded_SUB = 1. An empty
// set yields null, which callers have to handle. makeInstructionDecode must have run, or the
// lookup throws.
HDLBooleanExp *ControllerComponent::instructionSetCondition(const Set<String> &instructions) const {
    HDLBooleanExp *condition = nullptr;
    for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
        auto decoded = decodedSignals_.find(*it.get());
        if (decoded.atEnd())
            throw InternalError("Plg_ControllerComponent", 9664);
        condition = boolOrOnto(condition, isOne(id(*decoded.value())));
    }
    return condition;
}

// Needs the results of makeInstructionDecode and makeAssignmentConditions. Encoding has to come
// before extraction, because it stores the bit positions that extraction reads.
void ControllerComponent::makeDecoderOutputs() {
    const int n = stageCount();
    const int d = decodeStageIndex();
    DecoderLayout layout;
    layout.fields.resize(n + 1);
    layout.conditionBits.resize(n + 1);
    collectDecoderFields(layout);

    // Condition bits, in the order the stage lists them.
    for (auto stage = stageConditions_.begin(); !stage.atEnd(); stage.next()) {
        const int s = *stage.get();
        if (s < d || s > n)
            continue;
        for (auto entry = stage.value()->begin(); !entry.atEnd(); entry.next())
            layout.conditionBits[s].push_back(DecoderLayout::ConditionBit{entry.get(), 0});
    }

    // The extra entry n + 1 stays 0, so the sum below can read wordWidth[k + 1] for the last stage
    // too.
    layout.stageBits.assign(n + 2, 0);
    layout.wordWidth.assign(n + 2, 0);
    for (int k = d; k <= n; ++k) {
        for (const DecoderLayout::Field &field : layout.fields[k])
            layout.stageBits[k] += field.width;
        layout.stageBits[k] += static_cast<int>(layout.conditionBits[k].size());
    }
    // Summed from the last stage back. With decode stage 2, last stage 4 and 3, 2 and 4 bits per
    // stage, the widths are 4 for stage 4, 6 for stage 3 and 9 for stage 2.
    for (int k = n; k >= d; --k)
        layout.wordWidth[k] = layout.wordWidth[k + 1] + layout.stageBits[k];

    layout.words.assign(n + 1, nullptr);
    layout.wordInputs.assign(n + 1, nullptr);
    for (int k = d; k <= n; ++k) {
        if (layout.wordWidth[k] <= 0)
            continue;
        layout.words[k] =
            newSignal(prefixed("decout_ctrl_word_", stageName(k)), vectorType(layout.wordWidth[k]));
        if (k > d)
            layout.wordInputs[k] = newSignal(prefixed("decout_ctrl_word_in_", stageName(k)),
                                             vectorType(layout.wordWidth[k]));
    }

    appendStatement(elements()->createCommentLine("decoder outputs", 0));
    encodeControlWord(layout);
    appendStatement(elements()->createEmptyLine());
    carryControlWord(layout);
    extractControlFields(layout);
    appendStatement(elements()->createEmptyLine());
}

// Decoder-output signals and the fields they read.
void ControllerComponent::collectDecoderFields(DecoderLayout &layout) {
    const int n = stageCount();
    const int d = decodeStageIndex();
    for (auto port = instrControlValues_.begin(); !port.atEnd(); port.next()) {
        const ResrcPortPair &key = *port.get();
        // Counts every stage in which the port is set, those before the decode stage included, so
        // a port can take the per-stage branch below with just one field in the word.
        const int stagesUsed = port.value()->size();
        for (auto stage = port.value()->begin(); !stage.atEnd(); stage.next()) {
            const int s = *stage.get();
            if (s < d || s > n)
                continue;
            Type type;
            // When a selector component serves the port, the control value drives its select
            // input, so that input's type sets the width; otherwise the port's own type does.
            auto selector = instrSelectRequests_.find(key);
            if (!selector.atEnd() && selector.value()->component) {
                type = selector.value()->component->sel()->type();
            } else if (const PortInfo *info = findResourcePort(key.resource(), key.port())) {
                type = info->type();
            } else {
                throw InternalError("Plg_ControllerComponent", 7047);
            }
            if (stagesUsed == 1) {
                HDLSignal *signal =
                    newSignal(concat("decout_", key.resource(), "_", key.port()), type);
                if (!decoderOutputSignals_.insert(key, signal))
                    throw MemoryError();
            } else {
                HDLSignal *signal = newSignal(
                    concat("strchzd_", key.resource(), "_", key.port(), "_c_inst_", stageName(s)),
                    type);
                // A port set in several stages needs one signal per stage. If this stage has
                // conditions, the port's whole conditional table is recorded, once for all its
                // stages; if not, the stage joins the unconditional list.
                auto conditional = conditionalAssignments_.find(key);
                if (!conditional.atEnd() && !conditional.value()->find(s).atEnd()) {
                    if (sharedConditionalAssignments_.find(key).atEnd() &&
                        !sharedConditionalAssignments_.insert(key, *conditional.value()))
                        throw MemoryError();
                } else if (!tableSlot(sharedUnconditionalStages_, key, 7221).pushBack(s)) {
                    throw MemoryError();
                }
                if (!tableSlot(stageDecoderOutputSignals_, key, 7221).insert(s, signal))
                    throw MemoryError();
            }
            layout.fields[s].push_back(DecoderLayout::Field{key, type.width(), 0});
        }
    }
}

// Encoding in the decode stage, from the most significant bit down.
void ControllerComponent::encodeControlWord(DecoderLayout &layout) {
    const int n = stageCount();
    const int d = decodeStageIndex();
    // Null when no stage needs any bits; the loops below then find nothing to assign.
    HDLSignal *word = layout.words[d];
    int p = layout.wordWidth[d];
    for (int k = d; k <= n; ++k) {
        for (DecoderLayout::Field &field : layout.fields[k]) {
            const String &resource = field.key.resource();
            const String &port = field.key.port();
            appendStatement(elements()->createCommentLine(concat(resource, ".", port, ":"), 1));
            auto stagesOfPort = instrControlValues_.find(field.key);
            if (stagesOfPort.atEnd())
                throw InternalError("Plg_ControllerComponent", 7387);
            auto values = stagesOfPort.value()->find(k);
            if (values.atEnd())
                throw InternalError("Plg_ControllerComponent", 7394);
            String nop;
            nopValue(resource, port, nop);
            if (nop.length() == 0)
                throw InternalError("Plg_ControllerComponent", 7408);
            // The NOP value is the innermost default, and each further value wraps the selection
            // so far. With NOP "00", then "01" for ADD and "10" for SUB, SUB is tested first, then
            // ADD, and any other instruction gets "00".
            HDLExpression *value = literal(nop, vectorType(nop.length()));
            for (auto it = values.value()->begin(); !it.atEnd(); it.next()) {
                Set<String> unconditional;
                for (auto who = it.value()->begin(); !who.atEnd(); who.next())
                    if (!who.get()->second() && !unconditional.insert(who.get()->first()))
                        throw MemoryError();
                // A value set only under conditions is left out of the field; its condition bits
                // carry that request instead. This also keeps a null condition away from select.
                if (unconditional.size() == 0)
                    continue;
                value = select(instructionSetCondition(unconditional),
                               literal(*it.get(), vectorType(it.get()->length())), value);
            }
            // p is one above the highest free bit. With p = 9 and a width of 2, the field takes
            // bits 8..7 and p becomes 7.
            field.lsb = p - field.width;
            appendStatement(elements()->createPartAssignment(word, Range(p - 1, field.lsb), value));
            p = field.lsb;
        }
        for (DecoderLayout::ConditionBit &bit : layout.conditionBits[k]) {
            bit.bit = p - 1;
            HDLBooleanExp *when = instructionSetCondition(bit.condition->second());
            HDLExpression *value = when ? select(when, bit1(), bit0()) : bit0();
            appendStatement(elements()->createBitAssignment(word, bit.bit, value));
            p = p - 1;
        }
    }
}

// The registers that carry the low part of each word to the next stage.
void ControllerComponent::carryControlWord(const DecoderLayout &layout) {
    const int d = decodeStageIndex();
    // After the subtraction, w is the width of the next stage's word. With 3, 2 and 4 bits from
    // stage 2 on, w goes 9, 6, 4, 0: stage 3 loads bits 5..0, stage 4 loads bits 3..0, and the
    // loop ends. A stage without bits of its own still passes the word on.
    for (int w = layout.wordWidth[d], k = d; w > 0; ++k) {
        w -= layout.stageBits[k];
        if (w <= 0)
            break;
        makeRegister(concat("UA_CW_", stageName(k + 1)), at(piperegEnbSignals_, k + 1),
                     layout.wordInputs[k + 1], layout.words[k + 1]);
        appendStatement(elements()->createAssignment(
            layout.wordInputs[k + 1],
            elements()->createPartSelect(layout.words[k], Range(w - 1, 0))));
    }
}

// Each stage reads its own fields and condition bits.
void ControllerComponent::extractControlFields(const DecoderLayout &layout) {
    const int n = stageCount();
    const int d = decodeStageIndex();
    for (int k = d; k <= n; ++k) {
        HDLSignal *word = layout.words[k];
        for (const DecoderLayout::Field &field : layout.fields[k]) {
            HDLSignal *target = nullptr;
            // A port set in a single stage has its signal in decoderOutputSignals_; the others
            // have one per stage, looked up by k.
            auto single = decoderOutputSignals_.find(field.key);
            if (!single.atEnd()) {
                target = *single.value();
            } else {
                auto shared = stageDecoderOutputSignals_.find(field.key);
                if (shared.atEnd())
                    throw InternalError("Plg_ControllerComponent", 7650);
                auto atStage = shared.value()->find(k);
                if (atStage.atEnd())
                    continue;
                target = *atStage.value();
            }
            HDLExpression *value;
            // A scalar target needs a bit select; a one-bit vector takes a part select such as
            // 5..5, so that the types agree.
            if (field.width == 1 && !target->type().isVector())
                value = elements()->createBitSelect(word, field.lsb);
            else
                value = elements()->createPartSelect(word,
                                                     Range(field.lsb + field.width - 1, field.lsb));
            appendStatement(elements()->createAssignment(target, value));
        }
        for (const DecoderLayout::ConditionBit &bit : layout.conditionBits[k])
            appendStatement(elements()->createAssignment(
                bit.condition->first(), elements()->createBitSelect(word, bit.bit)));
    }
}

} // namespace Plg
