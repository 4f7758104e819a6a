// Instruction behaviours: operands, statements and expressions.
#ifndef ORDO_BEHAVIORMODEL_H
#define ORDO_BEHAVIORMODEL_H

#include "converter/model/ArchInfo.h"

#include <string>
#include <vector>

namespace ordo {

// Operator codes of ExpOpe.
enum OperatorCode {
    // The values are written out and leave gaps at 17 and at 21 to 24, so a table indexed by code
    // needs 33 entries, not one for each of the 28 names.
    kOpAdd = 0,
    kOpSub = 1,
    kOpDiv = 2,
    kOpMod = 3,
    kOpMul = 4,
    kOpAnd = 5,
    kOpOr = 6,
    kOpXor = 7,
    kOpNot = 8,
    kOpNegate = 9,
    kOpEq = 10,
    kOpNe = 11,
    kOpLt = 12,
    kOpLe = 13,
    kOpGt = 14,
    kOpGe = 15,
    kOpShl = 16,
    kOpShr = 18,
    kOpShrUnsigned = 19,
    kOpAssign = 20,
    kOpGroup = 25,
    kOpBitRange = 26,
    kOpBitSelect = 27,
    kOpParen = 28,
    kOpIndirect = 29,
    kOpAlways = 30,
    kOpLogicalOr = 31,
    kOpLogicalAnd = 32,
};

// Built-in function codes of ExpFunc; 0 is a call of a compiler-known function.
enum FunctionCode { kFuncCkf = 0, kFuncNext = 1, kFuncSignExtended = 2, kFuncCompare = 3 };

// The register class and the data type are held as names, not as pointers to model objects, so a
// reader that needs the object has to look the name up.
class Operand : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitOperand(this); }
    int getUsage() const { return usage; }
    const std::string &getRegisterClass() const { return registerClass; }
    const std::string &getDataType() const { return dataType; }
    void setUsage(int value) { usage = value; }
    void setRegisterClass(const std::string &text) { registerClass = text; }
    void setDataType(const std::string &text) { dataType = text; }

private:
    int usage = 0;
    std::string registerClass;
    std::string dataType;
};

// Adds no accept, so it stays abstract; it keeps statements and expressions apart as static types,
// which lets the lists below take one kind only.
class Stmt : public ArchInfo {};
class Exp : public ArchInfo {};

class Behavior : public ArchInfo {
public:
    // Calls the visitor for this object alone. The accept methods here never go down into
    // children, so a visitor that wants the operands or statements must walk the lists itself.
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitBehavior(this); }
    const std::vector<Operand *> &getOperands() const { return operands; }
    const std::vector<Stmt *> &getStatements() const { return statements; }
    // Copies the pointers, not the objects: the caller's list may go away afterwards, but the
    // operands must outlive this behaviour. Objects made with ArchitectureFile::create live as
    // long as that container.
    void setOperands(const std::vector<Operand *> &list) { operands = list; }
    void setStatements(const std::vector<Stmt *> &list) { statements = list; }
    void addOperand(Operand *operand) { operands.push_back(operand); }
    void addStatement(Stmt *statement) { statements.push_back(statement); }

private:
    std::vector<Operand *> operands;
    std::vector<Stmt *> statements;
};

class ExpStmt : public Stmt {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitExpStmt(this); }
    Exp *getExp() const { return exp; }
    const std::vector<std::string> &getNames() const { return names; }
    void setExp(Exp *value) { exp = value; }
    void setNames(const std::vector<std::string> &list) { names = list; }
    void addName(const std::string &name) { names.push_back(name); }

private:
    Exp *exp = nullptr;
    std::vector<std::string> names;
};

// Either list may hold further IfStmt objects, which is how nested conditions are stored. An else
// branch without statements and no else branch look the same: an empty list.
class IfStmt : public Stmt {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitIfStmt(this); }
    Exp *getCondition() const { return condition; }
    const std::vector<Stmt *> &getThenStatements() const { return thenStatements; }
    const std::vector<Stmt *> &getElseStatements() const { return elseStatements; }
    void setCondition(Exp *value) { condition = value; }
    void setThenStatements(const std::vector<Stmt *> &list) { thenStatements = list; }
    void setElseStatements(const std::vector<Stmt *> &list) { elseStatements = list; }
    void addThenStatement(Stmt *statement) { thenStatements.push_back(statement); }
    void addElseStatement(Stmt *statement) { elseStatements.push_back(statement); }

private:
    Exp *condition = nullptr;
    std::vector<Stmt *> thenStatements;
    std::vector<Stmt *> elseStatements;
};

// A tree node: for a sum of a variable and 3, the code is kOpAdd and the operands are an ExpVar
// and an ExpConst, in that order. Nothing here checks that the operand count fits the code.
class ExpOpe : public Exp {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitExpOpe(this); }
    int getOperatorCode() const { return operatorCode; }
    const std::vector<Exp *> &getOperands() const { return operands; }
    void setOperatorCode(int value) { operatorCode = value; }
    void setOperands(const std::vector<Exp *> &list) { operands = list; }
    void addOperand(Exp *operand) { operands.push_back(operand); }

private:
    // The starting 0 equals kOpAdd, so a node whose code was not set reads as an addition.
    int operatorCode = 0;
    std::vector<Exp *> operands;
};

class ExpVar : public Exp {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitExpVar(this); }
    Operand *getOperand() const { return operand; }
    void setOperand(Operand *value) { operand = value; }

private:
    // Points to the operand and does not own it; several variables may share one Operand, and a
    // change to it shows through them all. Null until setOperand is called.
    Operand *operand = nullptr;
};

class ExpConst : public Exp {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitExpConst(this); }
    int getValue() const { return value; }
    void setValue(int number) { value = number; }

private:
    int value = 0;
};

class Ckf;

// The function code tells how to read the node: with kFuncCkf, ckf names the function called. A
// new object already has that code but a null ckf, so set the one or the other before a reader
// follows the pointer.
class ExpFunc : public Exp {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitExpFunc(this); }
    const std::vector<Exp *> &getArguments() const { return arguments; }
    Ckf *getCkf() const { return ckf; }
    int getFunction() const { return function; }
    void setArguments(const std::vector<Exp *> &list) { arguments = list; }
    void setCkf(Ckf *value) { ckf = value; }
    void setFunction(int value) { function = value; }

private:
    std::vector<Exp *> arguments;
    Ckf *ckf = nullptr;
    int function = 0;
};

} // namespace ordo

#endif
