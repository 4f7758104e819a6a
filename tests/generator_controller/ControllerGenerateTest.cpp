// The controller's generate step: the sections it assembles, its signals and the generation
// of its sub-components; and a description error reported by the driver.
#include "generator/core/GeneratorErrors.h"
#include "generator/driver/Driver.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"
#include "tests/support/GeneratorMessages.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

// One line per statement: "# text", "", or "target = bits".
std::vector<std::string> listing(const List<HDLStatement *> &statements) {
    std::vector<std::string> out;
    for (auto it = statements.begin(); !it.atEnd(); it.next()) {
        HDLStatement *s = *it.get();
        if (auto *comment = dynamic_cast<HDLCommentLine *>(s)) {
            out.push_back(std::string("# ") + comment->text().c_str());
        } else if (auto *assign = dynamic_cast<HDLAssignment *>(s)) {
            // A literal is spelled out bit by bit, while an expression becomes `?', as in
            // `advance_stage_IF = ?'. A test can then check that an assignment stands in its place
            // without fixing the text of its value.
            auto *literal = dynamic_cast<HDLLiteral *>(assign->value());
            out.push_back(std::string(assign->target()->name().c_str()) + " = " +
                          (literal ? literal->literal().bits().c_str() : "?"));
        } else if (dynamic_cast<HDLEmptyLine *>(s)) {
            out.push_back("");
        } else {
            // A statement of another kind still takes up a line, so positions in the result match
            // positions in the statement list.
            out.push_back("?");
        }
    }
    return out;
}

std::vector<std::string> signalNames(const AutoGenComponent &c) {
    std::vector<std::string> names;
    for (auto it = c.signals().begin(); !it.atEnd(); it.next())
        names.push_back((*it.get())->name().c_str());
    return names;
}

// Replaces the generate step with a counter, which shows how often the controller reaches a
// sub-component.
class Counting : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    void generate() override { ++calls; }
    int calls = 0;
};

class ControllerGenerateTest : public FreshFactories, public ::testing::Test {};

TEST_F(ControllerGenerateTest, WithoutInterruptsFetchIsAlwaysEnabled) {
    DescriptionBuilder d({"IF", "ID", "Ex"});
    d.addPcAndIr();
    auto c = d.build();
    Counting shared("shared"), other("other");
    // `shared' is added under two instances and `other' under one, so generating once an instance
    // would count 2 for `shared'.
    for (Component *sub : {static_cast<Component *>(&shared), static_cast<Component *>(&other),
                           static_cast<Component *>(&shared)}) {
        ComponentInstance instance;
        instance.component = sub;
        c->addInstance(instance);
    }
    c->generate();

    // The fetch section opens the body; the interrupt defaults follow the pipeline control
    // logic, one a stage, with no comment of their own.
    const std::vector<std::string> lines = listing(c->statements());
    // The three-line slice below needs this many lines; with fewer the test has to stop here.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"# fetch enable signal", "fetch_enb = 1", ""}));
    // The search wants these four lines next to each other and in stage order, so a comment or
    // blank line between two stages' defaults makes it fail. The fourth line marks where the next
    // section begins.
    const std::vector<std::string> defaults{"intr_req_IF = 0", "intr_req_ID = 0", "intr_req_Ex = 0",
                                            "advance_stage_IF = ?"};
    auto at = std::search(lines.begin(), lines.end(), defaults.begin(), defaults.end());
    ASSERT_NE(at, lines.end());
    // Exactly one line lies between the last assignment checked here and the first default.
    EXPECT_EQ(*(at - 2), "first_cycle_IF = ?");
    EXPECT_EQ(signalNames(*c).front(), "fetch_enb");
    auto *body = dynamic_cast<HDLStatementList *>(c->body());
    ASSERT_NE(body, nullptr);
    // Compares the counts alone: the body has to hold as many statements as the controller lists.
    EXPECT_EQ(body->statements().size(), c->statements().size());
    // Generation goes by component, not by instance, so the component that was added twice is
    // generated once.
    EXPECT_EQ(shared.calls, 1);
    EXPECT_EQ(other.calls, 1);
}

TEST_F(ControllerGenerateTest, WithInterruptsNoFetchEnableSection) {
    DescriptionBuilder d({"IF", "ID"});
    d.addPcAndIr();
    d.setParameter(PARAM_USE_INTERRUPT, "yes");
    d.interrupts.insert("reset", InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("rst", true)));
    auto c = d.build();
    EXPECT_TRUE(c->useInterrupt());
    c->generate();
    // fetch_enb exists, but the processor state machine drives it, not an assignment.
    for (const std::string &line : listing(c->statements())) {
        EXPECT_NE(line, "# fetch enable signal");
        // rfind with position 0 can match nowhere but at the start of the line, so this tests for
        // a prefix; fetch_enb may still be read on the right of another assignment.
        EXPECT_NE(line.rfind("fetch_enb =", 0), 0u) << line;
    }
    // fetch_enb comes from the processor state machine.
    const ComponentInstance &fsm = *c->instances().begin().get();
    EXPECT_STREQ(fsm.name.c_str(), "UA_PROCFSM");
    // Stays false when the state machine has no FETCH_ENB connection, so a missing hookup fails
    // the test just as a wrong one does.
    bool driven = false;
    for (auto it = fsm.connections.begin(); !it.atEnd(); it.next())
        if (it.get()->port->name() == String("FETCH_ENB"))
            driven = it.get()->actual->name() == String("fetch_enb");
    EXPECT_TRUE(driven);
}

TEST_F(ControllerGenerateTest, StageNamesEqualButForCaseAreRefused) {
    // `IF' and `if' are different strings and the description builds, but each stage name ends up
    // as a suffix of generated signals, where case does not count. The clash is reported by
    // generate().
    DescriptionBuilder d({"IF", "ID", "if"});
    d.addPcAndIr();
    auto c = d.build();
    EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
              testing_support::pilgoError(
                  "the controller's generated names `internal_intr_req_IF' and "
                  "`internal_intr_req_if' coincide (names that differ only in case "
                  "count as equal)."));
}

// The decode stage reads the instruction of the stage before it from the instruction register:
// a write of the register in any earlier stage, or none before the decode stage, is refused.
TEST_F(ControllerGenerateTest, InstructionRegisterIsWrittenRightBeforeTheDecodeStage) {
    // Stages are numbered from 1. With IF, GAP, ID the decode stage is 3, so a write in stage 1 is
    // 2 stages early and stage 2 is the right place. A write in the decode stage itself or later
    // is too late. When the decode stage is the first one, no stage is left for the write, so that
    // message asks for a later decode stage instead.
    const struct {
        std::vector<std::string> stages;
        std::string decode;
        std::vector<std::pair<const char *, int>> writes; // instruction and stage of each write
        const char *message;                              // null: generated
    } table[] = {
        {{"IF", "ID", "EX"}, "ID", {{"a", 1}}, nullptr},
        {{"IF", "GAP", "ID", "EX"},
         "ID",
         {{"a", 1}},
         "the instruction register `ir' is written in stage `IF' (by `a'), 2 stages before the "
         "decode stage `ID', which then reads a younger instruction from it: write it in stage "
         "`GAP', the stage right before the decode stage."},
        {{"IF", "GAP", "ID", "EX"},
         "ID",
         {{"a", 2}, {"a", 1}},
         "the instruction register `ir' is written in stage `IF' (by `a'), 2 stages before the "
         "decode stage `ID', which then reads a younger instruction from it: write it in stage "
         "`GAP', the stage right before the decode stage."},
        // The earliest write of all instructions counts, not the first one found (instructions
        // share what they do before the decode stage, so only later writes can differ).
        {{"IF", "ID", "EX"},
         "ID",
         {{"a", 3}, {"b", 2}},
         "the instruction register `ir' is written in stage `ID' (by `b'), not before the "
         "decode stage `ID', which then reads an older instruction from it: write it in stage "
         "`IF', the stage right before the decode stage."},
        {{"IF", "ID", "EX"},
         "ID",
         {{"a", 3}, {"a", 2}},
         "the instruction register `ir' is written in stage `ID' (by `a'), not before the "
         "decode stage `ID', which then reads an older instruction from it: write it in stage "
         "`IF', the stage right before the decode stage."},
        {{"IF", "EX"},
         "IF",
         {{"a", 1}},
         "the instruction register `ir' is written in stage `IF' (by `a'), not before the "
         "decode stage `IF', which then reads an older instruction from it: make a later stage "
         "the decode stage and write the register in the stage right before it."},
    };
    for (const auto &row : table) {
        // The fixture is set up once for the whole test, not once a row, so the loop resets the
        // factories itself before it builds the next controller.
        FreshFactories::reset();
        DescriptionBuilder d(row.stages, row.decode);
        d.addPcAndIr();
        d.function("ir", "write", {});
        // The calls are added in the order of the row, which lets a row put a late write ahead of
        // an earlier one: {a, 2} then {a, 1} must still be reported as a write in stage 1.
        for (const auto &[instruction, stage] : row.writes)
            d.call(instruction, stage, "ir", "write");
        auto c = d.build();
        // A row without a message must generate without an exception; the rest compare the full
        // error text.
        if (!row.message) {
            EXPECT_NO_THROW(c->generate());
            continue;
        }
        EXPECT_EQ(testing_support::errorTextOf([&] { c->generate(); }),
                  testing_support::pilgoError(row.message))
            << row.stages.size() << " stages, first write " << row.writes.front().second;
    }
}

// A description with another fault as well is refused for that fault first: the instruction
// register's placement is checked after every other check of generation.
TEST_F(ControllerGenerateTest, InstructionRegisterIsCheckedAfterTheOtherChecks) {
    // Here the decode stage is number 3, so the write of `ir' in stage 1 below is misplaced by
    // itself and would be refused if nothing else were wrong.
    DescriptionBuilder d({"IF", "GAP", "ID"}, "ID");
    d.addPcAndIr();
    d.function("ir", "write", {});
    d.call("a", 1, "ir", "write");
    for (const char *p : {"req", "cancel"})
        d.port("mem", p, 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    d.multiCycleFunction("mem", "fetch", {}, "req", '1', "ack", '1', "cancel", '1');
    // This adds the second fault: in stage 1 `a' writes the instruction register while `lw' starts
    // a memory access, so the instructions differ before the decode stage. Its message is the one
    // that must come out.
    d.call("lw", 1, "mem", "fetch");
    auto c = d.build();
    EXPECT_EQ(
        testing_support::errorTextOf([&] { c->generate(); }),
        testing_support::pilgoError("behavior before decode stage must not differ from each of all "
                                    "instructions."));
}

TEST_F(ControllerGenerateTest, MissingParametersAreInternalErrors) {
    // `line' is the number the thrown InternalError has to carry, which tells the two missing
    // parameters apart.
    const struct {
        int parameter;
        int line;
    } table[] = {{PARAM_USE_INTERRUPT, 10322}, {PARAM_NUM_DELAYED_SLOTS, 10303}};
    for (const auto &row : table) {
        FreshFactories::reset();
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        d.parameters.erase(d.parameters.find(row.parameter));
        // Both building and generating stand inside the try, so the test does not settle which of
        // the two steps raises the error.
        try {
            d.build()->generate();
            ADD_FAILURE() << row.line;
        } catch (const InternalError &e) {
            EXPECT_EQ(e.line(), row.line);
        }
    }
}

// A back end that builds a controller whose PC has no 'read' function.
class PcWithoutRead : public ModelBackEnd {
public:
    void generate() override {
        DescriptionBuilder d({"IF", "ID"});
        d.addPcAndIr();
        // The description is complete up to here; taking away the functions of the PC leaves
        // `read' missing, so d.build() below throws and the exception leaves generate() for the
        // driver to report.
        d.resource("pc").functions.clear();
        d.build();
    }
    void write(const String &, const String &, bool) override {}
};

TEST(ControllerDriverDeathTest, DescriptionErrorEndsTheRunWith255) {
    testing_support::TempDir dir;
    const std::string fixtures = GENERATOR_CORE_FIXTURES;
    // Runs in the child process of the death test, so the changed directory and the redirected
    // stream do not touch the test program itself.
    auto run = [&] {
        // Status 99 keeps a failed setup apart from the expected 255. std::cerr shares the C
        // stream stderr by default, so reopening stderr also sends the driver's message to the
        // file.
        if (chdir(dir.path().c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr))
            std::_Exit(99);
        // The fixtures are read after the change of directory, so their path must not depend on
        // the directory the test was started in.
        testing_support::writeFile("p.txt", testing_support::readFile(fixtures + "/valid.param"));
        testing_support::writeFile("d.txt", testing_support::readFile(fixtures + "/valid.desc"));
        // Seven arguments, matching the 7 passed to runGenerator, followed by the null pointer
        // that ends an argv array.
        const char *argv[] = {"pilgo", "-m", "sim", "-d", ".", "p.txt", "d.txt", nullptr};
        PcWithoutRead backEnd;
        RunOutputs outputs;
        const int status =
            runGenerator(7, const_cast<char **>(argv), backEnd, outputs, std::cout, std::cerr);
        std::fflush(nullptr);
        // std::exit does not destroy automatic objects, so the child leaves `dir' alone and the
        // parent can still read stderr.txt from it.
        std::exit(status);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(255), "");
    // The whole file is compared, so the driver has to print this one message and nothing more.
    EXPECT_EQ(testing_support::readFile(dir.path() / "stderr.txt"),
              "pilgo: error: the resource specified as a PC does not have 'read' function.\n");
}

} // namespace
} // namespace Plg
