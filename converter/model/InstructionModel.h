// Instruction types with their bit fields, and the instructions.
#ifndef ORDO_INSTRUCTIONMODEL_H
#define ORDO_INSTRUCTIONMODEL_H

#include "converter/model/ArchInfo.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ordo {

enum FieldKind { kFieldOpCode = 0, kFieldOperand = 1, kFieldReserved = 2, kFieldDontCare = 3 };

enum ElementCode {
    kElementNone = 0,
    kElementResource = 1,
    kElementDisplacement = 2,
    kElementImmediate = 3,
    kElementScale = 4,
    kElementSymbol = 5,
};

// The name holds the field's quoted value.
class BitField : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitBitField(this); }

    int getKind() const { return kind; }
    int getValueAttribute() const { return valueAttribute; }
    int getHighBit() const { return highBit; }
    int getLowBit() const { return lowBit; }
    int getAddressingMode() const { return addressingMode; }
    int getElement() const { return element; }
    const std::string &getElementArgument() const { return elementArgument; }
    const std::string &getModeArgument() const { return modeArgument; }
    // The line of the file that declares the field.
    int getLine() const { return line; }

    void setKind(int value) { kind = value; }
    void setValueAttribute(int value) { valueAttribute = value; }
    void setHighBit(int value) { highBit = value; }
    void setLowBit(int value) { lowBit = value; }
    void setAddressingMode(int value) { addressingMode = value; }
    void setElement(int value) { element = value; }
    void setElementArgument(const std::string &text) { elementArgument = text; }
    void setModeArgument(const std::string &text) { modeArgument = text; }
    void setLine(int value) { line = value; }

private:
    int kind = 0;
    int valueAttribute = 0;
    int highBit = 0;
    int lowBit = 0;
    int addressingMode = 0;
    int element = 0;
    std::string elementArgument;
    std::string modeArgument;
    int line = 0;
};

// A field's bits run from its high bit down to its low bit, none below bit 0.
bool hasOrderedBitRange(const BitField &field);
// The refusals' words for a field's range: field "NAME" has the bit range HIGH:LOW
std::string bitRangeText(const BitField &field);

class Instruction;

class InstructionType : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitInstructionType(this); }

    const std::vector<BitField *> &getBitFields() const { return bitFields; }
    const std::vector<std::string> &getOperandTypeNames() const { return operandTypeNames; }
    const std::map<std::string, Instruction *> &getOperandTypes() const { return operandTypes; }
    void setBitFields(const std::vector<BitField *> &list) { bitFields = list; }
    void addBitField(BitField *field) { bitFields.push_back(field); }

    // Enters name -> instruction unless the name is there already; the name is listed anyway.
    void addOperandType(const std::string &name, Instruction *instruction);
    // The format items of the instruction that created the operand type; an unknown name
    // is fatal.
    const std::vector<std::string> &findOperandType(const std::string &name) const;

private:
    std::vector<BitField *> bitFields;
    std::vector<std::string> operandTypeNames;
    std::map<std::string, Instruction *> operandTypes;
};

class Behavior;

class Instruction : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.Visitinstruction(this); }

    InstructionType *getType() const { return type; }
    const std::unordered_map<const BitField *, std::string> &getFieldValues() const {
        return fieldValues;
    }
    // The value given for a field, or null when the instruction gives none.
    const std::string *findFieldValue(const BitField *field) const;
    const std::vector<std::string> &getFormatItems() const { return formatItems; }
    Behavior *getBehavior() const { return behavior; }
    const std::string &getOperandTypeName() const { return operandTypeName; }
    const std::string &getVoidText() const { return voidText; }
    // The line of the file where its format begins.
    int getFormatLine() const { return formatLine; }

    void setType(InstructionType *value) { type = value; }
    void addFieldValue(const BitField *field, const std::string &value) {
        fieldValues.emplace(field, value);
    }
    void setFormatItems(const std::vector<std::string> &list) { formatItems = list; }
    void setBehavior(Behavior *value) { behavior = value; }
    void setOperandTypeName(const std::string &text) { operandTypeName = text; }
    void setVoidText(const std::string &text) { voidText = text; }
    void setFormatLine(int value) { formatLine = value; }

private:
    InstructionType *type = nullptr;
    std::unordered_map<const BitField *, std::string> fieldValues;
    std::vector<std::string> formatItems;
    Behavior *behavior = nullptr;
    std::string operandTypeName;
    std::string voidText;
    int formatLine = 0;
};

} // namespace ordo

#endif
