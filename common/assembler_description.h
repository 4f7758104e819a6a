// The text of an assembler description (".des"): the tables the assembler reads, written in
// the one layout that the architecture-file converter writes and the assembler writes back.
#ifndef ORVANE_COMMON_ASSEMBLER_DESCRIPTION_H
#define ORVANE_COMMON_ASSEMBLER_DESCRIPTION_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace orvane::asmdesc {

struct Register {
    std::string name;
    std::string code;
};

struct ResourceTable {
    std::string name;
    std::vector<Register> registers;
};

// One operand component: its kind ("Resource", "Displacement", ...), field and table.
struct Component {
    std::string kind;
    std::string field;
    std::string table;
};

// An addressing mode; a grouped mode writes its components one a line.
struct Mode {
    std::string name;
    bool grouped = false;
    std::vector<Component> components;
};

struct OperandType {
    std::string name;
    std::vector<Mode> modes;
};

struct InstructionType {
    std::string name;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    std::vector<OperandType> operandTypes;
};

struct TypeRef {
    std::string type;
    std::vector<std::string> operandTypes;
};

// A field of an instruction: its kind ("OP-code", "Operand", "Reserved"), the attribute
// of its value, the value and its bits.
struct Field {
    std::string kind;
    std::string attribute;
    std::string value;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
};

struct Instruction {
    std::string mnemonic;
    std::vector<TypeRef> types;
    std::vector<Field> fields;
};

struct Description {
    std::vector<std::string> headComments; // whole lines written before the tables
    std::vector<ResourceTable> tables;
    bool typeListLeadingComma = false; // the type list opens with a lone ","
    std::vector<InstructionType> types;
    std::vector<Instruction> instructions;
};

// Writes the description, ending with the empty line after the instruction table.
void write(std::ostream &out, const Description &description);

} // namespace orvane::asmdesc

#endif
