// The tables read from an assembler description: resource tables, instruction types with their
// operand types and addressing modes, and the instruction table.
#ifndef ASSEMBLER_DESCTABLES_H
#define ASSEMBLER_DESCTABLES_H

#include "assembler/core/RegisterIndex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorp {

enum ModeCode {
    kIndirect = 0,
    kRDirect,
    kRIndirect,
    kRIwPreDec,
    kRIwPreInc,
    kRIwPostDec,
    kRIwPostInc,
    kRIwDisp,
    kRIwDispUp,
    kRIwIndex,
    kRIwIndexUp,
    kRIwScaledIndex,
    kRIwDispScaledIndex,
    kPCrelative,
    kAbsolute,
    kImmediateData,
    kModeCount
};

enum ComponentKind { kResource = 0, kDisplacement, kImmediate, kScale, kSymbol };

enum FieldKind { kOpCode = 0, kOperandField, kReserved };

constexpr int kBucketCount = 101;

// Bucket of a name in the 101-bucket tables: hash = hash * 31 + byte over signed bytes.
int bucketOf(std::string_view name);

// The value of a text of binary digits, its last 64 digits at most ('1' is one, any other
// digit zero), which is all of it that a code of up to 64 bits can hold.
uint64_t lowDigitsValue(const std::string &digits);

struct Resource {
    std::string name;
    std::string code;
    uint64_t codeBits = 0; // lowDigitsValue(code)
};

struct ResourceTable {
    std::string name;
    std::vector<Resource> resources;
    std::unordered_map<std::string, std::size_t> byName; // first resource of a name
};

struct Component {
    ComponentKind kind;
    std::string field;
    std::string table;
    int tableNumber = -1; // its index in the description's tables; -1 when `table` is empty
};

struct AddressingMode {
    int code;
    std::vector<Component> components;
};

struct OperandType {
    std::string name;
    std::vector<AddressingMode> modes;
};

struct InsnType {
    std::string name;
    uint32_t high = 0;
    uint32_t low = 0;
    std::vector<OperandType> operandTypes;
    const OperandType *findOperandType(const std::string &name) const;
};

struct InsnField {
    FieldKind kind;
    std::string value;
    uint32_t high = 0;
    uint32_t low = 0;
    uint64_t valueBits = 0; // lowDigitsValue(value), for OP-code and Reserved fields
    // Not used by the passes; kept so that the description can be written back as read.
    std::string attribute;
    uint32_t position = 0; // among all fields of the instruction, in file order
};

struct TypeRef {
    std::string type;
    std::vector<std::string> operandTypes;
};

struct Instruction;

// The description entry an instruction statement matches.
struct InsnMatch {
    const Instruction *insn = nullptr;
    const InsnType *type = nullptr;
    const OperandType *operandType = nullptr;
};

// One form an instruction may take: a type of its type references with one of the operand
// types named there, and the instruction's Operand field that each component of each of the
// operand type's modes names (null when it has none of that name).
struct InsnForm : InsnMatch {
    std::vector<std::vector<const InsnField *>> componentFields; // [mode][component]
};

struct Instruction {
    std::string mnemonic;
    std::vector<TypeRef> typeRefs;
    // One list per field kind; each holds its fields newest first (reverse file order).
    std::vector<InsnField> fields[3];
    // Every type reference's operand types in order, where the description has the type (the
    // first of its name) and the operand type in it (the first of its name): the order in
    // which a statement is matched. Found when the instruction is added to the tables.
    std::vector<InsnForm> forms;
    const InsnField *findOperandField(const std::string &value) const;
};

// Result of looking a register up in a resource table.
enum class RegisterMatch { kNoMatch, kAnyRegister, kFound };

class DescTables {
public:
    std::string fileName; // for messages of the passes
    int lastLine = 1;     // the reader's line at the end of the file
    // Kept only to write the description back as read: the "//" comment lines before the
    // first token (a generated file's notice), and whether the instruction-type list began
    // with a comma.
    std::vector<std::string> headComments;
    bool typeListLeadingComma = false;
    std::vector<ResourceTable> tables;
    std::vector<InsnType> types;
    // Instructions in file order; the buckets hold their indexes newest first.
    std::vector<std::unique_ptr<Instruction>> insns;
    std::vector<const Instruction *> buckets[kBucketCount];

    const ResourceTable *findTable(const std::string &name) const;
    // The index of a table in `tables`, or -1.
    int tableNumber(const std::string &name) const;
    const InsnType *findType(const std::string &name) const;
    RegisterNumber registerNumber(std::string_view name) const;
    // The code of register `reg` in the table of `component`: any register matches a component
    // without a table; a register that the table lacks does not match.
    RegisterMatch registerCode(const Component &component, RegisterNumber reg,
                               const Resource **code) const;
    // Instructions of a mnemonic, newest first.
    const std::vector<const Instruction *> &byMnemonic(std::string_view mnemonic) const;

    // Tables come first, then types, then instructions (the order of the description's
    // sections): an instruction's forms are found when it is added.
    void addTable(ResourceTable table);
    void addType(InsnType type);
    void addInsn(std::unique_ptr<Instruction> insn);

private:
    std::unordered_map<std::string, std::size_t> tableIndex_;
    std::unordered_map<std::string, std::size_t> typeIndex_;
    // Keys view the instructions' own mnemonics.
    std::unordered_map<std::string_view, std::vector<const Instruction *>> mnemonicIndex_;
    RegisterIndex registers_;
};

// Names of modes and components as the description spells them; -1 when unknown.
int modeFromName(const std::string &name);
int componentFromName(const std::string &name);
// The spelling of a mode or component code read by the two functions above.
const char *modeName(int code);
const char *componentName(int kind);

} // namespace zorp

#endif
