/*
 * Gives each instruction an operand type and collects the disagreements between instruction
 * formats and their instruction types. Instructions go first, because naming them adds to their
 * types the operand types that the later pass over the types examines. Findings gather in one
 * multimap and are thrown together at the end, so one run shows them all.
 */
#include "converter/CheckVisitor.h"

#include "common/tool_error.h"
#include "converter/model/InstructionModel.h"

namespace ordo {
namespace {

// These values are the multimap keys, so their order sets the report's order: mismatches come
// before missing elements.
constexpr int kFormatMismatch = 0;
constexpr int kMissingElement = 1;

bool isQuoted(const std::string &item) { return item.find('"') != std::string::npos; }

// Operand types match on the count of format items and every item from the second on.
std::string formatKey(const std::vector<std::string> &items) {
    // Each item carries its length, so a colon inside an item cannot make two different formats
    // share a key. The items add, r, s give "3:1:r:1:s"; the first item counts towards the 3 but
    // its text is left out.
    std::string key = std::to_string(items.size());
    for (std::size_t i = 1; i < items.size(); ++i)
        key += ":" + std::to_string(items[i].size()) + ":" + items[i];
    return key;
}

} // namespace

void CheckVisitor::Visitinstruction(Instruction *instruction) {
    nameOperandType(instruction);
    checkInstructionFormat(instruction);
}

void CheckVisitor::nameOperandType(Instruction *instruction) {
    InstructionType *type = instruction->getType();
    auto &known = operandTypeByFormat[type];
    const std::string key = formatKey(instruction->getFormatItems());
    auto found = known.find(key);
    if (metTypes.count(type) != 0 && found != known.end()) {
        instruction->setOperandTypeName(found->second);
    } else {
        // The number is the count of operand types before this one is added, so a type named T
        // with none yet gets T0, then T1.
        const std::string name =
            type->getName() + std::to_string(type->getOperandTypeNames().size());
        type->addOperandType(name, instruction);
        known.emplace(key, name);
        instruction->setOperandTypeName(name);
    }
    metTypes.insert(type);
}

void CheckVisitor::checkInstructionFormat(Instruction *instruction) {
    std::unordered_set<std::string> names;
    for (const std::string &item : instruction->getFormatItems())
        if (!isQuoted(item))
            names.insert(item);
    for (const BitField *field : instruction->getType()->getBitFields()) {
        // Only operand fields must appear in the format by their mode argument; other kinds of
        // field may be absent.
        if (field->getKind() != kFieldOperand || names.count(field->getModeArgument()) != 0)
            continue;
        const std::string shown =
            field->getModeArgument() == "const__" ? "const" : field->getModeArgument();
        findings.emplace(kMissingElement, "The format of the instruction \"" +
                                              orvane::printableExcerpt(instruction->getName()) +
                                              "\" does not have all of elements. \"" +
                                              orvane::printableExcerpt(shown) + "\" is missed.");
    }
}

void CheckVisitor::VisitInstructionType(InstructionType *type) {
    std::unordered_set<std::string> modeArguments;
    // Fields of every kind count here, unlike in the check for missing elements.
    for (const BitField *field : type->getBitFields())
        modeArguments.insert(field->getModeArgument());
    for (const std::string &name : type->getOperandTypeNames()) {
        const std::vector<std::string> &items = type->findOperandType(name);
        for (const std::string &item : items) {
            if (isQuoted(item) || modeArguments.count(item) != 0)
                continue;
            findings.emplace(kFormatMismatch,
                             "\"" + orvane::printableExcerpt(items.front()) +
                                 "\" has wrong operand.: " + orvane::printableExcerpt(item));
            // One finding per operand type is enough, so its later items are not looked at.
            break;
        }
    }
}

void CheckVisitor::reportFormatMismatches() const {
    if (findings.empty())
        return;
    std::string report;
    // Findings of equal kind come out in the order they were added.
    for (const auto &[kind, text] : findings) {
        if (kind == kFormatMismatch)
            report += "The instruction format is different from the instruction type.\n";
        report += text + "\n";
    }
    throw orvane::ToolError(report, 255);
}

void checkArchitecture(const std::vector<InstructionType *> &types,
                       const std::vector<Instruction *> &instructions) {
    CheckVisitor checker;
    for (Instruction *instruction : instructions)
        checker.Visitinstruction(instruction);
    for (InstructionType *type : types)
        checker.VisitInstructionType(type);
    checker.reportFormatMismatches();
}

} // namespace ordo
