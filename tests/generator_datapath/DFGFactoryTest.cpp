// The graph object factory: sharing keys, name counters, literal names and edges.
#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGOperatorResources.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/hdl/RegisterComponent.h"
#include "tests/generator_datapath/FreshGraphFactories.h"

#include <gtest/gtest.h>

#include <string>

namespace Plg {
namespace {

const Type kBit(SIG_BIT, Range(0, 0));
Type vector(int msb, int lsb) { return Type(SIG_BITVECTOR, Range(msb, lsb)); }

class DFGFactoryTest : public FreshGraphFactories, public ::testing::Test {
protected:
    // Taken after the FreshGraphFactories base has been constructed, as that base comes first in
    // the class.
    DFGObjectFactory &factory = DFGObjectFactory::instance();

    // A value source: the output of a fresh literal resource of that type.
    DFGSource source(const char *bits, const Type &type, int stage) {
        // Literal resources are shared by bits and type, so two calls with equal arguments give
        // sources on the same resource. Pass different bits where a test needs different operands.
        DFGLiteralResource *r = factory.createLiteralResource(BinLiteral(bits, type));
        return DFGSource(r, r->output(), stage);
    }
};

std::string nameOf(const DFGResource *r) { return r->name().c_str(); }

TEST_F(DFGFactoryTest, OperatorsAreSharedByOperandsAndStageAndCountedPerPrefix) {
    const DFGSource a = source("1010", vector(3, 0), 2);
    const DFGSource b = source("0110", vector(3, 0), 2);

    DFGANDResource *ab = factory.createAndResource(a, b, 2);
    // A hit on the sharing key does not advance the counter, so the next new resource below is 01
    // and not 02.
    EXPECT_EQ(factory.createAndResource(a, b, 2), ab);
    EXPECT_EQ(nameOf(ab), "bitand_00");
    // The key keeps the operand order: swapped operands make a new resource, although AND itself
    // would give the same value.
    EXPECT_EQ(nameOf(factory.createAndResource(b, a, 2)), "bitand_01");
    EXPECT_EQ(nameOf(factory.createAndResource(a, b, 3)), "bitand_02");
    // The stage is part of the key as it stands, -1 included.
    EXPECT_EQ(nameOf(factory.createAndResource(a, b, -1)), "bitand_03");
    // Every prefix has its own counter, so OR starts again at 00.
    EXPECT_EQ(nameOf(factory.createOrResource(a, b, 2)), "bitor_00");
    EXPECT_EQ(nameOf(factory.createNotResource(a, 2)), "bitnot_00");
    EXPECT_EQ(factory.createNotResource(a, 2), factory.createNotResource(a, 2));

    const BinLiteral five("0101", vector(3, 0));
    DFGCmpEqualResource *eq = factory.createCmpEqualResource(a, five, 2);
    EXPECT_EQ(factory.createCmpEqualResource(a, BinLiteral("0101", vector(3, 0)), 2), eq);
    // Same bits but bounds [4:1] in place of [3:0]: the literal's full type is in the key, not
    // just its value.
    EXPECT_EQ(nameOf(factory.createCmpEqualResource(a, BinLiteral("0101", vector(4, 1)), 2)),
              "cmpeq_01");
    EXPECT_EQ(nameOf(factory.createCmpNotEqualResource(a, five, 2)), "cmpneq_00");

    List<DFGSource> ops;
    ops.pushBack(a);
    ops.pushBack(b);
    DFGConcatResource *cat = factory.createConcatResource(ops, 2);
    EXPECT_EQ(factory.createConcatResource(ops, 2), cat);
    // The number of operands counts as well: (a, b) and (a, b, a) are different keys under one
    // prefix.
    ops.pushBack(a);
    EXPECT_EQ(nameOf(factory.createConcatResource(ops, 2)), "concat_01");

    // One counter per bit index and per range.
    EXPECT_EQ(nameOf(factory.createBitSelectResource(a, 3, 2)), "bitpos3_00");
    EXPECT_EQ(nameOf(factory.createBitSelectResource(b, 3, 2)), "bitpos3_01");
    // The index belongs to the prefix, so bit 5 starts its own count while b above took the second
    // place for bit 3.
    EXPECT_EQ(nameOf(factory.createBitSelectResource(a, 5, 2)), "bitpos5_00");
    EXPECT_EQ(factory.createBitSelectResource(b, 3, 2), factory.createBitSelectResource(b, 3, 2));
    EXPECT_EQ(nameOf(factory.createPartSelectResource(a, Range(7, 4), 2)), "bitrange7to4_00");
    EXPECT_EQ(nameOf(factory.createPartSelectResource(b, Range(7, 4), 2)), "bitrange7to4_01");
    EXPECT_EQ(nameOf(factory.createPartSelectResource(b, Range(3, 0), 2)), "bitrange3to0_00");

    const DFGSource c = source("1", kBit, 2);
    // The operands are the condition and then the two values. Exchanging the values gives another
    // resource, as the choice would then be reversed.
    DFGAltSelectResource *alt = factory.createAltSelectResource(c, a, b, 2);
    EXPECT_EQ(nameOf(alt), "UA_ALTSEL00");
    EXPECT_EQ(factory.createAltSelectResource(c, a, b, 2), alt);
    EXPECT_EQ(nameOf(factory.createAltSelectResource(c, b, a, 2)), "UA_ALTSEL01");

    // Same name, different Types: two resources.
    DFGSavedPcResource *pc = factory.createSavedPcResource(vector(31, 0), 3);
    EXPECT_EQ(factory.createSavedPcResource(vector(31, 0), 3), pc);
    // The key holds the type but the name does not, so both resources are called
    // "saved_pc_signal". A name alone does not identify a resource here.
    DFGSavedPcResource *pc16 = factory.createSavedPcResource(vector(15, 0), 3);
    EXPECT_NE(pc16, pc);
    EXPECT_EQ(nameOf(pc16), "saved_pc_signal");
    EXPECT_EQ(nameOf(factory.createDSOffsetResource(kBit, 3)), "ds_offset_signal");
}

TEST_F(DFGFactoryTest, NonSharedResourcesCountOnPastTwoDigits) {
    // Equal arguments yield a new selector each time, so the loop uses up UA_MUX00 to UA_MUX99.
    // Two digits are the minimum width, not a limit: the next one is UA_MUX100.
    for (int i = 0; i < 100; ++i)
        factory.createSelectorResource(vector(7, 0), 2);
    EXPECT_EQ(nameOf(factory.createSelectorResource(vector(7, 0), 2)), "UA_MUX100");
    EXPECT_EQ(nameOf(factory.createRegisterResource(vector(7, 0), 3)), "UA_PREG00");
    DFGRegisterResource *r = factory.createRegisterResource(vector(15, 8), 4);
    // The two register requests differ in type, yet the count runs on from 00 to 01: the type has
    // no part in this name.
    EXPECT_EQ(nameOf(r), "UA_PREG01");
    EXPECT_EQ(r->stage(), 4);
    // Components get the normalised type.
    EXPECT_EQ(r->registerComponent()->dataType(), vector(7, 0));
    // The resource list keeps creation order.
    EXPECT_EQ(nameOf(*factory.resources().begin().get()), "UA_MUX00");
}

TEST_F(DFGFactoryTest, LiteralsAreSharedByValueAndNamedByBitsOrHexDigits) {
    struct Case {
        const char *bits;
        Type type;
        const char *name;
    };
    // A plain bit is named const_b and its bit. A vector of up to four bits spells them out after
    // const_bv; from five bits on the name has the width, an "h" and hex digits. Digits are
    // grouped from the right: 101010 is read as 10 1010, which gives 6h2A.
    const Case cases[] = {
        {"1", kBit, "const_b1"},
        {"0101", vector(3, 0), "const_bv0101"},
        {"1111111111111111", vector(15, 0), "const_16hFFFF"},
        {"101010", vector(5, 0), "const_6h2A"},
        {"10000", vector(4, 0), "const_5h10"},
        {"1", vector(0, 0), "const_bv1"},
    };
    for (const Case &c : cases) {
        DFGLiteralResource *r = factory.createLiteralResource(BinLiteral(c.bits, c.type));
        EXPECT_EQ(nameOf(r), c.name) << c.bits;
        EXPECT_EQ(factory.createLiteralResource(BinLiteral(c.bits, c.type)), r);
    }
    // Twelve requests leave six resources. The bit "1" and the vector [0:0] "1" are separate, as
    // their types differ.
    EXPECT_EQ(factory.resources().size(), 6);
}

TEST_F(DFGFactoryTest, OperatorPortsHaveNormalisedTypes) {
    // An operand port declared [15:8].
    List<PortInfo> ports;
    PortInfo hi;
    hi.setName("HI");
    hi.setDirection(DIR_OUT);
    hi.setType(vector(15, 8));
    ports.pushBack(hi);
    DFGVORNResource *r = factory.createVornResource("R", ports, ModelSpec{"l/c/r", "", ""});
    // The source keeps the port's declared type [15:8]; the checks below show which results are
    // shifted down to bit 0.
    const DFGSource a(r, *r->ports().begin().get(), 1);
    const DFGSource bit = source("1", kBit, 1);
    DFGANDResource *andR = factory.createAndResource(a, a, 1);
    EXPECT_EQ(andR->output()->type(), vector(7, 0));
    EXPECT_EQ(factory.createCmpEqualResource(a, BinLiteral("1", vector(7, 0)), 1)->output()->type(),
              kBit);
    // Selecting a range of one bit still gives a vector [0:0], not a plain bit.
    EXPECT_EQ(factory.createPartSelectResource(a, Range(3, 3), 1)->output()->type(), vector(0, 0));

    List<DFGSource> ops;
    ops.pushBack(bit);
    ops.pushBack(a);
    DFGConcatResource *cat = factory.createConcatResource(ops, 1);
    // Ports are indexed from 0 but named from 1, so index 0 is "_din1".
    EXPECT_EQ(cat->inputPort(0)->name(), "_din1");
    EXPECT_EQ(cat->inputPort(0)->type(), kBit);
    // Input ports keep the operand's own bounds, and only the output is normalised: 1 + 8 bits
    // make [8:0].
    EXPECT_EQ(cat->inputPort(1)->type(), vector(15, 8));
    EXPECT_EQ(cat->output()->type(), vector(8, 0));
    // Two operands were given, so 2 is the first index out of range.
    EXPECT_THROW(cat->inputPort(2), InternalError);

    DFGSavedPcResource *pc = factory.createSavedPcResource(vector(31, 0), 2);
    List<HDLPort *> pcPorts = pc->ports();
    EXPECT_EQ((*pcPorts.begin().get())->name(), "_dout");
}

TEST_F(DFGFactoryTest, EdgesRegisterAtBothPortsAndNameTheirWireAfterTheSource) {
    const DFGSource a = source("1", kBit, 1);
    List<PortInfo> ports;
    // The two names cover both forms of wire name checked below, one without and one with a
    // leading underscore.
    for (const char *n : {"Dout", "_x"}) {
        PortInfo p;
        p.setName(n);
        p.setDirection(DIR_OUT);
        ports.pushBack(p);
    }
    DFGVORNResource *rf = factory.createVornResource("RF", ports, ModelSpec{"lib/cls/rf", "", ""});
    EXPECT_EQ(nameOf(rf), "UV_RF");
    List<HDLPort *> rfPorts = rf->ports();
    HDLPort *dout = *rfPorts.begin().get();
    auto second = rfPorts.begin();
    second.next();
    HDLPort *underscored = *second.get();

    DFGNOTResource *n = factory.createNotResource(a, 1);
    DFGInstrEdge *e1 = factory.createInstrEdge(rf, dout, 1, n, n->input(0), 2);
    // Ends at the same input as e1, so that port has two edges to keep track of.
    DFGXcptEdge *e2 = factory.createXcptEdge(rf, underscored, n, n->input(0));
    // The wire is the lower-case resource name, an underscore and the port name. For "_x" the port
    // part is left out, and the wire is just "uv_rf".
    EXPECT_EQ(std::string(e1->wireName().c_str()), "uv_rf_dout");
    EXPECT_EQ(std::string(e2->wireName().c_str()), "uv_rf");
    // An exception edge is created without a stage and reports -1.
    EXPECT_EQ(e2->sourceStage(), -1);
    EXPECT_EQ(n->portEdges().find(n->input(0)).value()->size(), 2);

    factory.deleteEdge(e1);
    factory.deleteEdge(e1); // not in the list any more: left alone
    EXPECT_EQ(factory.edges().size(), 1);
    // Removing the last edge at a port removes the port's entry as well, so a lookup finds nothing
    // rather than an empty list. The input of n keeps its entry until e2 is deleted too.
    EXPECT_TRUE(rf->portEdges().find(dout).atEnd());
    factory.deleteEdge(e2);
    EXPECT_TRUE(n->portEdges().find(n->input(0)).atEnd());

    // A port of another resource is refused.
    EXPECT_THROW(factory.createInstrEdge(rf, n->output(), 1, n, n->input(0), 1), InternalError);
    // The refused edge must not be left half registered in the edge list.
    EXPECT_EQ(factory.edges().size(), 0);
}

TEST_F(DFGFactoryTest, OperatorsConnectTheirOperandsInOrderAndCheckTheirCount) {
    const DFGSource a = source("1", kBit, 1);
    const DFGSource b = source("0", kBit, 1);
    DataFlowGraph graph;
    DFGANDResource *andR = factory.createAndResource(a, b, 2);
    List<DFGSource> ops;
    ops.pushBack(a);
    ops.pushBack(b);
    // Creating the operator added no edges to the graph; connecting it adds one per operand, in
    // operand order. The 2 is the stage of use, while the source stage 1 comes from the operand
    // itself.
    andR->connectInstr(graph, "add", 2, ops);
    ASSERT_EQ(graph.edges().size(), 2);
    // The list holds pointers to a base type. The cast is valid because connectInstr makes
    // instruction edges and nothing else has been added yet.
    auto *first = static_cast<DFGInstrEdge *>(*graph.edges().begin().get());
    EXPECT_EQ(first->sourceResource(), a.resource);
    EXPECT_EQ(first->destinationPort(), andR->input(0));
    EXPECT_EQ(first->sourceStage(), 1);
    EXPECT_EQ(first->useStage(), 2);
    EXPECT_FALSE(first->instructions().find("add").atEnd());

    struct Case {
        int count;
        bool exception;
        int line;
    };
    // AND takes exactly two operands. One is too few on the instruction path and three are too
    // many on the exception path; each path reports its own line number.
    for (const Case &c : {Case{1, false, 129}, Case{3, true, 193}}) {
        List<DFGSource> wrong;
        for (int i = 0; i < c.count; ++i)
            wrong.pushBack(a);
        try {
            if (c.exception)
                andR->connectXcpt(graph, "irq", wrong);
            else
                andR->connectInstr(graph, "add", 1, wrong);
            ADD_FAILURE() << c.count;
        } catch (const InternalError &e) {
            EXPECT_STREQ(e.file(), "Plg_DFGANDResource");
            EXPECT_EQ(e.line(), c.line);
        }
    }

    DFGAltSelectResource *alt = factory.createAltSelectResource(a, b, a, 2);
    List<DFGSource> three;
    three.pushBack(a);
    three.pushBack(b);
    three.pushBack(a);
    alt->connectXcpt(graph, "irq", three);
    // The two edges from above plus three new ones. The refused calls in the loop therefore added
    // nothing before they threw.
    EXPECT_EQ(graph.edges().size(), 5);
    // ops has two operands where this resource needs three, the condition and both values.
    EXPECT_THROW(alt->connectInstr(graph, "add", 2, ops), InternalError);
}

} // namespace
} // namespace Plg
