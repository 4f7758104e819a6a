// The emission of the graph's control signals: which resources get them and how a signal
// that no controller output drives is tied to the resource's idle value.
#include "generator/core/CtrlProtocol.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/HDLElement.h"
#include "tests/generator_dfg/FreshGraphFactories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Plg {
namespace {

// The widths matter to the idle-value check further down: Range(1, 0) makes kPair two bits wide,
// so the digits "10" fill it and the single digit "1" does not.
const Type kBit(SIG_BIT, Range(0, 0));
const Type kByte(SIG_BITVECTOR, Range(7, 0));
const Type kPair(SIG_BITVECTOR, Range(1, 0));

PortInfo port(const char *name, int direction, const Type &type, int attribute = PORT_DATA) {
    PortInfo p;
    p.setName(name);
    p.setDirection(direction);
    p.setType(type);
    p.setAttribute(attribute);
    return p;
}

// Builds a one-function description. A null output leaves the output list empty, which suits a
// function that only drives control ports. Each pair in controls is a control port's name and the
// bits it takes.
FunctionInfo function(const char *output,
                      const std::vector<std::pair<const char *, const char *>> &controls = {}) {
    FunctionInfo f;
    List<String> outputs;
    if (output)
        outputs.pushBack(output);
    f.setOutputs(outputs);
    SingleCycleProtocol::SignalMap signals;
    for (const auto &c : controls)
        signals.insert(c.first, c.second);
    f.setProtocol(new SingleCycleProtocol(&signals));
    return f;
}

// Program counter, instruction register and a register file RF whose control ports have
// idle values of the right width (WE, MODE), none (EN: all '0') and the wrong width (OP).
struct Description {
    List<PortInfo> externalPorts;
    Map<int, String> parameters;
    StageInfoTable stages{3};
    ResourceMap resources;
    ExternalConnectionMap connectTo;
    InstrMap instructions;
    InterruptBehaviorMap behaviours;
    InterruptMap interrupts;
    Description() {
        externalPorts.pushBack(port("CLK", DIR_IN, kBit, PORT_CLOCK));
        externalPorts.pushBack(port("RST", DIR_IN, kBit, PORT_RESET));
        parameters.insert(PARAM_USE_INTERRUPT, "no");
        parameters.insert(PARAM_NUM_DELAYED_SLOTS, "0");
        // Stage numbers start at 1 here, so the table of three is filled at 1, 2 and 3. EX carries
        // no attribute.
        stages.set(1, StageInfo{"IF", StageAttributes(STAGE_FETCH)});
        stages.set(2, StageInfo{"ID", StageAttributes(STAGE_DECODE)});
        stages.set(3, StageInfo{"EX", StageAttributes(0)});
        // PC and IR have a data output and no control port, so neither may show up in the list of
        // control signals that the test compares.
        ResourceInfo pc;
        pc.usage = RESUSG_PROGCOUNTER;
        pc.modelSpec = ModelSpec{"l/c/pc", "", ""};
        pc.ports.pushBack(port("DOUT", DIR_OUT, kByte));
        pc.functions.insert("read", function("DOUT"));
        resources.insert("PC", pc);
        ResourceInfo ir;
        ir.usage = RESUSG_INSTRREG;
        ir.modelSpec = ModelSpec{"l/c/ir", "", ""};
        ir.ports.pushBack(port("DOUT", DIR_OUT, kByte));
        ir.functions.insert("read", function("DOUT"));
        resources.insert("IR", ir);
        ResourceInfo rf;
        rf.modelSpec = ModelSpec{"l/c/rf", "", ""};
        // The test expects the signals in the order in which these ports are pushed. MODE has the
        // attribute PORT_MODECTRL instead of PORT_CTRL, and both kinds must yield a control
        // signal.
        rf.ports.pushBack(port("WE", DIR_IN, kBit, PORT_CTRL));
        rf.ports.pushBack(port("MODE", DIR_IN, kPair, PORT_MODECTRL));
        rf.ports.pushBack(port("EN", DIR_IN, kBit, PORT_CTRL));
        rf.ports.pushBack(port("OP", DIR_IN, kPair, PORT_CTRL));
        rf.ports.pushBack(port("DOUT", DIR_OUT, kByte));
        // WE idles at 1 on purpose: a tie that ignored this function and fell back to all '0'
        // would give 0 and be noticed. EN is left out, so it has to take that fallback.
        rf.functions.insert("nop", function(nullptr, {{"WE", "1"}, {"MODE", "10"}, {"OP", "1"}}));
        resources.insert("RF", rf);
    }
};

// Base classes are constructed before members, so FreshGraphFactories is in place when the
// initialiser of top asks ComponentFactory for its instance.
class EmissionTest : public FreshGraphFactories, public ::testing::Test {
protected:
    // Keep d ahead of top: members are initialised in declaration order, and top's initialiser
    // reads d's ports and takes the addresses of its tables.
    Description d;
    DataFlowGraph graph;
    TopLevelComponent &top = *ComponentFactory::instance()->getTopLevelComponent(
        "proc", d.externalPorts, &d.parameters, &d.stages, &d.resources, &d.connectTo,
        &d.instructions, &d.behaviours, &d.interrupts);
};

TEST_F(EmissionTest, ControlSignalsSkipAlternativeSelectsAndIdleOnesTakeTheNopValue) {
    try {
        // The graph must be built before its resources can be searched. A RunTimeError is turned
        // into a test failure that shows its text, and FAIL leaves the test at once.
        graph.build(d.parameters, d.stages, d.resources, d.instructions, d.behaviours,
                    d.interrupts);
    } catch (const RunTimeError &e) {
        FAIL() << e.what();
    }
    // An alternative select over the register file's output: its select input is a data
    // value of the behaviour, not a controller output.
    DFGResource *rf = nullptr;
    // The graph lists its resources by base pointer, so the cast keeps only the DFGVORNResource
    // objects and the description name picks out RF. If several matched, the last one would win.
    for (auto it = graph.resources().begin(); !it.atEnd(); it.next())
        if (auto *vorn = dynamic_cast<DFGVORNResource *>(*it.get()))
            if (vorn->descriptionName() == "RF")
                rf = vorn;
    ASSERT_NE(nullptr, rf);
    HDLPort *dout = nullptr;
    const List<HDLPort *> ports = rf->ports();
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        if ((*it.get())->name() == "DOUT")
            dout = *it.get();
    ASSERT_NE(nullptr, dout);
    DFGSource value(rf, dout, 3);
    // One source serves for all three operands, as the test is about the kind of resource and not
    // its inputs. It has to join the graph before emitHdl, or the emission would never meet it.
    graph.addResource(DFGObjectFactory::instance().createAltSelectResource(value, value, value, 3));

    graph.emitHdl(top);

    std::vector<std::string> signals;
    for (auto it = top.controlSignals().begin(); !it.atEnd(); it.next())
        signals.push_back(std::string(it.get()->resource().c_str()) + "." +
                          it.get()->port().c_str());
    // Comparing whole vectors checks order and completeness together: an extra entry for the
    // select fails just as a missing RF port does.
    EXPECT_EQ((std::vector<std::string>{"RF.WE", "RF.MODE", "RF.EN", "RF.OP"}), signals);

    // WE, MODE and EN are tied to their idle values; OP's "1" is not two bits wide.
    std::vector<std::string> ties;
    // Only assignments whose value is a plain literal count as ties; other statements, and
    // assignments of other expressions, are passed over. A tie for OP would therefore appear as a
    // fourth entry.
    for (auto it = top.statements().begin(); !it.atEnd(); it.next()) {
        auto *assignment = dynamic_cast<HDLAssignment *>(*it.get());
        if (!assignment)
            continue;
        auto *literal = dynamic_cast<HDLLiteral *>(assignment->value());
        if (literal)
            ties.push_back(std::string(assignment->target()->name().c_str()) + "=" +
                           literal->literal().bits().c_str());
    }
    // The target is the resource and port name in lower case joined by an underscore, so RF.WE
    // becomes rf_we. EN has no value of its own and gets 0, one digit for its one bit.
    EXPECT_EQ((std::vector<std::string>{"rf_we=1", "rf_mode=10", "rf_en=0"}), ties);
}

} // namespace
} // namespace Plg
