// What the compiler needs beyond the instructions: C data types and structures, data-type
// macros and compiler-known functions.
#ifndef ORDO_COMPILERMODEL_H
#define ORDO_COMPILERMODEL_H

#include "converter/model/ArchInfo.h"

#include <string>
#include <vector>

namespace ordo {

// A pair of plain numbers behind the shared ArchInfo base. Both read 0 until set, and the setters
// take whatever they are given, so a range check belongs to the caller.
class DataType : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitDataType(this); }
    int getFirstNumber() const { return firstNumber; }
    int getSize() const { return size; }
    void setFirstNumber(int value) { firstNumber = value; }
    void setSize(int value) { size = value; }

private:
    int firstNumber = 0;
    int size = 0;
};

// An array member is named with its element count in square brackets.
class StructureMember : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitStructureMember(this); }
    const std::string &getType() const { return type; }
    void setType(const std::string &text) { type = text; }

private:
    std::string type;
};

// Members keep the order in which they are added. setMembers replaces the whole list, while
// addMember appends to it. The vector holds plain pointers, so destroying the structure deletes no
// member and the members must outlive its use.
class DataStructure : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitDataStructure(this); }
    const std::vector<StructureMember *> &getMembers() const { return members; }
    void setMembers(const std::vector<StructureMember *> &list) { members = list; }
    void addMember(StructureMember *member) { members.push_back(member); }

private:
    std::vector<StructureMember *> members;
};

// Describes one operand of a Ckf; the same class serves its inputs and its outputs, so the list an
// operand stands in tells the direction.
class CkfOperand : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitCkfOperand(this); }
    const std::string &getType() const { return type; }
    int getWidth() const { return width; }
    void setType(const std::string &text) { type = text; }
    void setWidth(int value) { width = value; }

private:
    std::string type;
    int width = 0;
};

// A forward declaration is enough because Ckf stores just a pointer; code that looks inside the
// instruction has to include its full definition.
class Instruction;

class Ckf : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitCkf(this); }
    Instruction *getInstruction() const { return instruction; }
    const std::vector<CkfOperand *> &getInputs() const { return inputs; }
    const std::vector<CkfOperand *> &getOutputs() const { return outputs; }
    void setInstruction(Instruction *value) { instruction = value; }
    void setInputs(const std::vector<CkfOperand *> &list) { inputs = list; }
    void setOutputs(const std::vector<CkfOperand *> &list) { outputs = list; }

private:
    // Null until setInstruction is called, so a reader must be ready for a Ckf without an
    // instruction.
    Instruction *instruction = nullptr;
    std::vector<CkfOperand *> inputs;
    std::vector<CkfOperand *> outputs;
};

// The types are held as integers, not as pointers to DataType objects, so nothing here checks that
// a listed number belongs to a known type.
class DataTypeMacro : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitDataTypeMacro(this); }
    int getSign() const { return sign; }
    const std::vector<int> &getTypes() const { return types; }
    void setSign(int value) { sign = value; }
    void setTypes(const std::vector<int> &list) { types = list; }

private:
    int sign = 0;
    std::vector<int> types;
};

} // namespace ordo

#endif
