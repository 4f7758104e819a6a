// The language-neutral HDL element tree: statements, value expressions, conditions and the two
// ready-made bodies (register, state machine) of a generated component.
//
// Elements are immutable, made and kept by HDLElementFactory, and point to named objects and
// to other elements without owning them; an element may be shared by several parents.
#ifndef PLG_HDLELEMENT_H
#define PLG_HDLELEMENT_H

#include "generator/core/BinLiteral.h"
#include "generator/core/List.h"
#include "generator/core/Range.h"
#include "generator/core/String.h"
#include "generator/hdl/HDLElementVisitor.h"
#include "generator/hdl/HDLNamedObject.h"

namespace Plg {

// Root of the tree and the half of double dispatch that knows the class: code holding a plain
// HDLElement pointer calls accept, the virtual call finds the concrete class, and that class names
// its own visit operation. No child is touched on the way, so a walk goes only as deep as the
// visitor takes it.
class HDLElement {
public:
    HDLElement() = default;
    // Deleted here, so the derived classes cannot be copied either. Elements are known by address:
    // a copy would be a different element that the factory's registry does not hold.
    HDLElement(const HDLElement &) = delete;
    HDLElement &operator=(const HDLElement &) = delete;
    // Calls the one visit operation of the element's class with the element itself.
    virtual void accept(HDLElementVisitor &visitor) = 0;
    // Virtual because the factory deletes elements through HDLElement pointers; without it the
    // lists and strings in derived classes would not be released properly.
    virtual ~HDLElement() = default;
};

// The abstract levels of the tree add nothing; they only say what may go where.
class HDLArchBody : public HDLElement {};
class HDLStatement : public HDLElement {};
class HDLExpression : public HDLElement {};
class HDLBitwiseUnaryExp : public HDLExpression {};
class HDLBitwiseBinaryExp : public HDLExpression {};
// The restricted operand type: comparisons and concatenations accept a primary and nothing wider.
// The result of a bitwise operator or an HDLAlternativeSelect therefore cannot be compared
// directly; it has to be assigned to a named object first and read back through an HDLIdentifier.
class HDLPrimary : public HDLExpression {};
// A condition is never a value and a value never a condition.
class HDLBooleanExp : public HDLElement {};
class HDLBooleanUnaryExp : public HDLBooleanExp {};
class HDLBooleanBinaryExp : public HDLBooleanExp {};
class HDLBooleanPrimary : public HDLBooleanExp {};

// ---- bodies ----

class HDLStatementList : public HDLArchBody {
public:
    explicit HDLStatementList(const List<HDLStatement *> &statements) : statements_(statements) {}
    // Repeated in each concrete class, as only there does this have the exact pointer type that
    // the visit operation takes; a version in HDLElement could pass no more than an HDLElement
    // pointer.
    void accept(HDLElementVisitor &v) override { v.VisitHDLStatementList(this); }
    const List<HDLStatement *> &statements() const { return statements_; }

private:
    List<HDLStatement *> statements_;
};

// A clocked register: reset by rst, loads din into dout on a clock edge while enb is 1.
class HDLRegisterDesc : public HDLArchBody {
public:
    // The four inputs share one type, so the compiler cannot notice two of them swapped; the order
    // clk, rst, enb, din has to be kept by the caller. Only dout has its own type.
    HDLRegisterDesc(HDLInPort *clk, HDLInPort *rst, HDLInPort *enb, HDLInPort *din,
                    HDLOutPort *dout)
        : clk_(clk), rst_(rst), enb_(enb), din_(din), dout_(dout) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLRegisterDesc(this); }
    HDLInPort *clk() const { return clk_; }
    HDLInPort *rst() const { return rst_; }
    HDLInPort *enb() const { return enb_; }
    HDLInPort *din() const { return din_; }
    HDLOutPort *dout() const { return dout_; }

private:
    HDLInPort *clk_, *rst_, *enb_, *din_;
    HDLOutPort *dout_;
};

// One transition of a state: taken when condition holds; a null condition always holds.
struct StateTransition {
    HDLBooleanExp *condition = nullptr;
    HDLConstant *nextState = nullptr;
    // Compares addresses, not meaning. Two conditions built by separate createCmpEqual calls over
    // the same operands are two elements, so transitions that use them are unequal even though
    // they would fire together.
    bool operator==(const StateTransition &o) const {
        return condition == o.condition && nextState == o.nextState;
    }
};

// One state of a Moore machine: its output values (binary digits, one per output, in output
// order) and its transitions in priority order.
struct StateTableEntry {
    HDLConstant *state = nullptr;
    // Earlier entries win, so an entry with a null condition hides those after it: with
    // transitions (c1, S1), (null, S2), (c2, S3) the machine goes to S1 when c1 holds, else to S2,
    // and never to S3.
    List<StateTransition> transitions;
    // Matched to the machine's outputs by position: entry 0 is for outputs() entry 0, and so on.
    // Reordering one list without the other assigns values to the wrong outputs.
    List<String> outputValues;
    bool operator==(const StateTableEntry &o) const {
        return state == o.state && transitions == o.transitions && outputValues == o.outputValues;
    }
};
// The writers call a state table entry a row.
using StateTableRow = StateTableEntry;

// A Moore state machine: currentState holds one of the states (the first is the reset
// state) and takes nextState on each clock; the inputs are what the combinational part
// depends on.
class HDLStateMachineDesc : public HDLArchBody {
public:
    // Stores its arguments without comparing them, so the caller has to make them agree: states
    // not empty, each row's state and next states taken from states, and one output value per
    // output in each row. The pairs clk and rst, and currentState and nextState, have equal types,
    // so a swap compiles.
    HDLStateMachineDesc(HDLInPort *clk, HDLInPort *rst, HDLSignal *currentState,
                        HDLSignal *nextState, const List<HDLConstant *> &states,
                        const List<HDLEventNamedObject *> &inputs,
                        const List<HDLWritableNamedObject *> &outputs,
                        const List<StateTableEntry> &stateTable)
        : clk_(clk), rst_(rst), currentState_(currentState), nextState_(nextState), states_(states),
          inputs_(inputs), outputs_(outputs), stateTable_(stateTable) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLStateMachineDesc(this); }
    HDLInPort *clk() const { return clk_; }
    HDLInPort *rst() const { return rst_; }
    HDLSignal *currentState() const { return currentState_; }
    HDLSignal *nextState() const { return nextState_; }
    const List<HDLConstant *> &states() const { return states_; }
    // Has to name what the transition conditions read: in an HDL process with a sensitivity list,
    // a signal left out would not wake the process, and simulation would keep an old next state.
    const List<HDLEventNamedObject *> &inputs() const { return inputs_; }
    const List<HDLWritableNamedObject *> &outputs() const { return outputs_; }
    const List<StateTableEntry> &stateTable() const { return stateTable_; }

private:
    HDLInPort *clk_, *rst_;
    HDLSignal *currentState_, *nextState_;
    List<HDLConstant *> states_;
    List<HDLEventNamedObject *> inputs_;
    List<HDLWritableNamedObject *> outputs_;
    List<StateTableEntry> stateTable_;
};

// ---- statements ----

class HDLAssignment : public HDLStatement {
public:
    HDLAssignment(HDLWritableNamedObject *target, HDLExpression *value)
        : target_(target), value_(value) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLAssignment(this); }
    HDLWritableNamedObject *target() const { return target_; }
    HDLExpression *value() const { return value_; }

private:
    HDLWritableNamedObject *target_;
    HDLExpression *value_;
};

// Drives a single bit and says nothing about the others, so a target built up bit by bit needs
// statements for its remaining bits too. The index is stored as given, with no check against the
// target's width.
class HDLBitAssignment : public HDLStatement {
public:
    HDLBitAssignment(HDLWritableNamedObject *target, int index, HDLExpression *value)
        : target_(target), index_(index), value_(value) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLBitAssignment(this); }
    HDLWritableNamedObject *target() const { return target_; }
    int index() const { return index_; }
    HDLExpression *value() const { return value_; }

private:
    HDLWritableNamedObject *target_;
    int index_;
    HDLExpression *value_;
};

class HDLPartAssignment : public HDLStatement {
public:
    HDLPartAssignment(HDLWritableNamedObject *target, const Range &range, HDLExpression *value)
        : target_(target), range_(range), value_(value) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLPartAssignment(this); }
    HDLWritableNamedObject *target() const { return target_; }
    const Range &range() const { return range_; }
    HDLExpression *value() const { return value_; }

private:
    HDLWritableNamedObject *target_;
    Range range_;
    HDLExpression *value_;
};

class HDLEmptyLine : public HDLStatement {
public:
    void accept(HDLElementVisitor &v) override { v.VisitHDLEmptyLine(this); }
};

// level 0: a section heading; level 1: a sub-heading inside a section.
class HDLCommentLine : public HDLStatement {
public:
    HDLCommentLine(const String &text, int level) : text_(text), level_(level) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLCommentLine(this); }
    const String &text() const { return text_; }
    int level() const { return level_; }

private:
    String text_;
    int level_;
};

// ---- value expressions ----

class HDLBitwiseNOT : public HDLBitwiseUnaryExp {
public:
    // The operand may itself be an operator. Grouping exists only in the shape of the tree, so a
    // writer has to add parentheses where the output language would regroup: NOT over AND(a, b),
    // printed in VHDL as not a and b, would be read as (not a) and b.
    explicit HDLBitwiseNOT(HDLExpression *operand) : operand_(operand) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLBitwiseNOT(this); }
    HDLExpression *operand() const { return operand_; }

private:
    HDLExpression *operand_;
};

// The three binary bitwise operators differ only in their visit.
#define PLG_BITWISE_BINARY(ClassName)                                                              \
    class ClassName : public HDLBitwiseBinaryExp {                                                 \
    public:                                                                                        \
        ClassName(HDLExpression *lhs, HDLExpression *rhs) : lhs_(lhs), rhs_(rhs) {}                \
        void accept(HDLElementVisitor &v) override { v.Visit##ClassName(this); }                   \
        HDLExpression *lhs() const { return lhs_; }                                                \
        HDLExpression *rhs() const { return rhs_; }                                                \
                                                                                                   \
    private:                                                                                       \
        HDLExpression *lhs_, *rhs_;                                                                \
    };
// The macro pastes the class name onto Visit, so this line calls VisitHDLBitwiseAND; a name
// without a matching operation in HDLElementVisitor does not compile. The operators take two
// operands, so a AND b AND c is built as AND(AND(a, b), c).
PLG_BITWISE_BINARY(HDLBitwiseAND)
PLG_BITWISE_BINARY(HDLBitwiseOR)
PLG_BITWISE_BINARY(HDLBitwiseXOR)
#undef PLG_BITWISE_BINARY

// condition ? thenValue : elseValue
class HDLAlternativeSelect : public HDLExpression {
public:
    // Both values have one type, so swapping them compiles and inverts the choice. Longer choices
    // nest in elseValue: select(c1, a, select(c2, b, d)) gives a if c1 holds, else b if c2 holds,
    // else d.
    HDLAlternativeSelect(HDLBooleanExp *condition, HDLExpression *thenValue,
                         HDLExpression *elseValue)
        : condition_(condition), thenValue_(thenValue), elseValue_(elseValue) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLAlternativeSelect(this); }
    HDLBooleanExp *condition() const { return condition_; }
    HDLExpression *thenValue() const { return thenValue_; }
    HDLExpression *elseValue() const { return elseValue_; }

private:
    HDLBooleanExp *condition_;
    HDLExpression *thenValue_, *elseValue_;
};

class HDLIdentifier : public HDLPrimary {
public:
    explicit HDLIdentifier(HDLReadableNamedObject *object) : object_(object) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLIdentifier(this); }
    HDLReadableNamedObject *object() const { return object_; }

private:
    HDLReadableNamedObject *object_;
};

class HDLBitSelect : public HDLPrimary {
public:
    HDLBitSelect(HDLReadableNamedObject *object, int index) : object_(object), index_(index) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLBitSelect(this); }
    HDLReadableNamedObject *object() const { return object_; }
    int index() const { return index_; }

private:
    HDLReadableNamedObject *object_;
    int index_;
};

// Stays apart from HDLBitSelect even for a range of one bit, since languages may type the two
// differently: in VHDL x(3) is a single element while x(3 downto 3) is an array of length one.
class HDLPartSelect : public HDLPrimary {
public:
    HDLPartSelect(HDLReadableNamedObject *object, const Range &range)
        : object_(object), range_(range) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLPartSelect(this); }
    HDLReadableNamedObject *object() const { return object_; }
    const Range &range() const { return range_; }

private:
    HDLReadableNamedObject *object_;
    Range range_;
};

class HDLLiteral : public HDLPrimary {
public:
    explicit HDLLiteral(const BinLiteral &literal) : literal_(literal) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLLiteral(this); }
    const BinLiteral &literal() const { return literal_; }

private:
    BinLiteral literal_;
};

// The first operand is the most significant.
class HDLConcatenation : public HDLPrimary {
public:
    // Operand order decides the value: 10 followed by 011 gives 10011, while the other order gives
    // 01110. A concatenation is a primary too, so it can be an operand of another.
    explicit HDLConcatenation(const List<HDLPrimary *> &operands) : operands_(operands) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLConcatenation(this); }
    const List<HDLPrimary *> &operands() const { return operands_; }

private:
    List<HDLPrimary *> operands_;
};

// ---- conditions ----

class HDLBooleanNOT : public HDLBooleanUnaryExp {
public:
    explicit HDLBooleanNOT(HDLBooleanExp *operand) : operand_(operand) {}
    void accept(HDLElementVisitor &v) override { v.VisitHDLBooleanNOT(this); }
    HDLBooleanExp *operand() const { return operand_; }

private:
    HDLBooleanExp *operand_;
};

// Separate from the bitwise macro because the operands are conditions here, not values. Each line
// but the last must end in a backslash, and a // comment inside would swallow the lines joined
// after it.
#define PLG_BOOLEAN_BINARY(ClassName)                                                              \
    class ClassName : public HDLBooleanBinaryExp {                                                 \
    public:                                                                                        \
        ClassName(HDLBooleanExp *lhs, HDLBooleanExp *rhs) : lhs_(lhs), rhs_(rhs) {}                \
        void accept(HDLElementVisitor &v) override { v.Visit##ClassName(this); }                   \
        HDLBooleanExp *lhs() const { return lhs_; }                                                \
        HDLBooleanExp *rhs() const { return rhs_; }                                                \
                                                                                                   \
    private:                                                                                       \
        HDLBooleanExp *lhs_, *rhs_;                                                                \
    };
PLG_BOOLEAN_BINARY(HDLBooleanAND)
PLG_BOOLEAN_BINARY(HDLBooleanOR)
#undef PLG_BOOLEAN_BINARY

#define PLG_COMPARISON(ClassName)                                                                  \
    class ClassName : public HDLBooleanPrimary {                                                   \
    public:                                                                                        \
        ClassName(HDLPrimary *lhs, HDLPrimary *rhs) : lhs_(lhs), rhs_(rhs) {}                      \
        void accept(HDLElementVisitor &v) override { v.Visit##ClassName(this); }                   \
        HDLPrimary *lhs() const { return lhs_; }                                                   \
        HDLPrimary *rhs() const { return rhs_; }                                                   \
                                                                                                   \
    private:                                                                                       \
        HDLPrimary *lhs_, *rhs_;                                                                   \
    };
PLG_COMPARISON(HDLCmpEqual)
PLG_COMPARISON(HDLCmpNotEqual)
#undef PLG_COMPARISON

} // namespace Plg

#endif
