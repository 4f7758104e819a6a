// The two fixed bodies: a clocked register process, and the state update and the
// output-and-next-state processes of a state machine.
#include "generator/core/RunTimeError.h"
#include "generator/writers/systemc/SystemCElementVisitor.h"

namespace Plg {

namespace {

const char *const kUnit = "Plg_SystemCRegisterFsm";

// A null object throws InternalError. The visit methods below fetch their main names before they
// write anything, so a missing clock, reset or state signal stops the run before any text for that
// body goes out.
const char *nameOf(const HDLNamedObject *object) {
    if (!object)
        throw InternalError(kUnit, 15);
    return object->name().c_str();
}

// The split at 64 bits has to match systemCTypeName, which types the ports and signals: width 8
// gives sc_dt::sc_uint<8>(0), width 65 gives sc_dt::sc_biguint<65>(0).
std::string registerResetValue(const Type &type) {
    if (type.kind() == SIG_BIT)
        return "false";
    const int width = type.width();
    return std::string(width <= 64 ? "sc_dt::sc_uint<" : "sc_dt::sc_biguint<") +
           std::to_string(width) + ">(0)";
}

} // namespace

void SystemCElementVisitor::VisitHDLRegisterDesc(HDLRegisterDesc *e) {
    const char *clk = nameOf(e->clk());
    const char *rst = nameOf(e->rst());
    const char *enb = nameOf(e->enb());
    const char *din = nameOf(e->din());
    const char *dout = nameOf(e->dout());
    header_ << "    SC_METHOD( process );\n";
    // The reset is listed without an edge, so the process also wakes when it changes between clock
    // edges. That makes the reset asynchronous.
    header_ << "    sensitive << " << clk << ".pos() << " << rst << ";\n";
    // SystemCWriter declares one member function for each entry of visitor.processNames(). A
    // process registered here but not recorded would be defined without a declaration in the
    // module.
    processNames_.push_back("process");
    usedProcessNames_.insert("process");

    program_ << '\n';
    program_ << "void " << namespaceName_ << "::" << moduleName_ << "::process()\n";
    program_ << "{\n";
    // Reset is tested first, so it wins over the clock and the enable. The zero takes its type
    // from din although it is written to dout, which relies on both having the same type.
    program_ << "  if ( " << rst << ".read() == true ) {\n";
    program_ << "    " << dout << ".write( " << registerResetValue(e->din()->type()) << " );\n";
    // The process also wakes when reset falls. Without the event() test, releasing reset while the
    // clock is high would load din with no clock edge.
    program_ << "  } else if ( " << clk << ".event() && " << clk << ".read() == true  && " << enb
             << ".read() == true ) {\n";
    program_ << "    " << dout << ".write( " << din << ".read() );\n";
    program_ << "  }\n";
    program_ << "}\n";
}

void SystemCElementVisitor::VisitHDLStateMachineDesc(HDLStateMachineDesc *e) {
    // The reset state is the first state; a machine without states has none to reset to.
    if (e->states().size() == 0)
        throw InternalError(kUnit, 55);
    const char *clk = nameOf(e->clk());
    const char *rst = nameOf(e->rst());
    const char *cur = nameOf(e->currentState());
    const char *nxt = nameOf(e->nextState());
    const char *resetState = nameOf(*e->states().begin().get());

    header_ << "    SC_METHOD( change_state );\n";
    header_ << "    sensitive << " << rst << " << " << clk << ".pos();\n";
    header_ << '\n';
    header_ << "    SC_METHOD( change_output );\n";
    // change_output has no clock in its list: it is combinational and reruns when an input or the
    // current state changes. A signal that a transition condition reads must be among the inputs,
    // or its changes would not recompute the next state.
    header_ << "    sensitive << " << rst;
    for (auto it = e->inputs().begin(); !it.atEnd(); it.next())
        header_ << " << " << nameOf(*it.get());
    header_ << " << " << cur << ";\n";
    for (const char *name : {"change_state", "change_output"}) {
        processNames_.push_back(name);
        usedProcessNames_.insert(name);
    }

    // change_state only copies the next state into the current one. The new current state wakes
    // change_output, which computes the next state for the following clock edge.
    program_ << '\n';
    program_ << "void " << namespaceName_ << "::" << moduleName_ << "::change_state()\n";
    program_ << "{\n";
    program_ << "  if ( " << rst << ".read() == 1 ) {\n";
    program_ << "    " << cur << ".write( " << resetState << " );\n";
    program_ << "  } else if ( " << clk << ".event() && " << clk << ".read() == 1 ) {\n";
    program_ << "    " << cur << ".write( " << nxt << ".read() );\n";
    program_ << "  }\n";
    program_ << "}\n";

    program_ << '\n';
    program_ << "void " << namespaceName_ << "::" << moduleName_ << "::change_output()\n";
    program_ << "{\n";
    program_ << "  ";
    // Each row ends in "} else ", so the rows and the closing block form one chain: if S0, else if
    // S1, else the default. With an empty table only the plain default block is left, which is
    // still valid C++.
    for (auto row = e->stateTable().begin(); !row.atEnd(); row.next()) {
        const StateTableRow &entry = *row.get();
        program_ << "if ( " << cur << ".read() == " << nameOf(entry.state) << " ) {\n";
        auto output = e->outputs().begin();
        auto value = entry.outputValues.begin();
        // Values pair with outputs by position, so a row must list them in the order of outputs().
        // The loop stops at the shorter list, and an output without a value is not written in that
        // state.
        for (; !output.atEnd() && !value.atEnd(); output.next(), value.next())
            program_ << "    " << nameOf(*output.get()) << ".write( "
                     << systemCLiteralText((*output.get())->type(), value.get()->c_str())
                     << " );\n";
        writeStateTransitions(*e, entry);
        program_ << "  } else ";
    }
    // When the current state matches no row, the outputs and the next state are driven to all
    // ones.
    program_ << "{\n";
    for (auto output = e->outputs().begin(); !output.atEnd(); output.next())
        program_ << "    " << nameOf(*output.get()) << ".write( "
                 << systemCAllOnes((*output.get())->type()) << " );\n";
    program_ << "    " << nxt << ".write( " << systemCAllOnes(e->nextState()->type()) << " );\n";
    program_ << "  }\n";
    program_ << "}\n";
}

void SystemCElementVisitor::writeStateTransitions(const HDLStateMachineDesc &e,
                                                  const StateTableRow &row) {
    // Transitions are tried in list order, so the first true condition wins. A row without
    // transitions writes nothing, and the next state signal then keeps its value.
    auto it = row.transitions.begin();
    if (it.atEnd())
        return;
    const char *nxt = nameOf(e.nextState());
    program_ << "    ";
    // A leading transition without a condition is always taken, so it needs no if, and the ones
    // after it are ignored.
    if (!it.get()->condition) {
        program_ << nxt << ".write( " << nameOf(it.get()->nextState) << " );\n";
        return;
    }
    for (; !it.atEnd() && it.get()->condition; it.next()) {
        program_ << "if ( " << expressionText(it.get()->condition) << " ) {\n";
        program_ << "      " << nxt << ".write( " << nameOf(it.get()->nextState) << " );\n";
        program_ << "    } else ";
    }
    // The loop stopped either at a transition without a condition, which becomes the final else,
    // or at the end of the list, where all ones is written instead. Transitions a to S1 and then
    // unconditional to S2 give: if a, write S1, else write S2.
    const std::string fallback =
        it.atEnd() ? systemCAllOnes(e.nextState()->type()) : nameOf(it.get()->nextState);
    program_ << "{\n";
    program_ << "      " << nxt << ".write( " << fallback << " );\n";
    program_ << "    }\n";
}

} // namespace Plg
