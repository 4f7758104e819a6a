// Tracing a value through non-database resources to the database-model port that reads it,
// for the structure summary.
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/StructureWriter.h"
#include "generator/hdl/SelectorComponent.h"
#include "tests/generator_datapath/FreshGraphFactories.h"

#include <gtest/gtest.h>

namespace Plg {
namespace {

const Type kByte(SIG_BITVECTOR, Range(7, 0));

class StructureTraceTest : public FreshGraphFactories, public ::testing::Test {
protected:
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGSelectorResource *first = factory.createSelectorResource(kByte, 2);
    DFGSelectorResource *second = factory.createSelectorResource(kByte, 2);
    SelectorComponent &a = *first->selectorComponent();
    SelectorComponent &b = *second->selectorComponent();
};

TEST_F(StructureTraceTest, FollowsTheFirstUsedOutputToADatabaseResource) {
    List<PortInfo> ports;
    PortInfo in;
    in.setName("din");
    in.setDirection(DIR_IN);
    in.setType(kByte);
    ports.pushBack(in);
    DFGVORNResource *reg = factory.createVornResource("REG", ports, ModelSpec{"l/c/r", "", ""});
    factory.createInstrEdge(first, a.dout(), 2, second, b.din(1), 3);
    const List<HDLPort *> regPorts = reg->ports();
    factory.createInstrEdge(second, b.dout(), 3, reg, *regPorts.begin().get(), 4);

    HDLPort *port = nullptr;
    int stage = 2;
    EXPECT_EQ(reg, StructureWriter::traceVornSource(first, a.din(0), port, stage));
    EXPECT_EQ(String("din"), port->name());
    EXPECT_EQ(4, stage); // the use stage of the last instruction edge followed
}

TEST_F(StructureTraceTest, ALoopWithoutADatabaseResourceEndsInNothing) {
    // A value that circles back (as through the controller) must not be followed forever.
    factory.createInstrEdge(first, a.dout(), 2, second, b.din(0), 2);
    factory.createInstrEdge(second, b.dout(), 2, first, a.din(1), 2);
    HDLPort *port = nullptr;
    int stage = 2;
    EXPECT_EQ(nullptr, StructureWriter::traceVornSource(first, a.din(0), port, stage));
    EXPECT_EQ(nullptr, port);
}

} // namespace
} // namespace Plg
