/*
 * Translates the storages, instruction types and instructions of the model into an assembler
 * description and writes it as text. The AsmDescWriter constructor drives the visitor over all
 * three lists and formats the result into a buffer, which reaches the output stream only on flush.
 * Storages go first, because the components of the types are checked against the register classes
 * written by then. Input that the assembler could not read ends the run with a ToolError. Operands
 * that cannot be joined are only noted on the way and raise their error after every instruction
 * has been visited.
 */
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

// Indexed by a field's addressing mode, so the order must agree with the numbers in Mode and the
// length with kModeCount.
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
// Indexed by a field's element; componentName checks the range before it looks here.
const char *const kComponentNames[] = {"",          "Resource", "Displacement",
                                       "Immediate", "Scale",    "Symbol"};

// Only the values that the code tests have names. The modes 8 to 13 must stay adjacent, because
// modeBlock sends that whole range to groupedMode.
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
    // Bytes from 0x80 up are refused explicitly, since isalpha may accept them in some locales.
    // "r-1" is readable; "1r" and the keyword "type" are not.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])) || (text[0] & 0x80) != 0)
        return false;
    for (unsigned char c : text)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_' || c == '-'))
            return false;
    return kKeywords.count(text) == 0;
}

// Only decimal digits count, so an empty text, a sign or a blank makes it no number.
bool isReadableNumber(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Returns the caller's own string, so a check can stand inside the expression that uses the name.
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
    if (!hasOrderedBitRange(*field))
        refuse(bitRangeText(*field) + ".");
}

// The range check protects the table lookup. An element of kElementNone is in range but has no
// name to write, so it is refused separately.
const char *componentName(int element) {
    if (element < 0 || element > 5)
        throw orvane::ToolError("Fatal error at DumpVisitor::VisitBitField : unknown element\n",
                                255);
    if (element == kElementNone)
        refuse("an operand field without an element cannot be read by the assembler.");
    return kComponentNames[element];
}

// An element whose operand part is a value; such a value may be split over several fields.
bool isValueElement(int element) {
    return element == kElementDisplacement || element == kElementImmediate ||
           element == kElementScale || element == kElementSymbol;
}

// The fields of `type` that a format item names, in the order the type declares them; with
// `like` set, only those of its addressing mode and element.
std::vector<const BitField *> fieldsOfOperand(const InstructionType *type,
                                              const std::string &argument, const BitField *like) {
    std::vector<const BitField *> fields;
    for (const BitField *field : type->getBitFields())
        if (field->getModeArgument() == argument &&
            (!like || (field->getAddressingMode() == like->getAddressingMode() &&
                       field->getElement() == like->getElement())))
            fields.push_back(field);
    return fields;
}

// The first field of `type` in the addressing mode `mode` that belongs to an operand other
// than `item`; null when there is none.
const BitField *otherOperandOfMode(const InstructionType *type, int mode, const std::string &item) {
    for (const BitField *field : type->getBitFields())
        if (field->getAddressingMode() == mode && field->getModeArgument() != item)
            return field;
    return nullptr;
}

// The instruction that defines the operand type, as a message quotes it.
std::string instructionName(const InstructionType *type, const std::string &operandType) {
    // The lookup with at() throws for an unknown operand type, so callers must pass a name that
    // the type itself lists.
    return orvane::printableExcerpt(type->getOperandTypes().at(operandType)->getName());
}

// `tables` are the register classes written as resource tables; the assembler looks a
// component's table up among them.
orvane::asmdesc::Component component(const BitField *field,
                                     const std::unordered_set<std::string> &tables) {
    // An empty table name is allowed and skips the lookup. A named table must already have been
    // written, which is why the storages are visited before the types.
    const std::string &table = field->getElementArgument();
    if (!table.empty() && tables.count(table) == 0)
        refuse("register class \"" + orvane::printableExcerpt(table) + "\" of field \"" +
               orvane::printableExcerpt(field->getName()) + "\" has no register.");
    const char *kind = componentName(field->getElement());
    return {kind, requireNameOrEmpty(field->getName(), "field name"),
            requireNameOrEmpty(table, "table name")};
}

} // namespace

// A storage without a register class is left out. The others must arrive grouped by class: each
// change of class opens a new table, and later registers go into the last one.
void AsmDescVisitor::VisitStorage(Storage *storage) {
    const std::string &cls = storage->getRegisterClass();
    if (cls.empty())
        return;
    if (cls != registerClass) {
        requireName(cls, "register class");
        // One table per class: a class met again after another would be a second table of
        // the same name.
        if (closedClasses.count(cls) != 0)
            refuse("the entries of register class \"" + orvane::printableExcerpt(cls) +
                   "\" are not consecutive.");
        if (!registerClass.empty())
            closedClasses.insert(registerClass);
        registerClass = cls;
        writtenClasses.insert(cls);
        // Names are compared within one class only, so two classes may hold registers of the same
        // name.
        registersOfClass.clear();
        description.tables.push_back({cls, {}});
    }
    // The assembler reads a table's register names as its keys.
    if (!registersOfClass.insert(storage->getName()).second)
        refuse("register \"" + orvane::printableExcerpt(storage->getName()) +
               "\" of register class \"" + orvane::printableExcerpt(cls) + "\" is defined twice.");
    const std::string &name = requireName(storage->getName(), "register name");
    if (!isReadableNumber(storage->getBinary()))
        refuse("register code \"" + orvane::printableExcerpt(storage->getBinary()) + "\" of \"" +
               orvane::printableExcerpt(storage->getName()) + "\" is no binary number.");
    description.tables.back().registers.push_back({name, storage->getBinary()});
}

// The type's bit range runs from the high bit of its first field to the low bit of its last, so
// the fields must be in descending order and there must be at least one. Fields 31:26 to 5:0 give
// 31:0.
void AsmDescVisitor::VisitInstructionType(InstructionType *type) {
    const std::vector<BitField *> &fields = type->getBitFields();
    orvane::asmdesc::InstructionType written;
    written.name = requireName(type->getName(), "instruction type name");
    const int high = fields.front()->getHighBit();
    const int low = fields.back()->getLowBit();
    // Checked before the casts below, which would turn a negative bit number into a huge one.
    if (low < 0 || high < low)
        refuse("instruction type \"" + orvane::printableExcerpt(type->getName()) +
               "\" has the bit range " + std::to_string(high) + ":" + std::to_string(low) + ".");
    written.high = static_cast<std::uint32_t>(high);
    written.low = static_cast<std::uint32_t>(low);
    for (const std::string &name : type->getOperandTypeNames()) {
        orvane::asmdesc::OperandType &operandType = written.operandTypes.emplace_back();
        operandType.name = requireName(name, "operand type name");
        for (const std::string &item : type->findOperandType(name)) {
            // An item that contains a quote is skipped, and no field is looked up for it.
            if (item.find('"') != std::string::npos)
                continue;
            // Finds only the first field of the operand; modeBlock gathers any others by the same
            // name.
            auto field = std::find_if(fields.begin(), fields.end(), [&](const BitField *f) {
                return f->getModeArgument() == item;
            });
            if (field == fields.end())
                throw orvane::ToolError("Fatal Error : Illegal operand name.\n" +
                                            orvane::printableExcerpt(item) + "\n",
                                        255);
            operandType.modes.push_back(modeBlock(type, *field, name));
        }
    }
    description.types.push_back(std::move(written));
}

// An operand may lie in several fields that share its name: a value (a displacement, an
// immediate, a scale, a symbol) split over fields of one mode and element is written as one
// component per field in declaration order, and the assembler gives the first the value's
// most significant bits. Fields it could not fill from one operand refuse the model.
orvane::asmdesc::Mode AsmDescVisitor::modeBlock(InstructionType *type, const BitField *field,
                                                const std::string &operandType) {
    const int mode = field->getAddressingMode();
    // Mode 0 and values outside kModeNames are rejected before the number is used as an index.
    if (mode <= kModeNone || mode >= kModeCount)
        unknownAddressingMode();
    if (mode >= kModeRIwDisp && mode <= kModeRIwDispScaledIndex)
        return groupedMode(type, field, operandType);
    const std::string &item = field->getModeArgument();
    // The first list has every field of the operand, the second only those that share this field's
    // mode and element. If they differ in length the operand mixes kinds of field, and if several
    // fields share a kind that is not a value, such as two resources, they cannot be slices of one
    // number either.
    const std::vector<const BitField *> all = fieldsOfOperand(type, item, nullptr);
    const std::vector<const BitField *> slices = fieldsOfOperand(type, item, field);
    if (slices.size() != all.size() || (slices.size() > 1 && !isValueElement(field->getElement())))
        noteUnjoinable(type, operandType, item, all);
    // Once a problem is noted, the result only has to be well formed, since the constructor throws
    // before anything is written. Going on lets later checks that refuse at once report first.
    if (slices.size() == 1 || !unjoinable.empty())
        return {kModeNames[mode], false, {component(field, writtenClasses)}};
    orvane::asmdesc::Mode written{kModeNames[mode], true, {}};
    for (const BitField *slice : slices)
        written.components.push_back(component(slice, writtenClasses));
    return written;
}

// The modes whose operand spans several fields: the fields of the type with the same mode
// are gathered into the components the assembler expects, in its order; the further slices
// of a split displacement or scale follow them.
orvane::asmdesc::Mode AsmDescVisitor::groupedMode(InstructionType *type, const BitField *field,
                                                  const std::string &operandType) {
    const int mode = field->getAddressingMode();
    const BitField *displacement = nullptr;
    const BitField *scale = nullptr;
    const BitField *other = nullptr;
    std::vector<const BitField *> resources;
    // If a displacement or scale is split, this loop keeps its last slice; the loop over the
    // required components later puts the first one in its place.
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
        // The displacement stands first whatever the order of the fields; the other component is
        // the last field of the mode that is no displacement.
        components = {displacement, other};
        break;
    case kModeRIwIndex:
    case kModeRIwIndexUp:
        // The first two resources in declaration order are taken. A missing one becomes null and
        // is rejected below, together with a missing scale or displacement.
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr};
        break;
    case kModeRIwScaledIndex:
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr, scale};
        break;
    // Only kModeRIwDispScaledIndex arrives here, because modeBlock passes on no other mode without
    // a case of its own.
    default:
        components = {resources.size() > 0 ? resources[0] : nullptr,
                      resources.size() > 1 ? resources[1] : nullptr, scale, displacement};
        break;
    }
    if (std::find(components.begin(), components.end(), nullptr) != components.end())
        throw orvane::ToolError("Fatal Error : Wrong Addressing Mode. \n", 255);
    // The count is fixed before slices are appended, so the loop does not visit the appended ones.
    // With base r and a displacement split into d1 and d0, the list starts as d0, r and ends as
    // d1, r, d0.
    const std::size_t required = components.size();
    for (std::size_t i = 0; i < required; ++i) {
        if (!isValueElement(components[i]->getElement()))
            continue;
        const std::vector<const BitField *> slices =
            fieldsOfOperand(type, components[i]->getModeArgument(), components[i]);
        components[i] = slices.front();
        components.insert(components.end(), slices.begin() + 1, slices.end());
    }
    const std::string &item = field->getModeArgument();
    // The fields are gathered by mode alone, so a second operand of the mode would share them.
    if (const BitField *second = otherOperandOfMode(type, mode, item)) {
        noteTwoOperandsOfMode(type, operandType, item, second->getModeArgument(), mode);
    } else {
        // Each field of the operand must have found a place among the components. A third
        // resource, or a field of the same operand in another mode, is left over and makes the
        // operand unjoinable.
        const std::vector<const BitField *> all = fieldsOfOperand(type, item, nullptr);
        for (const BitField *part : all)
            if (std::find(components.begin(), components.end(), part) == components.end())
                noteUnjoinable(type, operandType, item, all);
    }
    orvane::asmdesc::Mode written{kModeNames[mode], true, {}};
    for (const BitField *part : components)
        written.components.push_back(component(part, writtenClasses));
    return written;
}

// Only the first problem is kept, so the final message names the earliest operand that failed. The
// fields are quoted and separated by commas, as in "hi", "lo".
void AsmDescVisitor::noteUnjoinable(InstructionType *type, const std::string &operandType,
                                    const std::string &item,
                                    const std::vector<const BitField *> &fields) {
    if (!unjoinable.empty())
        return;
    std::string names;
    for (const BitField *field : fields)
        names +=
            (names.empty() ? "\"" : ", \"") + orvane::printableExcerpt(field->getName()) + "\"";
    unjoinable = "Fatal Error : AsmDescWriter : the operand \"" + orvane::printableExcerpt(item) +
                 "\" of instruction \"" + instructionName(type, operandType) +
                 "\" lies in the fields " + names +
                 ", which the assembler cannot fill from one operand.\n";
}

// Shares the message slot with noteUnjoinable, so whichever problem comes first is the one
// reported.
void AsmDescVisitor::noteTwoOperandsOfMode(InstructionType *type, const std::string &operandType,
                                           const std::string &item, const std::string &second,
                                           int mode) {
    if (!unjoinable.empty())
        return;
    unjoinable = "Fatal Error : AsmDescWriter : the operands \"" + orvane::printableExcerpt(item) +
                 "\" and \"" + orvane::printableExcerpt(second) + "\" of instruction \"" +
                 instructionName(type, operandType) + "\" both have the addressing mode " +
                 kModeNames[mode] +
                 "; an instruction type may have one operand of that mode only.\n";
}

// The new instruction is appended before its fields are visited, because VisitBitField adds each
// field to the last instruction in the description.
void AsmDescVisitor::Visitinstruction(Instruction *instruction) {
    InstructionType *type = instruction->getType();
    orvane::asmdesc::Instruction &written = description.instructions.emplace_back();
    written.mnemonic = requireName(instruction->getName(), "mnemonic");
    written.types.push_back({type->getName(), {instruction->getOperandTypeName()}});
    for (BitField *field : type->getBitFields()) {
        // Each field of the type needs a value, even a don't-care field, whose value is not used
        // afterwards.
        const std::string *value = instruction->findFieldValue(field);
        if (!value)
            throw orvane::ToolError("Fatal Error : AsmDescVisitor::Visitinstruction\n", 255);
        // VisitBitField takes only the field, so the value travels in this member and must be set
        // before each call.
        fieldValue = *value;
        VisitBitField(field);
    }
}

void AsmDescVisitor::VisitBitField(BitField *field) {
    // The range must be in order before the width is computed in unsigned arithmetic; a reversed
    // range would wrap to a huge width.
    requireBitRange(field);
    // Both ends belong to the field, so 31:26 is 6 bits wide.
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
        // Attribute 0 marks the value as a name and 1 keeps the default "binary"; other numbers
        // are refused.
        if (field->getValueAttribute() == 0)
            attribute = "name";
        else if (field->getValueAttribute() != 1)
            throw orvane::ToolError(
                "Fatal error at DumpVisitor::VisitBitField : unknown attribute\n", 255);
        // Operand values are not measured against the field's width here, unlike the fixed fields
        // above.
        if (!isReadableName(value) && !isReadableNumber(value))
            refuse("field value \"" + orvane::printableExcerpt(value) +
                   "\" cannot be read by the assembler.");
        break;
    case kFieldDontCare:
        kind = "OP-code";
        // A don't-care field is written as an opcode of zeros, one per bit, so 3 bits give "000".
        value.assign(width, '0');
        break;
    default:
        throw orvane::ToolError("Fatal error at DumpVisitor::VisitBitField : unknown field type\n",
                                255);
    }
    description.instructions.back().fields.push_back(
        {kind, attribute, value, static_cast<std::uint32_t>(field->getHighBit()),
         static_cast<std::uint32_t>(field->getLowBit())});
}

AsmDescWriter::AsmDescWriter(std::ostream &stream, const std::vector<Storage *> &storages,
                             const std::vector<InstructionType *> &types,
                             const std::vector<Instruction *> &instructions)
    : output(stream) {
    // The visitor fills this object during the calls below, so it is declared first and outlives
    // the visitor.
    orvane::asmdesc::Description description;
    AsmDescVisitor visitor(description);
    for (Storage *storage : storages)
        visitor.VisitStorage(storage);

    // A type without operand types is left out; when the first one is, the list opens with
    // the separator it would have been followed by.
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i]->getOperandTypeNames().empty())
            continue;
        // The list of written types is still empty only if all earlier types were left out, so the
        // flag is set at most at the first written type.
        if (i != 0 && description.types.empty())
            description.typeListLeadingComma = true;
        visitor.VisitInstructionType(types[i]);
    }

    // The assembler tells instructions apart by mnemonic, type and operand type.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (Instruction *instruction : instructions) {
        // emplace reports an existing key through its second value, so lookup and insertion are
        // one step. The same mnemonic may appear again with another type or operand type.
        if (!seen.emplace(instruction->getName(), instruction->getType()->getName(),
                          instruction->getOperandTypeName())
                 .second)
            refuse("instruction \"" + orvane::printableExcerpt(instruction->getName()) +
                   "\" of operand type \"" +
                   orvane::printableExcerpt(instruction->getOperandTypeName()) +
                   "\" is defined twice.");
        visitor.Visitinstruction(instruction);
    }
    // Raised only now, so a refusal found in any type or instruction takes precedence over an
    // unjoinable operand.
    if (!visitor.unjoinableOperand().empty())
        throw orvane::ToolError(visitor.unjoinableOperand(), 255);
    // The text goes into the buffer and not to the output stream, so a run that fails in this
    // constructor leaves the output untouched.
    orvane::asmdesc::write(body, description);
}

// The buffer is not emptied, so a second call would write the whole description again.
void AsmDescWriter::flush() { output << body.str(); }

} // namespace ordo
