// The edge sets of one port: merging equal edges, selectors in front of input ports and
// pipeline registers behind output ports, as one table of scenarios over a small graph.
#include "generator/controller/ControllerComponent.h"
#include "generator/core/CtrlProtocol.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGEdgeSet.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/hdl/SelectorComponent.h"
#include "tests/generator_datapath/FreshGraphFactories.h"
#include "tests/support/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::kBit;
using PlgTest::kByte;
using PlgTest::port;

// Enough description for the graph's controller: six stages, the program counter and the
// instruction register, and one instruction "a" whose PC.read in stage 3 is guarded by its
// wire c, so that the controller has a condition input for the conditional edges.
struct Description : PlgTest::DescriptionBuilder {
    Description() : DescriptionBuilder({"IF", "ID", "S3", "S4", "S5", "S6"}) {
        addProcessorFrame();
        // The controller reads the program counter and the instruction register.
        port("PC", "CLK", 1, DIR_IN, PORT_CLOCK);
        readable("PC", RESUSG_PROGCOUNTER, "DOUT", 8);
        readable("IR", RESUSG_INSTRREG, "DOUT", 8);
        // The variable table covers the same six stages as the constructor's list above. The wire
        // c goes into the table of stage 3, the stage in which the guarded call uses it.
        InstrVariableTable variables(6);
        VariableInfo c(kBit);
        c.setDefinition(new ExpBinLiteral(BinLiteral("1", kBit)));
        c.setAssignedStage(3);
        variables.stageTable(3)->insert("c", c);
        instruction("a").setVariables(variables);
        call("a", 3, "PC", "read", "c");
    }
};

// One edge of a scenario: source port P<index> of S (or, for reads, D's OUT into R's port
// I<index>), the stages and whether it flows under a condition (the wire c of instruction
// "a", valid for use in stage 3).
struct EdgeSpec {
    int index;
    int sourceStage;
    int useStage;
    bool conditional;
};

// Selects which operation the test body runs, and with it how the edges are built: towards D's IN
// for the selector and merge passes, away from D's OUT for the register pass.
enum class Pass { Selectors, Registers, XcptSelector, Merge };

struct Scenario {
    const char *name;
    Pass pass;
    std::vector<EdgeSpec> edges;
    // Where each edge ends (selector passes) or starts (register pass) afterwards.
    std::vector<std::string> ends;
    // The selectors or registers made, with their inputs or stage, in creation order.
    std::vector<std::string> made;
    int internalErrorLine; // 0: none expected
    // When given: the select codes that the controller recorded for the stage selectors, as
    // "selector@stage code=instruction[?condition input] ...".
    std::vector<std::string> selects = {};
};

// GoogleTest finds this overload by argument-dependent lookup and prints the scenario's name in
// messages instead of a dump of the object's bytes.
void PrintTo(const Scenario &scenario, std::ostream *out) { *out << scenario.name; }

// The table is a local static, so it is built on the first call. That makes it usable from the
// suite instantiation below, which runs during static initialization.
const std::vector<Scenario> &scenarios() {
    static const std::vector<Scenario> table = {
        {"one edge keeps the port", Pass::Selectors, {{0, 2, 3, false}}, {"UV_D.IN"}, {}, 0},
        {"latest two share a stage, the older takes the last input",
         Pass::Selectors,
         {{0, 1, 3, false}, {1, 2, 3, false}, {2, 2, 3, false}},
         {"UA_MUX00.DIN2", "UA_MUX00.DIN0", "UA_MUX00.DIN1"},
         {"UA_MUX00/3"},
         0},
        {"three production stages chain two selectors",
         Pass::Selectors,
         {{0, 1, 3, false}, {1, 2, 3, false}, {2, 3, 3, false}},
         {"UA_MUX01.DIN1", "UA_MUX01.DIN0", "UA_MUX00.DIN0"},
         {"UA_MUX00/2", "UA_MUX01/2"},
         0},
        {"two use stages get a selector over their representatives",
         Pass::Selectors,
         {{0, 2, 2, false}, {1, 1, 2, false}, {2, 3, 3, false}},
         {"UA_MUX00.DIN0", "UA_MUX00.DIN1", "UA_MUX01.DIN0"},
         {"UA_MUX00/2", "UA_MUX01/2"},
         0},
        {"every edge on its own input: no shared last input is requested",
         Pass::Selectors,
         {{0, 2, 3, false}, {1, 2, 3, false}, {2, 2, 3, false}},
         {"UA_MUX00.DIN0", "UA_MUX00.DIN1", "UA_MUX00.DIN2"},
         {"UA_MUX00/3"},
         0,
         {"UA_MUX00@2 00=a 01=b 10=c"}},
        {"a conditional edge takes an input of its own at its use stage",
         Pass::Selectors,
         {{0, 1, 3, true}, {1, 2, 3, false}, {2, 1, 3, false}},
         {"UA_MUX00.DIN0", "UA_MUX01.DIN0", "UA_MUX01.DIN1"},
         {"UA_MUX00/2", "UA_MUX01/2"},
         0,
         {"UA_MUX00@3 0=a?CTRLIN_CONST_B1_S3 1=b,c", "UA_MUX01@2 0=b 1=c"}},
        {"a value used before it is produced", Pass::Selectors, {{0, 3, 2, false}}, {}, {}, 704},
        {"one exception edge keeps the port",
         Pass::XcptSelector,
         {{0, -1, -1, false}},
         {"UV_D.IN"},
         {},
         0},
        {"three exception edges share one selector",
         Pass::XcptSelector,
         {{0, -1, -1, false}, {1, -1, -1, false}, {2, -1, -1, false}},
         {"UA_MUX00.DIN0", "UA_MUX00.DIN1", "UA_MUX00.DIN2"},
         {"UA_MUX00/3"},
         0},
        {"read in stages 2, 3 and 5: one chain of three registers",
         Pass::Registers,
         {{0, 2, 2, false}, {1, 2, 3, false}, {2, 2, 5, false}},
         {"UV_D.OUT", "UA_PREG00.DOUT", "UA_PREG02.DOUT"},
         {"UA_PREG00@3", "UA_PREG01@4", "UA_PREG02@5"},
         0},
        {"read only in its own stage: no register",
         Pass::Registers,
         {{0, 4, 4, false}, {1, 4, 4, false}},
         {"UV_D.OUT", "UV_D.OUT"},
         {},
         0},
        {"equal edges merge into the first",
         Pass::Merge,
         {{0, 2, 3, false}, {0, 2, 3, false}, {1, 2, 3, false}},
         {"kept a b", "removed", "kept c"},
         {},
         0},
    };
    return table;
}

// The factory reset is the first base, so it runs before the graph and the factory reference are
// made and again after the members are gone. Swapping this order would leave the reference bound
// to an instance that the reset then destroys.
class EdgeSetTest : public FreshGraphFactories, public ::testing::TestWithParam<Scenario> {
protected:
    Description d;
    DataFlowGraph graph;
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGVORNResource *source = nullptr;
    DFGVORNResource *dest = nullptr;
    DFGVORNResource *reader = nullptr;
    DFGSource condition;

    // Builds the controller's graph first, then makes S, D and R by hand. The three resources come
    // from the factory but are not added to the graph here. A fatal failure in this method keeps
    // the test body from running.
    void SetUp() override {
        try {
            graph.build(d.parameters, d.stages, d.resources, d.instructions, d.routines,
                        d.interrupts);
        } catch (const RunTimeError &e) {
            FAIL() << e.what();
        }
        const auto &inputs = graph.controller()->controllerComponent()->controlInputs();
        // The next line reads the first entry without a check, so exactly one control input has to
        // exist: the guard on the PC.read of instruction "a".
        ASSERT_EQ(1, inputs.size());
        const ControlInputSource &guard = *inputs.begin().value();
        ASSERT_EQ(3, guard.useStage);
        // The condition is rebuilt from the guard that the controller already knows, so a
        // conditional edge refers to an existing condition input. It is a fixture member because
        // the edges are handed its address, which has to stay valid while the test runs.
        condition = DFGSource(guard.resource, guard.port, guard.sourceStage);
        List<PortInfo> s, t, r;
        // Four outputs P0 to P3 and four inputs I0 to I3 bound the index of an EdgeSpec to 0 to 3.
        // A larger one makes portOf report a failure and return null.
        for (int i = 0; i < 4; ++i) {
            s.pushBack(port("P" + std::to_string(i), DIR_OUT, kByte));
            r.pushBack(port("I" + std::to_string(i), DIR_IN, kByte));
        }
        // D has a single input and a single output, so all edges of a selector scenario meet at
        // one port and all edges of a register scenario leave from one port.
        t.pushBack(port("IN", DIR_IN, kByte));
        t.pushBack(port("OUT", DIR_OUT, kByte));
        source = factory.createVornResource("S", s, ModelSpec{"l/c/s", "", ""});
        dest = factory.createVornResource("D", t, ModelSpec{"l/c/d", "", ""});
        reader = factory.createVornResource("R", r, ModelSpec{"l/c/r", "", ""});
    }

    // Finds a port by its exact name. A missing name is recorded as a failure without stopping the
    // test, and the caller gets null.
    static HDLPort *portOf(DFGResource *resource, const std::string &name) {
        const List<HDLPort *> ports = resource->ports();
        for (auto it = ports.begin(); !it.atEnd(); it.next())
            if ((*it.get())->name() == name.c_str())
                return *it.get();
        ADD_FAILURE() << name;
        return nullptr;
    }
    static std::string end(DFGResource *resource, HDLPort *port) {
        return std::string(resource->name().c_str()) + "." + port->name().c_str();
    }
    // Flattens the controller's nested table into one line for each selector and stage. The levels
    // are resource, stage, select code and instruction list, so code 0 for "a" under a condition
    // and code 1 for "b" and "c" reads "UA_MUX00@3 0=a?CTRLIN_CONST_B1_S3 1=b,c". The port of the
    // key is left out of the text.
    std::vector<std::string> selects() {
        std::vector<std::string> out;
        const InstrControlValueTable &table =
            graph.controller()->controllerComponent()->instrControlValues();
        for (auto it = table.begin(); !it.atEnd(); it.next())
            for (auto st = it.value()->begin(); !st.atEnd(); st.next()) {
                std::string text =
                    std::string(it.get()->resource().c_str()) + "@" + std::to_string(*st.get());
                for (auto v = st.value()->begin(); !v.atEnd(); v.next()) {
                    text += std::string(" ") + v.get()->c_str() + "=";
                    const char *separator = "";
                    // The separator is empty for the first instruction of a code and a comma from
                    // the second on.
                    for (auto r = v.value()->begin(); !r.atEnd(); r.next(), separator = ",") {
                        text += std::string(separator) + r.get()->first().c_str();
                        // A null second member means that the instruction takes this code without
                        // a condition, so no question mark is written.
                        if (r.get()->second())
                            text += std::string("?") + r.get()->second()->name().c_str();
                    }
                }
                out.push_back(text);
            }
        return out;
    }
    // Lists the selectors and registers found in the factory, in the order of its resource list.
    // It reads the whole factory and not just the result of the pass, so the expected lists also
    // rely on the graph build in SetUp having made none. Other resource types are skipped.
    std::vector<std::string> made() const {
        std::vector<std::string> out;
        for (auto it = factory.resources().begin(); !it.atEnd(); it.next()) {
            if (auto *mux = dynamic_cast<DFGSelectorResource *>(*it.get())) {
                int inputs = 0;
                const List<HDLPort *> ports = mux->ports();
                // Searching backwards from position 0 can match only at the start of the name, so
                // this counts the DIN ports and passes over the other ports of the selector.
                for (auto p = ports.begin(); !p.atEnd(); p.next())
                    if (std::string((*p.get())->name().c_str()).rfind("DIN", 0) == 0)
                        ++inputs;
                out.push_back(std::string(mux->name().c_str()) + "/" + std::to_string(inputs));
            } else if (auto *reg = dynamic_cast<DFGRegisterResource *>(*it.get())) {
                out.push_back(std::string(reg->name().c_str()) + "@" +
                              std::to_string(reg->stage()));
            }
        }
        return out;
    }
};

// Builds the scenario's edges, runs its one pass and compares where the edges end up, what was
// made and, where given, the recorded select codes. An expected internal error ends the test
// early.
TEST_P(EdgeSetTest, Scenario) {
    const Scenario &c = GetParam();
    // Edge number i carries the instruction names[i], which limits a scenario to four edges. A
    // conditional edge has to come first, because the condition belongs to instruction "a".
    const char *names[] = {"a", "b", "c", "d"};
    std::vector<DFGEdgeWithArg *> edges;
    DFGInstrEdgeSet instr(graph);
    DFGXcptEdgeSet xcpt(graph);
    HDLPort *in = portOf(dest, "IN");
    HDLPort *out = portOf(dest, "OUT");
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
        const EdgeSpec &e = c.edges[i];
        DFGEdgeWithArg *edge;
        // Exception edges are created without stages, so the -1 values in their scenarios are
        // never read.
        if (c.pass == Pass::XcptSelector) {
            DFGXcptEdge *x = factory.createXcptEdge(
                source, portOf(source, "P" + std::to_string(e.index)), dest, in);
            xcpt.insert(x);
            edge = x;
        } else if (c.pass == Pass::Registers) {
            // The reader's input follows the loop position and not the index of the spec, so each
            // read gets a port of its own.
            DFGInstrEdge *x =
                factory.createInstrEdge(dest, out, e.sourceStage, reader,
                                        portOf(reader, "I" + std::to_string(i)), e.useStage);
            instr.insert(x);
            edge = x;
        } else {
            DFGInstrEdge *x =
                factory.createInstrEdge(source, portOf(source, "P" + std::to_string(e.index)),
                                        e.sourceStage, dest, in, e.useStage);
            instr.insert(x);
            edge = x;
        }
        edge->addInstruction(names[i], e.conditional ? &condition : nullptr);
        graph.addEdge(edge);
        // The pointers are kept in scenario order, because the expected ends are listed in that
        // order.
        edges.push_back(edge);
    }

    try {
        switch (c.pass) {
        case Pass::Selectors:
            // For values made in stages 1, 2 and 3 and all used in stage 3, the newest goes
            // straight to UA_MUX00.DIN0. The two older ones meet one step earlier in UA_MUX01,
            // with stage 2 on DIN0 and stage 1 on DIN1.
            instr.insertInputSelectors(dest, in);
            break;
        case Pass::XcptSelector:
            xcpt.insertSelector(dest, in);
            break;
        case Pass::Registers:
            // A value made in stage 2 and read in stages 2, 3 and 5 needs registers for stages 3,
            // 4 and 5. The first reader stays on D.OUT, the second takes UA_PREG00 and the third
            // UA_PREG02. UA_PREG01 has no reader of its own and only carries the value through
            // stage 4.
            instr.insertPipelineRegisters(dest, out);
            break;
        case Pass::Merge:
            // Edges count as equal here when source, destination and stages agree, although their
            // instructions differ. The survivor takes over the instruction of the removed edge,
            // hence "kept a b".
            instr.mergeDuplicates();
            break;
        }
    } catch (const InternalError &e) {
        // A scenario that expects no error holds 0 here, so an unexpected InternalError fails this
        // comparison and prints its text. The scenario's ends and made lists are not looked at on
        // this path.
        EXPECT_EQ(c.internalErrorLine, e.line()) << e.what();
        return;
    }
    // Getting this far with a nonzero expected line means that the pass accepted input it should
    // have refused.
    ASSERT_EQ(0, c.internalErrorLine) << "no InternalError raised";

    std::vector<std::string> ends;
    if (c.pass == Pass::Merge) {
        // A removed edge is deleted: look for survivors in the graph's edge list.
        for (DFGEdgeWithArg *e : edges) {
            // Only the pointer values are compared at this point. The edge may already be deleted,
            // so nothing may be read through it until it was found in the graph.
            bool kept = false;
            for (auto it = graph.edges().begin(); !it.atEnd(); it.next())
                kept = kept || *it.get() == e;
            if (!kept) {
                ends.push_back("removed");
                continue;
            }
            std::string text = "kept";
            for (auto it = e->instructions().begin(); !it.atEnd(); it.next())
                text += std::string(" ") + it.get()->c_str();
            ends.push_back(text);
        }
    } else {
        // Selector passes move the destination of an edge and the register pass moves its source,
        // so each kind reports the end that can change.
        for (DFGEdgeWithArg *e : edges)
            ends.push_back(c.pass == Pass::Registers
                               ? end(e->sourceResource(), e->sourcePort())
                               : end(e->destinationResource(), e->destinationPort()));
    }
    EXPECT_EQ(c.ends, ends);
    EXPECT_EQ(c.made, made());
    // An empty list means that the scenario makes no statement about select codes, not that none
    // were recorded.
    if (!c.selects.empty()) {
        EXPECT_EQ(c.selects, selects());
    }
    // Whatever was made waits for the end of the pass before it joins the graph.
    EXPECT_EQ(static_cast<int>(c.made.size()), graph.pendingResources().size());
}

// The interrupt merge over the graph: an input fed by one instruction edge and one routine
// edge keeps the instruction edge when both carry the same source, else gets a selector.
using InterruptMergeTest = EdgeSetTest;

// Runs on the parameterized fixture but without a parameter, so GetParam must not be called here.
TEST_F(InterruptMergeTest, SameSourceKeepsTheInstructionEdgeOtherwiseASelector) {
    HDLPort *in = portOf(dest, "IN");
    HDLPort *p0 = portOf(source, "P0");
    HDLPort *p1 = portOf(source, "P1");
    // The scenarios above hand a port to an edge set directly. This merge is called on the graph
    // itself, so S and D are first made part of it.
    graph.addResource(source);
    graph.addResource(dest);
    DFGInstrEdge *same = factory.createInstrEdge(source, p0, 2, dest, in, 2);
    DFGXcptEdge *sameX = factory.createXcptEdge(source, p0, dest, in);
    graph.addEdge(same);
    graph.addEdge(sameX);
    graph.mergeInterruptEdges();
    // Both edges carry P0 into IN, so one is enough. The instruction edge has to be the one left,
    // and no selector may appear.
    ASSERT_EQ(1, dest->portEdges().find(in).value()->size());
    EXPECT_EQ(same, *dest->portEdges().find(in).value()->begin().get());
    EXPECT_TRUE(made().empty());

    // Now IN is fed from P0 by the instruction edge and from P1 by the routine edge. The sources
    // differ, so both have to survive behind a selector, with the instruction edge on its first
    // input.
    DFGXcptEdge *otherX = factory.createXcptEdge(source, p1, dest, in);
    graph.addEdge(otherX);
    graph.mergeInterruptEdges();
    EXPECT_EQ("UA_MUX00.DIN0", end(same->destinationResource(), same->destinationPort()));
    EXPECT_EQ("UA_MUX00.DIN1", end(otherX->destinationResource(), otherX->destinationPort()));
    EXPECT_EQ(std::vector<std::string>{"UA_MUX00/2"}, made());
    // The selector joined the graph when the pass ended.
    EXPECT_EQ(0, graph.pendingResources().size());
}

// GoogleTest allows only letters, digits and underscores in a test name and requires each name to
// be unique. Every other character becomes an underscore, so "one edge keeps the port" turns into
// one_edge_keeps_the_port, and two names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Scenarios, EdgeSetTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario> &info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
} // namespace Plg
