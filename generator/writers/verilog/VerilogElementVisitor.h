// Writes the body of one generated component as Verilog text.
#ifndef PLG_VERILOGELEMENTVISITOR_H
#define PLG_VERILOGELEMENTVISITOR_H

#include "generator/hdl/HDLElement.h"
#include "generator/writers/common/HDLPrinter.h"

namespace Plg {

// Continuous assignments for statement lists, an always block for a register and two always
// blocks (state register, next-state and output logic) for a state machine.
class VerilogElementVisitor : public HDLElementVisitor, public HDLPrinter {
public:
    using HDLPrinter::HDLPrinter;

    void VisitHDLStatementList(HDLStatementList *e) override;
    void VisitHDLRegisterDesc(HDLRegisterDesc *e) override;
    void VisitHDLStateMachineDesc(HDLStateMachineDesc *e) override;
    void VisitHDLAssignment(HDLAssignment *e) override;
    void VisitHDLBitAssignment(HDLBitAssignment *e) override;
    void VisitHDLPartAssignment(HDLPartAssignment *e) override;
    void VisitHDLEmptyLine(HDLEmptyLine *e) override;
    void VisitHDLCommentLine(HDLCommentLine *e) override;
    void VisitHDLBitwiseNOT(HDLBitwiseNOT *e) override;
    void VisitHDLBitwiseAND(HDLBitwiseAND *e) override;
    void VisitHDLBitwiseOR(HDLBitwiseOR *e) override;
    void VisitHDLBitwiseXOR(HDLBitwiseXOR *e) override;
    void VisitHDLAlternativeSelect(HDLAlternativeSelect *e) override;
    void VisitHDLIdentifier(HDLIdentifier *e) override;
    void VisitHDLBitSelect(HDLBitSelect *e) override;
    void VisitHDLPartSelect(HDLPartSelect *e) override;
    void VisitHDLLiteral(HDLLiteral *e) override;
    void VisitHDLConcatenation(HDLConcatenation *e) override;
    void VisitHDLBooleanNOT(HDLBooleanNOT *e) override;
    void VisitHDLBooleanAND(HDLBooleanAND *e) override;
    void VisitHDLBooleanOR(HDLBooleanOR *e) override;
    void VisitHDLBooleanXOR(HDLBooleanXOR *e) override;
    void VisitHDLCmpEqual(HDLCmpEqual *e) override;
    void VisitHDLCmpNotEqual(HDLCmpNotEqual *e) override;

private:
    // Accepts a child element; a missing one is an internal error, never a crash.
    void visit(HDLElement *child);
    // Writes "lhs<text>rhs" for a binary construct.
    void infix(HDLElement *lhs, const char *text, HDLElement *rhs);
    // The assignment head "  assign TARGET" and the tail " = EXPR;".
    void assignmentValue(HDLExpression *value);
    // The parts of the state-machine block.
    void writeStateDeclarations(const HDLStateMachineDesc &e);
    void writeStateRegister(const HDLStateMachineDesc &e);
    void writeNextStateLogic(const HDLStateMachineDesc &e);
    void writeStateRow(const HDLStateMachineDesc &e, const StateTableEntry &row);
    void writeStateOutputs(const HDLStateMachineDesc &e, const StateTableEntry &row);
};

} // namespace Plg

#endif
