// Expressions and conditions as SystemC text, with the conversions that concatenations,
// comparisons and part selects need; statements and their if/else form.
#include "generator/core/RunTimeError.h"
#include "generator/writers/systemc/SystemCElementVisitor.h"

namespace Plg {

namespace {

const char *const kUnit = "Plg_SystemCExpressions";

const char *const kConcat = "concat";

int kindOfWidth(int width) { return width <= 64 ? VALUE_UINT : VALUE_BIGUINT; }

} // namespace

void SystemCElementVisitor::visit(HDLElement *child) {
    if (!child)
        throw InternalError(kUnit, 20);
    child->accept(*this);
}

void SystemCElementVisitor::resetExpressionState() {
    needsWidthCast_ = false;
    inComparison_ = false;
    value_ = SystemCValueShape();
}

void SystemCElementVisitor::clearText() {
    expressionText_.str("");
    expressionText_.clear();
}

// The operand is written into a buffer of its own, so that the text before it is neither
// copied nor seen by the operand's visit. One buffer per nesting depth serves every operand
// at that depth, and only the buffers change places, not the stream.
std::string SystemCElementVisitor::operandText(HDLElement *operand) {
    if (operandDepth_ == operandBuffers_.size())
        operandBuffers_.push_back(std::make_unique<std::stringbuf>());
    std::stringbuf &before = *operandBuffers_[operandDepth_++];
    before.str("");
    before.swap(*expressionText_.rdbuf());
    visit(operand);
    std::string text = expressionText_.str();
    expressionText_.rdbuf()->swap(before);
    --operandDepth_;
    return text;
}

std::string SystemCElementVisitor::expressionText(HDLElement *element) {
    clearText();
    resetExpressionState();
    visit(element);
    return expressionText_.str();
}

void SystemCElementVisitor::writeSignalRead(const HDLNamedObject *object) {
    if (!object)
        throw InternalError(kUnit, 45);
    const char *name = object->name().c_str();
    if (currentProcess_) {
        auto found = currentProcess_->reads.find(name);
        if (found != currentProcess_->reads.end() && found->second.count >= 2) {
            expressionText_ << "tmp_" << name;
            return;
        }
    }
    expressionText_ << name;
    if (!dynamic_cast<const HDLConstant *>(object))
        expressionText_ << ".read()";
}

void SystemCElementVisitor::VisitHDLIdentifier(HDLIdentifier *e) {
    writeSignalRead(e->object());
    const Type &type = e->object()->type();
    value_.width = type.width();
    value_.kind = type.kind() == SIG_BIT ? VALUE_PLAIN : kindOfWidth(value_.width);
}

void SystemCElementVisitor::VisitHDLBitSelect(HDLBitSelect *e) {
    writeSignalRead(e->object());
    expressionText_ << "[" << e->index() << "]";
    value_.width = 1;
    value_.kind = VALUE_PLAIN;
}

void SystemCElementVisitor::VisitHDLPartSelect(HDLPartSelect *e) {
    if (!e->object())
        throw InternalError(kUnit, 75);
    const int objectWidth = e->object()->type().width();
    const int width = e->range().width();
    const bool topOfComparison = enclosingOperator_.empty() && inComparison_;
    // A part of at most 64 bits of a wider object is an sc_uint except where a concatenation
    // or comparison takes it as it is; a wider part that is the whole value of a whole
    // target becomes that target's sc_biguint.
    const bool toUint =
        objectWidth > 64 && width <= 64 && enclosingOperator_ != kConcat && !topOfComparison;
    const bool toBiguint = width > 64 && enclosingOperator_.empty() && !inComparison_ &&
                           dynamic_cast<const AssignAll *>(currentAssign_) != nullptr;
    if (toUint)
        expressionText_ << "sc_dt::sc_uint<" << width << ">( ";
    else if (toBiguint)
        expressionText_ << "sc_dt::sc_biguint<" << width << ">( ";
    writeSignalRead(e->object());
    expressionText_ << "( " << e->range().msb() << ", " << e->range().lsb() << " )";
    if (toUint || toBiguint)
        expressionText_ << " )";
    value_.width = width;
    value_.kind = kindOfWidth(width);
}

void SystemCElementVisitor::VisitHDLLiteral(HDLLiteral *e) {
    expressionText_ << systemCLiteralText(e->literal().type(), e->literal().bits().c_str(),
                                          &value_);
}

void SystemCElementVisitor::writeBinary(const char *op, HDLElement *lhs, HDLElement *rhs) {
    const bool parens = !enclosingOperator_.empty() && enclosingOperator_ != op;
    if (parens)
        expressionText_ << "( ";
    enclosingOperator_ = op;
    visit(lhs);
    expressionText_ << " " << op << " ";
    enclosingOperator_ = op;
    visit(rhs);
    if (parens)
        expressionText_ << " )";
}

void SystemCElementVisitor::bitwiseResult() {
    // Bitwise operators on sc_uint values yield plain integers.
    if (value_.width <= 64)
        value_.kind = VALUE_PLAIN;
}

void SystemCElementVisitor::VisitHDLBitwiseAND(HDLBitwiseAND *e) {
    writeBinary("&", e->lhs(), e->rhs());
    bitwiseResult();
}

void SystemCElementVisitor::VisitHDLBitwiseOR(HDLBitwiseOR *e) {
    writeBinary("|", e->lhs(), e->rhs());
    bitwiseResult();
}

void SystemCElementVisitor::VisitHDLBitwiseXOR(HDLBitwiseXOR *e) {
    writeBinary("^", e->lhs(), e->rhs());
    bitwiseResult();
}

void SystemCElementVisitor::VisitHDLBitwiseNOT(HDLBitwiseNOT *e) {
    if (expressionWidth(e->operand()) == 1) {
        expressionText_ << "!";
    } else {
        expressionText_ << "~";
        // The complement of an sc_uint is a 64-bit integer; a comparison cuts it back.
        if (value_.width <= 64)
            needsWidthCast_ = true;
    }
    enclosingOperator_ = "~";
    visit(e->operand());
    bitwiseResult();
}

void SystemCElementVisitor::VisitHDLBooleanNOT(HDLBooleanNOT *e) {
    expressionText_ << "!";
    visit(e->operand());
}

void SystemCElementVisitor::VisitHDLBooleanAND(HDLBooleanAND *e) {
    writeBinary("&&", e->lhs(), e->rhs());
}

void SystemCElementVisitor::VisitHDLBooleanOR(HDLBooleanOR *e) {
    writeBinary("||", e->lhs(), e->rhs());
}

// No element class calls this slot, so there is nothing to write.
void SystemCElementVisitor::VisitHDLBooleanXOR(HDLBooleanXOR *) {}

void SystemCElementVisitor::writeComparison(const char *op, HDLPrimary *lhs, HDLPrimary *rhs) {
    HDLPrimary *operands[2] = {lhs, rhs};
    for (int side = 0; side < 2; ++side) {
        enclosingOperator_.clear();
        inComparison_ = true;
        needsWidthCast_ = false;
        value_ = SystemCValueShape();
        const std::string operand = operandText(operands[side]);
        if (needsWidthCast_)
            expressionText_ << "sc_dt::sc_uint<" << value_.width << ">( " << operand << " )";
        else
            expressionText_ << operand;
        if (side == 0)
            expressionText_ << op;
    }
}

void SystemCElementVisitor::VisitHDLCmpEqual(HDLCmpEqual *e) {
    writeComparison(" == ", e->lhs(), e->rhs());
}

void SystemCElementVisitor::VisitHDLCmpNotEqual(HDLCmpNotEqual *e) {
    writeComparison(" != ", e->lhs(), e->rhs());
}

void SystemCElementVisitor::VisitHDLConcatenation(HDLConcatenation *e) {
    const bool nested = enclosingOperator_ == kConcat;
    expressionText_ << "( ";
    const int width = expressionWidth(e);
    for (auto it = e->operands().begin(); !it.atEnd();) {
        enclosingOperator_ = kConcat;
        resetExpressionState();
        const std::string operand = operandText(*it.get());
        // Each element needs a definite SystemC type of its width. A selected bit is already
        // a SystemC bit reference; any other single bit is a C++ bool, and between two of
        // those the comma would be C++'s own operator, so it is converted like the others.
        std::string open;
        const bool bitReference = dynamic_cast<HDLBitSelect *>(*it.get()) != nullptr;
        if (!(value_.kind == VALUE_PLAIN && value_.width == 1 && bitReference)) {
            if (width <= 64 && value_.kind != VALUE_UINT)
                open = "sc_dt::sc_uint<" + std::to_string(value_.width) + ">(";
            else if (width > 64 && value_.kind != VALUE_BIGUINT)
                open = "sc_dt::sc_biguint<" + std::to_string(value_.width) + ">(";
        }
        expressionText_ << open << operand << (open.empty() ? "" : ")");
        it.next();
        if (!it.atEnd())
            expressionText_ << ", ";
    }
    expressionText_ << " )";
    if (!nested && width <= 64)
        expressionText_ << ".to_uint64()";
    value_.width = width;
    value_.kind = width > 64 ? VALUE_BIGUINT : VALUE_PLAIN;
}

void SystemCElementVisitor::writeIndent() {
    for (int i = 0; i < indentDepth_; ++i)
        program_ << "  ";
}

void SystemCElementVisitor::VisitHDLAlternativeSelect(HDLAlternativeSelect *e) {
    if (enclosingOperator_.empty()) {
        writeStatementSelect(e);
        return;
    }
    expressionText_ << "( ";
    struct Part {
        HDLElement *element;
        const char *after;
    };
    const Part parts[] = {{e->condition(), " ? "}, {e->thenValue(), " : "}, {e->elseValue(), " )"}};
    for (const Part &part : parts) {
        enclosingOperator_ = "?:";
        resetExpressionState();
        expressionText_ << operandText(part.element) << part.after;
    }
}

// An alternative select at the top of a statement: if/else statements that assign the
// branches, nested for selects in either branch.
void SystemCElementVisitor::writeStatementSelect(HDLAlternativeSelect *e) {
    if (!currentAssign_ || !currentGroup_)
        throw InternalError(kUnit, 260);
    program_ << "if( ";
    clearText();
    resetExpressionState();
    visit(e->condition());
    program_ << expressionText_.str() << " ) {\n";
    ++indentDepth_;
    writeIndent();
    enclosingOperator_.clear();
    if (auto *inner = dynamic_cast<HDLAlternativeSelect *>(e->thenValue()))
        writeStatementSelect(inner);
    else
        currentAssign_->write(program_, *currentGroup_, *this, e->thenValue());
    --indentDepth_;
    writeIndent();
    program_ << "} else ";
    enclosingOperator_.clear();
    if (auto *inner = dynamic_cast<HDLAlternativeSelect *>(e->elseValue())) {
        writeStatementSelect(inner);
        return;
    }
    program_ << "{\n";
    ++indentDepth_;
    writeIndent();
    currentAssign_->write(program_, *currentGroup_, *this, e->elseValue());
    --indentDepth_;
    writeIndent();
    program_ << "}\n";
}

void SystemCElementVisitor::writeStatement(const SystemCProcess &process, const TargetGroup &group,
                                           const Assign &assign) {
    indentDepth_ = 1;
    enclosingOperator_.clear();
    currentProcess_ = &process;
    currentGroup_ = &group;
    currentAssign_ = &assign;
    program_ << "  ";
    if (auto *select = dynamic_cast<HDLAlternativeSelect *>(assign.expression))
        writeStatementSelect(select);
    else
        assign.write(program_, group, *this, nullptr);
}

} // namespace Plg
