// Writes the body of one generated component as VHDL text, between "begin" and "end RTL;".
#ifndef PLG_VHDLELEMENTVISITOR_H
#define PLG_VHDLELEMENTVISITOR_H

#include "generator/writers/common/HDLExpressionPrinter.h"

namespace Plg {

// Concurrent signal assignments for statement lists, one process for a register and two
// processes (state register, next-state and output logic) for a state machine.
//
// VHDL knows "THEN when COND else ELSE" only as a whole conditional assignment. An
// alternative that stands anywhere else (an operand, a then-branch, a function argument) is
// written as a call of the select function, selectFunctionName, with the same meaning; the
// architecture must then declare the function (writeSelectFunctions).
class VHDLElementVisitor : public HDLExpressionPrinter {
public:
    static const char *const selectFunctionName;

    explicit VHDLElementVisitor(std::ostream &out, int precedence = 0, int enclosingOperator = 0);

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

    // True once some alternative was written as a call of the select function.
    bool usesSelectFunction() const { return usesSelectFunction_; }
    // The declarations of the select function for std_logic and std_logic_vector values.
    static void writeSelectFunctions(std::ostream &out);

private:
    // The tail " <= EXPR;" of an assignment.
    void assignmentValue(HDLExpression *value);
    // Accepts a child with the given chain position (see chainElse_).
    void visitChild(HDLElement *child, bool chainElse);
    // The parts of the state-machine processes.
    void writeStateRegister(const HDLStateMachineDesc &e);
    void writeStateRow(const HDLStateMachineDesc &e, const StateTableEntry &row);
    void writeStateOutputs(const HDLStateMachineDesc &e, const StateTableEntry &row);

    // True while the element being visited is the else-branch of an alternative written in
    // the conditional-assignment form, where a further alternative continues the chain.
    bool chainElse_ = false;
    bool usesSelectFunction_ = false;
};

} // namespace Plg

#endif
