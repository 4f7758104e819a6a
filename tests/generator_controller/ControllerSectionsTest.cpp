// The equations of the pipeline control, branch, multi-cycle, decode, assignment-condition,
// conflict and stall sections, read back as text, and the description errors they report.
#include "generator/core/GeneratorErrors.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

// Generates whole controllers from small descriptions and compares the equations they contain as
// text. Each test fills a DescriptionBuilder, builds a controller, runs generate() and then looks
// at the statements, instances and maps it left, or at the error it raised. The equations are read
// through a map from target name to right-hand side, printed by two text() overloads that call
// each other and share chain() for operators. Calls number the stages from 1, while signal names
// end in the stage name, so stage 2 of IF, ID, Ex appears as ID.
std::string text(HDLExpression *e);
// Declared ahead because the expression printer needs this overload for the condition of an
// alternative select, before its definition.
std::string text(HDLBooleanExp *e);

// Left-nested chains of one operator print flat; any other nesting is bracketed.
template <class Node, class Operand>
std::string chain(Node *node, const char *op, std::string (*print)(Operand *)) {
    // A space marks a compound operand. Names, literals and a negated name contain none and stay
    // bare, while "a & b" becomes "(a & b)".
    auto wrap = [&](Operand *operand) {
        const std::string s = print(operand);
        return s.find(' ') == std::string::npos ? s : "(" + s + ")";
    };
    // Only the left operand may continue the chain without brackets. A right operand of the same
    // operator is still bracketed, so "a & b & c" and "a & (b & c)" stay distinct and the expected
    // strings fix the shape of the tree as well as its terms.
    const std::string lhs =
        dynamic_cast<Node *>(node->lhs()) ? print(node->lhs()) : wrap(node->lhs());
    return lhs + " " + op + " " + wrap(node->rhs());
}

// A node of a kind not handled here, or a null pointer, prints as "?", so it shows up as a failed
// comparison instead of a crash.
std::string text(HDLExpression *e) {
    if (auto *i = dynamic_cast<HDLIdentifier *>(e))
        return i->object()->name().c_str();
    if (auto *b = dynamic_cast<HDLBitSelect *>(e))
        return std::string(b->object()->name().c_str()) + "[" + std::to_string(b->index()) + "]";
    if (auto *p = dynamic_cast<HDLPartSelect *>(e))
        return std::string(p->object()->name().c_str()) + "[" + std::to_string(p->range().msb()) +
               ":" + std::to_string(p->range().lsb()) + "]";
    if (auto *l = dynamic_cast<HDLLiteral *>(e))
        return std::string("'") + l->literal().bits().c_str() + "'";
    if (auto *n = dynamic_cast<HDLBitwiseNOT *>(e)) {
        const std::string s = text(n->operand());
        return "~" + (s.find(' ') == std::string::npos ? s : "(" + s + ")");
    }
    // The template arguments are spelled out because text is overloaded: the operand type selects
    // which overload is passed as the printer.
    if (auto *a = dynamic_cast<HDLBitwiseAND *>(e))
        return chain<HDLBitwiseAND, HDLExpression>(a, "&", text);
    if (auto *o = dynamic_cast<HDLBitwiseOR *>(e))
        return chain<HDLBitwiseOR, HDLExpression>(o, "|", text);
    // Printed without brackets of its own. As an operand of a chain it would get them from the
    // space test.
    if (auto *s = dynamic_cast<HDLAlternativeSelect *>(e))
        return text(s->condition()) + " ? " + text(s->thenValue()) + " : " + text(s->elseValue());
    return "?";
}

std::string text(HDLBooleanExp *e) {
    if (auto *c = dynamic_cast<HDLCmpEqual *>(e))
        return text(c->lhs()) + " == " + text(c->rhs());
    if (auto *a = dynamic_cast<HDLBooleanAND *>(e))
        return chain<HDLBooleanAND, HDLBooleanExp>(a, "&&", text);
    return "?";
}

// Target name -> its assignment's right-hand side; comments and empty lines are skipped.
std::map<std::string, std::string> equations(const ControllerComponent &c) {
    // A later assignment to the same target replaces the earlier one, and the order of statements
    // is lost. Tests that care about order use comments() or instanceNames().
    std::map<std::string, std::string> out;
    for (auto it = c.statements().begin(); !it.atEnd(); it.next())
        if (auto *a = dynamic_cast<HDLAssignment *>(*it.get()))
            out[a->target()->name().c_str()] = text(a->value());
    return out;
}

std::vector<std::string> comments(const ControllerComponent &c) {
    std::vector<std::string> out;
    for (auto it = c.statements().begin(); !it.atEnd(); it.next())
        if (auto *comment = dynamic_cast<HDLCommentLine *>(*it.get()))
            out.push_back(comment->text().c_str());
    return out;
}

std::vector<std::string> instanceNames(const ControllerComponent &c) {
    std::vector<std::string> out;
    for (auto it = c.instances().begin(); !it.atEnd(); it.next())
        out.push_back(it.get()->name.c_str());
    return out;
}

// Supplies a stand-alone comparison resource for conditions and short ways to add bindings,
// opcodes and a write of the program counter.
class ControllerSectionsTest : public FreshFactories, public ::testing::Test {
protected:
    // Lends its address as the identity of the resource; the cast pointer must not be
    // dereferenced.
    int cmpTag = 0;
    DFGResource *cmp = reinterpret_cast<DFGResource *>(&cmpTag);
    HDLOutPort *cmpOut = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);

    // Ties a condition variable of one instruction to the comparison output in a given stage. The
    // stage shows in the input name, in upper case: stage 2 gives CTRLIN_CMP_OUT_ID, and stage 3,
    // named Ex, gives CTRLIN_CMP_OUT_EX.
    void bind(DescriptionBuilder &d, const std::string &instr, const char *variable, int stage) {
        ConditionBinding b;
        b.resource = cmp;
        b.resourceName = "cmp";
        b.port = cmpOut;
        b.stage = stage;
        d.bindings->add(instr, variable, b);
    }
    // Generated keys f0, f1 and so on keep the fields distinct in the table. Each pair holds a bit
    // range of the instruction word and the bits expected there.
    static void opcode(DescriptionBuilder &d, const std::string &instr,
                       const std::vector<std::pair<Range, const char *>> &fields) {
        OpcodeTable table;
        int i = 0;
        for (const auto &f : fields)
            table.insert(("f" + std::to_string(i++)).c_str(), OpcodeValue{f.first, f.second});
        d.instruction(instr).setOpcodes(table);
    }
    // The exact spelling "write" matters, since the branch test shows that "Write" on the same
    // port makes no branch.
    static void pcWrite(DescriptionBuilder &d) {
        d.port("pc", "we", 1, DIR_IN, PORT_CTRL);
        d.function("pc", "write", {}, {{"we", "1"}});
    }
};

TEST_F(ControllerSectionsTest, PipelineControlEquations) {
    DescriptionBuilder d({"IF", "ID", "Ex"});
    d.addPcAndIr();
    // With one slot, a branch in stage s flushes stages up to s - 2. Ex is stage 3 and flushes IF,
    // so do_flush_IF names branch_acc_Ex; a branch in ID has nothing to flush, so branch_acc_ID
    // appears in no flush term.
    d.setParameter(PARAM_NUM_DELAYED_SLOTS, "1");
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    // A selection of the equations, not all of them. Requests of later stages mask those of
    // earlier ones, so the last stage has no mask and stall_nreq_Ex equals its request. Within one
    // stage a stall holds back an interrupt, and both hold back a branch. A flush enables the
    // pipeline register even during a stall.
    const std::map<std::string, std::string> expected = {
        {"intr_nreq_IF", "intr_req_IF & ~intr_req_ID & ~intr_req_Ex"},
        {"stall_nreq_Ex", "stall_req_Ex"},
        // With one delay slot a branch two stages later still wins over an interrupt.
        {"intr_acc_IF", "intr_nreq_IF & ~stall_nreq_IF & ~stall_nreq_ID & ~stall_nreq_Ex & "
                        "~branch_nreq_Ex"},
        {"intr_acc_ID", "intr_nreq_ID & ~stall_nreq_ID & ~stall_nreq_Ex"},
        {"stall_acc_IF", "stall_nreq_IF & ~intr_nreq_ID & ~intr_nreq_Ex & ~branch_nreq_Ex"},
        {"branch_acc_ID", "branch_nreq_ID & ~intr_nreq_ID & ~intr_nreq_Ex & ~stall_nreq_ID & "
                          "~stall_nreq_Ex"},
        {"do_stall_ID", "stall_acc_ID | stall_acc_Ex"},
        {"do_flush_IF", "intr_acc_IF | intr_acc_ID | intr_acc_Ex | branch_acc_Ex"},
        {"do_flush_ID", "intr_acc_ID | intr_acc_Ex"},
        {"pipereg_enb_IF", "~do_stall_IF | do_flush_IF"},
        {"pipereg_enb_Ex", "~do_stall_Ex | do_flush_Ex"},
        {"valid_stage_IF", "fetch_enb"},
        {"first_cycle_IF", "valid_stage_IF & ~prev_do_stall_IF"},
        {"advance_stage_IF", "valid_stage_IF & ~do_stall_IF & ~do_flush_IF"},
        {"advance_stage_Ex", "valid_stage_Ex & ~do_stall_Ex & ~do_flush_Ex"},
        {"const_bit1", "'1'"},
        {"const_bit0", "'0'"}};
    for (const auto &row : expected) {
        ASSERT_TRUE(eq.count(row.first)) << row.first;
        EXPECT_EQ(eq.at(row.first), row.second) << row.first;
    }
    // IF needs no valid register because valid_stage_IF comes from fetch_enb, and its first cycle
    // is worked out from prev_do_stall_IF. The later stages have a register for each of the two.
    EXPECT_EQ(instanceNames(*c),
              (std::vector<std::string>{"UA_VALID_ID", "UA_VALID_EX", "UA_PREV_STALL_IF",
                                        "UA_FIRST_ID", "UA_FIRST_EX"}));
    // The valid register of a stage loads the previous stage's advance under its enable.
    const ComponentInstance &valid = *c->instances().begin().get();
    std::vector<std::string> actuals;
    for (auto it = valid.connections.begin(); !it.atEnd(); it.next())
        actuals.push_back(it.get()->actual->name().c_str());
    EXPECT_EQ(actuals, (std::vector<std::string>{"RST", "CLK", "pipereg_enb_ID", "advance_stage_IF",
                                                 "valid_stage_ID"}));
    // The captions fix the order of the sections, which the equation map cannot show.
    EXPECT_EQ(comments(*c),
              (std::vector<std::string>{
                  "fetch enable signal", "always-true/false signal", "pipeline control logic",
                  "branch detection logic", "instruction decode logic",
                  "resource conflict detection logic", "stall detection logic", "decoder outputs",
                  "resource control logic"}));
}

// With no later stage the masks shrink to those within the stage, and no valid or first-cycle
// register is left. The previous-stall register belongs to the first stage, which here is ID.
TEST_F(ControllerSectionsTest, OneStagePipeline) {
    DescriptionBuilder d({"ID"});
    d.addPcAndIr();
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    EXPECT_EQ(eq.at("intr_acc_ID"), "intr_nreq_ID & ~stall_nreq_ID");
    EXPECT_EQ(eq.at("stall_acc_ID"), "stall_nreq_ID");
    EXPECT_EQ(eq.at("do_flush_ID"), "intr_acc_ID");
    EXPECT_EQ(instanceNames(*c), (std::vector<std::string>{"UA_PREV_STALL_ID"}));
}

TEST_F(ControllerSectionsTest, DescriptionMistakesAreUserErrors) {
    // The slot count must be below the stage count, so two stages allow 0 or 1. A value that is
    // not a number or is too large is reported with its original text, so the eleven-digit one
    // must not wrap round to something acceptable.
    const struct {
        const char *slots;
        bool interrupts;
        const char *message;
    } table[] = {
        {"2", false, "num_delayed_slots (2) must be less than the number of pipeline stages (2)."},
        {"x1", false, "invalid 'num_delayed_slots' value, \"x1\"."},
        // The table's own limit: 63 passes it (and fails the stage count), 64 does not.
        {"63", false,
         "num_delayed_slots (63) must be less than the number of pipeline stages (2)."},
        {"64", false, "invalid 'num_delayed_slots' value, \"64\"."},
        {"99999999999", false, "invalid 'num_delayed_slots' value, \"99999999999\"."},
        {"0", true, "use_interrupt is \"yes\", but the description declares no reset_interrupt."},
    };
    for (const auto &row : table) {
        // The fixture is set up once per test, but every row builds the same description again, so
        // the factories are reset for each row.
        FreshFactories::reset();
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        d.setParameter(PARAM_NUM_DELAYED_SLOTS, "0");
        if (row.interrupts)
            d.setParameter(PARAM_USE_INTERRUPT, "yes");
        auto c = d.build();
        // Set after the build on purpose: the controller is built with a valid 0 and meets the
        // value of the row in generate(), where the error is caught.
        d.setParameter(PARAM_NUM_DELAYED_SLOTS, row.slots);
        EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
                  testing_support::pilgoError(row.message));
    }
}

// Writes of the program counter in one stage are grouped by condition. "j" and "jr" have none and
// share branch_inst_at_ID_0; "beq" gets branch_inst_at_ID_1, which counts only together with its
// comparison input. Stages without a branch request get a constant 0.
TEST_F(ControllerSectionsTest, BranchesFromWritesOfTheProgramCounter) {
    DescriptionBuilder d({"IF", "ID", "Ex"});
    d.addPcAndIr();
    pcWrite(d);
    d.function("pc", "Write", {}, {{"we", "1"}});
    d.call("j", 2, "pc", "write");
    d.call("jr", 2, "pc", "write");
    d.call("beq", 2, "pc", "write", "eq");
    d.call("odd", 3, "pc", "Write"); // another letter case: no branch
    bind(d, "beq", "eq", 2);
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    EXPECT_EQ(eq.at("branch_req_IF"), "'0'");
    EXPECT_EQ(eq.at("branch_req_ID"),
              "valid_stage_ID & (branch_inst_at_ID_0 | (branch_inst_at_ID_1 & CTRLIN_CMP_OUT_ID))");
    EXPECT_EQ(eq.at("branch_req_Ex"), "'0'");
    const List<StageCondition> &id = *c->stageConditions().find(2).value();
    const StageCondition &shared = *id.begin().get();
    EXPECT_STREQ(shared.first()->name().c_str(), "branch_inst_at_ID_0");
    // The two instructions behind the shared signal are "j" and "jr".
    EXPECT_EQ(shared.second().size(), 2);
}

// Covers two results: a decode signal per instruction, whose opcode fields are joined by a boolean
// AND in table order, and the signals that group instructions making the same setting under the
// same condition.
TEST_F(ControllerSectionsTest, InstructionDecodeAndAssignmentConditions) {
    DescriptionBuilder d({"IF", "ID", "Ex"});
    d.addPcAndIr();
    d.port("alu", "op", 2, DIR_IN, PORT_CTRL);
    d.function("alu", "add", {}, {{"op", "01"}});
    d.function("alu", "sub", {}, {{"op", "10"}});
    opcode(d, "add", {{Range(15, 12), "0001"}});
    opcode(d, "sub", {{Range(15, 12), "0000"}, {Range(3, 0), "0010"}});
    d.call("add", 3, "alu", "add", "c");
    d.call("sub", 3, "alu", "add", "c");
    // "sub" now sets alu.op to both 01 and 10 under c, so it appears under two values, while "add"
    // appears only under 01.
    d.call("sub", 3, "alu", "sub", "c");
    d.call("nop", 3, "alu", "add");
    bind(d, "add", "c", 3);
    bind(d, "sub", "c", 3);
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    EXPECT_EQ(eq.at("decoded_add"), "DATAIN_IR_DOUT[15:12] == '0001' ? '1' : '0'");
    EXPECT_EQ(eq.at("decoded_sub"),
              "(DATAIN_IR_DOUT[15:12] == '0000') && (DATAIN_IR_DOUT[3:0] == '0010') ? '1' : '0'");
    // No opcode at all: nothing tells the instruction apart.
    EXPECT_EQ(eq.at("decoded_nop"), "'1'");

    // add and sub share the setting of 01 under c; sub's 10 is the second value.
    const auto &byValue =
        *c->conditionalAssignments().find(ResrcPortPair("alu", "op")).value()->find(3).value();
    ASSERT_EQ(byValue.size(), 2);
    const ConditionalSetting &first = *byValue.begin().value()->begin().value();
    // The number after v is the position of the value and the one after c that of the condition
    // under that value: 01 under c is v0c0, 10 under c is v1c0.
    EXPECT_STREQ(first.second()->name().c_str(), "asgn_alu_op_inst_v0c0_Ex");
    EXPECT_EQ(first.second()->type(), Type());
    EXPECT_EQ(first.first().size(), 2);
    const ConditionalSetting &second = *byValue.find("10").value()->begin().value();
    EXPECT_STREQ(second.second()->name().c_str(), "asgn_alu_op_inst_v1c0_Ex");
    EXPECT_EQ(c->stageConditions().find(3).value()->size(), 2);
}

TEST_F(ControllerSectionsTest, SharedPortsStallTheYoungerInstruction) {
    // decode in stage 2 of 4; alu.op in stages 2 and 4, pc.we in stage 1 (every instruction,
    // before decode) and 3.
    DescriptionBuilder d({"IF", "ID", "Ex", "WB"});
    d.addPcAndIr();
    pcWrite(d);
    d.port("alu", "op", 2, DIR_IN, PORT_CTRL);
    d.function("alu", "add", {}, {{"op", "01"}});
    // Both instructions write in stage 1, as behavior before decode must be the same for all of
    // them.
    for (const char *i : {"a", "b"})
        d.call(i, 1, "pc", "write");
    d.call("a", 2, "alu", "add");
    d.call("b", 4, "alu", "add");
    d.call("b", 3, "pc", "write");
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    // An earlier stage waits when it and a later stage are both valid and both use the port. IF
    // holds the younger instruction, so it gives way to the write in Ex.
    EXPECT_EQ(eq.at("sh_req_pc_we_IF"),
              "valid_stage_IF & strchzd_pc_we_IF & (valid_stage_Ex & strchzd_pc_we_Ex)");
    EXPECT_EQ(eq.at("sh_req_alu_op_ID"),
              "valid_stage_ID & strchzd_alu_op_ID & (valid_stage_WB & strchzd_alu_op_WB)");
    // WB is the last user of alu.op, so nothing can make it wait and no request signal exists.
    EXPECT_EQ(eq.count("sh_req_alu_op_WB"), 0u);
    EXPECT_EQ(eq.at("strchzd_stall_ID"), "sh_req_alu_op_ID");
    // True in the one cycle after the wait ends: the stall was on in the previous cycle and is off
    // now.
    EXPECT_EQ(eq.at("resconf_solved_ID"), "prev_strchzd_stall_ID & ~strchzd_stall_ID");
    EXPECT_EQ(eq.at("stall_req_ID"), "strchzd_stall_ID");
    EXPECT_EQ(eq.at("stall_req_WB"), "'0'");
    // No control word reaches the fetch stage: its use of the shared port is driven there.
    EXPECT_EQ(eq.at("strchzd_pc_we_IF"), "'1'");
    EXPECT_EQ(eq.count("strchzd_alu_op_ID"), 1u); // from the control word
    EXPECT_EQ(eq.at("branch_inst_at_IF_0"), "'1'");
    std::vector<std::string> solved;
    // The list has one entry per stage, null for a stage that never waits for a shared port. The
    // dash keeps those places visible, so position still tells the stage.
    for (auto it = c->resconfSolvedSignals().begin(); !it.atEnd(); it.next())
        solved.push_back(*it.get() ? (*it.get())->name().c_str() : "-");
    EXPECT_EQ(solved,
              (std::vector<std::string>{"resconf_solved_IF", "resconf_solved_ID", "-", "-"}));
    const std::vector<std::string> instances = instanceNames(*c);
    EXPECT_NE(std::find(instances.begin(), instances.end(), "UA_RESCONF_SOLVED_ID"),
              instances.end());
}

// Follows an operation with start, finish and cancel signals through its ready and stall
// equations, once in the fetch stage and once after decode.
TEST_F(ControllerSectionsTest, MultiCycleOperations) {
    DescriptionBuilder d({"IF", "ID", "Ex"});
    d.addPcAndIr();
    for (const char *p : {"req", "cancel"})
        d.port("mem", p, 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    // Each port name is followed by its active level: a request starts at 1, and ack reports the
    // finish at 0.
    d.multiCycleFunction("mem", "fetch", {}, "req", '1', "ack", '0', "cancel", '1');
    d.multiCycleFunction("mem", "load", {}, "req", '1', "ack", '0', "cancel", '1');
    for (const char *i : {"lw", "sw"})
        d.call(i, 1, "mem", "fetch");
    // "lw" starts the load without a condition and "sw" only under c, so they fall into separate
    // groups, c0 and c1, and just the second is combined with the comparison input.
    d.call("lw", 3, "mem", "load");
    d.call("sw", 3, "mem", "load", "c");
    bind(d, "sw", "c", 3);
    auto c = d.build();
    c->generate();
    const auto eq = equations(*c);
    // Every instruction starts it in fetch, unconditionally: only the stage's validity counts.
    EXPECT_EQ(eq.at("multcyc_mem_req_ready_IF"), "valid_stage_IF");
    // The finish signal is active low.
    EXPECT_EQ(eq.at("multcyc_mem_req_stall_IF"), "multcyc_mem_req_ready_IF & CTRLIN_MEM_ACK");
    EXPECT_EQ(eq.at("multcyc_mem_req_ready_Ex"),
              "valid_stage_Ex & (multcyc_mem_req_c0_inst_Ex | (multcyc_mem_req_c1_inst_Ex & "
              "CTRLIN_CMP_OUT_EX))");
    EXPECT_EQ(eq.at("stall_req_Ex"), "multcyc_mem_req_stall_Ex");
    EXPECT_EQ(eq.at("stall_req_IF"), "multcyc_mem_req_stall_IF");
    // One ready signal for each stage that starts the operation, IF and Ex.
    EXPECT_EQ(c->multiCycleReadySignals().find(ResrcPortPair("mem", "req")).value()->size(), 2);
}

// Before decode the controller cannot know which instruction it holds, so an action in stage 1
// must belong to all of them.
TEST_F(ControllerSectionsTest, MultiCycleBeforeDecodeMustBeCommonToAllInstructions) {
    DescriptionBuilder d({"IF", "ID"});
    d.addPcAndIr();
    for (const char *p : {"req", "cancel"})
        d.port("mem", p, 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    d.multiCycleFunction("mem", "fetch", {}, "req", '1', "ack", '1', "cancel", '1');
    d.call("lw", 1, "mem", "fetch");
    // "add" has no fetch in stage 1, which makes it differ from "lw" before decode and triggers
    // the error.
    d.call("add", 2, "pc", "read");
    auto c = d.build();
    EXPECT_EQ(
        testing_support::errorTextOf([&] { c->generate(); }),
        testing_support::pilgoError("behavior before decode stage must not differ from each of all "
                                    "instructions."));
}

} // namespace
} // namespace Plg
