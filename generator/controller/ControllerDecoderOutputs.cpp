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

struct Field {
    ResrcPortPair key;
    int width = 0;
    int lsb = 0;
};

struct ConditionBit {
    const StageCondition *condition = nullptr;
    int bit = 0;
};

Type vectorType(int width) { return Type(SIG_BITVECTOR, Range(width - 1, 0)); }

} // namespace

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

void ControllerComponent::makeDecoderOutputs() {
    const int n = stageCount();
    const int d = decodeStageIndex();
    std::vector<std::vector<Field>> fields(n + 1);
    std::vector<std::vector<ConditionBit>> conditionBits(n + 1);

    // Decoder-output signals and the fields they read.
    for (auto port = instrControlValues_.begin(); !port.atEnd(); port.next()) {
        const ResrcPortPair &key = *port.get();
        const int stagesUsed = port.value()->size();
        for (auto stage = port.value()->begin(); !stage.atEnd(); stage.next()) {
            const int s = *stage.get();
            if (s < d || s > n)
                continue;
            Type type;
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
            fields[s].push_back(Field{key, type.width(), 0});
        }
    }

    // Condition bits, in the order the stage lists them.
    for (auto stage = stageConditions_.begin(); !stage.atEnd(); stage.next()) {
        const int s = *stage.get();
        if (s < d || s > n)
            continue;
        for (auto entry = stage.value()->begin(); !entry.atEnd(); entry.next())
            conditionBits[s].push_back(ConditionBit{entry.get(), 0});
    }

    // Bits per stage and the width of each stage's word (what it and later stages need).
    std::vector<int> stageBits(n + 2, 0), wordWidth(n + 2, 0);
    for (int k = d; k <= n; ++k) {
        for (const Field &field : fields[k])
            stageBits[k] += field.width;
        stageBits[k] += static_cast<int>(conditionBits[k].size());
    }
    for (int k = n; k >= d; --k)
        wordWidth[k] = wordWidth[k + 1] + stageBits[k];

    std::vector<HDLSignal *> words(n + 1, nullptr), wordInputs(n + 1, nullptr);
    for (int k = d; k <= n; ++k) {
        if (wordWidth[k] <= 0)
            continue;
        words[k] = newSignal(prefixed("decout_ctrl_word_", stageName(k)), vectorType(wordWidth[k]));
        if (k > d)
            wordInputs[k] =
                newSignal(prefixed("decout_ctrl_word_in_", stageName(k)), vectorType(wordWidth[k]));
    }

    appendStatement(elements()->createCommentLine("decoder outputs", 0));

    // Encoding in the decode stage, from the most significant bit down.
    int p = wordWidth[d];
    for (int k = d; k <= n; ++k) {
        for (Field &field : fields[k]) {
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
            HDLExpression *value = literal(nop, vectorType(nop.length()));
            for (auto it = values.value()->begin(); !it.atEnd(); it.next()) {
                Set<String> unconditional;
                for (auto who = it.value()->begin(); !who.atEnd(); who.next())
                    if (!who.get()->second() && !unconditional.insert(who.get()->first()))
                        throw MemoryError();
                if (unconditional.size() == 0)
                    continue;
                value = select(instructionSetCondition(unconditional),
                               literal(*it.get(), vectorType(it.get()->length())), value);
            }
            field.lsb = p - field.width;
            appendStatement(
                elements()->createPartAssignment(words[d], Range(p - 1, field.lsb), value));
            p = field.lsb;
        }
        for (ConditionBit &bit : conditionBits[k]) {
            bit.bit = p - 1;
            HDLBooleanExp *when = instructionSetCondition(bit.condition->second());
            HDLExpression *value = when ? select(when, bit1(), bit0()) : bit0();
            appendStatement(elements()->createBitAssignment(words[d], bit.bit, value));
            p = p - 1;
        }
    }
    appendStatement(elements()->createEmptyLine());

    // The registers that carry the low part of each word to the next stage.
    for (int w = wordWidth[d], k = d; w > 0; ++k) {
        w -= stageBits[k];
        if (w <= 0)
            break;
        makeRegister(concat("UA_CW_", stageName(k + 1)), listAt(piperegEnbSignals_, k),
                     wordInputs[k + 1], words[k + 1]);
        appendStatement(elements()->createAssignment(
            wordInputs[k + 1], elements()->createPartSelect(words[k], Range(w - 1, 0))));
    }

    // Each stage reads its own fields and condition bits.
    for (int k = d; k <= n; ++k) {
        for (const Field &field : fields[k]) {
            HDLSignal *target = nullptr;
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
            if (field.width == 1 && !target->type().isVector())
                value = elements()->createBitSelect(words[k], field.lsb);
            else
                value = elements()->createPartSelect(words[k],
                                                     Range(field.lsb + field.width - 1, field.lsb));
            appendStatement(elements()->createAssignment(target, value));
        }
        for (const ConditionBit &bit : conditionBits[k])
            appendStatement(elements()->createAssignment(
                bit.condition->first(), elements()->createBitSelect(words[k], bit.bit)));
    }
    appendStatement(elements()->createEmptyLine());
}

} // namespace Plg
