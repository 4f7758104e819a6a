#include "converter/AsmDescWriter.h"

#include "common/tool_error.h"
#include "converter/model/InstructionModel.h"
#include "converter/model/StorageModel.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>
#include <tuple>

namespace ordo {
namespace {

constexpr char Q = '"';

const char *const kModeNames[] = {"none",
                                  "RDirect",
                                  "Indirect",
                                  "RIndirect",
                                  "RIwPreDec",
                                  "RIwPreInc",
                                  "RIwPostDec",
                                  "RIwPostInc",
                                  "RIwDisp",
                                  "RIwDisp_Up",
                                  "RIwIndex",
                                  "RIwIndex_Up",
                                  "RIwScaledIndex",
                                  "RIwDispScaledIndex",
                                  "PCrelative_address",
                                  "Absolute_address",
                                  "Immediate_data"};
const char *const kComponentNames[] = {"",          "Resource", "Displacement",
                                       "Immediate", "Scale",    "Symbol"};

enum Mode {
    kModeNone = 0,
    kModeRIwDisp = 8,
    kModeRIwDispUp = 9,
    kModeRIwIndex = 10,
    kModeRIwIndexUp = 11,
    kModeRIwScaledIndex = 12,
    kModeRIwDispScaledIndex = 13,
    kModeCount = 17,
};

[[noreturn]] void refuse(const std::string &reason) {
    throw orvane::ToolError("Fatal Error : AsmDescWriter : " + reason + "\n", 255);
}

[[noreturn]] void unknownAddressingMode() {
    throw orvane::ToolError("Fatal error at DumpVisitor::VisitBitField : unknown addrmode\n", 255);
}

// The assembler reads a name as a letter followed by letters, digits, "_" and "-", and
// takes its keywords as keywords.
bool isReadableName(const std::string &text) {
    static const std::set<std::string_view> kKeywords = {
        "Resource_tbl", "Instruction_type", "type",    "width",
        "otype",        "Instruction",      "ifields", "Operand_type"};
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])) || (text[0] & 0x80) != 0)
        return false;
    for (unsigned char c : text)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_' || c == '-'))
            return false;
    return kKeywords.count(text) == 0;
}

bool isReadableNumber(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

const std::string &requireName(const std::string &text, const char *what) {
    if (!isReadableName(text))
        refuse(std::string(what) + " \"" + orvane::printableExcerpt(text) +
               "\" cannot be read by the assembler.");
    return text;
}

// A component's field or table name may be left empty.
const std::string &requireNameOrEmpty(const std::string &text, const char *what) {
    return text.empty() ? text : requireName(text, what);
}

void requireBitRange(const BitField *field) {
    if (field->getLowBit() < 0 || field->getHighBit() < field->getLowBit())
        refuse("field \"" + orvane::printableExcerpt(field->getName()) + "\" has the bit range " +
               std::to_string(field->getHighBit()) + ":" + std::to_string(field->getLowBit()) +
               ".");
}

const char *componentName(int element) {
    if (element < 0 || element > 5)
        throw orvane::ToolError("Fatal error at DumpVisitor::VisitBitField : unknown element\n",
                                255);
    if (element == kElementNone)
        refuse("an operand field without an element cannot be read by the assembler.");
    return kComponentNames[element];
}

// `tables` are the register classes written as resource tables; the assembler looks a
// component's table up among them.
std::string component(const BitField *field, const std::unordered_set<std::string> &tables) {
    const std::string &table = field->getElementArgument();
    if (!table.empty() && tables.count(table) == 0)
        refuse("register class \"" + orvane::printableExcerpt(table) + "\" of field \"" +
               orvane::printableExcerpt(field->getName()) + "\" has no register.");
    std::string text;
    text += Q;
    text += componentName(field->getElement());
    text += Q;
    text += "{";
    text += Q + requireNameOrEmpty(field->getName(), "field name") + Q;
    text += ",";
    text += Q + requireNameOrEmpty(table, "table name") + Q;
    text += "}";
    return text;
}

} // namespace

void AsmDescVisitor::VisitStorage(Storage *storage) {
    const std::string &cls = storage->getRegisterClass();
    if (cls.empty())
        return;
    if (cls != registerClass) {
        requireName(cls, "register class");
        // One table per class: a class met again after another would be a second table of
        // the same name.
        if (std::find(closedClasses.begin(), closedClasses.end(), cls) != closedClasses.end())
            refuse("the entries of register class \"" + orvane::printableExcerpt(cls) +
                   "\" are not consecutive.");
        if (!registerClass.empty()) {
            out << "  },\n";
            closedClasses.push_back(registerClass);
        }
        registerClass = cls;
        writtenClasses.insert(cls);
        registersOfClass.clear();
        out << "  " << Q << cls << Q << " {\n";
    } else {
        out << ",\n";
    }
    // The assembler reads a table's register names as its keys.
    if (!registersOfClass.insert(storage->getName()).second)
        refuse("register \"" + orvane::printableExcerpt(storage->getName()) +
               "\" of register class \"" + orvane::printableExcerpt(cls) + "\" is defined twice.");
    out << "    {" << Q << requireName(storage->getName(), "register name") << Q << "," << Q;
    if (!isReadableNumber(storage->getBinary()))
        refuse("register code \"" + orvane::printableExcerpt(storage->getBinary()) + "\" of \"" +
               orvane::printableExcerpt(storage->getName()) + "\" is no binary number.");
    out << storage->getBinary() << Q << "}";
}

void AsmDescVisitor::VisitInstructionType(InstructionType *type) {
    const std::vector<BitField *> &fields = type->getBitFields();
    out << "    " << Q << requireName(type->getName(), "instruction type name") << Q << " {\n";
    const int high = fields.front()->getHighBit();
    const int low = fields.back()->getLowBit();
    if (low < 0 || high < low)
        refuse("instruction type \"" + orvane::printableExcerpt(type->getName()) +
               "\" has the bit range " + std::to_string(high) + ":" + std::to_string(low) + ".");
    out << "      width{" << Q << high << Q << "," << Q << low << Q << "},\n";
    out << "      otype {\n";
    bool firstType = true;
    for (const std::string &name : type->getOperandTypeNames()) {
        if (!firstType)
            out << ",\n";
        firstType = false;
        out << "        " << Q << requireName(name, "operand type name") << Q << " {\n";
        bool firstBlock = true;
        for (const std::string &item : type->findOperandType(name)) {
            if (item.find('"') != std::string::npos)
                continue;
            auto field = std::find_if(fields.begin(), fields.end(), [&](const BitField *f) {
                return f->getModeArgument() == item;
            });
            if (field == fields.end())
                throw orvane::ToolError("Fatal Error : Illegal operand name.\n" +
                                            orvane::printableExcerpt(item) + "\n",
                                        255);
            if (!firstBlock)
                out << ",\n";
            firstBlock = false;
            writeModeBlock(type, *field);
        }
        out << "\n        }";
    }
    out << "\n      }\n    }";
}

void AsmDescVisitor::writeModeBlock(InstructionType *type, const BitField *field) {
    const int mode = field->getAddressingMode();
    if (mode <= kModeNone || mode >= kModeCount)
        unknownAddressingMode();
    if (mode >= kModeRIwDisp && mode <= kModeRIwDispScaledIndex) {
        writeGroupedMode(type, field);
        return;
    }
    out << std::string(10, ' ') << Q << kModeNames[mode] << Q << " {"
        << component(field, writtenClasses) << "}";
}

// The modes whose operand spans several fields: the fields of the type with the same mode
// are gathered into the components the assembler expects, in its order.
void AsmDescVisitor::writeGroupedMode(InstructionType *type, const BitField *field) {
    const int mode = field->getAddressingMode();
    const BitField *displacement = nullptr;
    const BitField *scale = nullptr;
    const BitField *other = nullptr;
    std::vector<const BitField *> resources;
    for (const BitField *candidate : type->getBitFields()) {
        if (candidate->getAddressingMode() != mode)
            continue;
        if (candidate->getElement() == kElementDisplacement)
            displacement = candidate;
        else
            other = candidate;
        if (candidate->getElement() == kElementScale)
            scale = candidate;
        if (candidate->getElement() == kElementResource)
            resources.push_back(candidate);
    }
    std::vector<const BitField *> components;
    switch (mode) {
    case kModeRIwDisp:
    case kModeRIwDispUp:
        components = {displacement, other};
        break;
    case kModeRIwIndex:
    case kModeRIwIndexUp:
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr};
        break;
    case kModeRIwScaledIndex:
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr, scale};
        break;
    default:
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr, scale, displacement};
        break;
    }
    if (std::find(components.begin(), components.end(), nullptr) != components.end())
        throw orvane::ToolError("Fatal Error : Wrong Addressing Mode. \n", 255);
    const std::string indent(10, ' ');
    out << indent << Q << kModeNames[mode] << Q << " {\n";
    for (std::size_t i = 0; i < components.size(); ++i)
        out << indent << "  " << component(components[i], writtenClasses)
            << (i + 1 < components.size() ? ",\n" : "}");
}

void AsmDescVisitor::Visitinstruction(Instruction *instruction) {
    InstructionType *type = instruction->getType();
    out << "  " << Q << requireName(instruction->getName(), "mnemonic") << Q << " {\n";
    out << "    type{" << Q << type->getName() << Q << "{otype{" << Q
        << instruction->getOperandTypeName() << Q << "}}},\n";
    bool first = true;
    for (BitField *field : type->getBitFields()) {
        if (!first)
            out << ",\n";
        first = false;
        const std::string *value = instruction->findFieldValue(field);
        if (!value)
            throw orvane::ToolError("Fatal Error : AsmDescVisitor::Visitinstruction\n", 255);
        fieldValue = *value;
        VisitBitField(field);
    }
    out << "\n  }";
}

void AsmDescVisitor::VisitBitField(BitField *field) {
    requireBitRange(field);
    const std::size_t width =
        static_cast<std::size_t>(field->getHighBit()) - field->getLowBit() + 1;
    const char *kind = nullptr;
    const char *attribute = "binary";
    std::string value = fieldValue;
    switch (field->getKind()) {
    case kFieldOpCode:
    case kFieldReserved:
        kind = field->getKind() == kFieldOpCode ? "OP-code" : "Reserved";
        // The assembler places a fixed field as exactly one binary digit per bit.
        if (value.size() != width || value.find_first_not_of("01") != std::string::npos)
            refuse("the value \"" + orvane::printableExcerpt(value) + "\" of field \"" +
                   orvane::printableExcerpt(field->getName()) + "\" is not " +
                   std::to_string(width) + " binary digits.");
        break;
    case kFieldOperand:
        kind = "Operand";
        if (field->getValueAttribute() == 0)
            attribute = "name";
        else if (field->getValueAttribute() != 1)
            throw orvane::ToolError(
                "Fatal error at DumpVisitor::VisitBitField : unknown attribute\n", 255);
        if (!isReadableName(value) && !isReadableNumber(value))
            refuse("field value \"" + orvane::printableExcerpt(value) +
                   "\" cannot be read by the assembler.");
        break;
    case kFieldDontCare:
        kind = "OP-code";
        value.assign(width, '0');
        break;
    default:
        throw orvane::ToolError("Fatal error at DumpVisitor::VisitBitField : unknown field type\n",
                                255);
    }
    out << "    " << Q << kind << Q << " {" << Q << attribute << Q << "{" << Q << value << Q
        << "},width{" << Q << field->getHighBit() << Q << "," << Q << field->getLowBit() << Q
        << "}}";
}

AsmDescWriter::AsmDescWriter(std::ostream &stream, const std::vector<Storage *> &storages,
                             const std::vector<InstructionType *> &types,
                             const std::vector<Instruction *> &instructions)
    : output(stream) {
    AsmDescVisitor visitor(body);
    body << "Resource_tbl {\n";
    for (Storage *storage : storages)
        visitor.VisitStorage(storage);
    body << "\n";
    if (visitor.hasOpenGroup())
        body << "  }\n";
    body << "}\n\n";

    body << "Instruction_type {\n  type {\n";
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i]->getOperandTypeNames().empty())
            continue;
        if (i != 0)
            body << ",\n";
        visitor.VisitInstructionType(types[i]);
    }
    body << "\n  }\n}\n\n";

    body << "Instruction {\n";
    // The assembler tells instructions apart by mnemonic, type and operand type.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (std::size_t i = 0; i < instructions.size(); ++i) {
        Instruction *instruction = instructions[i];
        if (!seen.emplace(instruction->getName(), instruction->getType()->getName(),
                          instruction->getOperandTypeName())
                 .second)
            refuse("instruction \"" + orvane::printableExcerpt(instruction->getName()) +
                   "\" of operand type \"" +
                   orvane::printableExcerpt(instruction->getOperandTypeName()) +
                   "\" is defined twice.");
        if (i != 0)
            body << ",\n\n";
        visitor.Visitinstruction(instruction);
    }
    body << "\n}\n";
}

void AsmDescWriter::flush() { output << body.str() << "\n"; }

} // namespace ordo
