/*
 * Turns a Description into the text of an assembler description, straight onto the caller's
 * stream. write() makes a Writer for one call, whose description() sends the head comments,
 * resource tables, types and instructions in that order. The nested methods leave their last line
 * open: the caller's loop puts a separator before each element but the first, and the enclosing
 * block ends the line.
 */
#include "common/assembler_description.h"

namespace orvane::asmdesc {

namespace {

class Writer {
public:
    explicit Writer(std::ostream &out) : out_(out) {}
    void description(const Description &description);

private:
    void resourceSection(const std::vector<ResourceTable> &tables);
    void typeSection(const Description &description);
    void instructionType(const InstructionType &type);
    void mode(const Mode &mode);
    void component(const Component &component);
    void instruction(const Instruction &instruction);
    void field(const Field &field);
    // Adds the two quotes and nothing else: a quote or backslash inside text goes out unchanged.
    void quoted(const std::string &text) { out_ << '"' << text << '"'; }

    // Held by reference, so the stream must outlive the Writer.
    std::ostream &out_;
};

void Writer::description(const Description &description) {
    for (const std::string &comment : description.headComments)
        out_ << comment << "\n";
    resourceSection(description.tables);
    typeSection(description);
    out_ << "Instruction {\n";
    for (std::size_t i = 0; i < description.instructions.size(); ++i) {
        if (i != 0)
            out_ << ",\n\n";
        instruction(description.instructions[i]);
    }
    out_ << "\n}\n\n";
}

void Writer::resourceSection(const std::vector<ResourceTable> &tables) {
    out_ << "Resource_tbl {\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // Closes the previous table. No newline follows a table's last register, so this brace
        // lands on that register's line; only the last table gets its brace on a line of its own,
        // after the loop.
        if (t != 0)
            out_ << "  },\n";
        out_ << "  ";
        quoted(tables[t].name);
        out_ << " {\n";
        const std::vector<Register> &registers = tables[t].registers;
        for (std::size_t r = 0; r < registers.size(); ++r) {
            if (r != 0)
                out_ << ",\n";
            out_ << "    {";
            quoted(registers[r].name);
            out_ << ",";
            quoted(registers[r].code);
            out_ << "}";
        }
    }
    out_ << "\n";
    // Without tables no inner brace is open, so only the section's own brace is written.
    if (!tables.empty())
        out_ << "  }\n";
    out_ << "}\n\n";
}

void Writer::typeSection(const Description &description) {
    out_ << "Instruction_type {\n  type {\n";
    // The flag alone decides this: the comma is written even when there are no types.
    if (description.typeListLeadingComma)
        out_ << ",\n";
    for (std::size_t i = 0; i < description.types.size(); ++i) {
        if (i != 0)
            out_ << ",\n";
        instructionType(description.types[i]);
    }
    out_ << "\n  }\n}\n\n";
}

void Writer::instructionType(const InstructionType &type) {
    out_ << "    ";
    quoted(type.name);
    // The high bit comes first and both are quoted decimals: high 31 and low 0 give
    // width{"31","0"}.
    out_ << " {\n      width{";
    quoted(std::to_string(type.high));
    out_ << ",";
    quoted(std::to_string(type.low));
    out_ << "},\n      otype {\n";
    for (std::size_t o = 0; o < type.operandTypes.size(); ++o) {
        const OperandType &operandType = type.operandTypes[o];
        if (o != 0)
            out_ << ",\n";
        out_ << "        ";
        quoted(operandType.name);
        out_ << " {\n";
        for (std::size_t m = 0; m < operandType.modes.size(); ++m) {
            if (m != 0)
                out_ << ",\n";
            mode(operandType.modes[m]);
        }
        out_ << "\n        }";
    }
    out_ << "\n      }\n    }";
}

void Writer::mode(const Mode &mode) {
    out_ << std::string(10, ' ');
    quoted(mode.name);
    out_ << " {";
    for (std::size_t c = 0; c < mode.components.size(); ++c) {
        // A grouped mode starts a line before its first component too, while any other stays on
        // one line with bare commas. The closing brace directly follows the last component in
        // both.
        if (mode.grouped)
            out_ << (c != 0 ? ",\n" : "\n") << std::string(12, ' ');
        else if (c != 0)
            out_ << ",";
        component(mode.components[c]);
    }
    out_ << "}";
}

void Writer::component(const Component &component) {
    quoted(component.kind);
    out_ << "{";
    quoted(component.field);
    out_ << ",";
    quoted(component.table);
    out_ << "}";
}

void Writer::instruction(const Instruction &instruction) {
    out_ << "  ";
    quoted(instruction.mnemonic);
    out_ << " {\n    type{";
    // A type "T" with operand types "A" and "B" comes out as "T"{otype{"A","B"}}.
    for (std::size_t r = 0; r < instruction.types.size(); ++r) {
        const TypeRef &ref = instruction.types[r];
        if (r != 0)
            out_ << ",";
        quoted(ref.type);
        out_ << "{otype{";
        for (std::size_t n = 0; n < ref.operandTypes.size(); ++n) {
            if (n != 0)
                out_ << ",";
            quoted(ref.operandTypes[n]);
        }
        out_ << "}}";
    }
    out_ << "},\n";
    for (std::size_t f = 0; f < instruction.fields.size(); ++f) {
        if (f != 0)
            out_ << ",\n";
        field(instruction.fields[f]);
    }
    out_ << "\n  }";
}

// Kind "K", attribute "a", value "v" and bits 25 to 21 give "K" {"a"{"v"},width{"25","21"}}.
void Writer::field(const Field &field) {
    out_ << "    ";
    quoted(field.kind);
    out_ << " {";
    quoted(field.attribute);
    out_ << "{";
    quoted(field.value);
    out_ << "},width{";
    quoted(std::to_string(field.high));
    out_ << ",";
    quoted(std::to_string(field.low));
    out_ << "}}";
}

} // namespace

// Returns no status: a failed output shows only in the state of out.
void write(std::ostream &out, const Description &description) {
    Writer(out).description(description);
}

} // namespace orvane::asmdesc
