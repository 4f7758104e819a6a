// The controller's instance in the top level: register read inputs, control outputs and the
// one-line error for a control output without a control signal.
#include "generator/controller/ControllerComponent.h"
#include "generator/core/ReportedError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/TopLevelComponent.h"
#include "tests/generator_dfg/FreshGraphFactories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Plg {
namespace {

const Type kBit(SIG_BIT, Range(0, 0));
const Type kByte(SIG_BITVECTOR, Range(7, 0));

// The attribute defaults to a data port, so only clock, reset and control ports need to name
// theirs.
PortInfo port(const char *name, int direction, const Type &type, int attribute = PORT_DATA) {
    PortInfo p;
    p.setName(name);
    p.setDirection(direction);
    p.setType(type);
    p.setAttribute(attribute);
    return p;
}

// Either argument may be null: no output leaves the output list empty, and no control port leaves
// the protocol without control signals.
FunctionInfo function(const char *output, const char *controlPort) {
    FunctionInfo f;
    List<String> outputs;
    if (output)
        outputs.pushBack(output);
    f.setOutputs(outputs);
    auto *protocol = new SingleCycleProtocol();
    if (controlPort)
        protocol->controlSignals().insert(controlPort, "1");
    f.setProtocol(protocol);
    return f;
}

// A program counter with a write enable and an instruction register; one instruction
// writes the program counter in stage 1.
struct Description {
    // The fixture hands out pointers to most of these members, so a Description has to outlive the
    // components built from it.
    List<PortInfo> externalPorts;
    Map<int, String> parameters;
    StageInfoTable stages{2};
    ResourceMap resources;
    ExternalConnectionMap connectTo;
    InstrMap instructions;
    InterruptBehaviorMap behaviours;
    InterruptMap interrupts;

    Description() {
        externalPorts.pushBack(port("CLK", DIR_IN, kBit, PORT_CLOCK));
        externalPorts.pushBack(port("RST", DIR_IN, kBit, PORT_RESET));
        parameters.insert(8, "no");
        parameters.insert(9, "0");
        parameters.insert(13, "no");
        // Stages are numbered from 1, and the table is sized for exactly the two set here.
        stages.set(1, StageInfo{"IF", StageAttributes(STAGE_FETCH)});
        stages.set(2, StageInfo{"ID", StageAttributes(STAGE_DECODE)});

        ResourceInfo pc;
        pc.usage = RESUSG_PROGCOUNTER;
        pc.modelSpec = ModelSpec{"l/c/pc", "", ""};
        pc.ports.pushBack(port("CLK", DIR_IN, kBit, PORT_CLOCK));
        pc.ports.pushBack(port("DOUT", DIR_OUT, kByte));
        // This is the only control port in the description. Together with the resource name it
        // forms the pair PC and WE, which appears as 'PC.WE' in the error and as CTRLOUT_PC_WE on
        // the controller.
        pc.ports.pushBack(port("WE", DIR_IN, kBit, PORT_CTRL));
        pc.functions.insert("read", function("DOUT", nullptr));
        pc.functions.insert("write", function(nullptr, "WE"));
        resources.insert("PC", pc);

        // The instruction register can only be read and has no control port, so the tests need no
        // control signal for it.
        ResourceInfo ir;
        ir.usage = RESUSG_INSTRREG;
        ir.modelSpec = ModelSpec{"l/c/ir", "", ""};
        ir.ports.pushBack(port("DOUT", DIR_OUT, kByte));
        ir.functions.insert("read", function("DOUT", nullptr));
        resources.insert("IR", ir);

        // The write in stage 1 is the one use of the PC's "write" function, whose protocol sets WE
        // to "1". Stage 2 is left without executions.
        InstrBehavior jump;
        StageFuncExecTable execs(2);
        FuncExecList first;
        first.pushBack(FuncExecInfo{"PC", "write", List<String>(), ""});
        execs.set(1, first);
        jump.setFuncExecs(execs);
        instructions.insert("jump", jump);
    }
};

// The factories are a base class, so they are set up before the members below ask for the factory
// instances and are torn down after those members.
class ControllerResourceTest : public FreshGraphFactories, public ::testing::Test {
protected:
    // Members are initialised in declaration order, and the top level and the controller both take
    // addresses inside this one, so it has to stay first.
    Description d;
    TopLevelComponent &top = *ComponentFactory::instance()->getTopLevelComponent(
        "proc", d.externalPorts, &d.parameters, &d.stages, &d.resources, &d.connectTo,
        &d.instructions, &d.behaviours, &d.interrupts);
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    std::unique_ptr<ControllerComponent> controller = std::make_unique<ControllerComponent>(
        "plg_controller", &d.parameters, &d.stages, &d.resources, &d.instructions, nullptr,
        &d.behaviours, &d.interrupts);
    // Holds a plain pointer to the controller. Being declared after it, the resource is destroyed
    // first and the pointer does not dangle.
    DFGControllerResource resource{"UA_CTRL", controller.get()};

    // Puts the PC's instance into the top level. Both tests call it before the controller is
    // emitted, and the second one relies on that order to tell the instances apart.
    void emitPc() {
        const ResourceInfo &pc = *d.resources.find("PC").value();
        factory.createVornResource("PC", pc.ports, pc.modelSpec)->emitHdl(top);
    }
};

// Returns the signal tied to the named port, or null when the instance has no such connection.
// Most callers dereference the result directly, so a missing port would crash the test instead of
// failing it.
HDLNamedObject *actualOf(const ComponentInstance &instance, const char *portName) {
    for (auto it = instance.connections.begin(); !it.atEnd(); it.next())
        if (it.get()->port->name() == portName)
            return it.get()->actual;
    return nullptr;
}

TEST_F(ControllerResourceTest, AControlOutputWithoutAControlSignalEndsTheRunWithItsOwnLine) {
    // Kept outside the try block, so an error raised while emitting the PC cannot pass for the
    // expected one.
    emitPc();
    try {
        resource.emitHdl(top);
        // Reached only when nothing was thrown, as the test would otherwise pass silently.
        FAIL();
    } catch (const ReportedError &e) {
        // The text is compared in full, and the "XX" is literally part of the message.
        EXPECT_STREQ(e.what(), "pilgo error: code XX : cannot find a control signal, 'PC.WE'. "
                               "Probably, this is a problem of the VORN.");
    }
}

TEST_F(ControllerResourceTest, InputsMeetInstanceSignalsAndOutputsDriveControlSignals) {
    // This call is what separates the test from the one above: with the signal for PC.WE in place
    // before the controller is emitted, its output has something to drive.
    top.makeControlSignal(ResrcPortPair("PC", "WE"), kBit);
    emitPc();
    resource.emitHdl(top);
    // Has to hold before the first and last instances are taken as the PC and the controller.
    ASSERT_EQ(top.instances().size(), 2);
    const ComponentInstance &pc = *top.instances().begin().get();
    const ComponentInstance &ctrl = *top.instances().last().get();
    EXPECT_EQ(ctrl.name, "UA_CTRL");
    EXPECT_EQ(actualOf(ctrl, "CLK")->name(), "CLK");
    EXPECT_EQ(actualOf(ctrl, "RST")->name(), "RST");
    // The PC's read port is tied to nothing else, so it carries a fresh unused signal that the
    // controller's read input shares.
    ASSERT_NE(actualOf(pc, "DOUT"), nullptr);
    // Compares pointers, so both ports must be tied to the same signal object and not merely to
    // signals of equal name.
    EXPECT_EQ(actualOf(ctrl, controller->pcReadInput().first()->name().c_str()),
              actualOf(pc, "DOUT"));
    // The signal's name is the resource and port names in lower case joined by an underscore,
    // while the controller's port keeps the upper case.
    EXPECT_EQ(actualOf(ctrl, "CTRLOUT_PC_WE")->name(), "pc_we");
    // The signal was created by hand above, so the flag shows that emitting the controller really
    // connected a driver to it.
    EXPECT_TRUE(top.findControlSignal(ResrcPortPair("PC", "WE"))->driven);
}

} // namespace
} // namespace Plg
