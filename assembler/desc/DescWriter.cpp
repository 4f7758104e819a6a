/*
 * Turns the in-memory description tables into the plain records of orvane::asmdesc and lets that
 * library's write function produce the text. writeDescription drives the work and hands each
 * instruction type and each instruction to a helper that builds one record. The helpers replace
 * numeric codes by names and put an instruction's fields back into file order. Tables, registers,
 * types and instructions keep the order in which they are stored.
 */
#include "assembler/desc/DescWriter.h"

#include "common/assembler_description.h"

#include <algorithm>
#include <sstream>

namespace zorp {

namespace {

namespace text = orvane::asmdesc;

// The modes whose components are written one per line.
bool isGroupedMode(int code) { return code >= kRIwDisp && code <= kRIwDispScaledIndex; }

// A kind without a case of its own also leaves the switch and is written as Reserved.
const char *fieldKindName(FieldKind kind) {
    switch (kind) {
    case kOpCode:
        return "OP-code";
    case kOperandField:
        return "Operand";
    case kReserved:
        break;
    }
    return "Reserved";
}

text::InstructionType instructionType(const InsnType &type) {
    text::InstructionType written{type.name, type.high, type.low, {}};
    for (const OperandType &operandType : type.operandTypes) {
        // The reference stays valid because the list does not grow again until this operand type
        // is filled; the same holds for the mode below.
        text::OperandType &otype = written.operandTypes.emplace_back();
        otype.name = operandType.name;
        for (const AddressingMode &mode : operandType.modes) {
            text::Mode &m = otype.modes.emplace_back();
            m.name = modeName(mode.code);
            m.grouped = isGroupedMode(mode.code);
            for (const Component &component : mode.components)
                m.components.push_back(
                    {componentName(component.kind), component.field, component.table});
        }
    }
    return written;
}

text::Instruction instruction(const Instruction &insn) {
    text::Instruction written;
    written.mnemonic = insn.mnemonic;
    for (const TypeRef &ref : insn.typeRefs)
        written.types.push_back({ref.type, ref.operandTypes});
    // The passes keep one list per kind, newest first; the file has them interleaved.
    std::vector<const InsnField *> inFileOrder;
    for (const std::vector<InsnField> &list : insn.fields)
        for (const InsnField &f : list)
            inFileOrder.push_back(&f);
    // Sorting pointers avoids copying the fields. std::sort does not keep equal elements in order,
    // so positions must be distinct within an instruction for the output to be determined. Lists
    // at positions {4, 1} and {3, 2} come out as 1, 2, 3, 4.
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const InsnField *a, const InsnField *b) { return a->position < b->position; });
    for (const InsnField *f : inFileOrder)
        written.fields.push_back({fieldKindName(f->kind), f->attribute, f->value, f->high, f->low});
    return written;
}

} // namespace

std::string writeDescription(const DescTables &tables) {
    text::Description description;
    description.headComments = tables.headComments;
    for (const ResourceTable &table : tables.tables) {
        text::ResourceTable &written = description.tables.emplace_back();
        written.name = table.name;
        for (const Resource &resource : table.resources)
            written.registers.push_back({resource.name, resource.code});
    }
    // Carried through as read, since the records of the types alone cannot tell how their list was
    // punctuated.
    description.typeListLeadingComma = tables.typeListLeadingComma;
    for (const InsnType &type : tables.types)
        description.types.push_back(instructionType(type));
    for (const auto &insn : tables.insns)
        description.instructions.push_back(instruction(*insn));
    std::ostringstream out;
    text::write(out, description);
    return out.str();
}

} // namespace zorp
