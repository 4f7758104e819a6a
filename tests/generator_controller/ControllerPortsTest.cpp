// The controller's ports and control-value tables as its construction makes them from the
// description, and the user errors of construction.
#include "generator/controller/ControllerExpressions.h"
#include "generator/core/GeneratorErrors.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::bits;
using PlgTest::DescriptionBuilder;

// Copies the names in the order the component lists its ports, so comparing the result with a
// vector checks order and count as well as spelling.
std::vector<std::string> portNames(const Component &c) {
    std::vector<std::string> names;
    for (auto it = c.ports().begin(); !it.atEnd(); it.next())
        names.push_back((*it.get())->name().c_str());
    return names;
}

// "instruction:CONDITION-INPUT" per requester, or "instruction:-" when unconditional.
std::vector<std::string> requesters(const List<ControlRequester> &list) {
    std::vector<std::string> out;
    // Requests are copied one for one in list order without merging, so an instruction that asks
    // twice shows up twice, as add2 does in the control value test.
    for (auto it = list.begin(); !it.atEnd(); it.next())
        out.push_back(std::string(it.get()->first().c_str()) + ":" +
                      (it.get()->second() ? it.get()->second()->name().c_str() : "-"));
    return out;
}

// Looks up in two steps, first by resource and port, then by the 1-based stage in which the value
// is used. What comes back maps each control value to its requesters. It is a reference and not a
// copy, so use it while the controller is alive.
const ControlValueMap &instrValues(const ControllerComponent &c, const char *res, const char *port,
                                   int stage) {
    auto byKey = c.instrControlValues().find(ResrcPortPair(res, port));
    EXPECT_FALSE(byKey.atEnd()) << res << "." << port;
    auto byStage = byKey.value()->find(stage);
    EXPECT_FALSE(byStage.atEnd()) << stage;
    return *byStage.value();
}

// Lists the control values in the map's own iteration order, which the tests compare as it stands.
std::vector<std::string> valueKeys(const ControlValueMap &values) {
    std::vector<std::string> out;
    for (auto it = values.begin(); !it.atEnd(); it.next())
        out.push_back(it.get()->c_str());
    return out;
}

// Fixture for tests that build a controller from a small description and inspect its ports and
// tables without simulating it. A test takes pipeline(), adds calls, bindings or interrupts, and
// then calls build(). Edits must come before build(), because construction is what reads the
// description.
class ControllerPortsTest : public FreshFactories, public ::testing::Test {
protected:
    // Resource "cmp" with output "out" and an operator resource "cmpeq_00" with "_dout", both
    // bound in stage 2; the binding ports are the data path's, made here.
    DFGResource *cmp = reinterpret_cast<DFGResource *>(&cmpTag);
    // Both resource pointers hold the address of an int member, so they serve as two distinct
    // identities and must not be dereferenced. Taking the addresses here is fine although the ints
    // are declared, and so initialized, further down.
    DFGResource *cmpeq = reinterpret_cast<DFGResource *>(&cmpeqTag);
    // These ports are made while the fixture is constructed, once per test. The tests that reset
    // the factories for each table row do not use them.
    HDLOutPort *cmpOut = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
    HDLOutPort *cmpeqOut =
        HDLNamedObjectFactory::instance()->createOutPort("_dout", Type(), PORT_DATA);

    // The stage given here is where the condition is bound; the stage where it is used comes from
    // the call or throw site. Both shape the input's name: bound in 2 and used in 3 gives
    // CTRLIN_CMP_OUT_ID_EX, while bound and used in 2 gives CTRLIN_CMP_OUT_ID.
    ConditionBinding binding(DFGResource *res, const char *name, HDLPort *port, int stage) {
        ConditionBinding b;
        b.resource = res;
        b.resourceName = name;
        b.port = port;
        b.stage = stage;
        return b;
    }

    // IF ID EX; alu with a 2-bit ctrl port and a nop; a multi-cycle multiplier.
    DescriptionBuilder pipeline() {
        // The last stage is spelled in mixed case on purpose of the name checks: the expected
        // ports end in _EX, so generated names must be upper-cased.
        DescriptionBuilder d({"IF", "ID", "Ex"});
        d.addPcAndIr();
        d.port("alu", "ctrl", 2, DIR_IN, PORT_CTRL);
        d.function("alu", "add", {}, {{"ctrl", "00"}});
        d.function("alu", "sub", {}, {{"ctrl", "01"}});
        // The nop value is not zero, which lets the nop test tell a value taken from this function
        // from the zeros used when no function sets the port.
        d.function("alu", "nop", {}, {{"ctrl", "11"}});
        d.port("mul", "start", 1, DIR_IN, PORT_CTRL);
        d.port("mul", "mode", 1, DIR_IN, PORT_CTRL);
        d.port("mul", "fin", 1, DIR_OUT, PORT_CTRL);
        d.port("mul", "cancel", 1, DIR_IN, PORT_CTRL);
        // Both functions use the same start, fin and cancel ports but with opposite active levels.
        // A record for the shared start port therefore shows which function it was taken from: fin
        // active at 1 with cancel active at 0 is mul, the reverse is mulu.
        d.multiCycleFunction("mul", "mul", {{"mode", "1"}}, "start", 1, "fin", 1, "cancel", 0);
        d.multiCycleFunction("mul", "mulu", {{"mode", "0"}}, "start", 0, "fin", 0, "cancel", 1);
        return d;
    }

private:
    int cmpTag = 0;
    int cmpeqTag = 0;
};

// Builds one controller with conditional, unconditional, multi-cycle and routine calls, then
// checks the whole port list, the accessors for single ports and the start request table.
TEST_F(ControllerPortsTest, PortsFollowTheConstructionOrder) {
    DescriptionBuilder d = pipeline();
    d.call("add", 3, "alu", "add");
    d.call("sub", 3, "alu", "sub", "c");
    d.call("and", 2, "alu", "add", "c");
    d.call("and", 3, "alu", "sub", "z");
    d.call("mul", 3, "mul", "mul");
    // This uses the same binding in the same stage as the conditional call of "and" in stage 2, so
    // it shares that input and adds no further one.
    d.call("mulu", 2, "mul", "mulu", "c");
    d.routineCall("reset", "pc", "read");
    d.bindings->add("sub", "c", binding(cmp, "cmp", cmpOut, 2));
    d.bindings->add("and", "c", binding(cmp, "cmp", cmpOut, 2));
    d.bindings->add("mulu", "c", binding(cmp, "cmp", cmpOut, 2));
    // The operator resource's port name does not show in the input: "cmpeq_00" with "_dout"
    // becomes CTRLIN_CMPEQ_00_ID_EX, whereas "cmp" with "out" keeps its port part.
    d.bindings->add("and", "z", binding(cmpeq, "cmpeq_00", cmpeqOut, 2));
    auto c = d.build();

    const std::vector<std::string> expected = {
        "CLK", "RST",
        // One input per (binding, use stage): the same binding used in EX and in ID.
        "CTRLIN_CMP_OUT_ID_EX", "CTRLIN_CMP_OUT_ID", "CTRLIN_CMPEQ_00_ID_EX",
        // Two multi-cycle functions of one resource share their handshake ports.
        "CTRLIN_MUL_FIN", "CTRLOUT_MUL_CANCEL", "DATAIN_PC_DOUT", "DATAOUT_SAVED_PC",
        "DATAOUT_DS_OFFSET", "DATAIN_IR_DOUT",
        // Control values in instruction order, then the multi-cycle start ports.
        "CTRLOUT_ALU_CTRL", "CTRLOUT_MUL_MODE", "CTRLOUT_MUL_START"};
    EXPECT_EQ(expected, portNames(*c));

    EXPECT_EQ(c->clkPort()->attribute(), PORT_CLOCK);
    EXPECT_EQ(c->rstPort()->attribute(), PORT_RESET);
    // The pair joins the controller's own input port with the resource and port that feed it.
    EXPECT_EQ(c->pcReadInput().second(), ResrcPortPair("pc", "dout"));
    EXPECT_EQ(c->pcReadInput().first()->type(), bits(32));
    EXPECT_EQ(c->savedPcOutput()->type(), bits(32));
    EXPECT_EQ(c->irReadInput().first()->type(), bits(16));
    // Four conditional calls need three inputs: sub in stage 3 and "and" in stage 3 have one each,
    // while "and" and mulu share the one for stage 2.
    EXPECT_EQ(c->controlInputs().size(), 3);

    // The record of the first function met for a start port.
    auto record = c->multiCycleFunctions().find(ResrcPortPair("mul", "start"));
    ASSERT_FALSE(record.atEnd());
    // These levels are those of mul, which was called before mulu. With the record of mulu both
    // checks would fail.
    EXPECT_TRUE(record.value()->finActive);
    EXPECT_FALSE(record.value()->cancelActive);
    EXPECT_EQ(std::string(record.value()->finInput->name().c_str()), "CTRLIN_MUL_FIN");
    EXPECT_EQ(std::string(record.value()->cancelOutput->name().c_str()), "CTRLOUT_MUL_CANCEL");

    // The start requests: stage -> start value -> condition input -> instructions.
    auto starts = c->multiCycleStartRequests().find(ResrcPortPair("mul", "start"));
    ASSERT_FALSE(starts.atEnd());
    auto ex = starts.value()->find(3);
    ASSERT_FALSE(ex.atEnd());
    auto active = ex.value()->find("1");
    ASSERT_FALSE(active.atEnd());
    // A null condition input is the key under which unconditional requests are kept, so mul is
    // found here, without a condition.
    auto unconditional = active.value()->find(nullptr);
    ASSERT_FALSE(unconditional.atEnd());
    EXPECT_FALSE(unconditional.value()->first().find("mul").atEnd());
    auto id = starts.value()->find(2);
    ASSERT_FALSE(id.atEnd());
    // mulu starts with 0 in stage 2, so the same start port has a separate entry by stage and by
    // start value.
    EXPECT_FALSE(id.value()->find("0").atEnd());
}

TEST_F(ControllerPortsTest, ThrowSitesOfInternalInterruptsGetConditionInputs) {
    DescriptionBuilder d = pipeline();
    d.call("sub", 3, "alu", "sub", "c");
    auto *record = new InternalIntrSpecificInfo();
    // The record's stage is the use stage of its throw sites. With the bindings also in stage 3,
    // the input names carry the single suffix _EX.
    record->setStage(3);
    record->throwSites().insert("add", "ovf"); // conditional throw
    record->throwSites().insert("sub", "");    // unconditional: no input
    record->throwSites().insert("sub", "c");   // refused by the map: add was first
    d.interrupts.insert("reset",
                        InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("rst_in", true)));
    d.interrupts.insert("overflow", InterruptInfo(INTR_INTERNAL, record));
    // The instruction "add" has no calls in this test, so its throw site alone accounts for the
    // CMPEQ_00 input. The CMP_OUT input is needed by the conditional call of sub in any case.
    d.instruction("add");
    d.bindings->add("sub", "c", binding(cmp, "cmp", cmpOut, 3));
    d.bindings->add("add", "ovf", binding(cmpeq, "cmpeq_00", cmpeqOut, 3));
    auto c = d.build();
    const std::vector<std::string> names = portNames(*c);
    // Skips CLK and RST and takes the next four names. Ending with the program counter's input
    // proves that no extra condition input was made before it.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.begin() + 6),
              (std::vector<std::string>{"INTREQ_RST_IN", "CTRLIN_CMP_OUT_EX", "CTRLIN_CMPEQ_00_EX",
                                        "DATAIN_PC_DOUT"}));
}

// Instruction requests are filed by port, stage and value, while routine requests go to a table of
// their own without a stage level. The test fills both for the same port and checks that neither
// shows up in the other.
TEST_F(ControllerPortsTest, ControlValueTablesRecordEveryRequest) {
    DescriptionBuilder d = pipeline();
    d.call("add", 3, "alu", "add");
    d.call("sub", 3, "alu", "sub", "c");
    d.call("add2", 3, "alu", "add");
    d.call("add2", 3, "alu", "add"); // duplicates stay
    d.routineCall("trap", "alu", "sub");
    d.routineCall("trap", "alu", "nop");
    d.bindings->add("sub", "c", binding(cmp, "cmp", cmpOut, 3));
    auto c = d.build();

    const ControlValueMap &ex = instrValues(*c, "alu", "ctrl", 3);
    EXPECT_EQ(valueKeys(ex), (std::vector<std::string>{"00", "01"}));
    EXPECT_EQ(requesters(*ex.find("00").value()),
              (std::vector<std::string>{"add:-", "add2:-", "add2:-"}));
    // The conditional request keeps its input port beside the instruction, so the value 01 can be
    // told apart from one that sub would request unconditionally.
    EXPECT_EQ(requesters(*ex.find("01").value()),
              (std::vector<std::string>{"sub:CTRLIN_CMP_OUT_EX"}));

    auto xcpt = c->xcptControlValues().find(ResrcPortPair("alu", "ctrl"));
    ASSERT_FALSE(xcpt.atEnd());
    EXPECT_EQ(valueKeys(*xcpt.value()), (std::vector<std::string>{"01", "11"}));
    // A nop called explicitly by a routine is recorded like any other function, under its value
    // 11.
    EXPECT_EQ(requesters(*xcpt.value()->find("11").value()), (std::vector<std::string>{"trap:-"}));

    Type type;
    c->controlOutputType(ResrcPortPair("alu", "ctrl"), type);
    EXPECT_EQ(type, bits(2));
    try {
        c->controlOutputType(ResrcPortPair("alu", "none"), type);
        ADD_FAILURE() << "no output for the key";
    } catch (const InternalError &e) {
        // Checking the number as well as the type keeps an internal error raised by a different
        // check from passing as the expected one.
        EXPECT_EQ(e.line(), 10617);
    }
}

TEST_F(ControllerPortsTest, NopValues) {
    DescriptionBuilder d = pipeline();
    // Neither this port nor the one below is set by any function, so no row can get its value from
    // a call. Their widths differ, 3 and 4, to show that the zeros follow the port: 000 and 0000.
    d.port("alu", "mode", 3, DIR_IN, PORT_CTRL);
    d.port("reg", "we", 4, DIR_IN, PORT_CTRL);
    auto c = d.build();
    const struct {
        const char *resource, *port, *out;
        int result;
    } table[] = {
        {"alu", "ctrl", "11", 1},   // the nop function sets it
        {"alu", "mode", "000", 0},  // a nop that leaves it: zeros of the port width
        {"reg", "we", "0000", 0},   // no nop function
        {"UA_MUX00", "SEL", "", 0}, // neither a described port nor a requested selector
        {"nothere", "x", "", 0},
    };
    for (const auto &row : table) {
        // Starts with text that no row expects, so a call that left the output untouched would
        // fail even when its result is 0.
        String out = "stale";
        EXPECT_EQ(c->nopValue(row.resource, row.port, out), row.result) << row.resource;
        EXPECT_EQ(std::string(out.c_str()), row.out) << row.resource;
    }
    EXPECT_EQ(c->findResourcePort("alu", "nope"), nullptr);
    EXPECT_NE(c->findResourcePort("alu", "mode"), nullptr);
}

// The offset must be able to hold every number from 0 to the slot count, and is at least one bit
// wide. For example, 3 is 11 and fits in two bits, but 4 is 100 and needs three.
TEST_F(ControllerPortsTest, DelayedSlotOffsetWidth) {
    const struct {
        const char *slots;
        Type type;
    } table[] = {{"0", bits(1)}, {"1", bits(1)}, {"2", bits(2)}, {"3", bits(2)}, {"4", bits(3)}};
    for (const auto &row : table) {
        // Each row builds a new controller inside one test, so the factories are reset first to
        // keep named objects of the previous row out of this one.
        FreshFactories::reset();
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        d.setParameter(PARAM_NUM_DELAYED_SLOTS, row.slots);
        auto c = d.build();
        EXPECT_EQ(c->dsOffsetOutput()->type(), row.type) << row.slots;
        EXPECT_EQ(c->dsOffsetOutput()->type().kind(), row.type.kind()) << row.slots;
    }
}

TEST_F(ControllerPortsTest, StageLookups) {
    DescriptionBuilder d({"IF", "ID", "D2", "EX"});
    d.addPcAndIr();
    // Stages are counted from 1, so this is D2. The entry is copied, marked as a second decode
    // stage and put back, because the lookup must still answer with ID, stage 2.
    StageInfo second = *d.stages.get(3);
    second.attributes.set(STAGE_DECODE);
    d.stages.set(3, second);
    auto c = d.build();
    EXPECT_EQ(c->stageCount(), 4);
    EXPECT_EQ(c->decodeStageIndex(), 2); // the first of two decode stages
    EXPECT_EQ(std::string(c->stageName(4).c_str()), "EX");
    EXPECT_FALSE(c->useInterrupt());
    EXPECT_EQ(std::string(c->pcResourceName().c_str()), "pc");

    // The two numbers just outside the valid range of 1 to 4.
    const struct { int stage; } missing[] = {{0}, {5}};
    for (const auto &row : missing) {
        try {
            c->stageName(row.stage);
            ADD_FAILURE() << row.stage;
        } catch (const InternalError &e) {
            EXPECT_EQ(e.line(), 10285);
            EXPECT_STREQ(e.file(), "Plg_ControllerComponent");
        }
    }
    List<int> list;
    list.pushBack(7);
    EXPECT_EQ(ctrl::at(list, 1), 7);
    // Positions in ctrl::at are 1-based as well: with one element, 1 is valid, and both 0 and 2
    // must throw.
    for (int k : {0, 2}) {
        try {
            ctrl::at(list, k);
            ADD_FAILURE() << k;
        } catch (const InternalError &e) {
            EXPECT_EQ(e.line(), 141);
        }
    }
    // A family's entry that is not declared is never read.
    List<HDLSignal *> family;
    // Here the position exists but holds null, so the bounds are fine and the error has to come
    // from the missing entry.
    family.pushBack(nullptr);
    try {
        ctrl::id(ctrl::at(family, 1));
        ADD_FAILURE();
    } catch (const InternalError &e) {
        EXPECT_EQ(e.line(), 141);
    }
}

// The description errors of construction: the exact message of the error object, which the
// driver prints after "pilgo: error: ".
TEST_F(ControllerPortsTest, UserErrorsCarryTheirTexts) {
    // Each edit starts from a description that already has a program counter and an instruction
    // register, and spoils one thing in it. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers.
    const struct {
        const char *name;
        void (*edit)(DescriptionBuilder &);
        const char *message;
    } table[] = {
        {"pc without read", [](DescriptionBuilder &d) { d.resource("pc").functions.clear(); },
         "the resource specified as a PC does not have 'read' function."},
        {"pc read with two outputs",
         [](DescriptionBuilder &d) {
             d.port("pc", "dout2", 32, DIR_OUT);
             // The existing read function is removed first, so that the one with two outputs is
             // the only read left. Together with the row for no outputs, this pins the rule that
             // read has exactly one.
             d.resource("pc").functions.clear();
             d.function("pc", "read", {"dout", "dout2"});
         },
         "illegal specification of 'read' function exported by the PC resource."},
        {"ir without read", [](DescriptionBuilder &d) { d.resource("ir").functions.clear(); },
         "the resource specified as an IR does not have 'read' function."},
        {"ir read without outputs",
         [](DescriptionBuilder &d) {
             d.resource("ir").functions.clear();
             d.function("ir", "read", {});
         },
         "illegal specification of 'read' function exported by the IR resource."},
        {"two keys give one output name",
         [](DescriptionBuilder &d) {
             // Names are joined with underscores, so "a_b" with "c" and "a" with "b_c" both become
             // CTRLOUT_A_B_C although their keys differ. Both functions are called in order to
             // request both control values.
             d.port("a_b", "c", 1, DIR_IN, PORT_CTRL);
             d.function("a_b", "f", {}, {{"c", "1"}});
             d.port("a", "b_c", 1, DIR_IN, PORT_CTRL);
             d.function("a", "f", {}, {{"b_c", "1"}});
             d.call("i", 2, "a_b", "f");
             d.call("i", 2, "a", "f");
         },
         "the controller's generated names `CTRLOUT_A_B_C' and `CTRLOUT_A_B_C' coincide (names "
         "that differ only in case count as equal)."},
        {"names equal but for case",
         [](DescriptionBuilder &d) {
             d.port("alu", "ctrl", 1, DIR_IN, PORT_CTRL);
             d.function("alu", "f", {}, {{"ctrl", "1"}});
             // A separate resource by its key, but upper-casing the names makes its output the
             // same as that of "alu".
             d.port("ALU", "ctrl", 1, DIR_IN, PORT_CTRL);
             d.function("ALU", "f", {}, {{"ctrl", "1"}});
             d.call("i", 2, "alu", "f");
             d.call("i", 2, "ALU", "f");
         },
         "the controller's generated names `CTRLOUT_ALU_CTRL' and `CTRLOUT_ALU_CTRL' coincide "
         "(names that differ only in case count as equal)."},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        row.edit(d);
        // Only build() runs inside the lambda, so the text compared is that of construction and
        // not of the edit.
        EXPECT_EQ(testing_support::errorTextOf([&] { d.build(); }),
                  testing_support::pilgoError(row.message))
            << row.name;
    }
}

TEST_F(ControllerPortsTest, InternalErrorsOfConstruction) {
    // These rows break assumptions that construction makes about its input, such as a marked
    // program counter, a binding for every condition used and routine calls without conditions.
    // They raise InternalError, not a message for the user, and are told apart by number.
    const struct {
        const char *name;
        void (*edit)(DescriptionBuilder &);
        int line;
    } table[] = {
        {"no program counter", [](DescriptionBuilder &d) { d.resource("pc").usage = 0; }, 1617},
        {"no instruction register", [](DescriptionBuilder &d) { d.resource("ir").usage = 0; },
         1791},
        {"read output is no port", [](DescriptionBuilder &d) { d.resource("pc").ports.clear(); },
         1662},
        {"condition without binding",
         [](DescriptionBuilder &d) {
             d.port("alu", "ctrl", 1, DIR_IN, PORT_CTRL);
             d.function("alu", "f", {}, {{"ctrl", "1"}});
             d.call("i", 2, "alu", "f", "nowhere");
         },
         9094},
        {"conditional call in a routine",
         [](DescriptionBuilder &d) { d.routineCall("trap", "pc", "read", "c"); }, 1977},
        {"internal interrupt without its record",
         [](DescriptionBuilder &d) {
             // The interrupt is declared internal but has a null record, so there is no stage or
             // throw site to read.
             d.interrupts.insert("ovf", InterruptInfo(INTR_INTERNAL, nullptr));
         },
         1105},
        {"function of an unknown resource",
         [](DescriptionBuilder &d) { d.call("i", 1, "ghost", "f"); }, 10501},
    };
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        row.edit(d);
        try {
            // The edit stays outside the try block, so the handler sees errors of construction
            // alone. A build that succeeds is reported with the row's name, and the loop goes on
            // to the next row.
            d.build();
            ADD_FAILURE() << row.name;
        } catch (const InternalError &e) {
            EXPECT_EQ(e.line(), row.line) << row.name;
        }
    }
}

} // namespace
} // namespace Plg
