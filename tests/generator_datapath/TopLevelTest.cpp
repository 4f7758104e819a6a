// The top level: ports, control and unused signals, refused name clashes, the instantiation
// of real resources and the assignments and records of operators.
#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGOperatorResources.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/RegisterComponent.h"
#include "tests/generator_datapath/FreshGraphFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Plg {
namespace {

using PlgTest::kBit;
using PlgTest::kByte;
using PlgTest::port;

// A small description: clock, reset, one input and one output port, three stages, and the
// register file port EXTIN tied to the processor port DIN_EXT.
struct Description : PlgTest::DescriptionBuilder {
    Description() : DescriptionBuilder({"IF", "ID", "EX"}) {
        addProcessorFrame();
        externalPorts.pushBack(PlgTest::port("DIN_EXT", DIR_IN, kByte));
        externalPorts.pushBack(PlgTest::port("DOUT_EXT", DIR_OUT, kByte));
        // The key names the register file's port and the value the processor port it is tied to.
        // The connection and error tests below both depend on this entry.
        connectTo.insert(ResrcPortPair("RF", "EXTIN"), "DIN_EXT");
    }

    // Hands out pointers to this description's own members, so later changes to them are seen by
    // the top level. Repeated calls give the same component until the factory is reset.
    TopLevelComponent *topLevel() {
        return ComponentFactory::instance()->getTopLevelComponent(
            "proc", externalPorts, &parameters, &stages, &resources, &connectTo, &instructions,
            &routines, &interrupts);
    }
};

class TopLevelTest : public FreshGraphFactories, public ::testing::Test {
protected:
    // The description has to be declared before the top level, whose initializer calls it.
    Description d;
    TopLevelComponent &top = *d.topLevel();
    DFGObjectFactory &factory = DFGObjectFactory::instance();

    // The wire of every edge source, as the emitting step makes them.
    void makeWires() {
        // Several edges can leave one port. The repeated request then has the same wire name and
        // the same source, which returns the existing wire instead of being refused as a clash.
        for (auto it = factory.edges().begin(); !it.atEnd(); it.next()) {
            DFGEdge *e = *it.get();
            top.makeWire(e->wireName(), e->sourcePort()->type(), e->sourceResource(),
                         e->sourcePort());
        }
    }
};

std::vector<std::string> names(const List<HDLSignal *> &signals) {
    std::vector<std::string> out;
    for (auto it = signals.begin(); !it.atEnd(); it.next())
        out.push_back((*it.get())->name().c_str());
    return out;
}

TEST_F(TopLevelTest, PortsFollowTheProcessorPortsAndSignalsAreNamedByRule) {
    // A second request must return the cached component and not build another one.
    EXPECT_EQ(d.topLevel(), &top);
    std::vector<std::string> portNames;
    std::vector<int> directions;
    for (auto it = top.ports().begin(); !it.atEnd(); it.next()) {
        portNames.push_back((*it.get())->name().c_str());
        directions.push_back((*it.get())->direction());
    }
    // The clock and reset come from the processor frame, followed by the two external ports in the
    // order in which the description adds them.
    EXPECT_EQ(portNames, (std::vector<std::string>{"CLK", "RST", "DIN_EXT", "DOUT_EXT"}));
    EXPECT_EQ(directions, (std::vector<int>{DIR_IN, DIR_IN, DIR_IN, DIR_OUT}));
    EXPECT_EQ(DFGRealResource::clockPort(top)->name(), "CLK");
    EXPECT_EQ(DFGRealResource::resetPort(top)->name(), "RST");
    EXPECT_EQ(top.findPort("DIN_EXT")->name(), "DIN_EXT");
    // The port lookup is case-sensitive, although names that differ only in case are refused as
    // clashes when signals are made.
    EXPECT_EQ(top.findPort("din_ext"), nullptr);
    EXPECT_FALSE(top.useInterrupt());

    HDLSignal *we = top.makeControlSignal(ResrcPortPair("RF", "WE"), kBit);
    EXPECT_EQ(we->name(), "rf_we");
    // Asking again for the same resource and port returns the first signal, so a repeated request
    // is not a name clash.
    EXPECT_EQ(top.makeControlSignal(ResrcPortPair("RF", "WE"), kBit), we);
    ASSERT_NE(top.findControlSignal(ResrcPortPair("RF", "WE")), nullptr);
    // A new control signal starts as not driven. Making it does not connect it to a controller
    // output.
    EXPECT_FALSE(top.findControlSignal(ResrcPortPair("RF", "WE"))->driven);
    HDLPort *din = top.findPort("DIN_EXT");
    EXPECT_EQ(top.makeUnusedSignal(din)->type(), kByte);
    // Each call makes a new signal even for the same port, so the counter moves from unused_00 to
    // unused_01.
    top.makeUnusedSignal(din);
    EXPECT_EQ(names(top.signals()), (std::vector<std::string>{"rf_we", "unused_00", "unused_01"}));
    EXPECT_EQ(top.findSignal("unused_01"), *top.signals().last().get());
    EXPECT_EQ(top.findSignal("UNUSED_01"), nullptr);
}

TEST_F(TopLevelTest, ParametersAndDecodeStageAreRequired) {
    // The component gets an empty parameter map, so the question about interrupts has nothing to
    // read and must raise an error instead of assuming a default.
    Map<int, String> none;
    TopLevelComponent bare("p", d.externalPorts, &none, &d.stages, &d.resources, &d.connectTo,
                           &d.instructions, &d.routines, &d.interrupts);
    try {
        bare.useInterrupt();
        FAIL();
    } catch (const InternalError &e) {
        EXPECT_EQ(e.line(), 272);
    }
    // No stage has the decode kind: refused before any graph is built.
    d.stages.set(2, StageInfo{"ID", StageAttributes(0)});
    try {
        top.generate();
        FAIL();
    } catch (const InternalError &e) {
        EXPECT_STREQ(e.file(), "Plg_TopLevelComponent");
        EXPECT_EQ(e.line(), 71);
    }
}

TEST_F(TopLevelTest, CoincidingGeneratedNamesAreRefused) {
    // Two separate literals give two distinct sources, which is what tells a harmless repeat from
    // a real clash.
    DFGLiteralResource *a = factory.createLiteralResource(BinLiteral("1", kBit));
    DFGLiteralResource *b = factory.createLiteralResource(BinLiteral("0", kBit));
    HDLSignal *wire = top.makeWire("uv_a_b_c", kBit, a, a->output());
    // The same name from the same source is a repeat and yields the existing wire.
    EXPECT_EQ(top.makeWire("uv_a_b_c", kBit, a, a->output()), wire);
    struct Case {
        const char *name;
        bool control;
    };
    const Case refused[] = {
        {"uv_a_b_c", false}, // another source, same wire name
        {"UV_A_b_c", false}, // equal but for case
        {"din_ext", false},  // a processor port's name
        {"uv_a_b_c", true},  // a control signal on a wire's name
    };
    for (const Case &c : refused) {
        if (c.control)
            EXPECT_THROW(top.makeControlSignal(ResrcPortPair("UV_A", "B_C"), kBit),
                         orvane::ToolError)
                << c.name;
        else
            EXPECT_THROW(top.makeWire(c.name, kBit, b, b->output()), orvane::ToolError) << c.name;
    }
    // The refused requests must leave nothing behind, so only the first wire is in the list.
    EXPECT_EQ(top.signals().size(), 1);
}

TEST_F(TopLevelTest, RealResourcesConnectEachPortToItsFirstParentSideObject) {
    List<PortInfo> rfPorts;
    rfPorts.pushBack(port("CLK", DIR_IN, kBit, PORT_CLOCK));
    rfPorts.pushBack(port("RST", DIR_IN, kBit, PORT_RESET));
    rfPorts.pushBack(port("WE", DIR_IN, kBit, PORT_CTRL));
    rfPorts.pushBack(port("EXTIN", DIR_IN, kByte));
    rfPorts.pushBack(port("RADDR", DIR_IN, kBit));
    rfPorts.pushBack(port("DOUT", DIR_OUT, kByte));
    rfPorts.pushBack(port("SPARE", DIR_IN, kByte));
    DFGVORNResource *rf = factory.createVornResource("RF", rfPorts, ModelSpec{"l/c/rf", "", ""});
    // Ports are addressed by their position in the list above, counted from 0: 3 is EXTIN, 4 is
    // RADDR, 5 is DOUT and 6 is SPARE. Inserting a port in the middle shifts the indices used
    // below.
    auto rfPort = [&](int i) {
        List<HDLPort *> all = rf->ports();
        auto it = all.begin();
        while (i-- > 0)
            it.next();
        return *it.get();
    };
    DFGLiteralResource *one = factory.createLiteralResource(BinLiteral("1", kBit));
    const DFGSource dout(rf, rfPort(5), 2);
    DFGNOTResource *inv = factory.createNotResource(dout, 2);
    // No edge leaves this gate, so makeWires gives its output no wire. That is the condition under
    // which emission skips it.
    DFGANDResource *unusedAnd = factory.createAndResource(dout, dout, 2);
    DFGRegisterResource *preg = factory.createRegisterResource(kByte, 3);
    factory.createInstrEdge(one, one->output(), 1, rf, rfPort(4), 1);
    factory.createInstrEdge(rf, rfPort(5), 2, inv, inv->input(0), 2);
    factory.createInstrEdge(rf, rfPort(5), 2, unusedAnd, unusedAnd->input(0), 2);
    factory.createInstrEdge(rf, rfPort(5), 2, unusedAnd, unusedAnd->input(1), 2);
    factory.createInstrEdge(inv, inv->output(), 2, preg, preg->registerComponent()->din(), 3);
    // Wires and control signals have to exist before anything is emitted, because emission looks
    // up the signal of each connection and a missing wire is an internal error.
    makeWires();
    top.makeControlSignal(ResrcPortPair("RF", "WE"), kBit);
    top.makeControlSignal(ResrcPortPair("UA_PREG00", "ENB"), kBit);
    // The angle brackets are chosen to show that the name is escaped in the variable record.
    inv->setInstructionName("not<1>");
    inv->setVariableName("n");

    // The stream is shared by the whole program, so text left by earlier work has to be cleared
    // for the exact comparison at the end.
    varinfoStream.str("");
    // The order of these calls fixes the numbers of the placeholder signals: RF asks first and
    // gets unused_00, the register asks later and gets unused_01.
    rf->emitHdl(top);
    inv->emitHdl(top);
    unusedAnd->emitHdl(top); // its output has no wire: nothing
    preg->emitHdl(top);

    // Only the register file and the pipeline register become instances. The inverter turns into
    // an assignment.
    ASSERT_EQ(top.instances().size(), 2);
    const ComponentInstance &rfInstance = *top.instances().begin().get();
    EXPECT_EQ(rfInstance.name, "UV_RF");
    std::vector<std::string> actuals;
    for (auto it = rfInstance.connections.begin(); !it.atEnd(); it.next())
        actuals.push_back(it.get()->actual->name().c_str());
    // The actuals follow the port order. WE takes its control signal, EXTIN the processor port it
    // is tied to, RADDR the literal's wire and DOUT its own wire. SPARE has none of these and gets
    // a placeholder.
    EXPECT_EQ(actuals, (std::vector<std::string>{"CLK", "RST", "rf_we", "DIN_EXT", "const_b1",
                                                 "uv_rf_dout", "unused_00"}));
    const ComponentInstance &pregInstance = *top.instances().last().get();
    actuals.clear();
    for (auto it = pregInstance.connections.begin(); !it.atEnd(); it.next())
        actuals.push_back(it.get()->actual->name().c_str());
    // The data input reads the inverter's wire bitnot_00. No edge leaves the register, so its last
    // connection is a placeholder.
    EXPECT_EQ(actuals,
              (std::vector<std::string>{"CLK", "RST", "ua_preg00_enb", "bitnot_00", "unused_01"}));

    // The inverter's assignment, and zeros for the spare input that nothing feeds.
    ASSERT_EQ(top.statements().size(), 2);
    // RF is emitted before the inverter, so the tie of its spare input is the first statement.
    auto *spare = dynamic_cast<HDLAssignment *>(*top.statements().begin().get());
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->target()->name(), "unused_00");
    auto *zeros = dynamic_cast<HDLLiteral *>(spare->value());
    ASSERT_NE(zeros, nullptr);
    // The literal has as many zeros as the port has bits, eight for a byte.
    EXPECT_EQ(zeros->literal().bits(), "00000000");
    EXPECT_EQ(varinfoStream.str(), "<var_info><instr_name>not&lt;1&gt;</instr_name><var_name>n"
                                   "</var_name><sig_name>bitnot_00</sig_name></var_info>\n");
}

// Counts its generate calls.
class CountingComponent : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    void generate() override { ++generated; }
    int generated = 0;
};

TEST_F(TopLevelTest, EachDistinctSubComponentGeneratesOnceAtItsFirstInstance) {
    CountingComponent shared("shared"), other("other");
    // One component is instantiated three times and the other once. Generation must go by
    // component, so four instances lead to two generate calls.
    for (CountingComponent *c : {&shared, &other, &shared, &shared}) {
        ComponentInstance instance;
        instance.name = c == &shared ? "UA_MUX" : "UA_X";
        instance.component = c;
        top.addInstance(instance);
    }
    top.generateSubComponents();
    EXPECT_EQ(shared.generated, 1);
    EXPECT_EQ(other.generated, 1);
    // Three instances share this name, and the lookup returns the first of them.
    EXPECT_EQ(top.findInstance("UA_MUX"), top.instances().begin().get());
}

TEST_F(TopLevelTest, InconsistentPortsAreErrors) {
    List<PortInfo> rfPorts;
    rfPorts.pushBack(port("EXTIN", DIR_IN, kByte));
    // The resource has only EXTIN, the port that the description already ties to DIN_EXT.
    DFGVORNResource *rf = factory.createVornResource("RF", rfPorts, ModelSpec{"l/c/rf", "", ""});
    HDLPort *extin = *rf->ports().begin().get();
    DFGLiteralResource *a = factory.createLiteralResource(BinLiteral("00000001", kByte));
    DFGLiteralResource *b = factory.createLiteralResource(BinLiteral("00000010", kByte));
    DFGEdge *first = factory.createInstrEdge(a, a->output(), 1, rf, extin, 1);
    // Only the edge from the first literal exists at this point, so the second literal gets no
    // wire. The last check depends on that.
    makeWires();
    // Tied to a processor port and reached by the graph as well: the description's error,
    // told to the user in its own words.
    try {
        rf->emitHdl(top);
        FAIL();
    } catch (const orvane::ToolError &e) {
        EXPECT_EQ(std::string(e.what()),
                  testing_support::reportedLine(
                      "pilgo error: port 'EXTIN' of 'UV_RF' was specified to connect to an "
                      "external port but accessed from instruction(s)."));
    }
    // Two edges into one input are left for the selector passes to merge.
    factory.createInstrEdge(b, b->output(), 1, rf, extin, 1);
    try {
        rf->sourceSignal(extin, top);
        FAIL();
    } catch (const InternalError &e) {
        EXPECT_EQ(e.line(), 143);
    }
    // Removing the first edge leaves a single source again, so the lookup gets past the check for
    // two edges and fails at the missing wire instead.
    factory.deleteEdge(first);
    EXPECT_THROW(rf->sourceSignal(extin, top), InternalError); // no wire made for b: 167
}

} // namespace
} // namespace Plg
