// The two model-database texts of a resource: port information and function descriptions.
#include "FakeModelDatabase.h"

#include "generator/core/ErrorReport.h"
#include "generator/core/ModelTextReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace PlgTest {
namespace {

using Plg::List;
using Plg::PortInfo;

// Feeds short texts to the two readers of a model's descriptions, one for port lines and one for
// function blocks, and checks result codes and parsed content. The overloads of describe flatten
// the parsed tables to one string, so that a test compares a whole result in a single step. Ports
// have to be parsed first, because a function text is checked against them; functionPorts supplies
// that list. Malformed port text gives code 40 and malformed function text 41, while the last test
// covers the codes 36 to 39 of database failures.
std::string describe(const List<PortInfo> &ports) {
    std::ostringstream out;
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const PortInfo &p = *it.get();
        out << p.name().c_str() << " dir" << p.direction() << " kind" << p.type().kind() << " ["
            << p.type().range().msb() << ":" << p.type().range().lsb() << "] attr" << p.attribute()
            << ";";
    }
    return out.str();
}

TEST(PortInfoText, LinesBecomePorts) {
    List<PortInfo> ports;
    // Direction, type and KIND are matched without regard to case, tabs separate words as spaces
    // do, and blank lines are skipped. A scalar gets the range [0:0]. The word enable is not a
    // known KIND, so bus inherits from the line before: q is data, attr0, and bus becomes attr0 as
    // well.
    ASSERT_EQ(Plg::parsePortInfoText("clk in bit clock\n"
                                     "\n"
                                     "  q OUT bit_vector 31 0 data  \n"
                                     "bus io Bit_Vector 7 4 enable\n"
                                     "rst\tin\tbit\tRESET\n"
                                     "m in bit mode\n"
                                     "c out bit ctrl\n",
                                     ports),
              0);
    EXPECT_EQ(describe(ports), "clk dir0 kind0 [0:0] attr1;q dir1 kind1 [31:0] attr0;"
                               "bus dir2 kind1 [7:4] attr0;rst dir0 kind0 [0:0] attr2;"
                               "m dir0 kind0 [0:0] attr4;c dir1 kind0 [0:0] attr3;");
}

TEST(PortInfoText, MalformedLinesAreRefused) {
    const char *const texts[] = {
        "a in bit_vector 7 data\n", // no lsb
        "a in bit clock extra\n",   // a word after KIND
        "a in bit\n",               // no KIND
        "a in bit_vector 7 0 data more\n",
        "a in bit enable\n", // unknown KIND with no line above to inherit from
    };
    for (const char *text : texts) {
        List<PortInfo> ports;
        EXPECT_EQ(Plg::parsePortInfoText(text, ports), 40) << text;
    }
    // A line longer than the reader's line buffer.
    List<PortInfo> ports;
    const std::string longLine = std::string(Plg::kModelTextLineMax, 'p') + " in bit data\n";
    EXPECT_EQ(Plg::parsePortInfoText(longLine.c_str(), ports), 40);
    // The tail " in bit data" has 12 characters, so this line is exactly kModelTextLineMax long
    // without its line break and still fits. The refused line above is 12 characters longer.
    const std::string fits = std::string(Plg::kModelTextLineMax - 12, 'p') + " in bit data\n";
    EXPECT_EQ(Plg::parsePortInfoText(fits.c_str(), ports), 0);
}

// Ports of the functions below: addr in [4:0], dout out [31:0], re in bit (ctrl), and the
// handshake ports of a multi-cycle function.
List<PortInfo> functionPorts() {
    List<PortInfo> ports;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value, which does not
    // compile in a function that returns a list.
    EXPECT_EQ(Plg::parsePortInfoText("addr in bit_vector 4 0 data\n"
                                     "dout out bit_vector 31 0 data\n"
                                     "re in bit ctrl\n"
                                     "go in bit ctrl\n"
                                     "done out bit ctrl\n"
                                     "mode in bit_vector 1 0 mode\n",
                                     ports),
              0);
    return ports;
}

std::string describe(const Plg::FunctionInfoTable &functions) {
    std::ostringstream out;
    for (auto it = functions.begin(); !it.atEnd(); it.next()) {
        const Plg::FunctionInfo &f = *it.value();
        out << it.get()->c_str() << "(";
        for (auto in = f.inputs().begin(); !in.atEnd(); in.next())
            out << in.get()->c_str() << " ";
        out << "->";
        for (auto o = f.outputs().begin(); !o.atEnd(); o.next())
            out << " " << o.get()->c_str();
        out << ")";
        // The lines after this block dereference the protocol, so a function without one is closed
        // with "none;" and skipped.
        if (!f.protocol()) {
            out << " none;";
            continue;
        }
        out << " kind" << f.protocol()->kind();
        // A multi-cycle protocol passes this cast and the next one, so such a function prints its
        // control signals first and then the start, fin and cancel signals: mode=10 <go,1>
        // <done,0> <,0>.
        if (auto *single = dynamic_cast<const Plg::SingleCycleProtocol *>(f.protocol()))
            for (auto s = single->controlSignals().begin(); !s.atEnd(); s.next())
                out << " " << s.get()->c_str() << "=" << s.value()->c_str();
        if (auto *multi = dynamic_cast<const Plg::MultiCycleProtocol *>(f.protocol()))
            for (const Plg::ProtocolSignal *s :
                 {&multi->startSignal(), &multi->finSignal(), &multi->cancelSignal()})
                out << " <" << s->first().c_str() << "," << int(s->second()) << ">";
        out << ";";
    }
    return out.str();
}

TEST(FunctionText, FunctionsWithTheirProtocols) {
    const List<PortInfo> ports = functionPorts();
    Plg::FunctionInfoTable functions;
    // nop shows that spaces around braces are optional. bare shows that a missing protocol block
    // gives kind 0 just like an empty one, and that a repeated input block appends, giving addr
    // twice. In slow the later multi-cycle block replaces the single-cycle one, so go=0 is gone,
    // and the cancel signal that was not given has an empty name and level 0. The second read is
    // accepted, but the first one stays stored.
    ASSERT_EQ(Plg::parseFunctionText(
                  "function read { input { bit [4:0] addr; } output { bit [31:0] dout; }\n"
                  " control { in bit re; } protocol { single_cycle_protocol { re = '1'; } } }\n"
                  "/* a comment between words */ function nop{protocol{}}\n"
                  "function bare { input { bit [4:0] addr; } input{bit [4:0] addr;} }\n"
                  "function slow { control { in bit go; out bit done; in bit [1:0] mode; }\n"
                  " protocol { single_cycle_protocol { go = '0'; }\n"
                  "  multi_cycle_protocol { start_signal go = '1'; fin_signal done = '0';\n"
                  "  mode = \"10\"; } } }\n"
                  "function read { }\n",
                  ports, functions),
              0);
    EXPECT_EQ(describe(functions), "read(addr -> dout) kind1 re=1;"
                                   "nop(->) kind0;"
                                   "bare(addr addr ->) kind0;"
                                   "slow(->) kind2 mode=10 <go,1> <done,0> <,0>;");
}

TEST(FunctionText, DeviationsAreRefused) {
    const List<PortInfo> ports = functionPorts();
    // Unlike the words of a port line, the keyword function depends on case. A port named in a
    // block has to agree with the port list in range and direction, a protocol signal has to be
    // declared under control first, and the level of start_signal is written in single quotes, not
    // double ones.
    const char *const texts[] = {
        "FUNCTION read { }",
        "function read ( }",
        "function read { input { bit addr; } }",       // addr is [4:0]
        "function read { input { bit [4:0] dout; } }", // dout is an output
        "function read { input { bit [4:0 addr; } }",  // a range that does not read
        "function read { input { bit [4:0] x addr; } }",
        "function read { input { bits [4:0] addr; } }",
        "function read { control { inout bit re; } }",
        "function read { protocol { single_cycle_protocol { re = '1'; } } }", // re not a control
        "function read { control { in bit re; } protocol { single_cycle_protocol { re '1'; } } }",
        "function read { control { in bit re; } protocol { single_cycle_protocol { re = x; } } }",
        ("function read { control { in bit go; } protocol { multi_cycle_protocol {"
         " start_signal go = \"1\"; } } }"),
        "function read { control { in bit re; } protocol { other { } } }",
        "function read { unknown { } }",
        "function read { input { bit [4:0] addr; }",
        "function read { /* open comment }",
    };
    for (const char *text : texts) {
        Plg::FunctionInfoTable functions;
        EXPECT_EQ(Plg::parseFunctionText(text, ports, functions), 41) << text;
    }
}

TEST(FunctionText, WordAndValueLimits) {
    const List<PortInfo> ports = functionPorts();
    Plg::FunctionInfoTable functions;
    const std::string longName(Plg::kModelTextLineMax + 1, 'f');
    EXPECT_EQ(Plg::parseFunctionText(("function " + longName + " { }").c_str(), ports, functions),
              41);
    // Builds a text whose quoted value has the given length. It fills a table of its own, so the
    // outer one stays untouched for the size check at the end.
    auto withValue = [&](std::size_t length) {
        Plg::FunctionInfoTable table;
        const std::string text = "function f { control { in bit re; } protocol {"
                                 " single_cycle_protocol { re = \"" +
                                 std::string(length, '1') + "\"; } } }";
        return Plg::parseFunctionText(text.c_str(), ports, table);
    };
    EXPECT_EQ(withValue(Plg::kProtocolValueMax), 0);
    EXPECT_EQ(withValue(Plg::kProtocolValueMax + 1), 41);
    // White space alone is a valid text without functions. The size check that follows also covers
    // the overlong name above, which must not have left an entry in the same table.
    EXPECT_EQ(Plg::parseFunctionText(" \n\t ", ports, functions), 0);
    EXPECT_EQ(functions.size(), 0);
}

TEST(ModelTextReaders, DatabaseFailuresMapToCodes) {
    FakeModelDatabase db = makeFixtureDatabase();
    struct Case {
        const char *model;
        const char *level;
        const char *parameter;
        int portCode;
        const char *argument1;
    };
    // Each failing row changes one input. An unknown model gives 36, an unknown level 38 and a
    // refused parameter 37, and all three report the model name. The two rows with 39 use a valid
    // level and parameter; there argument 1 holds a number, 0 or 21, instead of the name.
    const Case cases[] = {
        {"pc32", "rt", "bit_width=32", 0, ""},
        {"nosuch", "rt", "bit_width=32", 36, "nosuch"},
        {"pc32", "cell", "bit_width=32", 38, "pc32"},
        {"pc32", "rt", "bit_width=9", 37, "pc32"},
        {"empty", "rt", "bit_width=32", 39, "0"},
        {"broken", "rt", "bit_width=32", 39, "21"},
    };
    for (const Case &c : cases) {
        // errorArguments is global, so it is cleared to keep text from an earlier case or test out
        // of the comparison; the successful first row expects an empty string.
        Plg::errorArguments[1] = "";
        List<PortInfo> ports;
        EXPECT_EQ(Plg::readVornPortInfo(db, ports, c.model, c.level, c.parameter), c.portCode)
            << c.model;
        EXPECT_STREQ(Plg::errorArguments[1].c_str(), c.argument1) << c.model;
        Plg::FunctionInfoTable functions;
        // The same expected code serves for both readers, since a database failure has to be
        // reported alike by each. This one also gets the ports read just before, against which the
        // function blocks are checked.
        EXPECT_EQ(
            Plg::readVornFunctionDescription(db, functions, ports, c.model, c.level, c.parameter),
            c.portCode)
            << c.model;
    }
}

} // namespace
} // namespace PlgTest
