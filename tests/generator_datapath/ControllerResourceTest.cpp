// The controller's instance in the top level: register read inputs, control outputs and the
// one-line error for a control output without a control signal.
#include "generator/controller/ControllerComponent.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/TopLevelComponent.h"
#include "tests/generator_datapath/FreshGraphFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Plg {
namespace {

using PlgTest::kBit;

// A program counter with a write enable and an instruction register; one instruction
// writes the program counter in stage 1.
struct Description : PlgTest::DescriptionBuilder {
    Description() : DescriptionBuilder({"IF", "ID"}) {
        addProcessorFrame();
        port("PC", "CLK", 1, DIR_IN, PORT_CLOCK);
        readable("PC", RESUSG_PROGCOUNTER, "DOUT", 8);
        port("PC", "WE", 1, DIR_IN, PORT_CTRL);
        function("PC", "write", {}, {{"WE", "1"}});
        readable("IR", RESUSG_INSTRREG, "DOUT", 8);

        call("jump", 1, "PC", "write");
    }
};

class ControllerResourceTest : public FreshGraphFactories, public ::testing::Test {
protected:
    Description d;
    TopLevelComponent &top = *ComponentFactory::instance()->getTopLevelComponent(
        "proc", d.externalPorts, &d.parameters, &d.stages, &d.resources, &d.connectTo,
        &d.instructions, &d.routines, &d.interrupts);
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    std::unique_ptr<ControllerComponent> controller = std::make_unique<ControllerComponent>(
        "plg_controller", &d.parameters, &d.stages, &d.resources, &d.instructions, nullptr,
        &d.routines, &d.interrupts);
    DFGControllerResource resource{"UA_CTRL", controller.get()};

    void emitPc() {
        const ResourceInfo &pc = *d.resources.find("PC").value();
        factory.createVornResource("PC", pc.ports, pc.modelSpec)->emitHdl(top);
    }
};

HDLNamedObject *actualOf(const ComponentInstance &instance, const char *portName) {
    for (auto it = instance.connections.begin(); !it.atEnd(); it.next())
        if (it.get()->port->name() == portName)
            return it.get()->actual;
    return nullptr;
}

TEST_F(ControllerResourceTest, AControlOutputWithoutAControlSignalEndsTheRunWithItsOwnLine) {
    emitPc();
    try {
        resource.emitHdl(top);
        FAIL();
    } catch (const orvane::ToolError &e) {
        EXPECT_EQ(std::string(e.what()),
                  testing_support::reportedLine(
                      "pilgo error: code XX : cannot find a control signal, 'PC.WE'. "
                      "Probably, this is a problem of the VORN."));
    }
}

TEST_F(ControllerResourceTest, InputsMeetInstanceSignalsAndOutputsDriveControlSignals) {
    top.makeControlSignal(ResrcPortPair("PC", "WE"), kBit);
    emitPc();
    resource.emitHdl(top);
    ASSERT_EQ(top.instances().size(), 2);
    const ComponentInstance &pc = *top.instances().begin().get();
    const ComponentInstance &ctrl = *top.instances().last().get();
    EXPECT_EQ(ctrl.name, "UA_CTRL");
    EXPECT_EQ(actualOf(ctrl, "CLK")->name(), "CLK");
    EXPECT_EQ(actualOf(ctrl, "RST")->name(), "RST");
    // The PC's read port is tied to nothing else, so it carries a fresh unused signal that the
    // controller's read input shares.
    ASSERT_NE(actualOf(pc, "DOUT"), nullptr);
    EXPECT_EQ(actualOf(ctrl, controller->pcReadInput().first()->name().c_str()),
              actualOf(pc, "DOUT"));
    EXPECT_EQ(actualOf(ctrl, "CTRLOUT_PC_WE")->name(), "pc_we");
    EXPECT_TRUE(top.findControlSignal(ResrcPortPair("PC", "WE"))->driven);
}

} // namespace
} // namespace Plg
