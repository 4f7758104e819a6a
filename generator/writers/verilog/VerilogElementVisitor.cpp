/*
 * Turns the elements of one component body into Verilog text, appended to a single stream in the
 * order the elements are visited. Assignments become continuous assigns whose values are printed
 * by visiting the expression tree. Registers and state machines become always blocks that write to
 * separate reg variables, which assign lines then copy to the outputs. A state machine is built in
 * a fixed order: declarations, state register, next-state logic, output assigns. Malformed input
 * raises an internal error, by which time part of the text may already be on the stream.
 */
#include "generator/writers/verilog/VerilogElementVisitor.h"

#include "generator/core/RunTimeError.h"

#include <string>

namespace Plg {

namespace {

const char *const kUnit = "Plg_VerilogElementVisitor";

// Entries are matched by position: bitwise not, and, or, xor, then boolean not, and, or, then
// equal and not equal, then the opening, separator and closing of a concatenation. The VHDL
// visitor's table keeps the same order.
const OperatorTexts kOperators{"~ ",   " & ",  " | ",  " ^ ", "! ",  " && ",
                               " || ", " == ", " != ", "{",   " , ", "}"};

// "[msb:lsb]" of a type, written also for a one-bit type.
std::string bracketRange(const Type &type) {
    return "[" + std::to_string(type.range().msb()) + ":" + std::to_string(type.range().lsb()) +
           "]";
}

// W'b followed by W copies of a digit.
std::string filled(int width, char digit) {
    // Width 4 and digit X give 4'bXXXX. The guard keeps a negative width from being converted to a
    // huge string length.
    return std::to_string(width) + "'b" + std::string(width > 0 ? width : 0, digit);
}

} // namespace

VerilogElementVisitor::VerilogElementVisitor(std::ostream &out, int precedence,
                                             int enclosingOperator)
    : HDLExpressionPrinter(out, kOperators, kUnit, precedence, enclosingOperator) {}

// An always block can assign only variables, while the ports and wires of the module are declared
// without reg. Each such value therefore gets a companion named with this suffix, so a signal q is
// driven through q_reg.
std::string VerilogElementVisitor::regName(const HDLNamedObject *object) const {
    return std::string(nameOf(object)) + "_reg";
}

// Shared ending of the three assignment forms. The caller must already have written "assign" and
// the target, including any index or range.
void VerilogElementVisitor::assignmentValue(HDLExpression *value) {
    stream << " = ";
    beginStatement();
    visit(value);
    stream << ";\n";
}

void VerilogElementVisitor::VisitHDLAssignment(HDLAssignment *e) {
    stream << "  assign " << nameOf(e->target());
    assignmentValue(e->value());
}

void VerilogElementVisitor::VisitHDLBitAssignment(HDLBitAssignment *e) {
    stream << "  assign " << nameOf(e->target()) << "[" << e->index() << "]";
    assignmentValue(e->value());
}

void VerilogElementVisitor::VisitHDLPartAssignment(HDLPartAssignment *e) {
    stream << "  assign " << nameOf(e->target()) << "[" << e->range().msb() << " : "
           << e->range().lsb() << "]";
    assignmentValue(e->value());
}

void VerilogElementVisitor::VisitHDLCommentLine(HDLCommentLine *e) {
    stream << "  // " << e->text().c_str() << '\n';
}

void VerilogElementVisitor::VisitHDLAlternativeSelect(HDLAlternativeSelect *e) {
    // The condition is put in parentheses here whatever it contains. The whole choice is printed
    // inside nested, so its level is LEVEL_ALTERNATIVE while the three parts are visited.
    nested(LEVEL_ALTERNATIVE, [&] {
        stream << "( ";
        visit(e->condition());
        stream << " ) ? ";
        visit(e->thenValue());
        stream << "\n\t : ";
        visit(e->elseValue());
    });
}

void VerilogElementVisitor::VisitHDLBitSelect(HDLBitSelect *e) {
    stream << nameOf(e->object()) << "[" << e->index() << "]";
}

void VerilogElementVisitor::VisitHDLPartSelect(HDLPartSelect *e) {
    stream << nameOf(e->object()) << "[" << e->range().msb() << " : " << e->range().lsb() << "]";
}

void VerilogElementVisitor::VisitHDLLiteral(HDLLiteral *e) {
    // The size is the number of digits, not a separately stored width, so the two cannot disagree:
    // digits 0101 print as 4'b0101.
    const String &digits = e->literal().bits();
    stream << digits.length() << "'b" << digits.c_str();
}

// Prints a register with asynchronous reset, as rst is in the sensitivity list and tested before
// the enable. With enb low no branch assigns regtmp, so it keeps its value. The name regtmp is
// fixed, which means a module has room for only one such block.
void VerilogElementVisitor::VisitHDLRegisterDesc(HDLRegisterDesc *e) {
    const Type &type = typeOf(e->dout());
    const char *rst = nameOf(e->rst());
    stream << "reg " << bracketRange(type) << " regtmp;\n\n";
    stream << "  always @( posedge " << nameOf(e->clk()) << " or posedge " << rst << " )\n";
    stream << "  begin\n";
    stream << "    if( " << rst << " == 1'b1 ) begin\n";
    stream << "      regtmp <= " << filled(type.width(), '0') << ";\n";
    stream << "    end\n";
    stream << "    else if( " << nameOf(e->enb()) << " == 1'b1 ) begin\n";
    stream << "      regtmp <= " << nameOf(e->din()) << ";\n";
    stream << "    end\n";
    stream << "  end\n\n";
    // dout is not a variable, so it follows regtmp through a continuous assign.
    stream << "  assign " << nameOf(e->dout()) << " = regtmp;\n";
}

void VerilogElementVisitor::VisitHDLStateMachineDesc(HDLStateMachineDesc *e) {
    writeStateDeclarations(*e);
    // The state register resets to the first state of the list, so an empty list has to stop here,
    // before writeStateRegister reads that entry.
    if (e->states().size() == 0)
        throw InternalError(kUnit, 178);
    writeStateRegister(*e);
    writeNextStateLogic(*e);
    // Connects each output to the variable that the next-state block assigns.
    for (auto it = e->outputs().begin(); !it.atEnd(); it.next())
        stream << "  assign " << nameOf(*it.get()) << " = " << regName(*it.get()) << ";\n";
}

void VerilogElementVisitor::writeStateDeclarations(const HDLStateMachineDesc &e) {
    stream << "reg " << bracketRange(typeOf(e.currentState())) << " " << regName(e.currentState())
           << ";\n";
    stream << "reg " << bracketRange(typeOf(e.nextState())) << " " << regName(e.nextState())
           << ";\n\n";
    for (auto it = e.outputs().begin(); !it.atEnd(); it.next())
        stream << "reg " << bracketRange(typeOf(*it.get())) << " " << regName(*it.get()) << ";\n";
    stream << '\n';
}

// The reset port comes first in this sensitivity list (the register block has the clock first).
void VerilogElementVisitor::writeStateRegister(const HDLStateMachineDesc &e) {
    // Prints the clocked half of the machine. Reset loads the first listed state at once;
    // otherwise every rising clock edge loads the next-state variable. There is no enable, so
    // holding a state needs a transition back to it in the table.
    const std::string cur = regName(e.currentState());
    const char *rst = nameOf(e.rst());
    stream << "  always @( posedge " << rst << " or posedge " << nameOf(e.clk()) << " )\n";
    stream << "  begin\n";
    stream << "    if( " << rst << " == 1'b1 ) begin\n";
    stream << "      " << cur << " <= " << nameOf(*e.states().begin().get()) << ";\n";
    stream << "    end\n";
    stream << "    else begin\n";
    stream << "      " << cur << " <= " << regName(e.nextState()) << ";\n";
    stream << "    end\n";
    stream << "  end\n\n";
}

// Prints the combinational half: a case over the current state that sets the outputs and the next
// state. It uses blocking assignments, unlike the clocked block.
void VerilogElementVisitor::writeNextStateLogic(const HDLStateMachineDesc &e) {
    const std::string cur = regName(e.currentState());
    stream << "  always @(";
    // Each input is followed by " or " because the state variable closes the list. Inputs a and b
    // with state s give "a or b or s_reg"; with no inputs only s_reg remains.
    for (auto it = e.inputs().begin(); !it.atEnd(); it.next())
        stream << nameOf(*it.get()) << " or ";
    stream << cur << ")\n";
    stream << "  begin\n";
    stream << "    case( " << cur << " )\n";
    for (auto it = e.stateTable().begin(); !it.atEnd(); it.next())
        writeStateRow(e, *it.get());

    // Covers state codes without a row. Assigning every output and the next state here means no
    // path through the case leaves a variable unassigned, which would infer a latch, and X makes
    // an unexpected state visible in simulation.
    stream << "      default: begin\n";
    for (auto it = e.outputs().begin(); !it.atEnd(); it.next())
        stream << "        " << regName(*it.get()) << " = "
               << filled(typeOf(*it.get()).width(), 'X') << ";\n";
    stream << "        " << regName(e.nextState()) << " = "
           << filled(typeOf(e.currentState()).width(), 'X') << ";\n";
    stream << "      end\n";
    stream << "    endcase\n";
    stream << "  end\n";
}

void VerilogElementVisitor::writeStateRow(const HDLStateMachineDesc &e,
                                          const StateTableEntry &row) {
    // One case branch: output values first, then the next state. Conditions c1 to S1 and c2 to S2
    // become if, else if and a closing else that assigns X. A single transition without a
    // condition becomes one plain assignment.
    stream << "      " << nameOf(row.state) << " : begin\n";
    writeStateOutputs(e, row);

    // A row is unconditional when it has no transition or its first has no condition.
    const List<StateTransition> &transitions = row.transitions;
    // The size test must come first, since an empty list has no first entry to read.
    const bool unconditional =
        transitions.size() == 0 || transitions.begin().get()->condition == nullptr;
    // Transitions after an unconditional first one could never be taken, so such a row is
    // rejected.
    if (transitions.size() > 1 && transitions.begin().get()->condition == nullptr)
        throw InternalError(kUnit, 268);

    const char *assignIndent = unconditional ? "        " : "          ";
    bool first = true;
    for (auto it = transitions.begin(); !it.atEnd(); it.next()) {
        const StateTransition &transition = *it.get();
        if (!unconditional) {
            // A later transition without a condition cannot be written as else-if.
            if (!transition.condition)
                throw InternalError(kUnit, 290);
            stream << "        " << (first ? "if(" : "else if(") << ' ';
            visit(transition.condition);
            stream << ") begin\n";
        }
        // The suffix is spelled out here and must stay the same as the one in regName, or the
        // assigned variable would not be the declared one.
        stream << assignIndent << nameOf(e.nextState()) << "_reg = " << nameOf(transition.nextState)
               << ";\n";
        if (!unconditional)
            stream << "        end\n";
        first = false;
    }
    const int stateWidth = typeOf(e.currentState()).width();
    if (!unconditional)
        stream << "        else begin\n";
    // Reached with X for two kinds of row: the closing else of a conditional chain, and a row with
    // no transitions, where it is the only next-state assignment.
    if (!unconditional || transitions.size() == 0)
        stream << assignIndent << nameOf(e.nextState()) << "_reg = " << filled(stateWidth, 'X')
               << ";\n";
    if (!unconditional)
        stream << "        end\n";
    stream << "      end\n";
}

void VerilogElementVisitor::writeStateOutputs(const HDLStateMachineDesc &e,
                                              const StateTableEntry &row) {
    // Outputs and values are paired by position, so both lists must have the same order. The size
    // printed is the length of the value's digit string.
    auto output = e.outputs().begin();
    auto value = row.outputValues.begin();
    for (; !output.atEnd() && !value.atEnd(); output.next(), value.next())
        stream << "        " << regName(*output.get()) << " = " << value.get()->length() << "'b"
               << value.get()->c_str() << ";\n";
    // The loop ends with the shorter list; an iterator with entries left means the lengths differ.
    if (!output.atEnd() || !value.atEnd())
        throw InternalError(kUnit, 254);
}

} // namespace Plg
