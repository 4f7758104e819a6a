// Components: the factory's sharing and naming, the building blocks and the write walk.
#include "generator/core/GeneratorErrors.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/hdl/ProcessorFSMComponent.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"
#include "generator/writers/verilog/VerilogElementVisitor.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace Plg {
namespace {

const Type kBit(SIG_BIT, Range(0, 0));
// Same width and bounds as kBit but another kind, so the two are different keys that lead to the
// same base name.
const Type kBitVector1(SIG_BITVECTOR, Range(0, 0));
const Type kWord(SIG_BITVECTOR, Range(31, 0));

class ComponentTest : public FreshFactories, public ::testing::Test {
protected:
    // FreshFactories is the first base class, so its constructor has finished before this
    // initialiser asks for the instance. Swapping that around would fetch the factory too early.
    ComponentFactory &factory = *ComponentFactory::instance();
};

std::string nameOf(const Component *c) { return c->name().c_str(); }

std::vector<std::string> portNames(const Component &c) {
    std::vector<std::string> names;
    // The iterator yields a pointer to the list element, and the element is itself a port pointer,
    // hence the double dereference. The names come out in list order, which the port tests below
    // rely on.
    for (auto it = c.ports().begin(); !it.atEnd(); it.next())
        names.push_back((*it.get())->name().c_str());
    return names;
}

TEST_F(ComponentTest, RegistersAreSharedByTypeAndRenamedWhenABaseNameRepeats) {
    RegisterComponent *word = factory.getRegisterComponent(kWord);
    EXPECT_EQ(factory.getRegisterComponent(Type(SIG_BITVECTOR, Range(31, 0))), word);
    EXPECT_EQ(nameOf(word), "plg_register_w32");

    RegisterComponent *bit = factory.getRegisterComponent(kBit);
    EXPECT_EQ(nameOf(bit), "plg_register_w1");
    // This second component under one base name also renames the first, which was already handed
    // out: bit goes from plg_register_w1 to plg_register_w1_00. A name read early can go stale, so
    // read it after the last component has been requested.
    RegisterComponent *vector1 = factory.getRegisterComponent(kBitVector1);
    EXPECT_NE(bit, vector1);
    EXPECT_EQ(nameOf(bit), "plg_register_w1_00");
    EXPECT_EQ(nameOf(vector1), "plg_register_w1_01");
    // [8:1] is a different key of the same width.
    EXPECT_EQ(nameOf(factory.getRegisterComponent(Type(SIG_BITVECTOR, Range(32, 1)))),
              "plg_register_w32_01");
    // word was made first but gets its suffix only now, when [32:1] repeats its width. The suffix
    // follows creation order, so word is 00 and the newcomer 01.
    EXPECT_EQ(nameOf(word), "plg_register_w32_00");
    EXPECT_EQ(factory.components().size(), 4);
}

TEST_F(ComponentTest, ThirdSelectorOfABaseNameGetsSuffix02) {
    // Three different keys of width 1: a vector [0:0], a plain bit and a vector [1:1]. The third
    // must continue the count at 02 and leave the first two names alone.
    SelectorComponent *a = factory.getSelectorComponent(kBitVector1, 3);
    SelectorComponent *b = factory.getSelectorComponent(kBit, 3);
    SelectorComponent *c = factory.getSelectorComponent(Type(SIG_BITVECTOR, Range(1, 1)), 3);
    // A repeated request finds the existing component and uses up no suffix.
    EXPECT_EQ(factory.getSelectorComponent(kBit, 3), b);
    EXPECT_EQ(nameOf(a), "plg_mux3to1_w1_00");
    EXPECT_EQ(nameOf(b), "plg_mux3to1_w1_01");
    EXPECT_EQ(nameOf(c), "plg_mux3to1_w1_02");
    // The input count is part of the base name, so a two-input selector does not collide with the
    // three above and stays without a suffix.
    EXPECT_EQ(nameOf(factory.getSelectorComponent(kBit, 2)), "plg_mux2to1_w1");
}

TEST_F(ComponentTest, RefusedSelectorLeavesNamesAsTheyWere) {
    SelectorComponent *a = factory.getSelectorComponent(kWord, 4);
    // One input is too few. The checks after the throw require that the failed request left no
    // entry in the component list and did not touch the name of a.
    EXPECT_THROW(factory.getSelectorComponent(kWord, 1), InternalError);
    EXPECT_EQ(nameOf(a), "plg_mux4to1_w32");
    EXPECT_EQ(factory.components().size(), 1);
}

TEST_F(ComponentTest, DatabaseComponentNamesFromModelAndBitWidth) {
    struct Case {
        const char *model;
        const char *parameters;
        const char *name;
    };
    // The expected name is "vorn_", the model text after its last slash, and "_w" with the
    // bit_width value if there is one. For "lib/cls/M" with "a=1 bit_width=16 c=2" the value ends
    // at the blank, which gives vorn_M_w16. An empty value adds no width, and a model that ends in
    // a slash leaves the bare prefix. Each row has a base name of its own; a repeated one would
    // bring in suffixes and break the plain names expected here.
    const Case cases[] = {
        {"lib/cls/alu32", "", "vorn_alu32"},
        {"lib/cls/M", "a=1 bit_width=16 c=2", "vorn_M_w16"},
        {"M2", "mode=fast\tbit_width=8", "vorn_M2_w8"},
        {"lib/M3", "x=1 bit_width=", "vorn_M3"},
        {"lib/M4", "old_bit_width=4", "vorn_M4_w4"}, // first occurrence anywhere
        {"lib/", "", "vorn_"},
    };
    for (const Case &c : cases) {
        VORNComponent *v = factory.getVornComponent({}, c.model, "rt", c.parameters);
        EXPECT_EQ(nameOf(v), c.name) << c.model << " " << c.parameters;
        // Asking again with equal arguments must return the same object, so strings are matched by
        // content.
        EXPECT_EQ(factory.getVornComponent({}, c.model, "rt", c.parameters), v);
    }
    // Same model, other level: same base name, so both carry suffixes.
    VORNComponent *first = factory.getVornComponent({}, "lib/cls/alu32", "rt", "");
    // The loop already made the "rt" component, so the request above merely fetches it. This
    // "gate" one is the second under the base name and triggers the renaming of both.
    VORNComponent *gate = factory.getVornComponent({}, "lib/cls/alu32", "gate", "");
    EXPECT_EQ(nameOf(first), "vorn_alu32_00");
    EXPECT_EQ(nameOf(gate), "vorn_alu32_01");
}

TEST_F(ComponentTest, NamesThatCannotBeModuleNamesAreRefused) {
    struct Case {
        const char *model;
        const char *parameters;
        const char *message;
    };
    // The whole bit_width value must be decimal digits: "16/../../x" starts with a valid number
    // and is still refused, and "-1" fails on its sign. In a model name the slashes are fine,
    // since just the last part enters the module name; there the dot and the blank are what is
    // refused.
    const Case cases[] = {
        {"lib/M", "bit_width=16/../../x",
         "invalid bit_width value `16/../../x' for model "
         "`lib/M': a decimal number is required."},
        {"lib/M", "bit_width=-1",
         "invalid bit_width value `-1' for model `lib/M': a decimal "
         "number is required."},
        {"lib/a.b", "",
         "invalid model name `lib/a.b': a module name may hold only letters, "
         "digits and '_'."},
        {"lib/a b", "",
         "invalid model name `lib/a b': a module name may hold only letters, "
         "digits and '_'."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(testing_support::errorTextOf(
                      [&] { factory.getVornComponent({}, c.model, "rt", c.parameters); }),
                  testing_support::pilgoError(c.message));
    }
    // Refusal has to come before registration: four failed requests leave the list empty.
    EXPECT_EQ(factory.components().size(), 0);
}

TEST_F(ComponentTest, DatabaseComponentMakesItsPortsInOrder) {
    List<PortInfo> ports;
    // The first element spells out std::pair because it fixes the element type of the list. The
    // bare braces after it convert to that type and could not be deduced alone.
    for (auto [name, direction] : {std::pair{"A", DIR_IN}, {"Y", DIR_OUT}, {"B", DIR_INOUT}}) {
        PortInfo p;
        p.setName(name);
        p.setDirection(direction);
        p.setType(kWord);
        ports.pushBack(p);
    }
    VORNComponent *v = factory.getVornComponent(ports, "m", "rt", "p=1");
    // The order is that of the list passed in; sorting by name would give A, B, Y.
    EXPECT_EQ(portNames(*v), (std::vector<std::string>{"A", "Y", "B"}));
    EXPECT_EQ((*v->ports().begin().get())->direction(), DIR_IN);
}

TEST_F(ComponentTest, SelectWidthAndCodes) {
    // Pairs of input count and select width, the smallest w for which 2^w is at least the count: 4
    // needs 2 bits, 5 needs 3, 257 needs 9. INT_MAX needs 31, where 1 << 31 no longer fits a
    // signed int, so the calculation must not depend on reaching that power in an int.
    const std::pair<int, int> widths[] = {{2, 1},   {3, 2},   {4, 2},        {5, 3},
                                          {8, 3},   {9, 4},   {255, 8},      {256, 8},
                                          {257, 9}, {300, 9}, {1 << 30, 30}, {INT_MAX, 31}};
    for (auto [n, w] : widths)
        EXPECT_EQ(SelectorComponent::selectWidth(n), w) << n;
    for (int n : {1, 0, -3}) {
        try {
            SelectorComponent::selectWidth(n);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure and lets the
            // loop go on to the remaining counts.
            ADD_FAILURE() << n;
        } catch (const InternalError &error) {
            // The line number carried by the error is part of the expected result, so changing it
            // in the selector code breaks this test.
            EXPECT_EQ(error.line(), 219);
        }
    }

    SelectorComponent *six = factory.getSelectorComponent(kWord, 6);
    // Codes are binary, as wide as the select input: six inputs need 3 bits, so input 5 is "101"
    // with type [2:0].
    BinLiteral code = six->selectValue(5);
    EXPECT_STREQ(code.bits().c_str(), "101");
    EXPECT_EQ(code.type(), Type(SIG_BITVECTOR, Range(2, 0)));
    EXPECT_EQ(factory.getSelectorComponent(kWord, 255)->sel()->type().width(), 8);
    // The select input grows with the inputs, past eight bits too.
    SelectorComponent *many = factory.getSelectorComponent(kWord, 300);
    EXPECT_EQ(many->sel()->type(), Type(SIG_BITVECTOR, Range(8, 0)));
    // 299 is 256 + 32 + 8 + 2 + 1, which gives these nine bits.
    EXPECT_STREQ(many->selectValue(299).bits().c_str(), "100101011");
    EXPECT_STREQ(many->din(299)->name().c_str(), "DIN299");
    // With two inputs the select is a plain bit, not a vector [0:0]; from three inputs on it is a
    // vector.
    EXPECT_EQ(factory.getSelectorComponent(kWord, 2)->sel()->type(), kBit);
    EXPECT_EQ(factory.getSelectorComponent(kWord, 3)->sel()->type(),
              Type(SIG_BITVECTOR, Range(1, 0)));
}

TEST_F(ComponentTest, SelectorOfFewerThanTwoInputsIsAnInternalError) {
    const std::pair<int, int> cases[] = {{1, 155}, {0, 155}, {-1, 155}};
    for (auto [inputs, line] : cases) {
        try {
            // Builds the selector directly, without the factory. The reported line is 155, not the
            // 219 of selectWidth, so the constructor refuses the count by a check of its own.
            SelectorComponent("s", kWord, inputs);
            ADD_FAILURE() << inputs;
        } catch (const InternalError &error) {
            EXPECT_EQ(error.line(), line) << inputs;
            EXPECT_STREQ(error.file(), "Plg_SelectorComponent");
        }
    }
}

TEST_F(ComponentTest, BuildingBlockPorts) {
    RegisterComponent *r = factory.getRegisterComponent(kBit);
    // Compares order as well as names, so adding or moving a port in a building block means
    // updating these lists.
    EXPECT_EQ(portNames(*r), (std::vector<std::string>{"CLK", "RST", "ENB", "DIN", "DOUT"}));
    EXPECT_EQ(r->din()->type(), kBit);
    EXPECT_EQ(r->rst()->attribute(), PORT_RESET);
    EXPECT_EQ(r->enb()->attribute(), PORT_CTRL);

    SelectorComponent *s = factory.getSelectorComponent(kWord, 3);
    EXPECT_EQ(portNames(*s), (std::vector<std::string>{"SEL", "DIN0", "DIN1", "DIN2", "DOUT"}));
    EXPECT_EQ(s->sel()->attribute(), PORT_MODECTRL);

    ProcessorFSMComponent *fsm = factory.getProcessorFSMComponent();
    // The factory keeps a single state machine component: the second request returns the first
    // object.
    EXPECT_EQ(factory.getProcessorFSMComponent(), fsm);
    EXPECT_EQ(nameOf(fsm), "plg_proc_fsm");
    EXPECT_EQ(portNames(*fsm),
              (std::vector<std::string>{"CLK", "RST", "INTR_REQ", "INTR_DETECT", "INTR_CANCEL",
                                        "INTR_HANDLING", "INTR_PENDING", "FETCH_ENB"}));
}

TEST_F(ComponentTest, ProcessorStateMachineContent) {
    ProcessorFSMComponent *fsm = factory.getProcessorFSMComponent();
    // The constants, signals and body are read after this call; keep it ahead of them.
    fsm->generate();
    std::vector<std::string> constants;
    for (auto it = fsm->constants().begin(); !it.atEnd(); it.next())
        constants.push_back(std::string((*it.get())->name().c_str()) + "=" +
                            (*it.get())->value().c_str());
    // Each code differs from the one before it in a single bit: 00, 01, 11, 10. The list order is
    // checked too.
    EXPECT_EQ(constants, (std::vector<std::string>{"ST_RESET=00", "ST_INTRHANDLE=01",
                                                   "ST_NORMALEXEC=11", "ST_INTRPENDING=10"}));
    ASSERT_EQ(fsm->signals().size(), 2);
    EXPECT_STREQ((*fsm->signals().begin().get())->name().c_str(), "cur_state");

    // body() returns a more general type. The assertion below stops the test on a null result,
    // before the pointer is used.
    auto *body = dynamic_cast<HDLStateMachineDesc *>(fsm->body());
    ASSERT_NE(body, nullptr);
    // Compares pointers: the state list must refer to the component's own constant objects, not to
    // equal copies.
    EXPECT_EQ(*body->states().begin().get(), *fsm->constants().begin().get());
    std::vector<std::string> inputs, outputs;
    for (auto it = body->inputs().begin(); !it.atEnd(); it.next())
        inputs.push_back((*it.get())->name().c_str());
    for (auto it = body->outputs().begin(); !it.atEnd(); it.next())
        outputs.push_back((*it.get())->name().c_str());
    EXPECT_EQ(inputs, (std::vector<std::string>{"RST", "INTR_REQ", "INTR_DETECT", "INTR_CANCEL"}));
    EXPECT_EQ(outputs, (std::vector<std::string>{"INTR_HANDLING", "INTR_PENDING", "FETCH_ENB"}));

    ASSERT_EQ(body->stateTable().size(), 4);
    auto row = body->stateTable().begin();
    row.next();
    const StateTableEntry &handle = *row.get();
    ASSERT_EQ(handle.transitions.size(), 1);
    // A null condition stands for a transition that is taken without a test.
    EXPECT_EQ(handle.transitions.begin().get()->condition, nullptr);
    row.next();
    // ST_NORMALEXEC's two AND conditions share one INTR_REQ == '0' comparison, where
    // ST_INTRPENDING's have one each: written out, every condition is whole either way.
    std::ostringstream out;
    VerilogElementVisitor writer(out);
    body->accept(writer);
    const std::string text = out.str();
    // Cuts out the text between the case label of state and the text next, then keeps the lines
    // with an "if(" and strips their indentation. "else if(" matches as well, so a whole chain is
    // returned in order. Pass next as a full label: a bare state name could match a mention inside
    // the block and end it early.
    auto conditions = [&](const char *state, const char *next) {
        const std::size_t from = text.find(std::string(state) + " : begin");
        const std::size_t to = text.find(next, from);
        std::vector<std::string> lines;
        // If the label is missing, from is npos and substr throws, which fails the test. If just
        // next is missing, the block runs to the end of the text.
        std::istringstream block(text.substr(from, to - from));
        for (std::string line; std::getline(block, line);)
            if (line.find("if(") != std::string::npos)
                lines.push_back(line.substr(line.find_first_not_of(' ')));
        return lines;
    };
    EXPECT_EQ(
        conditions("ST_NORMALEXEC", "ST_INTRPENDING : begin"),
        (std::vector<std::string>{"if( INTR_REQ == 1'b1) begin",
                                  "else if( INTR_REQ == 1'b0 && INTR_DETECT == 1'b1) begin",
                                  "else if( INTR_REQ == 1'b0 && INTR_DETECT == 1'b0) begin"}));
    EXPECT_EQ(
        conditions("ST_INTRPENDING", "default: begin"),
        (std::vector<std::string>{"if( INTR_REQ == 1'b1) begin",
                                  "else if( INTR_REQ == 1'b0 && INTR_CANCEL == 1'b0) begin",
                                  "else if( INTR_REQ == 1'b0 && INTR_CANCEL == 1'b1) begin"}));
}

// Records what the components hand to the writer.
class RecordingWriter : public HDLWriter {
public:
    // One string per call, in call order, so a single comparison checks both the content and the
    // sequence of the walk.
    std::vector<std::string> calls;
    void writeGeneratedComponent(const String &dir, const String &ns, const String &name,
                                 const List<HDLPort *> &, const List<HDLConstant *> &,
                                 const List<HDLSignal *> &, const List<InstanceView> &instances,
                                 HDLArchBody *body, bool syn) override {
        // Layout: "gen", name, directory, name space, "syn" or "sim", "nobody" if the body is
        // null, then instance:component/connections for each instance. An instance UA_R1 of the
        // 32-bit register with two connections becomes "UA_R1:plg_register_w32/2".
        std::string call = std::string("gen ") + name.c_str() + " " + dir.c_str() + " " +
                           ns.c_str() + (syn ? " syn" : " sim") + (body ? "" : " nobody");
        for (auto it = instances.begin(); !it.atEnd(); it.next())
            call += std::string(" ") + it.get()->name().c_str() + ":" +
                    it.get()->componentName().c_str() + "/" +
                    std::to_string(it.get()->connections().size());
        calls.push_back(call);
    }
    void writeDatabaseComponent(const String &, const String &, const String &name,
                                const String &model, const String &level, const String &parameters,
                                bool) override {
        calls.push_back(std::string("db ") + name.c_str() + " " + model.c_str() + " " +
                        level.c_str() + " " + parameters.c_str());
    }
};

// A minimal parent component for the write walk. Its body stays null until generate() is called,
// which lets a test cover both the "nobody" case and the ordinary one.
class Holder : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    void generate() override { setBody(HDLElementFactory::instance()->createStatementList({})); }
    void instantiate(const char *instance, Component *c, int connections = 0) {
        ComponentInstance record;
        record.name = instance;
        // Keeps a plain pointer, so the component must outlive the write walk.
        record.component = c;
        // Repeats the component's first port with no actual signal, which is enough because the
        // recorder merely counts connections. With a count above zero the component must have at
        // least one port, as the first one is dereferenced.
        for (int i = 0; i < connections; ++i)
            record.connections.pushBack(PortConnection{*c->ports().begin().get(), nullptr});
        addInstance(record);
    }
};

TEST_F(ComponentTest, WriteWalksEachDistinctSubComponentOncePerParentDepthFirst) {
    Holder top("top"), inner("inner");
    RegisterComponent *reg = factory.getRegisterComponent(kWord);
    // The register gets a body here while inner is never generated, so of the generated components
    // only inner is recorded with "nobody".
    reg->generate();
    VORNComponent *alu = factory.getVornComponent({}, "lib/alu", "rt", "bit_width=8");
    inner.instantiate("UA_R", reg);
    top.instantiate("UA_A", &inner);
    top.instantiate("UA_R1", reg, 2);
    top.instantiate("UA_B", &inner);
    top.instantiate("UV_ALU", alu);
    top.instantiate("UA_R2", reg);
    top.generate();

    RecordingWriter writer;
    top.write(writer, "out", "ns_top", true);
    // The parent comes first, then each distinct component below it at its first instance. UA_B
    // repeats inner and UA_R2 repeats the register, so neither is written again for top. The
    // register still appears twice, once below inner and once below top, because repeats are
    // skipped per parent and not over the whole walk. Depth first means that inner's register
    // precedes top's own.
    EXPECT_EQ(writer.calls,
              (std::vector<std::string>{
                  "gen top out ns_top syn UA_A:inner/0 UA_R1:plg_register_w32/2 UA_B:inner/0 "
                  "UV_ALU:vorn_alu_w8/0 UA_R2:plg_register_w32/0",
                  "gen inner out ns_top syn nobody UA_R:plg_register_w32/0",
                  "gen plg_register_w32 out ns_top syn", "gen plg_register_w32 out ns_top syn",
                  "db vorn_alu_w8 lib/alu rt bit_width=8"}));
}

} // namespace
} // namespace Plg
