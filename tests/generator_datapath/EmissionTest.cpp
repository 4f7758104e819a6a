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
#include "tests/generator_datapath/FreshGraphFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Plg {
namespace {

// Program counter, instruction register and a register file RF whose control ports have
// idle values (WE, MODE) or none (EN, OP: all '0').
struct Description : PlgTest::DescriptionBuilder {
    Description() : DescriptionBuilder({"IF", "ID", "EX"}) {
        addProcessorFrame();
        readable("PC", RESUSG_PROGCOUNTER, "DOUT", 8);
        readable("IR", RESUSG_INSTRREG, "DOUT", 8);
        port("RF", "WE", 1, DIR_IN, PORT_CTRL);
        port("RF", "MODE", 2, DIR_IN, PORT_MODECTRL);
        port("RF", "EN", 1, DIR_IN, PORT_CTRL);
        port("RF", "OP", 2, DIR_IN, PORT_CTRL);
        port("RF", "DOUT", 8, DIR_OUT);
        function("RF", "nop", {}, {{"WE", "1"}, {"MODE", "10"}});
    }
};

class EmissionTest : public FreshGraphFactories, public ::testing::Test {
protected:
    Description d;
    DataFlowGraph graph;
    TopLevelComponent &top = *ComponentFactory::instance()->getTopLevelComponent(
        "proc", d.externalPorts, &d.parameters, &d.stages, &d.resources, &d.connectTo,
        &d.instructions, &d.routines, &d.interrupts);
};

TEST_F(EmissionTest, ControlSignalsSkipAlternativeSelectsAndIdleOnesTakeTheNopValue) {
    try {
        graph.build(d.parameters, d.stages, d.resources, d.instructions, d.routines, d.interrupts);
    } catch (const RunTimeError &e) {
        FAIL() << e.what();
    }
    // An alternative select over the register file's output: its select input is a data
    // value of the behaviour, not a controller output.
    DFGResource *rf = nullptr;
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
    graph.addResource(DFGObjectFactory::instance().createAltSelectResource(value, value, value, 3));

    graph.emitHdl(top);

    std::vector<std::string> signals;
    for (auto it = top.controlSignals().begin(); !it.atEnd(); it.next())
        signals.push_back(std::string(it.get()->resource().c_str()) + "." +
                          it.get()->port().c_str());
    EXPECT_EQ((std::vector<std::string>{"RF.WE", "RF.MODE", "RF.EN", "RF.OP"}), signals);

    // Each is tied to its idle value; the unused inputs of the instances read zeros.
    std::vector<std::string> ties, unused;
    for (auto it = top.statements().begin(); !it.atEnd(); it.next()) {
        auto *assignment = dynamic_cast<HDLAssignment *>(*it.get());
        if (!assignment)
            continue;
        auto *literal = dynamic_cast<HDLLiteral *>(assignment->value());
        if (!literal)
            continue;
        const std::string tie = std::string(assignment->target()->name().c_str()) + "=" +
                                literal->literal().bits().c_str();
        (tie.rfind("unused_", 0) == 0 ? unused : ties).push_back(tie);
    }
    EXPECT_EQ((std::vector<std::string>{"rf_we=1", "rf_mode=10", "rf_en=0", "rf_op=00"}), ties);
    for (const std::string &tie : unused)
        EXPECT_EQ(tie.find_first_not_of('0', tie.find('=') + 1), std::string::npos) << tie;
}

TEST_F(EmissionTest, AnIdleValueOfTheWrongWidthIsRefused) {
    d.resources.find("RF").value()->functions.find("nop").value()->setProtocol([] {
        SingleCycleProtocol::SignalMap signals;
        signals.insert("OP", "1");
        return new SingleCycleProtocol(&signals);
    }());
    EXPECT_EQ(testing_support::errorTextOf([&] {
                  graph.build(d.parameters, d.stages, d.resources, d.instructions, d.routines,
                              d.interrupts);
              }),
              testing_support::pilgoError("function `nop' of resource `RF' sets control port "
                                          "`OP' to \"1\", which is not 2 bit(s) wide."));
}

} // namespace
} // namespace Plg
