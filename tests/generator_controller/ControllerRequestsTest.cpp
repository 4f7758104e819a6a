// The data path's requests: one CTRLOUT_ output per selector or register in call order, and
// the select values that instructions and routines request.
#include "generator/core/GeneratorErrors.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

// Checks how a controller turns selector and register requests into output ports and into tables
// from select value to requesters. The fixture builds one controller whose "or" and "xor" calls
// depend on a comparison, and the tests send requests to it. Small helpers then flatten the port
// list and the tables into vectors that compare with literals. A flattened requester reads as its
// name, a colon and the name of its condition signal, or a dash when that pointer is null. The
// error tests expect an exception and look at what it carries.
std::vector<std::string> requesters(const List<ControlRequester> &list) {
    std::vector<std::string> out;
    for (auto it = list.begin(); !it.atEnd(); it.next())
        out.push_back(std::string(it.get()->first().c_str()) + ":" +
                      (it.get()->second() ? it.get()->second()->name().c_str() : "-"));
    return out;
}

// value bits -> requesters, in map order.
std::vector<std::pair<std::string, std::vector<std::string>>> table(const ControlValueMap &map) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (auto it = map.begin(); !it.atEnd(); it.next())
        out.emplace_back(it.get()->c_str(), requesters(*it.value()));
    return out;
}

using Rows = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Precondition: count must not exceed the number of ports, since the range starts count names
// before the end of the vector.
std::vector<std::string> lastPorts(const Component &c, int count) {
    std::vector<std::string> names;
    for (auto it = c.ports().begin(); !it.atEnd(); it.next())
        names.push_back((*it.get())->name().c_str());
    return std::vector<std::string>(names.end() - count, names.end());
}

// Builds the instructions of one selector input. An entry with an empty condition vector becomes
// an empty list, which the tables show as a dash. The expected rows rely on entries keeping the
// order given here: "sub", "and", "add" comes back in that order, not sorted.
SelectInstructions
instructions(const std::vector<std::pair<std::string, std::vector<SelectCondition>>> &entries) {
    SelectInstructions map;
    for (const auto &e : entries) {
        List<SelectCondition> conditions;
        for (const auto &c : e.second)
            conditions.pushBack(c);
        map.insert(e.first.c_str(), conditions);
    }
    return map;
}

// FreshFactories is the first base, so it is constructed before the member initialisers below ask
// the factories for objects.
class ControllerRequestsTest : public FreshFactories, public ::testing::Test {
protected:
    ControllerRequestsTest() {
        DescriptionBuilder d({"IF", "ID", "EX"});
        d.addPcAndIr();
        d.port("alu", "ctrl", 1, DIR_IN, PORT_CTRL);
        d.function("alu", "f", {}, {{"ctrl", "1"}});
        d.call("or", 3, "alu", "f", "c");
        d.call("xor", 2, "alu", "f", "c");
        // The binding repeats the resource, port and stage of the member c, so a request that
        // carries c for "or" or "xor" can be matched to a controller input.
        ConditionBinding b;
        b.resource = cmp;
        b.resourceName = "cmp";
        b.port = cmpOut;
        b.stage = 2;
        d.bindings->add("or", "c", b);
        d.bindings->add("xor", "c", b);
        // From here on the local builder is moved from, so the controller is built from the stored
        // one.
        description = std::make_unique<DescriptionBuilder>(std::move(d));
        controller = description->build();
    }

    // The input count decides the select width seen in the tests: two inputs give one bit, three
    // give two.
    SelectRequest selector(int inputs) {
        SelectRequest r;
        r.component = ComponentFactory::instance()->getSelectorComponent(Type(), inputs);
        return r;
    }

    // Only the address of this int is used, as the identity of a resource. It must never be
    // dereferenced as a DFGResource.
    int cmpTag = 0;
    DFGResource *cmp = reinterpret_cast<DFGResource *>(&cmpTag);
    HDLOutPort *cmpOut = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
    // Declared after cmp and cmpOut because members are initialised in declaration order and this
    // one copies both pointers.
    SelectCondition c{cmp, cmpOut, 2};
    // Declared before the controller, so it is destroyed after it.
    std::unique_ptr<DescriptionBuilder> description;
    std::unique_ptr<ControllerComponent> controller;
};

// The position of an input is its select value in binary: inputs 0, 1 and 2 give 00, 01 and 10. An
// instruction may feed several inputs, as "add" does here, and is then listed under each of their
// values.
TEST_F(ControllerRequestsTest, StageSelectorRecordsEachInputsInstructions) {
    List<SelectInstructions> inputs;
    inputs.pushBack(instructions({{"add", {}}}));
    inputs.pushBack(instructions({{"sub", {}}, {"and", {}}, {"add", {}}}));
    inputs.pushBack(instructions({{"or", {c}}}));
    controller->requestStageSelectControl("UA_MUX00", selector(3), inputs, 3);

    auto key = controller->instrControlValues().find(ResrcPortPair("UA_MUX00", "SEL"));
    ASSERT_FALSE(key.atEnd());
    // The inner key is the stage passed with the request. The condition is produced in stage 2 but
    // used in stage 3, which is why its input name ends in both stage names, ID_EX.
    auto ex = key.value()->find(3);
    ASSERT_FALSE(ex.atEnd());
    EXPECT_EQ(table(*ex.value()), (Rows{{"00", {"add:-"}},
                                        {"01", {"sub:-", "and:-", "add:-"}},
                                        {"10", {"or:CTRLIN_CMP_OUT_ID_EX"}}}));
    EXPECT_EQ(lastPorts(*controller, 1), std::vector<std::string>{"CTRLOUT_UA_MUX00_SEL"});
    Type type;
    controller->controlOutputType(ResrcPortPair("UA_MUX00", "SEL"), type);
    EXPECT_EQ(type, Type(SIG_BITVECTOR, Range(1, 0)));

    // The requested selector's SEL now has a 'nop' value: zeros of its width.
    String nop;
    EXPECT_EQ(controller->nopValue("UA_MUX00", "SEL", nop), 0);
    EXPECT_STREQ(nop.c_str(), "00");
}

// Here the select value counts the entries of the stage map, not the edges inside an entry: stage
// 2 is the first entry and gets 0, stage 3 the second and gets 1. "xor" uses its condition in the
// stage that produces it, so the input name ends in ID alone.
TEST_F(ControllerRequestsTest, InstrSelectorTakesOneStageEntryPerInput) {
    Map<int, List<SelectInstructions>> stages;
    List<SelectInstructions> id, ex;
    id.pushBack(instructions({{"xor", {c}}}));
    ex.pushBack(instructions({{"add", {}}}));
    ex.pushBack(instructions({{"sub", {}}})); // a second edge of the entry is not recorded
    stages.insert(2, id);
    stages.insert(3, ex);
    controller->requestInstrSelectControl("UA_MUX01", selector(2), stages);

    auto key = controller->instrControlValues().find(ResrcPortPair("UA_MUX01", "SEL"));
    ASSERT_FALSE(key.atEnd());
    EXPECT_EQ(table(*key.value()->find(2).value()), (Rows{{"0", {"xor:CTRLIN_CMP_OUT_ID"}}}));
    EXPECT_EQ(table(*key.value()->find(3).value()), (Rows{{"1", {"add:-"}}}));
    EXPECT_FALSE(controller->instrSelectRequests().find(ResrcPortPair("UA_MUX01", "SEL")).atEnd());
}

TEST_F(ControllerRequestsTest, OutputsComeInCallOrderAtTheEnd) {
    // Taken before the requests, so that the later check counts just the three outputs they add.
    const int before = controller->ports().size();
    RegisterRequest reg;
    reg.component = ComponentFactory::instance()->getRegisterComponent(Type());
    reg.stage = 2;
    controller->requestRegisterEnableControl("UA_PREG03", reg);
    controller->requestMergeSelectControl("UA_MUX02", selector(2));
    List<SelectInstructions> inputs;
    inputs.pushBack(instructions({{"reset", {}}}));
    inputs.pushBack(instructions({{"trap", {}}, {"nmi", {}}}));
    controller->requestXcptSelectControl("UA_MUX03", selector(2), inputs);

    EXPECT_EQ(controller->ports().size(), before + 3);
    EXPECT_EQ(lastPorts(*controller, 3),
              (std::vector<std::string>{"CTRLOUT_UA_PREG03_ENB", "CTRLOUT_UA_MUX02_SEL",
                                        "CTRLOUT_UA_MUX03_SEL"}));
    EXPECT_FALSE(
        controller->registerEnableRequests().find(ResrcPortPair("UA_PREG03", "ENB")).atEnd());
    EXPECT_FALSE(controller->mergeSelectRequests().find(ResrcPortPair("UA_MUX02", "SEL")).atEnd());
    // Merge and register requests record no control values.
    EXPECT_TRUE(controller->instrControlValues().find(ResrcPortPair("UA_MUX02", "SEL")).atEnd());
    // Routine values have no stage level: the port pair leads straight to the table, unlike
    // instrControlValues, where a stage lookup comes between.
    auto xcpt = controller->xcptControlValues().find(ResrcPortPair("UA_MUX03", "SEL"));
    ASSERT_FALSE(xcpt.atEnd());
    EXPECT_EQ(table(*xcpt.value()), (Rows{{"0", {"reset:-"}}, {"1", {"trap:-", "nmi:-"}}}));

    // A second request for one instance would make a second output of the same name.
    try {
        controller->requestRegisterEnableControl("UA_PREG03", reg);
        // Reached only when nothing was thrown, so a duplicate that is accepted fails the test.
        ADD_FAILURE();
    } catch (const orvane::ToolError &e) {
        EXPECT_NE(std::string(e.what()).find("`CTRLOUT_UA_PREG03_ENB'"), std::string::npos);
    }
}

// The rows all expect the same exception type, so the value of line() is what shows that the
// intended check fired and not another one.
TEST_F(ControllerRequestsTest, InternalErrorsOfRequests) {
    const struct {
        const char *name;
        // The closures capture by reference and run in the loop below, all on the same controller
        // and with the same instance name.
        std::function<void()> request;
        int line;
    } rows[] = {
        {"merge selector of three inputs",
         [&] { controller->requestMergeSelectControl("UA_MUX09", selector(3)); }, 674},
        {"stage condition without input",
         [&] {
             // "or" is called in stage 3, but the selector asks for its condition in stage 1,
             // where no input carries it.
             List<SelectInstructions> inputs;
             inputs.pushBack(instructions({{"or", {c}}}));
             inputs.pushBack(instructions({}));
             controller->requestStageSelectControl("UA_MUX09", selector(2), inputs, 1);
         },
         301},
        {"instruction condition without input",
         [&] {
             // The condition names stage 3, while the binding of the fixture names stage 2, so the
             // two do not match.
             Map<int, List<SelectInstructions>> stages;
             List<SelectInstructions> edges;
             edges.pushBack(instructions({{"or", {SelectCondition{cmp, cmpOut, 3}}}}));
             stages.insert(3, edges);
             controller->requestInstrSelectControl("UA_MUX09", selector(2), stages);
         },
         437},
        {"routine with a condition",
         [&] {
             // Any condition on a routine is an error, whatever its stage.
             List<SelectInstructions> inputs;
             inputs.pushBack(instructions({{"trap", {SelectCondition{cmp, cmpOut, -1}}}}));
             inputs.pushBack(instructions({}));
             controller->requestXcptSelectControl("UA_MUX09", selector(2), inputs);
         },
         613},
    };
    for (const auto &row : rows) {
        try {
            row.request();
            ADD_FAILURE() << row.name;
        } catch (const InternalError &e) {
            EXPECT_EQ(e.line(), row.line) << row.name;
        }
    }
}

} // namespace
} // namespace Plg
