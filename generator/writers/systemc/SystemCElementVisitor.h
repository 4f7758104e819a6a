// Writes the body of one generated component as SystemC processes: the registrations into
// the module's constructor in the header file and the process bodies into the program file.
#ifndef PLG_SYSTEMCELEMENTVISITOR_H
#define PLG_SYSTEMCELEMENTVISITOR_H

#include "generator/hdl/HDLElement.h"
#include "generator/writers/systemc/SystemCTypes.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Plg {

class SystemCElementVisitor : public HDLElementVisitor {
public:
    // How often a process or group reads a named object, and the object's type.
    struct ReadInfo {
        int count = 0;
        Type type;
    };
    // Ordered by name, byte by byte.
    using ReadMap = std::map<std::string, ReadInfo>;

    struct TargetGroup;

    // One assignment statement of a statement list.
    class Assign {
    public:
        explicit Assign(HDLExpression *expression) : expression(expression) {}
        virtual ~Assign() = default;
        // Writes "HEAD EXPR TAIL\n" for the group's target; the override replaces the
        // record's expression (a branch of an if/else statement).
        void write(std::ostream &out, const TargetGroup &group, SystemCElementVisitor &visitor,
                   HDLExpression *override) const;
        // Part and bit assignments go through a temporary copy of the target.
        virtual bool needsTemporary() const { return true; }

        std::vector<std::string> comments;
        HDLExpression *expression;

    protected:
        virtual void writeHead(std::ostream &out, const TargetGroup &group) const = 0;
        virtual const char *tail(const TargetGroup &) const { return ";"; }
    };

    class AssignAll : public Assign {
    public:
        using Assign::Assign;
        bool needsTemporary() const override { return false; }

    protected:
        // In a group that also assigns parts, the whole value goes into the temporary too,
        // so the later part assignments refine it.
        void writeHead(std::ostream &out, const TargetGroup &group) const override;
        const char *tail(const TargetGroup &group) const override;
    };

    class AssignPart : public Assign {
    public:
        AssignPart(HDLExpression *expression, const Range &range)
            : Assign(expression), range(range) {}
        Range range;

    protected:
        void writeHead(std::ostream &out, const TargetGroup &group) const override;
    };

    class AssignBit : public Assign {
    public:
        AssignBit(HDLExpression *expression, int bit) : Assign(expression), bit(bit) {}
        int bit;

    protected:
        void writeHead(std::ostream &out, const TargetGroup &group) const override;
    };

    // The assignments of one target.
    struct TargetGroup {
        ReadMap reads;
        HDLWritableNamedObject *target = nullptr;
        std::vector<Assign *> assigns;
        // Some record writes through tmp_TARGET, so the process declares and writes it back.
        bool usesTemporary = false;
        void addStatement(Assign *assign);
        void countReads(const HDLExpression *expression);
        void countConditionReads(const HDLBooleanExp *condition);
    };

    // One SC_METHOD: the targets whose assignments read the same names.
    struct SystemCProcess {
        std::string name;
        ReadMap reads;
        std::vector<TargetGroup *> groups;
    };

    // Smaller sets first; sets of one size by their names in order.
    struct ReadSetLess {
        bool operator()(const std::vector<std::string> &a, const std::vector<std::string> &b) const;
    };

    SystemCElementVisitor(std::ostream &header, std::ostream &program,
                          const std::string &namespaceName, const std::string &moduleName);
    ~SystemCElementVisitor() override;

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

    // The member functions to declare in the header, in registration order.
    const std::vector<std::string> &processNames() const { return processNames_; }

    // The text of one expression or condition as it reads outside any process.
    std::string expressionText(HDLElement *element);

private:
    friend class Assign;

    // Statement level.
    void fileAssignment(HDLWritableNamedObject *target, Assign *assign);
    void formProcesses();
    void chooseProcessName(SystemCProcess &process, int &counter);
    void writeMethodRegistration(const SystemCProcess &process);
    void writeProcessMethod(const SystemCProcess &process);
    void writeTargetStatements(const TargetGroup &group, const SystemCProcess &process);
    void writeStatement(const SystemCProcess &process, const TargetGroup &group,
                        const Assign &assign);

    // Expression level.
    void visit(HDLElement *child);
    void resetExpressionState();
    void clearText();
    // The text of one operand, visited in a stream of its own (the text before it stays).
    std::string operandText(HDLElement *operand);
    void writeSignalRead(const HDLNamedObject *object);
    // `lhs op rhs`, in parentheses under another operator.
    void writeBinary(const char *op, HDLElement *lhs, HDLElement *rhs);
    // The value of a bitwise operator on sc_uint operands: a plain integer.
    void bitwiseResult();
    void writeComparison(const char *op, HDLPrimary *lhs, HDLPrimary *rhs);
    void writeStatementSelect(HDLAlternativeSelect *e);
    void writeIndent();

    // State machine.
    void writeStateTransitions(const HDLStateMachineDesc &e, const StateTableRow &row);

    std::string sectionComment_;
    std::string subheadingComment_;
    std::ostream &header_;
    std::ostream &program_;
    std::map<std::string, TargetGroup> targetGroups_;
    std::map<std::vector<std::string>, SystemCProcess, ReadSetLess> processes_;
    std::vector<std::string> processNames_;
    std::set<std::string> usedProcessNames_;
    std::string namespaceName_;
    std::string moduleName_;
    const SystemCProcess *currentProcess_ = nullptr;
    const TargetGroup *currentGroup_ = nullptr;
    const Assign *currentAssign_ = nullptr;
    std::ostringstream expressionText_;
    // The buffers that hold the text around an operand while operandText writes it.
    std::vector<std::unique_ptr<std::stringbuf>> operandBuffers_;
    std::size_t operandDepth_ = 0;
    bool needsWidthCast_ = false;
    bool inComparison_ = false;
    SystemCValueShape value_;
    std::string enclosingOperator_;
    int indentDepth_ = 1;
    std::vector<std::unique_ptr<Assign>> records_;
};

} // namespace Plg

#endif
