// The controller over the data-flow graph's own objects: the copied variable tables give the
// condition inputs, and the graph's selector and register resources give the request outputs.
#include "generator/datapath/ControllerDataPathLinks.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DFGSource.h"
#include "generator/datapath/DFGVarTable.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

// Names come back in the order in which the component holds its ports; the index and tail checks
// below depend on that order.
std::vector<std::string> portNames(const Component &c) {
    std::vector<std::string> names;
    for (auto it = c.ports().begin(); !it.atEnd(); it.next())
        names.push_back((*it.get())->name().c_str());
    return names;
}

class ControllerDataPathLinksTest : public FreshFactories, public ::testing::Test {};

TEST_F(ControllerDataPathLinksTest, GraphObjectsDriveTheController) {
    DescriptionBuilder d({"IF", "ID", "EX"});
    d.addPcAndIr();
    d.port("alu", "ctrl", 1, DIR_IN, PORT_CTRL);
    d.function("alu", "f", {}, {{"ctrl", "1"}});
    // Instruction `or' uses `c' in stage 3, one stage after the stage 2 binding made below, so the
    // value has to be carried from ID to EX.
    d.call("or", 3, "alu", "f", "c");

    // "c" of instruction or: bound to cmp.out in stage 2 (a stage table), used in stage 3
    // through the global table.
    DFGSelectorResource cmp("cmp", Type(), 2);
    HDLOutPort *out = HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
    DFGVarBinding binding;
    binding.resource = &cmp;
    binding.port = out;
    binding.stage = 2;
    Map<String, DFGVarTableCollection> instrTables;
    DFGVarTableCollection tables(3);
    tables.global().insert("c", binding);
    instrTables.insert("or", tables);
    Map<String, DFGVarTable> routineTables;

    {
        ControllerComponent controller(
            "plg_controller", &d.parameters, &d.stages, &d.resources, &d.instructions,
            copyConditionBindings(instrTables, routineTables), &d.routines, &d.interrupts);
        // The graph's maps may go once the controller has its copies.
        instrTables.clear();

        DFGSelectorResource mux("UA_MUX00", Type(), 2);
        DFGRegisterResource preg("UA_PREG00", Type(), 3);
        // The position in this list is the selector's input number: `or' takes input 0 under the
        // condition cmp.out of stage 2, and `and' takes input 1 with an empty condition list.
        List<Map<String, List<DFGSource>>> inputs;
        Map<String, List<DFGSource>> first, second;
        List<DFGSource> conditions;
        conditions.pushBack(DFGSource(&cmp, out, 2));
        first.insert("or", conditions);
        second.insert("and", List<DFGSource>());
        inputs.pushBack(first);
        inputs.pushBack(second);
        requestStageSelectControl(controller, &mux, inputs, 3);
        requestRegisterEnableControl(controller, &preg);

        const std::vector<std::string> names = portNames(controller);
        // Ports are appended as they are requested, so the two requests above end the list, right
        // behind the control output of the alu. The slice needs at least three ports.
        const std::vector<std::string> tail(names.end() - 3, names.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"CTRLOUT_ALU_CTRL", "CTRLOUT_UA_MUX00_SEL",
                                                  "CTRLOUT_UA_PREG00_ENB"}));
        // Index 2 comes right after the clock and reset ports. The name carries both stages: ID,
        // where cmp.out is bound, and EX, where the call uses it.
        EXPECT_EQ(names[2], "CTRLIN_CMP_OUT_ID_EX");
        auto reg = controller.registerEnableRequests().find(ResrcPortPair("UA_PREG00", "ENB"));
        ASSERT_FALSE(reg.atEnd());
        // The enable request was given no stage; the 3 is the one preg was constructed with.
        EXPECT_EQ(reg.value()->stage, 3);
        EXPECT_EQ(reg.value()->resource, &preg);
        auto sel = controller.instrControlValues().find(ResrcPortPair("UA_MUX00", "SEL"));
        ASSERT_FALSE(sel.atEnd());
        auto values = sel.value()->find(3);
        ASSERT_FALSE(values.atEnd());
        // Two inputs need one select bit, so input 0 is found under the key `0'. Its first
        // condition resolves to the same input port name that the alu call produced.
        EXPECT_STREQ(values.value()->find("0").value()->begin().get()->second()->name().c_str(),
                     "CTRLIN_CMP_OUT_ID_EX");
    }
}

} // namespace
} // namespace Plg
