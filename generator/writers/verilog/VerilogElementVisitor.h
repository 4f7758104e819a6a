// Writes the body of one generated component as Verilog text.
#ifndef PLG_VERILOGELEMENTVISITOR_H
#define PLG_VERILOGELEMENTVISITOR_H

#include "generator/writers/common/HDLExpressionPrinter.h"

#include <string>

namespace Plg {

// Continuous assignments for statement lists, an always block for a register and two always
// blocks (state register, next-state and output logic) for a state machine.
class VerilogElementVisitor : public HDLExpressionPrinter {
public:
    explicit VerilogElementVisitor(std::ostream &out, int precedence = 0,
                                   int enclosingOperator = 0);

    void VisitHDLRegisterDesc(HDLRegisterDesc *e) override;
    void VisitHDLStateMachineDesc(HDLStateMachineDesc *e) override;
    void VisitHDLAssignment(HDLAssignment *e) override;
    void VisitHDLBitAssignment(HDLBitAssignment *e) override;
    void VisitHDLPartAssignment(HDLPartAssignment *e) override;
    void VisitHDLCommentLine(HDLCommentLine *e) override;
    void VisitHDLAlternativeSelect(HDLAlternativeSelect *e) override;
    void VisitHDLBitSelect(HDLBitSelect *e) override;
    void VisitHDLPartSelect(HDLPartSelect *e) override;
    void VisitHDLLiteral(HDLLiteral *e) override;

private:
    // NAME_reg, the variable behind a state-machine signal or output.
    std::string regName(const HDLNamedObject *object) const;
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
