// The tables read from an assembler description: resource tables, instruction types with their
// operand types and addressing modes, and the instruction table.
#ifndef ASSEMBLER_DESCTABLES_H
#define ASSEMBLER_DESCTABLES_H

#include <cstdint>
#include <memory>
#include <string>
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
int bucketOf(const std::string &name);

struct Resource {
    std::string name;
    std::string code;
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
    // Not used by the passes; kept so that the description can be written back as read.
    std::string attribute;
    uint32_t position = 0; // among all fields of the instruction, in file order
};

struct TypeRef {
    std::string type;
    std::vector<std::string> operandTypes;
};

struct Instruction {
    std::string mnemonic;
    std::vector<TypeRef> typeRefs;
    // One list per field kind; each holds its fields newest first (reverse file order).
    std::vector<InsnField> fields[3];
    const InsnField *findOperandField(const std::string &value) const;
};

// The description entry an instruction statement matches; insn is null when none does.
struct InsnMatch {
    const Instruction *insn = nullptr;
    const InsnType *type = nullptr;
    const OperandType *operandType = nullptr;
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
    const InsnType *findType(const std::string &name) const;
    RegisterMatch registerCode(const std::string &table, const std::string &reg,
                               const std::string **code) const;
    // Instructions of a mnemonic, newest first.
    const std::vector<const Instruction *> &byMnemonic(const std::string &mnemonic) const;

    void addTable(ResourceTable table);
    void addType(InsnType type);
    void addInsn(std::unique_ptr<Instruction> insn);

private:
    std::unordered_map<std::string, std::size_t> tableIndex_;
    std::unordered_map<std::string, std::size_t> typeIndex_;
    std::unordered_map<std::string, std::vector<const Instruction *>> mnemonicIndex_;
};

// Names of modes and components as the description spells them; -1 when unknown.
int modeFromName(const std::string &name);
int componentFromName(const std::string &name);
// The spelling of a mode or component code read by the two functions above.
const char *modeName(int code);
const char *componentName(int kind);

} // namespace zorp

#endif
