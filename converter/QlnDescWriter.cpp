/*
 * Turns the parsed model into XML text held in a string stream. The QlnDescWriter constructor
 * writes the fixed header lines, lets a QlnDescVisitor add one insn element per distinct
 * instruction, then numbers the registers. The visitor goes from function to instruction to bit
 * fields and operands, and shares its indentation and the current field value between these calls.
 * Nothing reaches the caller's stream until flush, so an exception during composition leaves that
 * stream untouched.
 */
#include "converter/QlnDescWriter.h"

#include "common/tool_error.h"
#include "common/xml_escape.h"
#include "converter/model/CompilerModel.h"
#include "converter/model/InstructionModel.h"
#include "converter/model/StorageModel.h"

#include <unordered_set>

namespace ordo {
namespace {

// The empty text is refused too, because binaryToInt would turn it into 0 without a sign of
// trouble.
bool isBinaryText(const std::string &text) {
    return !text.empty() && text.find_first_not_of("01") == std::string::npos;
}

} // namespace

// Changes only the ASCII letters A to Z, whatever the locale; other bytes are copied as they are.
std::string lowerCaseCopy(const std::string &text) {
    std::string copy = text;
    for (char &c : copy)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return copy;
}

// "101" goes through 1, 2 and 5. The arithmetic is unsigned so that a long text wraps instead of
// overflowing, and 32 ones come out as -1. The digits are not checked here: callers test them with
// isBinaryText first.
std::int32_t binaryToInt(const std::string &text) {
    std::uint32_t value = 0;
    for (char c : text)
        value = value * 2u + static_cast<std::uint32_t>(c - '0');
    return static_cast<std::int32_t>(value);
}

// Kind 0 gives "OP-code" and 3 gives "Don't care"; a number outside the table gives an empty
// string, never null.
const char *getFieldTypeName(int kind) {
    static const char *const kNames[] = {"OP-code", "Operand", "Reserved", "Don't care"};
    return kind >= 0 && kind < 4 ? kNames[kind] : "";
}

const char *getElementName(int element) {
    static const char *const kNames[] = {"",          "Resource", "Displacement",
                                         "Immediate", "Scale",    "Symbol"};
    return element >= 0 && element < 6 ? kNames[element] : "";
}

// Instructions are compared by address. insert reports true only the first time one is seen, so
// the order of the input is kept and later functions for the same instruction are dropped.
std::vector<Ckf *> describedFunctions(const std::vector<Ckf *> &ckfs) {
    std::unordered_set<const Instruction *> described;
    std::vector<Ckf *> functions;
    for (Ckf *ckf : ckfs)
        if (described.insert(ckf->getInstruction()).second)
            functions.push_back(ckf);
    return functions;
}

std::ostream &QlnDescVisitor::indented() { return out << std::string(indentation, ' '); }

// The opening tag is written without indentation. The children then stand at four spaces and the
// closing tag at two, so each increase of the shared indentation must be undone before returning.
void QlnDescVisitor::VisitCkf(Ckf *ckf) {
    Instruction *instruction = ckf->getInstruction();
    out << "<insn void_intrinsic=\"" << orvane::escapeMarkup(instruction->getVoidText()) << "\">\n";
    indentation += 2;
    indented() << "<mnemonic>" << orvane::escapeMarkup(instruction->getName()) << "</mnemonic>\n";
    Visitinstruction(instruction);
    indented() << "<input>\n";
    for (CkfOperand *operand : ckf->getInputs())
        VisitCkfOperand(operand);
    indented() << "</input>\n";
    indented() << "<output>\n";
    for (CkfOperand *operand : ckf->getOutputs())
        VisitCkfOperand(operand);
    indented() << "</output>\n";
    indented() << "<description> </description>\n";
    indentation -= 2;
    indented() << "</insn>\n";
}

void QlnDescVisitor::Visitinstruction(Instruction *instruction) {
    indented() << "<syntax>";
    for (const std::string &item : instruction->getFormatItems()) {
        // A quoted item loses its first and last character, so "," with its quotes becomes a bare
        // comma. A lone quote has size 1 and gives an empty text. Other items are operand names
        // and get a percent sign.
        if (!item.empty() && item.front() == '"')
            out << orvane::escapeMarkup(item.substr(1, item.size() >= 2 ? item.size() - 2 : 0));
        else
            out << "%" << orvane::escapeMarkup(item);
        out << " ";
    }
    out << "</syntax>\n";
    const std::vector<BitField *> &fields = instruction->getType()->getBitFields();
    int index = 0;
    // The type lists its fields from the highest bit down, and the description wants the lowest
    // first, hence the reverse walk. Index 0 is therefore the lowest field and ends up in names
    // such as op_code0.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field, ++index) {
        const std::string *value = instruction->findFieldValue(*field);
        if (!value)
            throw orvane::ToolError("Fatal Error : QlnDescVisitor::Visitinstruction\n", 255);
        // VisitBitField reads the value from this member, so it has to be set before the call.
        fieldValue = *value;
        VisitBitField(*field, index);
    }
}

void QlnDescVisitor::VisitBitField(BitField *field, int index) {
    // Both ends count: bits 31 to 26 give a length of 6. The subtraction is widened so that
    // extreme bit numbers cannot overflow an int.
    const long long length = static_cast<long long>(field->getHighBit()) - field->getLowBit() + 1;
    indented() << "<field type=\"";
    switch (field->getKind()) {
    case kFieldOperand:
        if (field->getElement() == kElementNone)
            throw orvane::ToolError("Fatal Error : QlnDescVisitor::VisitBitField(0) \n", 255);
        if (field->getElement() == kElementResource)
            out << "register\" subtype=\"GR";
        else
            out << "immediate";
        out << "\" length=\"" << length << "\">" << orvane::escapeMarkup(fieldValue);
        break;
    case kFieldOpCode:
        // An opcode that is not a binary text would be written as a wrong number.
        if (!isBinaryText(fieldValue))
            throw orvane::ToolError("Fatal Error : QlnDescVisitor::VisitBitField : not a binary "
                                    "value: " +
                                        orvane::printableExcerpt(fieldValue) + "\n",
                                    255);
        out << "opcode\" length=\"" << length << "\" value=\"" << binaryToInt(fieldValue)
            << "\">op_code" << index;
        break;
    // Reserved and remaining kinds are written with value 0, whatever value the instruction gave
    // for the field.
    case kFieldReserved:
        out << "opcode\" length=\"" << length << "\" value=\"0\">reserved" << index;
        break;
    default:
        out << "opcode\" length=\"" << length << "\" value=\"0\">dc" << index;
        break;
    }
    out << "</field>\n";
}

// An operand of type "signed" and width 16 becomes signed_immediate_16; any type other than the
// two immediates is written as a general register.
void QlnDescVisitor::VisitCkfOperand(CkfOperand *operand) {
    indentation += 2;
    indented() << "<operand type=\"";
    if (operand->getType() == "signed" || operand->getType() == "unsigned")
        out << operand->getType() << "_immediate_" << operand->getWidth();
    else
        out << "GR";
    out << "\" width=\"" << operand->getWidth() << "\">" << orvane::escapeMarkup(operand->getName())
        << "</operand>\n";
    indentation -= 2;
}

// The counter moves only when a line is written, so storages without a register class name leave
// no gaps in the numbers.
void QlnDescVisitor::writeRegisterNumber(Storage *storage, int &counter) {
    if (storage->getRegisterClassName().empty())
        return;
    out << "    <regnum name=\"" << orvane::escapeMarkup(storage->getName()) << "\">" << counter
        << "</regnum>\n";
    ++counter;
}

QlnDescWriter::QlnDescWriter(std::ostream &stream, const std::string &processorName,
                             const std::string &nickname, const std::vector<Storage *> &storages,
                             const std::vector<Ckf *> &ckfs)
    : output(stream) {
    body << "<Processor  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"./processor.xsd\">\n";
    body << "<name>" << orvane::escapeMarkup(processorName) << "</name>\n";
    body << "<nickname>" << orvane::escapeMarkup(lowerCaseCopy(nickname)) << "</nickname>\n";
    body << "<register_type length=\"32\">GR</register_type>\n";
    body << "<register_bank type=\"GR\" size=\"32\" prefix=\"r\">GR</register_bank>\n";
    body << "<insn_length>32</insn_length>\n";
    QlnDescVisitor visitor(body);
    // The filter keeps an instruction shared by several functions from appearing as several insn
    // elements.
    for (Ckf *ckf : describedFunctions(ckfs))
        visitor.VisitCkf(ckf);
    body << "<gdb>\n";
    int counter = 0;
    for (Storage *storage : storages)
        visitor.writeRegisterNumber(storage, counter);
    body << "</gdb>\n";
    body << "<behavior>" << orvane::escapeMarkup(processorName) << "-isa.cpp</behavior>\n";
    body << "</Processor>\n";
}

void QlnDescWriter::flush() { output << body.str() << "\n"; }

} // namespace ordo
