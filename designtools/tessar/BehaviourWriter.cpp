// The exception and instruction sections of the description: interrupt declarations, their
// handlers, and each instruction's opcodes, operand variables and stage behaviour.
#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/tessar/DescriptionWriter.h"
#include "designtools/tessar/EncodingCheck.h"

#include <unordered_map>
#include <vector>

namespace dt {
namespace {

// The caller passes only the four types handled in the switch, so a block is open before the body
// is written. The name must be present, because it is dereferenced at once.
void writeDeclaration(std::ostream &out, const rw_exception &exception) {
    const std::string name = *exception.name;
    switch (exception.type) {
    case kReset:
        out << "  reset_interrupt " << name << " {\n";
        break;
    case kNMI:
        out << "  nonmaskable_interrupt " << name << " {\n";
        break;
    case kExternal:
        out << "  external_interrupt " << name << " {\n";
        break;
    case kInternal:
        out << "  internal_interrupt " << name << " {\n";
        break;
    }
    // Internal exceptions state a kind of cause, the other three types a port and its active
    // level. A missing condition counts as kCondOther and so ends in the error below.
    if (exception.type == kInternal) {
        const int kind = exception.condition ? exception.condition->kind : kCondOther;
        if (kind != kCondDecodeError && kind != kCondInstrSpecific)
            throw orvane::ToolError(
                orvane::format("Unexpected cause condition type in internal exception "
                               "\"%s\"\n",
                               name.c_str()),
                1);
        out << "    cause_condition_type "
            << (kind == kCondDecodeError ? "decode_error" : "instr_specific") << ";\n";
    } else {
        if (!exception.condition || exception.condition->kind != kCondPort)
            throw orvane::ToolError(
                orvane::format("error: Exception \"%s\" has no port condition.\n", name.c_str()),
                1);
        out << "    cause_condition {\n";
        out << "      port " << textOr(exception.condition->port) << ";\n";
        out << "      active_value '" << textOr(exception.condition->active_value) << "';\n";
        out << "    };\n";
    }
    // A mask on a reset or non-maskable exception is left out of the output without a message.
    if ((exception.type == kInternal || exception.type == kExternal) && exception.mask) {
        out << "    mask_condition {\n";
        out << "      mask_register " << textOr(exception.mask->register_name) << ";\n";
        out << "      mask_bitpos " << exception.mask->position << ";\n";
        out << "      active_value '" << textOr(exception.mask->register_value) << "';\n";
        out << "    };\n";
    }
    out << "  };\n";
}

// The position of the first character that is no blank and stands in no comment; npos when
// the text ends inside a comment.
std::size_t skipBlanksAndComments(const std::string &text, std::size_t pos) {
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r') {
            ++pos;
        } else if (text.compare(pos, 2, "//") == 0) {
            // The position stays on the newline, which the next round skips as a blank.
            pos = text.find('\n', pos);
            if (pos == std::string::npos)
                return pos;
        } else if (text.compare(pos, 2, "/*") == 0) {
            pos = text.find("*/", pos + 2);
            if (pos == std::string::npos)
                return pos;
            pos += 2;
        } else {
            break;
        }
    }
    return pos;
}

// The decode prologue goes after the step's leading wire declarations, so that the
// declarations stay at the head of the block.
std::size_t endOfLeadingDeclarations(const std::string &text) {
    // Moves forward by whole declarations only and returns the index just after the last
    // semicolon, or 0 if there is none. For "wire a; wire b; x = a;" it goes from 0 to 7 to 15 and
    // stops there, as the next word is x. The test for npos must come before compare, which throws
    // on a position beyond the text.
    std::size_t end = 0;
    for (;;) {
        const std::size_t pos = skipBlanksAndComments(text, end);
        if (pos == std::string::npos || text.compare(pos, 4, "wire") != 0)
            return end;
        const std::size_t semicolon = text.find(';', pos);
        if (semicolon == std::string::npos)
            return end;
        end = semicolon + 1;
    }
}

// Joins the operand decoding to the step's own text. A step that does not open with a declaration
// simply gets the prologue in front.
std::string placePrologue(const std::string &step, const std::string &prologue) {
    if (!begins_with_wire(step))
        return prologue + step;
    const std::size_t end = endOfLeadingDeclarations(step);
    // The blank line counts only if nothing but spaces and tabs lies between it and the last
    // declaration. In "wire a;\n\nx = a;" both end and blank are 7, so the two newlines are cut
    // out and the prologue stands between the declaration and the assignment.
    const std::size_t blank = step.find("\n\n", end);
    if (blank != std::string::npos && step.find_first_not_of(" \t", end) == blank) {
        // The blank line after the declarations gives way to the prologue, which begins
        // with one of its own.
        return step.substr(0, blank) + prologue + step.substr(blank + 2);
    }
    return step.substr(0, end) + prologue + step.substr(end);
}

// The opcode lines of an instruction: its values for the opcode fields its format names.
void writeOpcodes(std::ostream &out, const rw_instruction &instruction,
                  const rw_instr_type &format) {
    // The pairs cover named fields only, which is why the name can be dereferenced. A field called
    // opecode is written as op, so its value 0101 gives the line opecode  op = "0101";.
    for (const std::size_t i : named_opcode_pairs(format, instruction)) {
        const std::string &name = *format.opcode[i].name;
        out << "    opecode  " << (name == "opecode" ? "op" : name) << " = \""
            << textOr(instruction.opcode[i].binary) << "\";\n";
    }
}

// Writes one instruction from three records: the entry gives the text and the stage steps, the
// instruction gives the opcode values, and the format gives the operand fields. The operand wires
// are declared outside the stage blocks, and the decode stage then fills them from the instruction
// register.
void writeInstruction(std::ostream &out, const rw_mot &entry, const rw_instruction &instruction,
                      const rw_instr_type &format, const DescriptionContext &ctx,
                      const std::string &instrRegister) {
    const std::string name = textOr(entry.name);
    check_initial_letter(name, "instruction");
    out << "  instruction " << name << " : " << textOr(instruction.type_name) << "\n  {\n";
    writeOpcodes(out, instruction, format);
    out << "\n    " << reindent(textOr(entry.text), "    ");
    // The wires are numbered from zero whatever the field's place in the instruction: an operand
    // at bits 20 to 16 becomes wire [4:0], and one at a single bit a plain wire.
    for (const rw_instruction_field &operand : format.operand) {
        if (operand.msb == operand.lsb)
            out << " wire " << textOr(operand.name) << ";";
        else
            out << " wire [" << operand.msb - operand.lsb << ":0] " << textOr(operand.name) << ";";
    }
    out << "\n\n";
    const int topBit = ctx.design.instruction_type->width.msb;
    for (std::size_t i = 0; i < entry.steps.size(); ++i) {
        const rw_clock_step &step = entry.steps[i];
        out << "    stage " << step.clock << " :\n    {\n";
        std::string text = textOr(step.description);
        // Only the decode stage's step is extended; the others are written as the design gives
        // them.
        if (step.clock == ctx.decodeStage) {
            if (instrRegister.empty())
                throw orvane::ToolError(
                    orvane::format("error: Instruction %s reads its operands in the "
                                   "decode stage, but the design has no instruction "
                                   "register.\n",
                                   name.c_str()),
                    1);
            // This declaration goes straight to the output, ahead of the step's text, so tmp_ir is
            // declared before the prologue assigns it. With a top bit of 31 it reads wire [31:0]
            // tmp_ir.
            out << "      wire [" << topBit << ":0] tmp_ir; ";
            std::string prologue = "\n\ntmp_ir = " + instrRegister + ".read(); ";
            // Here the field's real bit positions count: an operand at bits 20 to 16 is read as
            // tmp_ir[20:16], one at bit 7 as tmp_ir[7].
            for (const rw_instruction_field &operand : format.operand) {
                prologue += textOr(operand.name);
                prologue += " = tmp_ir[" + std::to_string(operand.msb);
                if (operand.lsb != operand.msb)
                    prologue += ":" + std::to_string(operand.lsb);
                prologue += "]; ";
            }
            text = placePrologue(text, prologue);
        }
        // The prologue is already part of the text here, so its line breaks receive the same
        // indentation as the step's own.
        out << "      " << reindent(rw_drop_escaped_quotes(text), "      ") << "\n";
        out << "    };\n";
        if (i + 1 < entry.steps.size())
            out << "\n";
    }
    out << "  };\n";
}

} // namespace

// Tabs are treated as line breaks too: "a\tb" becomes two lines, the second one indented. The
// first line gets no indentation, so callers write that themselves.
std::string reindent(const std::string &text, const std::string &indent) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\t')
            result += "\n" + indent;
        else
            result += c;
    }
    return result;
}

// Applies the same test as endOfLeadingDeclarations, and the two must agree, since placePrologue
// uses this one to decide whether to look for declarations.
bool begins_with_wire(const std::string &text) {
    const std::size_t pos = skipBlanksAndComments(text, 0);
    return pos != std::string::npos && text.compare(pos, 4, "wire") == 0;
}

// Goes over the exceptions twice: the declarations come out grouped by type in a fixed order, the
// handlers in the order of the design. A design without exceptions gets just the empty line
// between the two.
void write_exception_section(std::ostream &out, DescriptionContext &ctx) {
    static const std::vector<rw_exception> kNone;
    const std::vector<rw_exception> &exceptions =
        ctx.design.exceptions ? *ctx.design.exceptions : kNone;
    for (int type : {kReset, kNMI, kExternal, kInternal}) {
        for (const rw_exception &exception : exceptions) {
            if (exception.type != type)
                continue;
            check_initial_letter(textOr(exception.name), "exception");
            writeDeclaration(out, exception);
        }
    }
    out << "\n";
    for (const rw_exception &exception : exceptions) {
        // The first pass reaches only the four declared types, so the name is tested again for the
        // whole list.
        if (!exception.name)
            throw orvane::ToolError("error: An exception has no name.\n", 1);
        out << "  catch_interrupt " << *exception.name << " {\n";
        if (exception.variable)
            out << "    " << *exception.variable << "\n\n";
        // Only the first handler entry is written, and only if it has a description.
        if (!exception.handler.empty() && exception.handler.front().description)
            out << "    "
                << reindent(rw_drop_escaped_quotes(*exception.handler.front().description), "    ")
                << "\n";
        out << "  };\n";
    }
}

// Needs the design's resources and instruction type, which are dereferenced untested. Besides
// writing, it fills ctx.instructions, which checkInstructions later reads.
void write_instruction_section(std::ostream &out, DescriptionContext &ctx) {
    std::string instrRegister;
    // If several resources are marked as instruction register, the last named one is used.
    for (const rw_resource &resource : *ctx.design.resources)
        if (resource.use == "Inst. Register" && resource.name)
            instrRegister = *resource.name;
    // A notice is enough here, because the register is needed only for a decode stage step;
    // writeInstruction throws when it meets one.
    if (instrRegister.empty())
        ctx.err << "Instruction Register is not found.\n";

    // The last instruction and the last format of each name count.
    std::unordered_map<std::string, const rw_instruction *> instructions;
    if (ctx.design.instructions)
        for (const rw_instruction &instruction : ctx.design.instructions->list)
            instructions[textOr(instruction.name)] = &instruction;
    std::unordered_map<std::string, const rw_instr_type *> formats;
    for (const rw_instr_type &format : ctx.design.instruction_type->types)
        formats[textOr(format.name)] = &format;

    if (!ctx.design.mot)
        return;
    for (const rw_mot &entry : *ctx.design.mot) {
        // The behaviour's name leads to the encoding, and the encoding's type name to the format;
        // a gap in either link is an error.
        const auto instruction = instructions.find(textOr(entry.name));
        if (instruction == instructions.end())
            throw orvane::ToolError(
                orvane::format("error: Instruction %s has a behaviour but no encoding.\n",
                               textOr(entry.name)),
                1);
        const auto format = formats.find(textOr(instruction->second->type_name));
        if (format == formats.end())
            throw orvane::ToolError(
                orvane::format("error: Instruction %s names the unknown instruction "
                               "type %s.\n",
                               textOr(entry.name), textOr(instruction->second->type_name)),
                1);
        writeInstruction(out, entry, *instruction->second, *format->second, ctx, instrRegister);
        // The record holds pointers into the design, so the design must outlive the context and
        // its lists must not change meanwhile.
        ctx.instructions.push_back({&entry, instruction->second, format->second});
    }
}

} // namespace dt
