/*
 * Turns the elements of one component body into VHDL text, appended to a single stream in visiting
 * order. Assignments and processes drive their target signals directly, so no helper variables are
 * declared. A choice between two values has two printed forms, picked from the current precedence
 * and the chainElse_ flag, both of which are saved and restored around nested visits. Printing the
 * call form sets a flag that can be read after the visit to learn whether the select functions
 * must be declared. Malformed input raises an internal error, possibly after some text was
 * written.
 */
#include "generator/writers/vhdl/VHDLElementVisitor.h"

#include "generator/core/RunTimeError.h"

#include <string>

namespace Plg {

namespace {

const char *const kUnit = "Plg_VHDLElementVisitor";

// Same positions as in the Verilog table. Bitwise and boolean operators share their words here,
// and a concatenation has only a separator, so its opening and closing texts are empty.
const OperatorTexts kOperators{"not ", " and ", " or ", " xor ", "not ", " and ",
                               " or ", " = ",   " /= ", "",      " & ",  ""};

// A value between the quote characters of its type: '0' for a bit, "0101" for a vector.
std::string quoted(const std::string &digits, const Type &type) {
    // The kind of the type decides, not its width: a vector of one element is still written "0",
    // as VHDL does not accept '0' for it.
    const char quote = type.kind() == SIG_BITVECTOR ? '"' : '\'';
    return quote + digits + quote;
}

// As many copies of a digit as the type is wide, quoted by the type.
std::string filled(const Type &type, char digit) {
    // A vector of width 4 with digit 0 gives "0000". A negative width counts as zero, since it
    // would otherwise convert to a huge length.
    const int width = type.width();
    return quoted(std::string(width > 0 ? width : 0, digit), type);
}

} // namespace

const char *const VHDLElementVisitor::selectFunctionName = "plg_select";

VHDLElementVisitor::VHDLElementVisitor(std::ostream &out, int precedence, int enclosingOperator)
    : HDLExpressionPrinter(out, kOperators, kUnit, precedence, enclosingOperator) {}

void VHDLElementVisitor::writeSelectFunctions(std::ostream &out) {
    // Writes two functions with the same name. VHDL resolves the overload from the argument and
    // result types, so the calls need not say which one they mean.
    for (const char *type : {"std_logic", "std_logic_vector"}) {
        out << "  function " << selectFunctionName
            << "(sel_cond : boolean; sel_then, sel_else : " << type << ") return " << type
            << " is\n";
        out << "  begin\n";
        out << "    if sel_cond then\n";
        out << "      return sel_then;\n";
        out << "    end if;\n";
        out << "    return sel_else;\n";
        out << "  end function;\n";
        out << '\n';
    }
}

// Sets the flag for this child only and puts the previous value back, so that visiting one branch
// does not change how its siblings are printed.
void VHDLElementVisitor::visitChild(HDLElement *child, bool chainElse) {
    const bool outer = chainElse_;
    chainElse_ = chainElse;
    visit(child);
    chainElse_ = outer;
}

void VHDLElementVisitor::assignmentValue(HDLExpression *value) {
    stream << " <= ";
    beginStatement();
    // The value is not an else-branch, so it starts with the flag off even if an earlier
    // expression had it on.
    visitChild(value, false);
    stream << ";\n";
}

void VHDLElementVisitor::VisitHDLAssignment(HDLAssignment *e) {
    stream << "  " << nameOf(e->target());
    assignmentValue(e->value());
}

void VHDLElementVisitor::VisitHDLBitAssignment(HDLBitAssignment *e) {
    stream << "  " << nameOf(e->target()) << "(" << e->index() << ")";
    assignmentValue(e->value());
}

void VHDLElementVisitor::VisitHDLPartAssignment(HDLPartAssignment *e) {
    stream << "  " << nameOf(e->target()) << "(" << e->range().msb() << " downto "
           << e->range().lsb() << ")";
    assignmentValue(e->value());
}

void VHDLElementVisitor::VisitHDLCommentLine(HDLCommentLine *e) {
    stream << "  -- " << e->text().c_str() << '\n';
}

void VHDLElementVisitor::VisitHDLAlternativeSelect(HDLAlternativeSelect *e) {
    // Chooses between the two forms. With a, c1 and an else-branch that is itself b, c2, d, a
    // whole assignment prints "a when c1 else b when c2 else d" over several lines. If the inner
    // choice is the then-branch instead, it arrives with chainElse_ false and becomes
    // plg_select(c2, b, d).
    const int outer = precedence;
    if (outer == LEVEL_STATEMENT || (outer == LEVEL_ALTERNATIVE && chainElse_)) {
        // The conditional assignment: one line per alternative.
        if (outer == LEVEL_STATEMENT)
            stream << "\n\t";
        // Children must no longer see LEVEL_STATEMENT, or a nested choice in any position would
        // take the conditional form.
        precedence = LEVEL_ALTERNATIVE;
        visitChild(e->thenValue(), false);
        stream << " when ";
        visitChild(e->condition(), false);
        stream << " else \n\t";
        // Passing true here is the one thing that lets a directly nested alternative extend the
        // chain.
        visitChild(e->elseValue(), true);
        precedence = outer;
        return;
    }
    // Anywhere else the same choice as a function call, which is a primary and needs no
    // parentheses; its arguments are whole expressions again.
    usesSelectFunction_ = true;
    stream << selectFunctionName << "(";
    precedence = LEVEL_ALTERNATIVE;
    // The argument order is condition, then, else, matching the declared parameters and unlike the
    // conditional form, which puts the then-value first.
    visitChild(e->condition(), false);
    stream << ", ";
    visitChild(e->thenValue(), false);
    stream << ", ";
    // The flag stays false even for the else-value, as a chain cannot continue inside an argument
    // list. A nested choice there becomes another call, as in plg_select(c1, a, plg_select(c2, b,
    // d)).
    visitChild(e->elseValue(), false);
    stream << ")";
    precedence = outer;
}

void VHDLElementVisitor::VisitHDLBitSelect(HDLBitSelect *e) {
    stream << nameOf(e->object()) << "(" << e->index() << ")";
}

void VHDLElementVisitor::VisitHDLPartSelect(HDLPartSelect *e) {
    stream << nameOf(e->object()) << "(" << e->range().msb() << " downto " << e->range().lsb()
           << ")";
}

void VHDLElementVisitor::VisitHDLLiteral(HDLLiteral *e) {
    // The quotes follow the literal's own type, not that of the target it is assigned to.
    stream << quoted(e->literal().bits().c_str(), e->literal().type());
}

void VHDLElementVisitor::VisitHDLRegisterDesc(HDLRegisterDesc *e) {
    const char *rst = nameOf(e->rst());
    const char *clk = nameOf(e->clk());
    const char *dout = nameOf(e->dout());
    // Only reset and clock are in the sensitivity list: enb and din are read solely at a rising
    // clock edge, and reset acts without waiting for one.
    stream << "  process (" << rst << ", " << clk << ")\n";
    stream << "  begin\n";
    stream << "    if " << rst << " = '1' then\n";
    stream << "      " << dout << " <= " << filled(typeOf(e->dout()), '0') << ";\n";
    stream << "    elsif " << clk << "'event and " << clk << " = '1' then\n";
    // No else branch: with enb low, dout is not assigned and keeps its value.
    stream << "      if " << nameOf(e->enb()) << " = '1' then\n";
    stream << "        " << dout << " <= " << nameOf(e->din()) << ";\n";
    stream << "      end if;\n";
    stream << "    end if;\n";
    stream << "  end process;\n";
}

void VHDLElementVisitor::VisitHDLStateMachineDesc(HDLStateMachineDesc *e) {
    // Checked before any text is written, because writeStateRegister reads the first state as the
    // reset value.
    if (e->states().size() == 0)
        throw InternalError(kUnit, 116);
    writeStateRegister(*e);

    const char *cur = nameOf(e->currentState());
    stream << "  process (";
    // Each input brings its own comma, since the current state always ends the list. Inputs a and
    // b with state s give "(a, b, s)".
    for (auto it = e->inputs().begin(); !it.atEnd(); it.next())
        stream << nameOf(*it.get()) << ", ";
    stream << cur << ")\n";
    stream << "  begin\n";
    stream << "    case " << cur << " is\n";
    for (auto it = e->stateTable().begin(); !it.atEnd(); it.next())
        writeStateRow(*e, *it.get());
    // VHDL requires a case to cover every value of its selector, and std_logic values beyond 0 and
    // 1 count too. Assigning all outputs and the next state also leaves no path that would infer a
    // latch.
    stream << "      when others =>\n";
    for (auto it = e->outputs().begin(); !it.atEnd(); it.next())
        stream << "        " << nameOf(*it.get()) << " <= " << filled(typeOf(*it.get()), 'X')
               << ";\n";
    // The width of the X value is taken from the current state, so both state signals need the
    // same type.
    stream << "        " << nameOf(e->nextState())
           << " <= " << filled(typeOf(e->currentState()), 'X') << ";\n";
    stream << "    end case;\n";
    stream << "  end process;\n";
}

// Prints the clocked process. Reset loads the first listed state; each rising clock edge otherwise
// copies the next state, with no enable in between.
void VHDLElementVisitor::writeStateRegister(const HDLStateMachineDesc &e) {
    const char *rst = nameOf(e.rst());
    const char *clk = nameOf(e.clk());
    const char *cur = nameOf(e.currentState());
    stream << "  process (" << rst << ", " << clk << ")\n";
    stream << "  begin\n";
    stream << "    if " << rst << " = '1' then\n";
    stream << "      " << cur << " <= " << nameOf(*e.states().begin().get()) << ";\n";
    stream << "    elsif " << clk << "'event and " << clk << " = '1' then\n";
    stream << "      " << cur << " <= " << nameOf(e.nextState()) << ";\n";
    stream << "    end if;\n";
    stream << "  end process;\n";
    stream << '\n';
}

// One case alternative: outputs first, then the next state. Conditional transitions form an
// if/elsif chain in list order, so when several conditions hold the earliest wins.
void VHDLElementVisitor::writeStateRow(const HDLStateMachineDesc &e, const StateTableEntry &row) {
    stream << "      when " << nameOf(row.state) << " =>\n";
    writeStateOutputs(e, row);

    // A row is unconditional when it has no transition or its first has no condition.
    const List<StateTransition> &transitions = row.transitions;
    // The size is tested first because an empty list has no first transition to look at.
    const bool unconditional =
        transitions.size() == 0 || transitions.begin().get()->condition == nullptr;
    // An unconditional first transition would hide the ones after it, so it may only stand alone.
    if (transitions.size() > 1 && transitions.begin().get()->condition == nullptr)
        throw InternalError(kUnit, 202);

    const char *nxt = nameOf(e.nextState());
    const char *assignIndent = unconditional ? "        " : "          ";
    bool first = true;
    for (auto it = transitions.begin(); !it.atEnd(); it.next()) {
        const StateTransition &transition = *it.get();
        if (!unconditional) {
            // A later transition without a condition cannot be written as elsif.
            if (!transition.condition)
                throw InternalError(kUnit, 220);
            stream << "        " << (first ? "if" : "elsif") << ' ';
            visitChild(transition.condition, false);
            stream << " then\n";
        }
        stream << assignIndent << nxt << " <= " << nameOf(transition.nextState) << ";\n";
        first = false;
    }
    if (!unconditional)
        stream << "        else\n";
    // Written as the closing else of a chain, or alone when the row has no transitions. A row with
    // one unconditional transition skips it, as a second assignment in the same process would
    // override the first.
    if (!unconditional || transitions.size() == 0)
        stream << assignIndent << nxt << " <= " << filled(typeOf(e.currentState()), 'X') << ";\n";
    if (!unconditional)
        stream << "        end if;\n";
}

void VHDLElementVisitor::writeStateOutputs(const HDLStateMachineDesc &e,
                                           const StateTableEntry &row) {
    // Values belong to outputs by position, and the quotes come from the output's type.
    auto output = e.outputs().begin();
    auto value = row.outputValues.begin();
    for (; !output.atEnd() && !value.atEnd(); output.next(), value.next())
        stream << "        " << nameOf(*output.get())
               << " <= " << quoted(value.get()->c_str(), typeOf(*output.get())) << ";\n";
    // Entries left in either list mean the row does not have exactly one value per output.
    if (!output.atEnd() || !value.atEnd())
        throw InternalError(kUnit, 188);
}

} // namespace Plg
