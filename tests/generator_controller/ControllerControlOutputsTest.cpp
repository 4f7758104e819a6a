// The decoder outputs (the control word and its registers) and resource control (the logic
// behind every CTRLOUT_ output) of the controller.
#include "StatementText.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::bits;
using PlgTest::DescriptionBuilder;

// The value of the field that follows the level-1 comment "## res.port:".
std::string field(const std::vector<std::string> &lines, const std::string &port) {
    auto it = std::find(lines.begin(), lines.end(), "## " + port + ":");
    if (it == lines.end() || it + 1 == lines.end())
        return "";
    const std::string &line = *(it + 1);
    return line.substr(line.find(" = ") + 3);
}

std::vector<std::string> instanceNames(const AutoGenComponent &c) {
    std::vector<std::string> out;
    for (auto it = c.instances().begin(); !it.atEnd(); it.next())
        out.push_back(it.get()->name.c_str());
    return out;
}

class ControllerControlOutputsTest : public FreshFactories, public ::testing::Test {
protected:
    // IF ID EX WB; alu.op (2 bits, nop 11) and rf.we (1 bit, no nop function).
    DescriptionBuilder fixture(const std::vector<std::string> &stages = {"IF", "ID", "EX", "WB"}) {
        DescriptionBuilder d(stages);
        d.addPcAndIr();
        d.port("alu", "op", 2, DIR_IN, PORT_CTRL);
        d.function("alu", "f01", {}, {{"op", "01"}});
        d.function("alu", "f10", {}, {{"op", "10"}});
        d.function("alu", "nop", {}, {{"op", "11"}});
        d.port("rf", "we", 1, DIR_IN, PORT_CTRL);
        d.function("rf", "write", {}, {{"we", "1"}});
        return d;
    }
};

TEST_F(ControllerControlOutputsTest, ControlWordLayoutRegistersAndExtraction) {
    DescriptionBuilder d = fixture();
    d.call("A", 2, "alu", "f01");
    d.call("B", 2, "alu", "f10");
    d.call("A", 4, "rf", "write");
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    EXPECT_EQ(section(lines, "decoder outputs"),
              (std::vector<std::string>{
                  "## alu.op:",
                  "decout_ctrl_word_ID[2:1] = (decoded_B == 1 ? 10 : (decoded_A == 1 ? 01 : 11))",
                  "## rf.we:", "decout_ctrl_word_ID[0:0] = (decoded_A == 1 ? 1 : 0)"}));
    // The word of a later stage is the low part of the word before it.
    EXPECT_EQ(assigned(lines, "decout_ctrl_word_in_EX"), "decout_ctrl_word_ID[0:0]");
    EXPECT_EQ(assigned(lines, "decout_ctrl_word_in_WB"), "decout_ctrl_word_EX[0:0]");
    EXPECT_EQ(assigned(lines, "decout_alu_op"), "decout_ctrl_word_ID[2:1]");
    EXPECT_EQ(assigned(lines, "decout_rf_we"), "decout_ctrl_word_WB[0]");
    const std::vector<std::string> instances = instanceNames(*c);
    EXPECT_NE(std::find(instances.begin(), instances.end(), "UA_CW_EX"), instances.end());
    EXPECT_NE(std::find(instances.begin(), instances.end(), "UA_CW_WB"), instances.end());
}

TEST_F(ControllerControlOutputsTest, DecoderOutputEdgeCases) {
    // A conditional setting selects nothing in the word; a port set in two stages gets a
    // field per stage; with decoding in the last stage there is no word register.
    {
        DescriptionBuilder d = fixture();
        d.call("A", 2, "alu", "f01", "c");
        d.call("B", 2, "alu", "f10");
        static int tag;
        ConditionBinding b;
        b.resource = reinterpret_cast<DFGResource *>(&tag);
        b.resourceName = "cmp";
        b.port = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
        b.stage = 2;
        d.bindings->add("A", "c", b);
        auto c = d.build();
        c->generate();
        EXPECT_EQ(field(statementLines(c->statements()), "alu.op"), "(decoded_B == 1 ? 10 : 11)");
    }
    {
        FreshFactories::reset();
        DescriptionBuilder d = fixture();
        d.call("A", 3, "rf", "write");
        d.call("B", 4, "rf", "write");
        auto c = d.build();
        c->generate();
        const auto lines = statementLines(c->statements());
        EXPECT_NE(assigned(lines, "strchzd_rf_we_c_inst_EX").find("decout_ctrl_word_EX["),
                  std::string::npos);
        EXPECT_NE(assigned(lines, "strchzd_rf_we_c_inst_WB").find("decout_ctrl_word_WB["),
                  std::string::npos);
    }
    {
        FreshFactories::reset();
        DescriptionBuilder d = fixture({"IF", "ID"});
        d.call("A", 2, "alu", "f01");
        auto c = d.build();
        c->generate();
        const auto lines = statementLines(c->statements());
        EXPECT_EQ(assigned(lines, "decout_alu_op"), "decout_ctrl_word_ID[1:0]");
        for (const std::string &name : instanceNames(*c))
            EXPECT_EQ(name.find("UA_CW_"), std::string::npos) << name;
    }
}

static void describeFetchAndLater(DescriptionBuilder &d) {
    d.call("A", 1, "rf", "write");
    d.call("B", 1, "rf", "write");
    d.call("B", 4, "rf", "write");
}

TEST_F(ControllerControlOutputsTest, ResourceControlChains) {
    const struct {
        const char *name;
        void (*describe)(DescriptionBuilder &);
        const char *target;
        const char *value;
        bool lateDecode = false; // stages F1 F2 ID EX
    } table[] = {
        // A resource without a clock keeps its value while the stage holds the instruction
        // (a multi-cycle operation beside it reads its output in the stage's first cycle); a
        // clocked one acts only when the stage advances.
        {"decode stage, nop defined, no clock: held while the stage holds no instruction",
         [](DescriptionBuilder &d) { d.call("A", 2, "alu", "f01"); }, "resctrl_alu_op_inst",
         "(valid_stage_ID == 0 ? 11 : decout_alu_op)"},
        {"decode stage, nop defined, clocked: held while the stage does not advance",
         [](DescriptionBuilder &d) {
             d.port("alu", "clk", 1, DIR_IN, PORT_CLOCK);
             d.call("A", 2, "alu", "f01");
         },
         "resctrl_alu_op_inst", "(advance_stage_ID == 0 ? 11 : decout_alu_op)"},
        {"no nop function: no hold", [](DescriptionBuilder &d) { d.call("A", 4, "rf", "write"); },
         "resctrl_rf_we_inst", "decout_rf_we"},
        {"without interrupts the output is the instruction side",
         [](DescriptionBuilder &d) { d.call("A", 4, "rf", "write"); }, "CTRLOUT_RF_WE",
         "resctrl_rf_we_inst"},
        {"fetch stage, every instruction the same value",
         [](DescriptionBuilder &d) {
             d.call("A", 1, "alu", "f10");
             d.call("B", 1, "alu", "f10");
         },
         "resctrl_alu_op_inst", "(valid_stage_IF == 0 ? 11 : 10)"},
        {"fetch stage, one instruction without the value",
         [](DescriptionBuilder &d) {
             d.call("A", 1, "alu", "f10");
             d.instruction("B");
         },
         "resctrl_alu_op_inst", "(valid_stage_IF == 0 ? 11 : 11)"},
        // Stages before decode take the value every instruction gives there, so that a port
        // set in fetch and again later (a program counter) is driven in fetch too.
        {"shared port, fetch stage: the value of every instruction", describeFetchAndLater,
         "resctrl_sh_rf_we_inst_F1", "1", true},
        {"shared port: the later stage wins, fetch otherwise", describeFetchAndLater,
         "resctrl_sh_rf_we_inst",
         "((valid_stage_EX == 1 && strchzd_rf_we_EX == 1) ? resctrl_sh_rf_we_inst_EX : "
         "(valid_stage_F1 == 1 ? resctrl_sh_rf_we_inst_F1 : 0))",
         true},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d = row.lateDecode ? fixture({"F1", "F2", "ID", "EX"}) : fixture();
        row.describe(d);
        auto c = d.build();
        c->generate();
        EXPECT_EQ(assigned(statementLines(c->statements()), row.target), row.value) << row.name;
    }
}

TEST_F(ControllerControlOutputsTest, InterruptRoutinesSelectorsAndRegisterEnables) {
    DescriptionBuilder d = fixture();
    d.setParameter(PARAM_USE_INTERRUPT, "yes");
    d.interrupts.insert("R", InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("rst_in", true)));
    d.interrupts.insert("X", InterruptInfo(INTR_EXTERNAL, new ExternalIntrSpecificInfo(
                                                              "irq", true, MaskCondition())));
    d.call("A", 2, "alu", "f01");
    d.port("pc", "we", 1, DIR_IN, PORT_CTRL);
    d.function("pc", "write", {}, {{"we", "1"}});
    d.routineCall("X", "alu", "f10");
    d.routineCall("X", "pc", "write");
    auto c = d.build();
    SelectRequest merge;
    merge.component = ComponentFactory::instance()->getSelectorComponent(bits(32), 2);
    c->requestMergeSelectControl("UA_MUX00", merge);
    RegisterRequest reg;
    reg.component = ComponentFactory::instance()->getRegisterComponent(bits(32));
    reg.stage = 3;
    c->requestRegisterEnableControl("UA_PREG00", reg);
    c->generate();
    const auto lines = statementLines(c->statements());
    EXPECT_EQ(assigned(lines, "resctrl_alu_op_intr"), "(intr_code == INTR_X ? 10 : 11)");
    EXPECT_EQ(assigned(lines, "CTRLOUT_ALU_OP"),
              "(interrupt_handling == 1 ? resctrl_alu_op_intr : (interrupt_handling == 0 ? "
              "resctrl_alu_op_inst : 11))");
    EXPECT_EQ(assigned(lines, "CTRLOUT_UA_MUX00_SEL"), "(interrupt_handling == 1 ? 1 : 0)");
    EXPECT_EQ(assigned(lines, "CTRLOUT_UA_PREG00_ENB"), "pipereg_enb_EX");
}

TEST_F(ControllerControlOutputsTest, MultiCycleStartAndCancel) {
    DescriptionBuilder d = fixture();
    d.port("mem", "req", 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    d.port("mem", "cancel", 1, DIR_IN, PORT_CTRL);
    d.multiCycleFunction("mem", "read", {}, "req", 1, "ack", 1, "cancel", 1);
    d.call("A", 3, "mem", "read");
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    // Started in the first cycle of the stage; cancelled when flushed before the finish.
    EXPECT_EQ(assigned(lines, "resctrl_mc_mem_req_inst"),
              "(multcyc_mem_req_ready_EX & first_cycle_EX)");
    EXPECT_EQ(assigned(lines, "resctrl_mc_mem_cancel_inst"),
              "(multcyc_mem_req_ready_EX & (~CTRLIN_MEM_ACK & do_flush_EX))");
    EXPECT_EQ(assigned(lines, "CTRLOUT_MEM_REQ"), "resctrl_mc_mem_req_inst");
    EXPECT_EQ(assigned(lines, "CTRLOUT_MEM_CANCEL"), "resctrl_mc_mem_cancel_inst");
}

static void describeOwnInterruptCondition(DescriptionBuilder &d) {
    d.setParameter(PARAM_USE_INTERRUPT, "yes");
    d.call("A", 3, "alu", "f01");
    static int tag;
    ConditionBinding b;
    b.resource = reinterpret_cast<DFGResource *>(&tag);
    b.resourceName = "alu";
    b.port = HDLNamedObjectFactory::instance()->createOutPort("ovf", Type(), PORT_DATA);
    b.stage = 3;
    d.bindings->add("A", "v", b);
    auto *trap = new InternalIntrSpecificInfo();
    trap->setStage(3);
    trap->throwSites().insert("A", "v");
    d.interrupts.insert("R", InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("rst_in", true)));
    d.interrupts.insert("OVF", InterruptInfo(INTR_INTERNAL, trap));
}

// A control port held until the stage advances, of the resource that decides in the same
// stage whether an interrupt is raised, would make the stage's advance depend on itself;
// without a clock the port holds on the stage's valid signal and no loop forms.
TEST_F(ControllerControlOutputsTest, HoldThroughOwnInterruptConditionIsRefused) {
    for (const bool clocked : {true, false}) {
        FreshFactories::reset();
        DescriptionBuilder d = fixture();
        if (clocked)
            d.port("alu", "clk", 1, DIR_IN, PORT_CLOCK);
        describeOwnInterruptCondition(d);
        auto c = d.build();
        if (!clocked) {
            c->generate();
            EXPECT_EQ(assigned(statementLines(c->statements()), "resctrl_alu_op_inst"),
                      "(valid_stage_EX == 0 ? 11 : decout_alu_op)");
            continue;
        }
        EXPECT_EQ(
            testing_support::errorTextOf([&] { c->generate(); }),
            testing_support::pilgoError("the control port `alu.op' is held at its 'nop' value in "
                                        "stage `EX', where `v', read from `alu', decides the "
                                        "interrupt `OVF' of `A'; the hold would close a "
                                        "combinational loop."));
    }
}

// A multi-cycle operation takes its inputs in the first cycle of its stage: a value that a
// clocked resource computes beside it, with a port held until the stage advances, is refused;
// the same from a resource without a clock, or from a function that sets no held port, is not.
TEST_F(ControllerControlOutputsTest, HeldClockedSourceOfMultiCycleInput) {
    const struct {
        const char *name;
        bool clocked;
        const char *function; // "add" sets the held port op, "pass" sets none
        int sourceStage;
        bool refused;
    } table[] = {
        {"clocked, held port, same stage", true, "add", 3, true},
        {"no clock", false, "add", 3, false},
        {"clocked, the function sets no held port", true, "pass", 3, false},
        {"clocked, computed a stage earlier", true, "add", 2, false},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d = fixture();
        d.port("alu", "y", 32, DIR_OUT);
        d.function("alu", "add", {"y"}, {{"op", "01"}});
        d.function("alu", "pass", {"y"});
        if (row.clocked)
            d.port("alu", "clk", 1, DIR_IN, PORT_CLOCK);
        d.port("mem", "req", 1, DIR_IN, PORT_CTRL);
        d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
        d.port("mem", "cancel", 1, DIR_IN, PORT_CTRL);
        d.multiCycleFunction("mem", "read", {}, "req", 1, "ack", 1, "cancel", 1);
        d.call("LW", row.sourceStage, "alu", row.function);
        {
            InstrBehavior &behavior = d.instruction("LW");
            StageFuncExecTable calls = behavior.funcExecs();
            FuncExecInfo read;
            read.resource = "mem";
            read.function = "read";
            read.arguments.pushBack("addr");
            calls.get(3)->pushBack(read);
            behavior.setFuncExecs(calls);
        }
        static int tag;
        ConditionBinding b;
        b.resource = reinterpret_cast<DFGResource *>(&tag);
        b.resourceName = "alu";
        b.port = HDLNamedObjectFactory::instance()->createOutPort("y", bits(32), PORT_DATA);
        b.stage = row.sourceStage;
        d.bindings->add("LW", "addr", b);
        auto c = d.build();
        if (!row.refused) {
            EXPECT_NO_THROW(c->generate()) << row.name;
            continue;
        }
        EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
                  testing_support::pilgoError(
                      "the control port `alu.op' of the clocked resource `alu' is held at its "
                      "'nop' value until stage `EX' advances, but `alu.add' gives `addr' to the "
                      "multi-cycle function `mem.read' in `LW', which starts in the stage's "
                      "first cycle."))
            << row.name;
    }
}

} // namespace
} // namespace Plg
