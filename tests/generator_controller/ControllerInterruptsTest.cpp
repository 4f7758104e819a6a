// Interrupt inputs, codes and detection, the interrupt pipeline and the processor state
// machine hookup of the controller.
#include "StatementText.h"

#include "generator/core/GeneratorErrors.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

MaskCondition mask(const char *reg, const char *port, int bit, bool active) {
    MaskCondition m;
    m.maskRegister = reg;
    m.readPort = port;
    m.bitPosition = bit;
    m.activeValue = active;
    // Marks the condition as present. Interrupts without a mask are given a plain MaskCondition()
    // instead of one made here.
    m.absent = false;
    return m;
}

void addReset(DescriptionBuilder &d, const char *name = "R", const char *port = "rst_in") {
    // The `true' makes the request active high: the detection logic then takes the input as it is,
    // without a negation.
    d.interrupts.insert(name, InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo(port, true)));
}

std::vector<std::string> names(const List<HDLPort *> &ports) {
    std::vector<std::string> out;
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        out.push_back((*it.get())->name().c_str());
    return out;
}

// "NAME=bits/width" per constant.
std::vector<std::string> constants(const AutoGenComponent &c) {
    std::vector<std::string> out;
    for (auto it = c.constants().begin(); !it.atEnd(); it.next()) {
        const HDLConstant *k = *it.get();
        // The letter tells a vector from a single bit, so `INTR_R=0/v1' is a vector of width 1
        // with the value 0. A code stays a vector even when one bit is enough for it.
        out.push_back(std::string(k->name().c_str()) + "=" + k->value().c_str() + "/" +
                      (k->type().isVector() ? "v" : "b") + std::to_string(k->type().width()));
    }
    return out;
}

// "INSTANCE:ENB<-signal,DIN<-signal" per register instance, in instance order.
std::vector<std::string> registers(const AutoGenComponent &c) {
    // Takes in each instance, not just registers, and gives lines such as `UA_INTRPIPE_REQ_ID
    // ENB=pipereg_enb_ID DIN=intrpipe_req_in_ID DOUT=intrpipe_req_ID'. An instance with none of
    // the three ports is left as its bare name, which is how the state machine appears as
    // `UA_PROCFSM'.
    std::vector<std::string> out;
    for (auto it = c.instances().begin(); !it.atEnd(); it.next()) {
        std::string line = it.get()->name.c_str();
        for (auto p = it.get()->connections.begin(); !p.atEnd(); p.next()) {
            const std::string port = p.get()->port->name().c_str();
            // The names must match in full, so FETCH_ENB of the state machine is not taken for
            // ENB. The ports appear in the order of the instance's connections.
            if (port == "ENB" || port == "DIN" || port == "DOUT")
                line += " " + port + "=" + p.get()->actual->name().c_str();
        }
        out.push_back(line);
    }
    return out;
}

// The declared signals and instances whose names start with one of the prefixes of the
// interrupt pipeline's branch and delay-slot bookkeeping, in declaration order.
std::vector<std::string> slotBookkeeping(const AutoGenComponent &c) {
    // No entry is a prefix of another one, so a name is kept at most once. Keep it that way when
    // adding to the list, since the loop below does not stop at the first match.
    const std::vector<std::string> prefixes{
        "any_intr_req_",     "any_branch_",   "branch_history_",   "intr_req_inside_DBS_",
        "intr_propagation_", "advance_hold_", "UA_BRANCH_HISTORY_"};
    std::vector<std::string> out;
    auto keep = [&](const std::string &name) {
        for (const std::string &prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                out.push_back(name);
    };
    // Signals are collected before instances, so in the result a UA_BRANCH_HISTORY_ register would
    // follow the signals.
    for (auto it = c.signals().begin(); !it.atEnd(); it.next())
        keep((*it.get())->name().c_str());
    for (auto it = c.instances().begin(); !it.atEnd(); it.next())
        keep(it.get()->name.c_str());
    return out;
}

// The declared signals starting with `prefix' that nothing drives or nothing reads, in
// declaration order, each with what it lacks: an assignment or a register's output drives a
// signal, an expression or a register's other connections read it.
std::vector<std::string> idleSignals(const AutoGenComponent &c,
                                     const std::vector<std::string> &lines,
                                     const std::string &prefix) {
    // Works on the printed statements rather than on the expression objects: names left of the
    // assignment go into `driven', words right of it into `read', and the instances' connections
    // are added to both afterwards.
    std::set<std::string> driven, read;
    const std::string word = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    for (const std::string &line : lines) {
        // The spaces matter: a comparison is printed as ` == ', which does not contain ` = ', so
        // the first match is the assignment itself.
        const std::size_t equals = line.find(" = ");
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // Cutting at the first character that cannot belong to a name drops an index:
        // `decout_ctrl_word_ID[2] = ...' drives decout_ctrl_word_ID.
        driven.insert(line.substr(0, line.find_first_not_of(word)));
        // Splits the right side into words. Literals such as 00 and constants such as INTR_R land
        // in the set too, which does no harm because it is looked up by signal name alone.
        for (std::size_t at = line.find_first_of(word, equals); at != std::string::npos;) {
            const std::size_t end = line.find_first_not_of(word, at);
            // When the word reaches the end of the line, `end' is npos and the length becomes
            // huge; substr cuts it off at the end of the string.
            read.insert(line.substr(at, end - at));
            at = end == std::string::npos ? end : line.find_first_of(word, end);
        }
    }
    // A connection at a port named DOUT counts as driving and one at another port as reading,
    // whatever the instance is. The answer therefore fits signals fed by assignments or registers,
    // not outputs of the state machine such as FETCH_ENB.
    for (auto it = c.instances().begin(); !it.atEnd(); it.next())
        for (auto p = it.get()->connections.begin(); !p.atEnd(); p.next())
            (std::string(p.get()->port->name().c_str()) == "DOUT" ? driven : read)
                .insert(p.get()->actual->name().c_str());
    std::vector<std::string> out;
    for (auto it = c.signals().begin(); !it.atEnd(); it.next()) {
        const std::string name = (*it.get())->name().c_str();
        // Skips names outside the prefix and signals that are both driven and read, so a name that
        // gets past this line lacks at least one of the two.
        if (name.rfind(prefix, 0) != 0 || (driven.count(name) && read.count(name)))
            continue;
        out.push_back(name + (driven.count(name) ? " unread"
                              : read.count(name) ? " undriven"
                                                 : " undriven unread"));
    }
    return out;
}

class ControllerInterruptsTest : public FreshFactories, public ::testing::Test {
protected:
    // `slots' is the number of delay slots as parameter text. `decode' has to name one of the
    // stages, so a test whose stages include no `ID' passes its own, as the delay slot test does
    // with `S2'.
    DescriptionBuilder stages(const std::vector<std::string> &names, const char *slots = "0",
                              const char *decode = "ID") {
        DescriptionBuilder d(names, decode);
        d.addPcAndIr();
        d.setParameter(PARAM_USE_INTERRUPT, "yes");
        d.setParameter(PARAM_NUM_DELAYED_SLOTS, slots);
        return d;
    }
};

TEST_F(ControllerInterruptsTest, ResetAndMaskedExternalInterrupt) {
    DescriptionBuilder d = stages({"IF", "ID", "EX"});
    d.resource("MR", RESUSG_MASKREG);
    d.port("MR", "OUT", 8, DIR_OUT);
    d.function("MR", "read", {"OUT"});
    d.interrupts.insert("R", InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("IRQ0", true)));
    // The request is active low and the mask is bit 3 of MR.OUT, active high. A 1 in that bit
    // holds the interrupt back, so the detection below needs both the request and the mask bit to
    // be 0.
    d.interrupts.insert(
        "E", InterruptInfo(INTR_EXTERNAL, new ExternalIntrSpecificInfo(
                                              "irq1", false, mask("MR", "OUT", 3, true))));
    auto c = d.build();
    const std::vector<std::string> ports = names(c->ports());
    // The request ports follow the clock and reset in the order in which the interrupts were
    // inserted, then comes the data input from the mask register. Port names are upper case, so
    // `irq1' gives INTREQ_IRQ1.
    EXPECT_EQ(
        std::vector<std::string>(ports.begin(), ports.begin() + 5),
        (std::vector<std::string>{"CLK", "RST", "INTREQ_IRQ0", "INTREQ_IRQ1", "DATAIN_MR_OUT"}));
    EXPECT_EQ(constants(*c), (std::vector<std::string>{"INTR_R=0/v1", "INTR_E=1/v1"}));

    c->generate();
    const auto lines = statementLines(c->statements());
    // Reset is taken straight from its port: neither a mask nor the valid signal of a stage can
    // hold it back, unlike the external interrupt checked next.
    EXPECT_EQ(section(lines, "reset interrupt detection logic"),
              (std::vector<std::string>{"intr_R_detected = INTREQ_IRQ0"}));
    EXPECT_EQ(section(lines, "external interrupt detection logic"),
              (std::vector<std::string>{
                  "intr_E_detected = ((~INTREQ_IRQ1 & ~DATAIN_MR_OUT[3]) & valid_stage_IF)"}));
    EXPECT_TRUE(section(lines, "non maskable interrupt detection logic").empty());
    // The kind of interrupt decides the stage it enters: the external one joins the first stage,
    // the reset joins the last, and ID between them passes on its internal requests alone.
    EXPECT_EQ(section(lines, "interrupt request logic"),
              (std::vector<std::string>{"intr_req_IF = (internal_intr_req_IF | intr_E_detected)",
                                        "intr_req_ID = internal_intr_req_ID",
                                        "intr_req_EX = (internal_intr_req_EX | intr_R_detected)"}));
    // Code input of the first register: the accepted external request.
    EXPECT_EQ(assigned(lines, "intrpipe_code_in_ID"),
              "((intr_acc_IF == 1 && internal_intr_req_IF == 1) ? intr_code_detected_IF : "
              "((intr_acc_IF == 1 && intr_E_detected == 1) ? INTR_E : 0))");
}

TEST_F(ControllerInterruptsTest, CodeWidthFollowsTheInterruptCount) {
    // Codes count from 0, so the last of n interrupts has the code n - 1 and sets the width. Four
    // interrupts end at 11 and fit in 2 bits, the fifth is 100 and needs 3, and 255 end at
    // 11111110 in 8 bits.
    const struct {
        int count;
        const char *last; // the code of the last interrupt
    } table[] = {{1, "0"}, {2, "1"}, {3, "10"}, {4, "11"}, {5, "100"}, {255, "11111110"}};
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d = stages({"IF", "ID"});
        for (int i = 0; i < row.count; ++i)
            d.interrupts.insert(
                ("n" + std::to_string(i)).c_str(),
                InterruptInfo(INTR_NONMASKABLE, new NonMaskableIntrSpecificInfo(
                                                    ("p" + std::to_string(i)).c_str(), true)));
        auto c = d.build();
        const std::vector<std::string> list = constants(*c);
        ASSERT_EQ(static_cast<int>(list.size()), row.count);
        // The expected width is the length of the expected code, so the row states it just once; a
        // single interrupt still gets one bit.
        const std::string width = std::to_string(std::string(row.last).size());
        EXPECT_EQ(list.back(),
                  "INTR_N" + std::to_string(row.count - 1) + "=" + row.last + "/v" + width);
    }
    FreshFactories::reset();
    // One interrupt more than the largest row above. Its code 255 would still fit in 8 bits, so
    // what is refused here is the number of interrupts, and d.build() already does it.
    DescriptionBuilder d = stages({"IF", "ID"});
    for (int i = 0; i < 256; ++i)
        d.interrupts.insert(("n" + std::to_string(i)).c_str(),
                            InterruptInfo(INTR_INTERNAL, new InternalIntrSpecificInfo()));
    try {
        d.build();
        ADD_FAILURE();
    } catch (const InternalError &e) {
        EXPECT_EQ(e.line(), 9506);
    }
}

TEST_F(ControllerInterruptsTest, InternalInterruptsByInstructionAndDecodeError) {
    DescriptionBuilder d = stages({"IF", "ID", "EX"});
    d.instruction("ADD");
    d.instruction("SUB");
    d.instruction("JMP");
    static int cmpTag;
    ConditionBinding cond;
    // cmpTag lends the binding a distinct address and is no DFGResource, so the pointer may be
    // compared but not followed. The name used for the port comes from resourceName.
    cond.resource = reinterpret_cast<DFGResource *>(&cmpTag);
    cond.resourceName = "cmp";
    cond.port = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
    // Bound in stage 3 and used by the throw in stage 3, so the condition port carries a single
    // stage name, CTRLIN_CMP_OUT_EX, and no value has to be carried between stages.
    cond.stage = 3;
    d.bindings->add("JMP", "c", cond);
    auto *thrown = new InternalIntrSpecificInfo(CAUSE_INSTR_SPECIFIC, MaskCondition());
    thrown->setStage(3);
    // ADD and SUB throw unconditionally and share one cause signal, number 00. JMP throws under
    // `c', so it gets number 01, which is combined with the condition input.
    thrown->throwSites().insert("ADD", "");
    thrown->throwSites().insert("SUB", "");
    thrown->throwSites().insert("JMP", "c");
    addReset(d);
    d.interrupts.insert("I", InterruptInfo(INTR_INTERNAL, thrown));
    d.interrupts.insert(
        "ILL", InterruptInfo(INTR_INTERNAL,
                             new InternalIntrSpecificInfo(CAUSE_DECODE_ERROR, MaskCondition())));
    d.interrupts.insert("I2", InterruptInfo(INTR_INTERNAL, [] {
                            auto *info = new InternalIntrSpecificInfo();
                            info->setStage(3);
                            info->throwSites().insert("SUB", "");
                            return info;
                        }()));
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    EXPECT_EQ(section(lines, "internal interrupt detection logic"),
              (std::vector<std::string>{
                  "intr_I_detected = (valid_stage_EX & (cause_I_inst_at_EX_00 | "
                  "(cause_I_inst_at_EX_01 & CTRLIN_CMP_OUT_EX)))",
                  "intr_ILL_detected = (valid_stage_ID & decode_error)",
                  "intr_I2_detected = (valid_stage_EX & cause_I2_inst_at_EX_00)",
                  "internal_intr_req_IF = 0", "internal_intr_req_ID = intr_ILL_detected",
                  "internal_intr_req_EX = (intr_I_detected | intr_I2_detected)",
                  "intr_code_detected_IF = 00",
                  "intr_code_detected_ID = (intr_ILL_detected == 1 ? INTR_ILL : 00)",
                  "intr_code_detected_EX = (intr_I2_detected == 1 ? INTR_I2 : (intr_I_detected == "
                  "1 ? INTR_I : 00))"}));
    // The cause signals are condition bits of the control word, set from the decoded
    // instruction in the decode stage and read back in their stage.
    EXPECT_EQ(assigned(lines, "cause_I_inst_at_EX_00"), "decout_ctrl_word_EX[2]");
    EXPECT_EQ(assigned(lines, "cause_I_inst_at_EX_01"), "decout_ctrl_word_EX[1]");
    // The three cause bits fill the control word from bit 2 downwards in the order I 00, I 01, I2
    // 00. Each is set in the decode stage by the instructions that share the cause, here ADD or
    // SUB.
    EXPECT_EQ(assigned(lines, "decout_ctrl_word_ID[2]"),
              "((decoded_ADD == 1 || decoded_SUB == 1) ? 1 : 0)");
    EXPECT_EQ(assigned(lines, "decout_ctrl_word_ID[1]"), "(decoded_JMP == 1 ? 1 : 0)");
    EXPECT_EQ(assigned(lines, "decout_ctrl_word_ID[0]"), "(decoded_SUB == 1 ? 1 : 0)");
}

// An interrupt code constant and a detection signal that differ only in case.
TEST_F(ControllerInterruptsTest, CodeConstantMeetingASignalIsRefused) {
    DescriptionBuilder d = stages({"IF", "ID"});
    // Interrupt `A' gets the detection signal intr_A_detected, and the interrupt inserted next,
    // `A_DETECTED', gets the code constant INTR_A_DETECTED. The interrupt names differ, and the
    // clash arises between two kinds of generated name.
    addReset(d, "A");
    d.interrupts.insert("A_DETECTED", InterruptInfo(INTR_NONMASKABLE,
                                                    new NonMaskableIntrSpecificInfo("nmi", true)));
    auto c = d.build();
    // The description builds; the names are compared when generate() runs, which is where the
    // error is expected.
    EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
              testing_support::pilgoError(
                  "the controller's generated names `INTR_A_DETECTED' and "
                  "`intr_A_detected' coincide (names that differ only in case count "
                  "as equal)."));
}

// Constructs that would generate a controller which does not do what they say.
TEST_F(ControllerInterruptsTest, ConstructsThatCannotWorkAreRefused) {
    const struct {
        const char *name;
        // Adds the one faulty construct of the row to a description that the loop has already
        // given a reset interrupt `R' and a pc.write function.
        void (*describe)(DescriptionBuilder &);
        const char *message;
    } table[] = {
        {"throw before the decode stage",
         [](DescriptionBuilder &d) {
             d.call("A", 1, "pc", "read");
             auto *thrown = new InternalIntrSpecificInfo(CAUSE_INSTR_SPECIFIC, MaskCondition());
             thrown->setStage(1);
             thrown->throwSites().insert("A", "");
             d.interrupts.insert("T", InterruptInfo(INTR_INTERNAL, thrown));
             // The routine of T writes the program counter, so the stage of the throw remains the
             // one fault of this row.
             d.routineCall("T", "pc", "write");
         },
         "`throw T' stands in stage `IF', before the decode stage `ID': an instruction can "
         "throw from its decode stage on."},
        {"multi-cycle function in a routine",
         [](DescriptionBuilder &d) {
             d.port("mem", "req", 1, DIR_IN, PORT_CTRL);
             d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
             d.port("mem", "cancel", 1, DIR_IN, PORT_CTRL);
             d.multiCycleFunction("mem", "read", {}, "req", 1, "ack", 1, "cancel", 1);
             // The same function in an instruction is legal, which shows that the refusal is about
             // its use in the routine.
             d.call("A", 2, "mem", "read");
             d.routineCall("R", "mem", "read");
             // Without this write the routine would also break the rule of the last row, and it
             // would be unclear which message to expect.
             d.routineCall("R", "pc", "write");
         },
         "the routine of the interrupt `R' calls the multi-cycle function `mem.read', but a "
         "routine runs in a single cycle."},
        {"routine without a write of the program counter",
         [](DescriptionBuilder &d) { d.routineCall("R", "pc", "read"); },
         "the routine of the interrupt `R' does not write the program counter `pc', so its "
         "vector would never be entered."},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d = stages({"IF", "ID", "EX"});
        // The function has to exist before the row runs, because the rows call pc.write in their
        // routines.
        d.function("pc", "write", {});
        addReset(d);
        row.describe(d);
        auto c = d.build();
        EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
                  testing_support::pilgoError(row.message))
            << row.name;
    }
}

// Each interrupt needs a request port of its own; letter case does not tell ports apart.
TEST_F(ControllerInterruptsTest, TwoInterruptsOnOnePortAreRefused) {
    DescriptionBuilder d = stages({"IF", "ID"});
    addReset(d);
    // This port is given as `irq' and that of NMI as `IRQ'. The two are treated as one request
    // port and reported in upper case. The port of the reset, rst_in, stays out of the conflict.
    d.interrupts.insert("IRQ", InterruptInfo(INTR_EXTERNAL, new ExternalIntrSpecificInfo(
                                                                "irq", true, MaskCondition())));
    d.interrupts.insert(
        "NMI", InterruptInfo(INTR_NONMASKABLE, new NonMaskableIntrSpecificInfo("IRQ", true)));
    // The ports are made while the controller is built, so d.build() throws and generate() is
    // never reached.
    EXPECT_EQ(testing_support::errorTextOf([&] { d.build(); }),
              testing_support::pilgoError("the interrupts `IRQ' and `NMI' share the request "
                                          "port `IRQ'; each interrupt needs a port of its own."));
}

TEST_F(ControllerInterruptsTest, MaskRegisterReadErrors) {
    const struct {
        const char *name;
        // The outputs of the `read' function. In the second row there are two, so it would not be
        // clear which port carries the mask.
        std::vector<std::string> outputs;
        bool withRead;
        const char *message;
    } table[] = {
        {"no read",
         {},
         false,
         "the resource specified as a Mask Register does not have 'read' function."},
        {"two outputs",
         {"a", "b"},
         true,
         "illegal specification of 'read' function exported by the Mask Register resource."},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d = stages({"IF", "ID"});
        // A resource with the status register usage is held to the same rule on `read' as a mask
        // register, and the messages speak of a Mask Register for it too. Both output ports are
        // declared in each row; the rows differ in the function alone.
        d.resource("SR", RESUSG_STATUSREG);
        d.port("SR", "a", 1, DIR_OUT);
        d.port("SR", "b", 1, DIR_OUT);
        if (row.withRead)
            d.function("SR", "read", row.outputs);
        EXPECT_EQ(testing_support::errorTextOf([&] { d.build(); }),
                  testing_support::pilgoError(row.message))
            << row.name;
    }
}

TEST_F(ControllerInterruptsTest, WithoutInterruptLogicThePortsStay) {
    DescriptionBuilder d = stages({"IF", "ID"});
    // Overrides the `yes' set by stages(). The interrupt itself stays in the description, so its
    // request port, its code constant and the mask register's input must still be there; the
    // detection sections must not.
    d.setParameter(PARAM_USE_INTERRUPT, "no");
    d.resource("MR", RESUSG_MASKREG);
    d.port("MR", "OUT", 1, DIR_OUT);
    d.function("MR", "read", {"OUT"});
    addReset(d);
    auto c = d.build();
    c->generate();
    const std::vector<std::string> ports = names(c->ports());
    EXPECT_EQ(std::vector<std::string>(ports.begin(), ports.begin() + 4),
              (std::vector<std::string>{"CLK", "RST", "INTREQ_RST_IN", "DATAIN_MR_OUT"}));
    EXPECT_EQ(constants(*c), (std::vector<std::string>{"INTR_R=0/v1"}));
    for (const std::string &line : statementLines(c->statements()))
        EXPECT_EQ(line.find("interrupt detection logic"), std::string::npos) << line;
}

TEST_F(ControllerInterruptsTest, InterruptPipelineWithoutDelaySlots) {
    DescriptionBuilder d = stages({"IF", "ID", "EX"});
    addReset(d);
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    // Without delay slots no branch has a request among its slots: nothing keeps track of
    // branches or of requests ahead of them; the first stage's branch history input is only
    // declared.
    EXPECT_EQ(slotBookkeeping(*c), std::vector<std::string>{"branch_history_in_IF"});
    // Nothing enters the pipeline in front of the first stage: its entries are declared alone.
    const std::vector<std::string> firstStage{
        "intrpipe_code_in_IF undriven unread",  "intrpipe_code_IF undriven unread",
        "intrpipe_req_in_IF undriven unread",   "intrpipe_saved_pc_in_IF undriven unread",
        "intrpipe_saved_pc_IF undriven unread", "intrpipe_ds_offset_in_IF undriven unread",
        "intrpipe_ds_offset_IF undriven unread"};
    // Being idle is expected for these signals. A signal that newly shows up in the list, or drops
    // out of it, means that the first stage's hookup has changed.
    EXPECT_EQ(idleSignals(*c, lines, "intrpipe_"), firstStage);
    EXPECT_EQ(idleSignals(*c, lines, "branch_history_"),
              std::vector<std::string>{"branch_history_in_IF undriven unread"});
    // No earlier stage can hand a request to the first one, so the first register takes just the
    // requests accepted in IF. Later stages also pass on what arrived from the stage before.
    EXPECT_EQ(assigned(lines, "intrpipe_req_in_ID"), "intr_acc_IF");
    // The state machine sees a request once it leaves the last stage: either accepted there, or
    // carried along and neither stalled nor flushed in EX.
    EXPECT_EQ(assigned(lines, "intr_request"),
              "(intr_acc_EX | ((intrpipe_req_EX & ~do_stall_EX) & ~do_flush_EX))");
    // The order of the choices is the priority: reset first, then an internal interrupt of EX, and
    // otherwise the code that came down the pipeline.
    EXPECT_EQ(assigned(lines, "intrpipe_code_in_LAST"),
              "(intr_R_detected == 1 ? INTR_R : ((intr_acc_EX == 1 && internal_intr_req_EX == "
              "1) ? intr_code_detected_EX : intrpipe_code_EX))");
    // The address to save is taken from the program counter as the instruction leaves the first
    // stage, then travels with it.
    EXPECT_EQ(assigned(lines, "intrpipe_saved_pc_in_ID"), "DATAIN_PC_DOUT");
    EXPECT_EQ(assigned(lines, "DATAOUT_SAVED_PC"), "intrpipe_saved_pc_LAST");
    // Reset counts as detected at once, while a request accepted in a stage counts when that stage
    // does not stall.
    EXPECT_EQ(assigned(lines, "intr_detected"),
              "(((intr_R_detected | (intr_acc_IF & ~do_stall_IF)) | (intr_acc_ID & ~do_stall_ID)) "
              "| (intr_acc_EX & ~do_stall_EX))");
    // With no delay slots a branch accepted in any of the three stages cancels a pending interrupt
    // without further conditions; the delay slot test below shows the exception.
    EXPECT_EQ(assigned(lines, "intr_cancel"),
              "(((branch_acc_IF | branch_acc_ID) | branch_acc_EX) & intr_pending)");
    std::vector<std::string> regs;
    // The pipeline registers are matched by prefix and the state machine by its complete line,
    // which is just its name because it has none of the ports that registers() prints.
    for (const std::string &reg : registers(*c))
        if (reg.rfind("UA_INTRPIPE_", 0) == 0 || reg == "UA_PROCFSM")
            regs.push_back(reg);
    const std::vector<std::string> expected{
        "UA_INTRPIPE_CODE_ID ENB=pipereg_enb_ID DIN=intrpipe_code_in_ID DOUT=intrpipe_code_ID",
        "UA_INTRPIPE_CODE_EX ENB=pipereg_enb_EX DIN=intrpipe_code_in_EX DOUT=intrpipe_code_EX",
        "UA_INTRPIPE_CODE_LAST ENB=intr_handling_x DIN=intrpipe_code_in_LAST "
        "DOUT=intrpipe_code_LAST",
        "UA_INTRPIPE_REQ_ID ENB=pipereg_enb_ID DIN=intrpipe_req_in_ID DOUT=intrpipe_req_ID",
        "UA_INTRPIPE_REQ_EX ENB=pipereg_enb_EX DIN=intrpipe_req_in_EX DOUT=intrpipe_req_EX"};
    // Guards the slice below, which runs from the second entry to the sixth: the state machine
    // comes first, followed by three code and two request registers.
    ASSERT_GE(regs.size(), 6u);
    EXPECT_EQ(regs.front(), "UA_PROCFSM");
    EXPECT_EQ(std::vector<std::string>(regs.begin() + 1, regs.begin() + 6), expected);
    // The last registers load while no interrupt is being handled and keep their values during
    // handling, so the code and the saved address stay steady for the routine.
    EXPECT_EQ(assigned(lines, "intr_handling_x"), "~interrupt_handling");
}

// Two delay slots and a jump that writes the program counter in S4: the jump marks the
// instructions behind it as its slots, with its address and their numbers, in place in a stage
// that keeps its instruction and in the fetch stage's own registers; an interrupt in a slot
// stays with the slot, and nothing holds up the propagation.
TEST_F(ControllerInterruptsTest, DelaySlotsCarryTheirBranchsAddress) {
    // Two delay slots, with S2 as the decode stage. The jump acts in stage 4, so the three stages
    // S1 to S3 behind it compete for the two slots.
    DescriptionBuilder d = stages({"S1", "S2", "S3", "S4", "S5"}, "2", "S2");
    addReset(d);
    d.port("pc", "we", 1, DIR_IN, PORT_CTRL);
    d.function("pc", "write", {}, {{"we", "1"}});
    OpcodeTable opcode;
    // The four characters fill bits 15 down to 12 of the instruction.
    opcode.insert("op", OpcodeValue{Range(15, 12), "0011"});
    d.instruction("jmp").setOpcodes(opcode);
    d.call("jmp", 4, "pc", "write");
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    // A stage counts as occupied when it holds a valid instruction or an interrupt request
    // travelling in its place; either one uses up a slot.
    const std::string held2 = "(valid_stage_S2 | intrpipe_req_S2)";
    const std::string held3 = "(valid_stage_S3 | intrpipe_req_S3)";
    // A request among the jump's slots: the stage right behind it, or, with fewer than two
    // instructions between, one further back.
    EXPECT_EQ(assigned(lines, "intr_req_inside_DBS_S4"),
              "(((any_intr_req_S1 & ~(" + held2 + " & " + held3 +
                  ")) | any_intr_req_S2) | any_intr_req_S3)");
    // Only the jump's stage has slots, so only the requests ahead of it are read.
    EXPECT_EQ(slotBookkeeping(*c),
              (std::vector<std::string>{"any_intr_req_S1", "any_intr_req_S2", "any_intr_req_S3",
                                        "branch_history_in_S1", "intr_req_inside_DBS_S4"}));
    // Joins the request that is already travelling in the stage with one accepted there just now,
    // so neither is missed when the jump looks at its slots.
    EXPECT_EQ(assigned(lines, "any_intr_req_S1"), "(intrpipe_req_S1 | intr_acc_S1)");
    // Every entry is driven and read, the fetch stage's request and mark too, but the fetch
    // stage's code and request inputs, which are declared alone.
    EXPECT_EQ(idleSignals(*c, lines, "intrpipe_"),
              (std::vector<std::string>{"intrpipe_code_in_S1 undriven unread",
                                        "intrpipe_code_S1 undriven unread",
                                        "intrpipe_req_in_S1 undriven unread"}));
    // A jump in S4 cancels a pending interrupt unless a request sits in one of its slots, because
    // a slot is still executed. The other stages have no jump with slots and cancel
    // unconditionally.
    EXPECT_EQ(assigned(lines, "intr_cancel"),
              "(((((branch_acc_S1 | branch_acc_S2) | branch_acc_S3) | (branch_acc_S4 & "
              "~intr_req_inside_DBS_S4)) | branch_acc_S5) & intr_pending)");
    // A request goes on from S2 to S3 if it is accepted now, or if it was travelling and S2
    // neither stalls nor is flushed. A stalled request would otherwise exist in two stages at
    // once.
    EXPECT_EQ(assigned(lines, "intrpipe_req_in_S3"),
              "(intr_acc_S2 | ((intrpipe_req_S2 & ~do_stall_S2) & ~do_flush_S2))");
    EXPECT_EQ(assigned(lines, "intrpipe_code_in_S4"),
              "((intr_acc_S3 == 1 && internal_intr_req_S3 == 1) ? intr_code_detected_S3 : "
              "intrpipe_code_S3)");
    // S4 is the stage where the jump writes the program counter, so the address saved there is the
    // one handed to its slots.
    EXPECT_EQ(assigned(lines, "slot_branch_pc"), "intrpipe_saved_pc_S4");
    // S1 is a slot when at most one of S2 and S3 is occupied; if both are, they are the two slots.
    // The test for offset 00 keeps a mark that an instruction already has from being overwritten.
    EXPECT_EQ(assigned(lines, "slot_mark_S1"),
              "(intrpipe_ds_offset_S1 == 00 ? (valid_stage_S1 & (branch_acc_S4 & ~(" + held2 +
                  " & " + held3 + "))) : 0)");
    // The number is the distance from the jump in instructions. With S2 empty and S3 occupied, S1
    // is the second slot and gets 10; with both empty it is the first and gets 01. If both are
    // occupied the value is 10 as well, but slot_mark_S1 is then 0 and it is not used.
    EXPECT_EQ(assigned(lines, "slot_number_S1"),
              "(branch_acc_S4 == 1 ? ((valid_stage_S2 == 1 || intrpipe_req_S2 == 1) ? 10 : "
              "((valid_stage_S3 == 1 || intrpipe_req_S3 == 1) ? 10 : 01)) : 00)");
    // S3 is right behind the jump, so being occupied is enough to make it a slot and no other
    // stage has to be counted.
    EXPECT_EQ(assigned(lines, "slot_mark_S3"),
              "(intrpipe_ds_offset_S3 == 00 ? (" + held3 + " & branch_acc_S4) : 0)");
    // The register has to load in two cases: when the instruction moves in, and when one that
    // stays in S3 is marked in place.
    EXPECT_EQ(assigned(lines, "slot_mark_enb_S3"), "(pipereg_enb_S3 | slot_mark_S3)");
    // The fetch stage keeps a mark while it keeps its instruction.
    EXPECT_EQ(assigned(lines, "intrpipe_ds_offset_in_S1"),
              "((do_stall_S1 == 1 && do_flush_S1 == 0) ? (slot_mark_S1 == 1 ? slot_number_S1 : "
              "intrpipe_ds_offset_S1) : 00)");
    // With the pipeline moving, S2 receives what S1 held: the jump's address if S1 is marked right
    // now, the program counter if it is no slot, or the address kept from an earlier mark. Without
    // movement the register loads because of a mark in S2 itself, so the input is the jump's
    // address.
    EXPECT_EQ(assigned(lines, "intrpipe_saved_pc_in_S2"),
              "(pipereg_enb_S2 == 1 ? (slot_mark_S1 == 1 ? slot_branch_pc : "
              "(intrpipe_ds_offset_S1 == 00 ? DATAIN_PC_DOUT : intrpipe_saved_pc_S1)) : "
              "slot_branch_pc)");
    // Follows the same pattern for the slot number: on movement the new or kept number of S2 is
    // taken over, otherwise the number for S3 itself is written.
    EXPECT_EQ(assigned(lines, "intrpipe_ds_offset_in_S3"),
              "(pipereg_enb_S3 == 1 ? (slot_mark_S2 == 1 ? slot_number_S2 : "
              "intrpipe_ds_offset_S2) : slot_number_S3)");
    // From the jump's stage onwards nothing is marked any more, so the address is simply passed
    // along.
    EXPECT_EQ(assigned(lines, "intrpipe_saved_pc_in_S5"), "intrpipe_saved_pc_S4");
    EXPECT_EQ(assigned(lines, "DATAOUT_DS_OFFSET"), "intrpipe_ds_offset_LAST");
    std::vector<std::string> regs;
    for (const std::string &reg : registers(*c))
        if (reg.rfind("UA_INTRPIPE_SAVEDPC_", 0) == 0)
            regs.push_back(reg);
    // The enables show three kinds of stage. S1 loads each cycle, since its input already selects
    // between keeping and clearing. S2 and S3 can be marked in place and use the combined enable.
    // S4 and S5 load when the pipeline moves, and LAST loads until an interrupt is being handled.
    const std::vector<std::string> expected{
        "UA_INTRPIPE_SAVEDPC_S1 ENB=const_bit1 DIN=intrpipe_saved_pc_in_S1 "
        "DOUT=intrpipe_saved_pc_S1",
        "UA_INTRPIPE_SAVEDPC_S2 ENB=slot_mark_enb_S2 DIN=intrpipe_saved_pc_in_S2 "
        "DOUT=intrpipe_saved_pc_S2",
        "UA_INTRPIPE_SAVEDPC_S3 ENB=slot_mark_enb_S3 DIN=intrpipe_saved_pc_in_S3 "
        "DOUT=intrpipe_saved_pc_S3",
        "UA_INTRPIPE_SAVEDPC_S4 ENB=pipereg_enb_S4 DIN=intrpipe_saved_pc_in_S4 "
        "DOUT=intrpipe_saved_pc_S4",
        "UA_INTRPIPE_SAVEDPC_S5 ENB=pipereg_enb_S5 DIN=intrpipe_saved_pc_in_S5 "
        "DOUT=intrpipe_saved_pc_S5",
        "UA_INTRPIPE_SAVEDPC_LAST ENB=intr_handling_x DIN=intrpipe_saved_pc_in_LAST "
        "DOUT=intrpipe_saved_pc_LAST"};
    EXPECT_EQ(regs, expected);
}

// With one stage, reset and non-maskable requests must reach the state machine's request.
TEST_F(ControllerInterruptsTest, SingleStageRequestsCarryResetAndNonMaskable) {
    // First and last stage are the same here, so the external request, which enters at the front,
    // and the reset and non-maskable ones, which enter at the end, all meet in intr_req_ID.
    DescriptionBuilder d = stages({"ID"});
    addReset(d);
    d.interrupts.insert(
        "M", InterruptInfo(INTR_NONMASKABLE, new NonMaskableIntrSpecificInfo("nmi", true)));
    d.interrupts.insert("E", InterruptInfo(INTR_EXTERNAL, new ExternalIntrSpecificInfo(
                                                              "irq", true, MaskCondition())));
    auto c = d.build();
    c->generate();
    const auto lines = statementLines(c->statements());
    EXPECT_EQ(assigned(lines, "intr_req_ID"),
              "(((internal_intr_req_ID | intr_E_detected) | intr_M_detected) | intr_R_detected)");
    // The priority is reset, non-maskable, internal, external. Three interrupts need 2-bit codes,
    // hence the 00 when none applies; no earlier stage exists that could supply a code.
    EXPECT_EQ(assigned(lines, "intrpipe_code_in_LAST"),
              "(intr_R_detected == 1 ? INTR_R : (intr_M_detected == 1 ? INTR_M : ((intr_acc_ID == "
              "1 && internal_intr_req_ID == 1) ? intr_code_detected_ID : ((intr_acc_ID == 1 && "
              "intr_E_detected == 1) ? INTR_E : 00))))");
    // With no pipeline register in front, the address to save comes directly from the program
    // counter.
    EXPECT_EQ(assigned(lines, "intrpipe_saved_pc_in_LAST"), "DATAIN_PC_DOUT");
    for (const std::string &reg : registers(*c))
        if (reg.rfind("UA_INTRPIPE_", 0) == 0) {
            // Registers between stages need a second stage, so the LAST ones must be all that is
            // left of the interrupt pipeline. The space after `_LAST' ends the instance name in
            // the line.
            EXPECT_NE(reg.find("_LAST "), std::string::npos) << reg;
        }
}

} // namespace
} // namespace Plg
