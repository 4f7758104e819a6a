// Behaviour expressions: the right-hand side of one single assignment of an instruction stage
// or an interrupt routine. Expressions are flat: their operands are wire names or a literal,
// never other expressions. The order of variables() is part of the interface: consumers take
// operands from it by position.
#ifndef PLG_EXPRESSION_H
#define PLG_EXPRESSION_H

#include "generator/core/BinLiteral.h"
#include "generator/core/List.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

namespace Plg {

class ExpBase {
public:
    virtual ~ExpBase() = default;
    // The result type of the expression.
    virtual Type type() const = 0;
    // Empties `out`, then appends the names of the wires read, in operand order.
    virtual void variables(List<String> &out) const = 0;
    // A new heap object of the same class with equal members, owned by the caller.
    virtual ExpBase *clone() const = 0;

protected:
    ExpBase() = default;
    ExpBase(const ExpBase &) = default;
    ExpBase &operator=(const ExpBase &) = default;
};

// (condition) ? thenOperand : elseOperand
class ExpAlternative : public ExpBase {
public:
    ExpAlternative(const String &condition, const String &thenOperand, const String &elseOperand,
                   const Type &resultType);
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

    const String &condition() const { return condition_; }
    const String &thenOperand() const { return thenOperand_; }
    const String &elseOperand() const { return elseOperand_; }

private:
    String condition_;
    String thenOperand_;
    String elseOperand_;
    Type resultType_;
};

// A constant; its type is the literal's own.
class ExpBinLiteral : public ExpBase {
public:
    explicit ExpBinLiteral(const BinLiteral &literal) : literal_(literal) {}
    Type type() const override { return literal_.type(); }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

    const BinLiteral &literal() const { return literal_; }

private:
    BinLiteral literal_;
};

class ExpBitOp : public ExpBase {
public:
    Type type() const override { return resultType_; }
    const String &operand() const { return operand_; }

protected:
    ExpBitOp(const String &operand, const Type &resultType)
        : operand_(operand), resultType_(resultType) {}

private:
    String operand_;
    Type resultType_;
};

class ExpBitBinOp : public ExpBitOp {
public:
    void variables(List<String> &out) const override;
    const String &secondOperand() const { return secondOperand_; }

protected:
    ExpBitBinOp(const String &operand, const String &secondOperand, const Type &resultType)
        : ExpBitOp(operand, resultType), secondOperand_(secondOperand) {}

private:
    String secondOperand_;
};

class ExpBitAnd : public ExpBitBinOp {
public:
    ExpBitAnd(const String &operand, const String &secondOperand, const Type &resultType)
        : ExpBitBinOp(operand, secondOperand, resultType) {}
    ExpBase *clone() const override;
};

class ExpBitOr : public ExpBitBinOp {
public:
    ExpBitOr(const String &operand, const String &secondOperand, const Type &resultType)
        : ExpBitBinOp(operand, secondOperand, resultType) {}
    ExpBase *clone() const override;
};

class ExpBitUnaryOp : public ExpBitOp {
public:
    void variables(List<String> &out) const override;

protected:
    ExpBitUnaryOp(const String &operand, const Type &resultType) : ExpBitOp(operand, resultType) {}
};

class ExpBitNot : public ExpBitUnaryOp {
public:
    ExpBitNot(const String &operand, const Type &resultType) : ExpBitUnaryOp(operand, resultType) {}
    ExpBase *clone() const override;
};

// operand == literal, operand != literal; always a single bit.
class ExpComparator : public ExpBase {
public:
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;

    const String &operand() const { return operand_; }
    const BinLiteral &literal() const { return literal_; }

protected:
    ExpComparator(const String &operand, const BinLiteral &literal)
        : operand_(operand), literal_(literal) {}

private:
    String operand_;
    BinLiteral literal_;
    Type resultType_; // SIG_BIT [0:0]
};

class ExpCmpEqual : public ExpComparator {
public:
    ExpCmpEqual(const String &operand, const BinLiteral &literal)
        : ExpComparator(operand, literal) {}
    ExpBase *clone() const override;
};

class ExpCmpNotEqual : public ExpComparator {
public:
    ExpCmpNotEqual(const String &operand, const BinLiteral &literal)
        : ExpComparator(operand, literal) {}
    ExpBase *clone() const override;
};

// < a, b, ... >, most significant first; repeats kept.
class ExpConcat : public ExpBase {
public:
    ExpConcat(const List<String> &operands, const Type &resultType)
        : operands_(operands), resultType_(resultType) {}
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

private:
    List<String> operands_;
    Type resultType_;
};

// Output `outputIndex` of R.F(arguments).
class ExpFuncExec : public ExpBase {
public:
    ExpFuncExec(const String &resource, const String &function, const List<String> &arguments,
                int outputIndex, const Type &resultType)
        : resource_(resource), function_(function), arguments_(arguments),
          outputIndex_(outputIndex), resultType_(resultType) {}
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

    const String &resource() const { return resource_; }
    const String &function() const { return function_; }
    int outputIndex() const { return outputIndex_; }

private:
    String resource_;
    String function_;
    List<String> arguments_;
    int outputIndex_;
    Type resultType_;
};

class ExpRangeOp : public ExpBase {
public:
    void variables(List<String> &out) const override;
    const String &operand() const { return operand_; }

protected:
    explicit ExpRangeOp(const String &operand) : operand_(operand) {}

private:
    String operand_;
};

// operand[index]: always a single bit.
class ExpBitSelect : public ExpRangeOp {
public:
    ExpBitSelect(const String &operand, int index) : ExpRangeOp(operand), index_(index) {}
    Type type() const override { return resultType_; }
    ExpBase *clone() const override;

    int index() const { return index_; }

private:
    int index_;
    Type resultType_; // SIG_BIT [0:0]
};

// operand[upper:lower]: a vector [upper - lower : 0], also when one bit wide.
class ExpPartSelect : public ExpRangeOp {
public:
    ExpPartSelect(const String &operand, int upper, int lower);
    Type type() const override { return resultType_; }
    ExpBase *clone() const override;

    int upper() const { return upper_; }
    int lower() const { return lower_; }

private:
    int upper_;
    int lower_;
    Type resultType_;
};

class ExpVariableRef : public ExpBase {
public:
    ExpVariableRef(const String &name, const Type &resultType)
        : name_(name), resultType_(resultType) {}
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

    const String &name() const { return name_; }

private:
    String name_;
    Type resultType_;
};

// The program counter saved at the interrupt (interrupt routines only).
class ExpSavedPc : public ExpBase {
public:
    explicit ExpSavedPc(const Type &resultType) : resultType_(resultType) {}
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

private:
    Type resultType_;
};

// The delay-slot offset at the interrupt (interrupt routines only).
class ExpDSOffset : public ExpBase {
public:
    explicit ExpDSOffset(const Type &resultType) : resultType_(resultType) {}
    Type type() const override { return resultType_; }
    void variables(List<String> &out) const override;
    ExpBase *clone() const override;

private:
    Type resultType_;
};

} // namespace Plg

#endif
