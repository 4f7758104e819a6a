// The checks after the parse, each refusing one edit of a base description that passes them
// all, with its messages; the first failing check hides the later ones.
#include "BaseDescription.h"
#include "DescriptionRunner.h"
#include "FakeModelDatabase.h"

#include "generator/core/SemanticChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace PlgTest {
namespace {

// The base head with two instruction types, interrupts and three instructions.
std::string checkedDescription() {
    const Edit name{"\"tiny\"", "\"chk\""};
    return applyEdits(kBaseHead, &name, 1) +
           R"(instr_type R { opecode [31:26] op; operand [25:21] rs;
operand [20:16] rt; dont_care [15:0] rest; };
instr_type S { opecode [31:28] op; reserved [27:26] z = "11";
dont_care [25:0] rest; };
top_module chk_top; clock_port clk; reset_port rst;
port irq { direction in; connect_to internal_controller; };
reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };
internal_interrupt OVF { cause_condition_type instr_specific; };
internal_interrupt ILL { cause_condition_type decode_error; };
catch_interrupt RESET { wire [31:0] v; v = PC.read(); null = PC.write(v); };
catch_interrupt OVF { };
catch_interrupt ILL { };
instruction A : R { opecode op = "000001";
stage 1 : { };
stage 2 : { wire [31:0] ir; wire [4:0] r; wire [31:0] x; wire [31:0] y; wire c; wire d;
ir = IR.read(); r = ir[25:21]; c = ir[0]; d = ir[1];
x = [c] GPR.read(r); y = [d] GPR.read(r); throw OVF; };
};
instruction B : R { opecode op = "000010";
stage 1 : { };
stage 2 : { };
};
instruction C : S { opecode op = "0000";
stage 1 : { };
stage 2 : { };
};
}
)";
}

// A type whose opcode fixes two bits only, and its instruction D placed before C.
const Edit kTypeT{"top_module chk_top;",
                  "instr_type T { opecode [31:30] op; dont_care [29:0] rest; };\n"
                  "top_module chk_top;"};
const Edit kInstructionD{"instruction C : S {",
                         "instruction D : T { opecode op = \"00\";\nstage 1 : { };\n"
                         "stage 2 : { };\n};\ninstruction C : S {"};

// Two more types: R-type instructions with a function field beside the opcode, and a seven-bit
// opcode.
const Edit kTypesFW{"top_module chk_top;",
                    "instr_type F { opecode [31:26] op; operand [25:6] regs; opecode [5:0] fn; };\n"
                    "instr_type W { opecode [31:25] op; dont_care [24:0] rest; };\n"
                    "top_module chk_top;"};

// Instructions NAME0, NAME1, ... of a type, one for each text of field values (each quoted text
// ending its line), placed before C.
std::string instructionsBeforeC(const std::string &name, const std::string &type,
                                const std::vector<std::string> &fields) {
    std::string text;
    for (std::size_t k = 0; k < fields.size(); ++k)
        text += "instruction " + name + std::to_string(k) + " : " + type + " { " + fields[k] +
                "\nstage 1 : { };\nstage 2 : { };\n};\n";
    return text + "instruction C : S {";
}

struct CheckCase {
    std::vector<Edit> edits;
    const char *messages;
};

TEST(SemanticChecks, EachCheckRefusesItsEdit) {
    const std::string exec = "pilgo: error: violated function execution: ";
    // Instructions E0 to E9 of type R before C, enough to be compared through a hash of their
    // bits; E9 has E3's opcode.
    std::string many;
    for (int k = 0; k < 10; ++k)
        many += "instruction E" + std::to_string(k) + " : R { opecode op = \"01" +
                std::bitset<4>(k == 9 ? 3 : k).to_string() +
                "\";\nstage 1 : { };\nstage 2 : { };\n};\n";
    many += "instruction C : S {";
    const Edit manyInstructions{"instruction C : S {", many.c_str()};
    // Thirteen opcode-only instructions, I0's opcode 000000, beside six of type F with opcode
    // 000000: more pairs than are compared one by one.
    std::vector<std::string> opcodeOnly{"opecode op = \"000000\";"};
    for (int k = 4; k < 16; ++k)
        opcodeOnly.push_back("opecode op = \"" + std::bitset<6>(k).to_string() + "\";");
    std::vector<std::string> withFunction;
    for (int k = 0; k < 6; ++k)
        withFunction.push_back("opecode op = \"000000\";\nopecode fn = \"100" +
                               std::bitset<3>(k).to_string() + "\";");
    const std::string iText = instructionsBeforeC("I", "R", opcodeOnly);
    const std::string fText = instructionsBeforeC("F", "F", withFunction);
    const std::string fewFText =
        instructionsBeforeC("F", "F", {withFunction.begin(), withFunction.begin() + 2});
    const std::string wText = instructionsBeforeC("W", "W", {"opecode op = \"0000001\";"});
    const Edit iInstructions{"instruction C : S {", iText.c_str()};
    const Edit fInstructions{"instruction C : S {", fText.c_str()};
    const Edit fewFInstructions{"instruction C : S {", fewFText.c_str()};
    const Edit wInstruction{"instruction C : S {", wText.c_str()};
    const std::vector<CheckCase> cases = {
        {{}, ""},
        // Opcode and reserved bits together tell instructions apart.
        {{{"opecode op = \"000001\";", "opecode op = \"000011\";"}},
         "pilgo: error: illegal opecode: cannot distinguish A from C.\n"},
        {{{"opecode op = \"000001\";", "opecode op = \"000011\";"},
          {"opecode op = \"000010\";", "opecode op = \"000011\";"}},
         "pilgo: error: illegal opecode: cannot distinguish A from B.\n"
         "pilgo: error: illegal opecode: cannot distinguish A from C.\n"
         "pilgo: error: illegal opecode: cannot distinguish B from C.\n"},
        // A type fixing fewer bits: its don't-care bits overlap every code, its fixed ones
        // tell it apart. The messages follow the instructions' order, whatever fields they have.
        {{kTypeT, kInstructionD},
         "pilgo: error: illegal opecode: cannot distinguish A from D.\n"
         "pilgo: error: illegal opecode: cannot distinguish B from D.\n"
         "pilgo: error: illegal opecode: cannot distinguish D from C.\n"},
        {{kTypeT, kInstructionD, {"op = \"00\";", "op = \"01\";"}}, ""},
        {{kTypeT,
          kInstructionD,
          {"opecode op = \"000001\";", "opecode op = \"000011\";"},
          {"opecode op = \"000010\";", "opecode op = \"000011\";"}},
         "pilgo: error: illegal opecode: cannot distinguish A from B.\n"
         "pilgo: error: illegal opecode: cannot distinguish A from D.\n"
         "pilgo: error: illegal opecode: cannot distinguish A from C.\n"
         "pilgo: error: illegal opecode: cannot distinguish B from D.\n"
         "pilgo: error: illegal opecode: cannot distinguish B from C.\n"
         "pilgo: error: illegal opecode: cannot distinguish D from C.\n"},
        {{manyInstructions, {"opecode op = \"000001\";", "opecode op = \"000011\";"}},
         "pilgo: error: illegal opecode: cannot distinguish A from C.\n"
         "pilgo: error: illegal opecode: cannot distinguish E3 from E9.\n"},
        // Instructions of types with different fixed bits clash when they agree on the bits
        // both types fix: many pairs compared through a hash, and few pair by pair, where
        // W0's last opcode bit is one that type F leaves open.
        {{kTypesFW, iInstructions, fInstructions},
         "pilgo: error: illegal opecode: cannot distinguish I0 from F0.\n"
         "pilgo: error: illegal opecode: cannot distinguish I0 from F1.\n"
         "pilgo: error: illegal opecode: cannot distinguish I0 from F2.\n"
         "pilgo: error: illegal opecode: cannot distinguish I0 from F3.\n"
         "pilgo: error: illegal opecode: cannot distinguish I0 from F4.\n"
         "pilgo: error: illegal opecode: cannot distinguish I0 from F5.\n"},
        {{kTypesFW, fewFInstructions, wInstruction},
         "pilgo: error: illegal opecode: cannot distinguish F0 from W0.\n"
         "pilgo: error: illegal opecode: cannot distinguish F1 from W0.\n"},
        // A failed opcode check hides the other checks' findings.
        {{{"opecode op = \"000010\";", "opecode op = \"000001\";"},
          {"y = [d] GPR", "y = GPR"},
          {" throw OVF;", ""}},
         "pilgo: error: illegal opecode: cannot distinguish A from B.\n"},
        // Executions of one function conflict unless guarded by different conditions.
        {{{"y = [d] GPR", "y = [c] GPR"}},
         "pilgo: error: violated function execution: instruction: A stage: 2: \n"
         "error functions: \n  GPR.read()\n  GPR.read()\n"},
        {{{"y = [d] GPR", "y = GPR"}},
         "pilgo: error: violated function execution: instruction: A stage: 2: \n"
         "error functions: \n  GPR.read()\n  GPR.read()\n"},
        {{{"null = PC.write(v);", "null = PC.write(v); null = PC.write(v);"}},
         "pilgo: error: violated function execution: interrupt: RESET : \n"
         "error functions: \n  PC.write()\n  PC.write()\n"},
        // Functions with disjoint ports never conflict.
        {{{"y = [d] GPR.read(r);", "y = [d] GPR.read(r); null = GPR.write(r, x);"}}, ""},
        // An instr_specific interrupt that no instruction throws.
        {{{" throw OVF;", ""}},
         "pilgo: error: unused interrupt: 'OVF' is not used in any instruction.\n"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases.data());
        FakeModelDatabase db = makeFixtureDatabase();
        const std::string text =
            applyEdits(checkedDescription(), c.edits.data(), static_cast<int>(c.edits.size()));
        const ParseOutcome outcome = parseDescription(text, db);
        ASSERT_EQ(outcome.code, 0) << outcome.report;
        std::ostringstream messages;
        Plg::Diagnostics diagnostics(messages, messages);
        const bool ok = Plg::runSemanticChecks(diagnostics);
        EXPECT_EQ(messages.str(), c.messages);
        EXPECT_EQ(ok, *c.messages == '\0');
    }
}

TEST(SemanticChecks, OpcodePatterns) {
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    // Enough patterns of one set of fixed bits to be compared by their bits' hash: the 100
    // numbers of 8 bits, and one that fixes only the low three bits.
    std::vector<std::string> many;
    Pairs manyClashes;
    for (std::size_t i = 0; i < 100; ++i) {
        many.push_back(std::bitset<8>(i).to_string());
        if (i % 8 == 3)
            manyClashes.emplace_back(i, 100);
    }
    many.push_back("XXXXX011");
    many.push_back(many[42]);
    manyClashes.emplace_back(42, 101);
    std::sort(manyClashes.begin(), manyClashes.end());
    const struct {
        std::vector<std::string> patterns;
        Pairs overlapping;
    } table[] = {
        {{"0001", "00X1"}, {{0, 1}}},
        {{"", ""}, {{0, 1}}},
        {{"0001", "0011"}, {}},
        {{"0X", "1X", "XX"}, {{0, 2}, {1, 2}}},
        // Another character: the pattern overlaps no later one, and fixes nothing in a later one.
        {{"0?", "00"}, {}},
        {{"00", "0?"}, {{0, 1}}},
        {many, manyClashes},
    };
    for (const auto &row : table) {
        const int width = static_cast<int>(row.patterns.front().size());
        EXPECT_EQ(Plg::overlappingOpcodePatterns(row.patterns, width), row.overlapping)
            << row.patterns.front() << " " << row.patterns.back();
    }
    EXPECT_TRUE(Plg::conditionsExclusive("c1", "c2"));
    EXPECT_FALSE(Plg::conditionsExclusive("c1", "c1"));
    EXPECT_FALSE(Plg::conditionsExclusive("", "c2"));
}

TEST(SemanticChecks, PortsOfAFunction) {
    using namespace Plg;
    FunctionInfo load;
    List<String> inputs;
    inputs.pushBack("addr");
    load.setInputs(inputs);
    SingleCycleProtocol::SignalMap signals;
    signals.insert("mode", "01");
    load.setProtocol(new MultiCycleProtocol(signals, ProtocolSignal("req", '1'),
                                            ProtocolSignal("ack", '1'),
                                            ProtocolSignal("abort", '1')));
    Set<String> ports;
    ports.insert("stale");
    collectFunctionPorts(load, ports);
    std::string names;
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        names += std::string(it.get()->c_str()) + " ";
    // The fin signal is driven by the resource and is no shared input.
    EXPECT_EQ(names, "abort addr mode req ");

    FunctionInfo plain;
    plain.setInputs(inputs);
    collectFunctionPorts(plain, ports);
    EXPECT_EQ(ports.size(), 1);
}

} // namespace
} // namespace PlgTest
