/*
 * Lists the wires an expression reads and copies expressions through their base class. Each
 * variables() empties the caller's list before appending, so one list can serve several
 * expressions in turn. Each clone() hands its members to the constructor of its own class through
 * make, so a member added to a class must be passed on there too. A failed node allocation or list
 * append ends in a MemoryError rather than a null pointer or a short list.
 */
#include "generator/core/Expression.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {

// The nothrow new yields null when memory runs out, which becomes a MemoryError here. The raw
// pointer belongs to the caller of clone().
template <class T, class... Args> ExpBase *make(const Args &...args) {
    ExpBase *e = new (std::nothrow) T(args...);
    if (!e)
        throw MemoryError();
    return e;
}

// Does not empty the list itself; the calling variables() must clear it first.
void appendAll(List<String> &out, const List<String> &names) {
    for (auto it = names.begin(); !it.atEnd(); it.next())
        if (!out.pushBack(*it.get()))
            throw MemoryError();
}

void append(List<String> &out, const String &name) {
    if (!out.pushBack(name))
        throw MemoryError();
}

} // namespace

ExpAlternative::ExpAlternative(const String &condition, const String &thenOperand,
                               const String &elseOperand, const Type &resultType)
    : condition_(condition), thenOperand_(thenOperand), elseOperand_(elseOperand),
      resultType_(resultType) {}

void ExpAlternative::variables(List<String> &out) const {
    out.clear();
    append(out, condition_);
    append(out, thenOperand_);
    append(out, elseOperand_);
}

ExpBase *ExpAlternative::clone() const {
    return make<ExpAlternative>(condition_, thenOperand_, elseOperand_, resultType_);
}

void ExpBinLiteral::variables(List<String> &out) const { out.clear(); }
ExpBase *ExpBinLiteral::clone() const { return make<ExpBinLiteral>(literal_); }

void ExpBitBinOp::variables(List<String> &out) const {
    out.clear();
    append(out, operand());
    append(out, secondOperand_);
}

ExpBase *ExpBitAnd::clone() const { return make<ExpBitAnd>(operand(), secondOperand(), type()); }
ExpBase *ExpBitOr::clone() const { return make<ExpBitOr>(operand(), secondOperand(), type()); }

void ExpBitUnaryOp::variables(List<String> &out) const {
    out.clear();
    append(out, operand());
}

ExpBase *ExpBitNot::clone() const { return make<ExpBitNot>(operand(), type()); }

void ExpComparator::variables(List<String> &out) const {
    out.clear();
    append(out, operand_);
}

ExpBase *ExpCmpEqual::clone() const { return make<ExpCmpEqual>(operand(), literal()); }
ExpBase *ExpCmpNotEqual::clone() const { return make<ExpCmpNotEqual>(operand(), literal()); }

// Repeated operands are listed each time, so < a, b, a > gives three names.
void ExpConcat::variables(List<String> &out) const {
    out.clear();
    appendAll(out, operands_);
}

ExpBase *ExpConcat::clone() const { return make<ExpConcat>(operands_, resultType_); }

// Only the arguments are wires; the resource and function names are left out.
void ExpFuncExec::variables(List<String> &out) const {
    out.clear();
    appendAll(out, arguments_);
}

ExpBase *ExpFuncExec::clone() const {
    return make<ExpFuncExec>(resource_, function_, arguments_, outputIndex_, resultType_);
}

void ExpRangeOp::variables(List<String> &out) const {
    out.clear();
    append(out, operand_);
}

ExpBase *ExpBitSelect::clone() const { return make<ExpBitSelect>(operand(), index_); }

// The result range is shifted down to start at 0: bits 7 to 4 give [3:0], and bits 5 to 5 give
// [0:0], still typed as SIG_BITVECTOR.
ExpPartSelect::ExpPartSelect(const String &operand, int upper, int lower)
    : ExpRangeOp(operand), upper_(upper), lower_(lower),
      resultType_(SIG_BITVECTOR, Range(upper - lower, 0)) {}

ExpBase *ExpPartSelect::clone() const { return make<ExpPartSelect>(operand(), upper_, lower_); }

void ExpVariableRef::variables(List<String> &out) const {
    out.clear();
    append(out, name_);
}

ExpBase *ExpVariableRef::clone() const { return make<ExpVariableRef>(name_, resultType_); }

// No wire is read, but the list must still be emptied or names from an earlier expression would
// remain.
void ExpSavedPc::variables(List<String> &out) const { out.clear(); }
ExpBase *ExpSavedPc::clone() const { return make<ExpSavedPc>(resultType_); }

void ExpDSOffset::variables(List<String> &out) const { out.clear(); }
ExpBase *ExpDSOffset::clone() const { return make<ExpDSOffset>(resultType_); }

} // namespace Plg
