// Instruction formats and instructions.
#ifndef PLG_INSTRBEHAVIOR_H
#define PLG_INSTRBEHAVIOR_H

#include "generator/core/Map.h"
#include "generator/core/Range.h"
#include "generator/core/String.h"
#include "generator/core/VariableTable.h"

namespace Plg {

// FieldInfo::type.
constexpr int OPECODE = 0;
constexpr int OPERAND = 1;
constexpr int RESERVED = 2;
constexpr int DONTCARE = 3;

// A field of an instruction format; literal is the binary value given with "=", or empty.
struct FieldInfo {
    String name;
    Range range;
    int type = OPECODE;
    String literal;

    bool operator==(const FieldInfo &other) const {
        return name == other.name && range == other.range && type == other.type &&
               literal == other.literal;
    }
};

// The value of an opecode or reserved field: its bits in the instruction word and its digits
// (most significant first; empty while the field has no value).
struct OpcodeValue {
    Range range;
    String bits;
};

using OpcodeTable = Map<String, OpcodeValue>;

// One instruction: its opcode values, its wires and the function executions of each stage.
class InstrBehavior {
public:
    const OpcodeTable &opcodes() const { return opcodes_; }
    void setOpcodes(const OpcodeTable &opcodes) { opcodes_ = opcodes; }
    const InstrVariableTable &variables() const { return variables_; }
    InstrVariableTable &variables() { return variables_; }
    void setVariables(const InstrVariableTable &variables) { variables_ = variables; }
    const StageFuncExecTable &funcExecs() const { return funcExecs_; }
    void setFuncExecs(const StageFuncExecTable &funcExecs) { funcExecs_ = funcExecs; }

private:
    OpcodeTable opcodes_;
    InstrVariableTable variables_;
    StageFuncExecTable funcExecs_;
};

} // namespace Plg

#endif
