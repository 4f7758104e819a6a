// The synthesis script: reads of distinct sub-modules, clock line, fixed commands.
#include "generator/writers/verilog/SynthesisScript.h"
#include "generator/core/GeneratorErrors.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/generator_verilog/WriterTestSupport.h"
#include "tests/support/GeneratorMessages.h"

#include <gtest/gtest.h>

namespace Plg {
namespace {

// The bases are constructed before the members, so FreshFactories has been set up by the time
// `objects` binds to the factory singleton.
class SynthesisScriptTest : public FreshFactories, public ::testing::Test {
protected:
    HDLNamedObjectFactory &objects = *HDLNamedObjectFactory::instance();
    TempDir dir;
    RunOutputs outputs;
    const Type bit{SIG_BIT, Range(0, 0)};
};

// U1 and U3 both instantiate comp_a, so three instances must give two read lines, in order of
// first appearance. RST comes first in the port list but has no clock attribute, and CLK_B is a
// second clock, so the one create_clock line must name CLK_A.
TEST_F(SynthesisScriptTest, ReadsEachComponentOnceAndClocksTheFirstClockPort) {
    List<HDLPort *> ports;
    ports.pushBack(objects.createInPort("RST", bit, PORT_RESET));
    ports.pushBack(objects.createInPort("CLK_A", bit, PORT_CLOCK));
    ports.pushBack(objects.createInPort("CLK_B", bit, PORT_CLOCK));
    const String a("comp_a"), b("comp_b"), i1("U1"), i2("U2"), i3("U3");
    // The views take the addresses of these empty lists, which therefore have to outlive the call
    // that reads them.
    const List<HDLPort *> none;
    const List<PortConnection> noConnections;
    List<InstanceView> instances;
    instances.pushBack(InstanceView(&i1, &a, &none, &noConnections));
    instances.pushBack(InstanceView(&i2, &b, &none, &noConnections));
    instances.pushBack(InstanceView(&i3, &a, &none, &noConnections));

    writeSynthesisScript(outputs, "top", dir.file("top").c_str(), ports, instances);
    // The script is read back only after the commit has succeeded; a failure ends the test here.
    ASSERT_TRUE(outputs.commit());
    EXPECT_EQ(readMasked(dir.file("top.scr")),
              "read comp_a.db\n"
              "read comp_b.db\n"
              "analyze -f vhdl top.vhd\n\n"
              "elaborate top\n\n"
              "uniquify\n\n"
              "create_clock -period 20 CLK_A\n"
              "set_max_delay -from all_inputs() -to all_outputs() 0\n\n"
              "compile\n\n"
              "write -hierarchy -output top.db\n"
              "quit\n");
}

// Empty lists are valid input: the read lines and the create_clock line drop out, while the fixed
// commands keep their order and blank lines.
TEST_F(SynthesisScriptTest, WithoutInstancesAndClockStartsWithAnalyzeAndHasNoClockLine) {
    writeSynthesisScript(outputs, "m", dir.file("m").c_str(), {}, {});
    ASSERT_TRUE(outputs.commit());
    EXPECT_EQ(readMasked(dir.file("m.scr")),
              "analyze -f vhdl m.vhd\n\n"
              "elaborate m\n\n"
              "uniquify\n\n"
              "set_max_delay -from all_inputs() -to all_outputs() 0\n\n"
              "compile\n\n"
              "write -hierarchy -output m.db\n"
              "quit\n");
}

TEST_F(SynthesisScriptTest, UnopenableScriptIsAnError) {
    // The subdirectory "missing" is not created, so opening the script fails. The error is
    // expected from writeSynthesisScript itself, without a commit.
    const std::string base = dir.file("missing/m");
    EXPECT_EQ(testing_support::errorTextOf(
                  [&] { writeSynthesisScript(outputs, "m", base.c_str(), {}, {}); }),
              testing_support::pilgoError("cannot open output file `" + base +
                                          ".scr': No such file or directory"));
}

} // namespace
} // namespace Plg
