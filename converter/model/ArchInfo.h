// The root of the architecture-file model and the visitor over it.
#ifndef ORDO_ARCHINFO_H
#define ORDO_ARCHINFO_H

#include <string>

namespace ordo {

class ArchInfoVisitor;

class ArchInfo {
public:
    virtual ~ArchInfo() = default;
    virtual const std::string &getName() const { return name; }
    virtual void setName(const std::string &text) { name = text; }
    virtual void accept(ArchInfoVisitor &visitor) = 0;

private:
    std::string name;
};

class Storage;
class InstructionType;
class BitField;
class Instruction;
class Behavior;
class Operand;
class DataType;
class DataStructure;
class StructureMember;
class Ckf;
class CkfOperand;
class Stmt;
class ExpStmt;
class IfStmt;
class Exp;
class ExpOpe;
class ExpVar;
class ExpConst;
class ExpFunc;
class DataTypeMacro;

// Every operation does nothing by default; VisitStmt and VisitExp pass their argument on to
// the operation of its own class.
class ArchInfoVisitor {
public:
    virtual void VisitStorage(Storage *) {}
    virtual void VisitInstructionType(InstructionType *) {}
    virtual void VisitBitField(BitField *) {}
    virtual void Visitinstruction(Instruction *) {}
    virtual void VisitBehavior(Behavior *) {}
    virtual void VisitOperand(Operand *) {}
    virtual void VisitDataType(DataType *) {}
    virtual void VisitDataStructure(DataStructure *) {}
    virtual void VisitStructureMember(StructureMember *) {}
    virtual void VisitCkf(Ckf *) {}
    virtual void VisitCkfOperand(CkfOperand *) {}
    virtual void VisitStmt(Stmt *stmt);
    virtual void VisitExpStmt(ExpStmt *) {}
    virtual void VisitIfStmt(IfStmt *) {}
    virtual void VisitExp(Exp *exp);
    virtual void VisitExpOpe(ExpOpe *) {}
    virtual void VisitExpVar(ExpVar *) {}
    virtual void VisitExpConst(ExpConst *) {}
    virtual void VisitExpFunc(ExpFunc *) {}
    virtual void VisitDataTypeMacro(DataTypeMacro *) {}

protected:
    // Concrete visitors are used through their own type; the interface is never deleted.
    ~ArchInfoVisitor() = default;
};

} // namespace ordo

#endif
