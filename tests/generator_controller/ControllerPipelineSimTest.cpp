// The generated controller written as Verilog and simulated in iverilog under random inputs,
// for pipelines of 1 to 5 stages with 0 and 1 delay slots. Every cycle the testbench checks
// that a flush of a stage reaches every younger stage and a stall every younger one that holds
// an instruction, that an advancing stage is not stalled, that valid bits clear behind a stall
// or flush and hold in a stalled stage, and that nothing is X once reset is over.
#include "ControllerSim.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

const char *const kStageNames[] = {"IF", "ID", "EX", "MEM", "WB"};

struct Shape {
    int stages;
    int slots;
};

// Every kind of request on a small machine: a conditional branch in the decode stage, an
// unconditional jump in the last stage, a multi-cycle load after decode, an ALU port shared
// between two stages, the program counter's write port shared between decode and the last
// stage, and an increment in the fetch stage done by every instruction.
std::vector<std::string> stageNames(const Shape &shape) {
    return std::vector<std::string>(kStageNames, kStageNames + shape.stages);
}
std::string decodeStage(const Shape &shape) { return shape.stages >= 2 ? "ID" : "IF"; }

void describe(DescriptionBuilder &d, const Shape &shape, DFGResource *cmp, HDLPort *cmpOut) {
    d.setParameter(PARAM_NUM_DELAYED_SLOTS, std::to_string(shape.slots).c_str());
    d.addPcAndIr();
    d.port("pc", "we", 1, DIR_IN, PORT_CTRL);
    d.port("pc", "inc", 1, DIR_IN, PORT_CTRL);
    d.function("pc", "write", {}, {{"we", "1"}});
    d.function("pc", "increment", {}, {{"inc", "1"}});
    d.port("alu", "op", 2, DIR_IN, PORT_CTRL);
    d.function("alu", "add", {}, {{"op", "01"}});
    d.function("alu", "sub", {}, {{"op", "10"}});
    for (const char *p : {"req", "cancel"})
        d.port("mem", p, 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    d.multiCycleFunction("mem", "load", {}, "req", 1, "ack", 1, "cancel", 1);

    const int dec = shape.stages >= 2 ? 2 : 1;
    const int after = dec < shape.stages ? dec + 1 : dec;
    const int last = shape.stages;
    const char *opcodes[] = {"0001", "0010", "0011", "0100", "0101"};
    const char *instrs[] = {"add", "sub", "br", "jmp", "ld"};
    for (int i = 0; i < 5; ++i) {
        OpcodeTable opcode;
        opcode.insert("op", OpcodeValue{Range(15, 12), opcodes[i]});
        d.instruction(instrs[i]).setOpcodes(opcode);
        d.call(instrs[i], 1, "pc", "increment");
    }
    d.call("add", after, "alu", "add");
    d.call("sub", last, "alu", "sub");
    d.call("br", dec, "pc", "write", "eq");
    d.call("jmp", last, "pc", "write");
    d.call("ld", after, "mem", "load");
    ConditionBinding eq;
    eq.resource = cmp;
    eq.resourceName = "cmp";
    eq.port = cmpOut;
    eq.stage = dec;
    d.bindings->add("br", "eq", eq);
}

// The testbench: random inputs every cycle, random interrupt requests forced onto intr_req_
// (the interrupt sections are not part of this controller), and random values forced onto
// whatever the controller leaves undriven.
std::string testbench(const ControllerComponent &c, const Shape &shape) {
    const int n = shape.stages;
    std::ostringstream tb;
    tb << "`timescale 1ns/1ps\nmodule tb;\n  reg CLK = 0;\n  reg RST = 1;\n  integer errors = 0;\n"
          "  integer cycle;\n  integer stalls = 0;\n  integer flushes = 0;\n  integer seed = "
       << 17 + 31 * n + shape.slots << ";\n  integer i;\n";
    std::ostringstream connect, drive, xcheck;
    for (auto it = c.ports().begin(); !it.atEnd(); it.next()) {
        HDLPort *port = *it.get();
        const std::string name = port->name().c_str();
        if (connect.tellp() > 0)
            connect << ", ";
        connect << "." << name << "(" << name << ")";
        if (name == "CLK" || name == "RST")
            continue;
        if (port->direction() == 0) {
            tb << "  reg " << verilogRange(port->type()) << name << ";\n";
            drive << "    " << name << " = $random(seed);\n";
        } else {
            tb << "  wire " << verilogRange(port->type()) << name << ";\n";
            // Outputs that nothing drives read z; only x counts here.
            const std::string bit = verilogRange(port->type()).empty() ? name : name + "[i]";
            xcheck << "      for (i = 0; i < " << port->type().width() << "; i = i + 1) if (" << bit
                   << " === 1'bx) begin errors = errors + 1; $display(\"X on " << name
                   << "\"); end\n";
        }
    }
    const std::set<HDLNamedObject *> driven = drivenObjects(c);
    std::ostringstream forces;
    for (auto it = c.signals().begin(); !it.atEnd(); it.next()) {
        HDLSignal *signal = *it.get();
        const std::string name = signal->name().c_str();
        const bool interrupt = name.rfind("intr_req_", 0) == 0;
        // Stall requests come from random inputs too, not only from decoded instructions.
        const bool stall = name.rfind("stall_req_", 0) == 0;
        if (interrupt || stall || !driven.count(signal)) {
            tb << "  reg " << verilogRange(signal->type()) << "f_" << name << ";\n";
            forces << "    force dut." << name << " = f_" << name << ";\n";
            // Interrupts are rare, so that the pipeline also runs.
            drive << "    f_" << name << " = "
                  << (interrupt || stall ? "($random(seed) % 8) == 0" : "$random(seed)") << ";\n";
        }
        xcheck << "      if (^dut." << name << " === 1'bx) begin errors = errors + 1; "
               << "$display(\"X on " << name << "\"); end\n";
    }
    auto sig = [&](const char *family, int k) {
        return std::string("dut.") + family + kStageNames[k - 1];
    };
    std::ostringstream comb, remember, seq;
    for (int k = 1; k <= n; ++k) {
        comb << "      if (" << sig("advance_stage_", k) << " && " << sig("do_stall_", k)
             << ") begin errors = errors + 1; $display(\"advancing stage " << k
             << " is stalled\"); end\n";
        remember << "      p_stall[" << k << "] = " << sig("do_stall_", k) << "; p_flush[" << k
                 << "] = " << sig("do_flush_", k) << "; p_valid[" << k
                 << "] = " << sig("valid_stage_", k) << ";\n";
        if (k == 1)
            continue;
        // An empty stage ahead of a held one may take the next instruction (a branch waiting
        // for its delay slots lets them close up); a stage holding one must stall with it.
        comb << "      if (" << sig("do_stall_", k) << " && !" << sig("do_stall_", k - 1)
             << " && " << sig("valid_stage_", k - 1)
             << ") begin errors = errors + 1; $display(\"do_stall_" << k << " without stage "
             << k - 1 << "\"); end\n";
        comb << "      if (" << sig("do_flush_", k) << " && !" << sig("do_flush_", k - 1)
             << ") begin errors = errors + 1; $display(\"do_flush_" << k << " without stage "
             << k - 1 << "\"); end\n";
        seq << "      if (p_flush[" << k << "] && " << sig("valid_stage_", k)
            << ") begin errors = errors + 1; $display(\"valid after flush in stage " << k
            << "\"); end\n"
            << "      if (p_stall[" << k - 1 << "] && !p_stall[" << k << "] && "
            << sig("valid_stage_", k) << ") begin errors = errors + 1; $display(\"valid "
            << "behind a stall in stage " << k << "\"); end\n"
            << "      if (p_stall[" << k << "] && !p_flush[" << k << "] && "
            << sig("valid_stage_", k) << " !== p_valid[" << k
            << "]) begin errors = errors + 1; $display(\"stalled stage " << k
            << " lost its valid bit\"); end\n";
    }
    tb << "  reg p_stall [1:" << n << "];\n  reg p_flush [1:" << n << "];\n  reg p_valid [1:" << n
       << "];\n"
       << "  plg_controller dut(" << connect.str() << ");\n"
       << "  always #5 CLK = ~CLK;\n"
       << "  task randomize;\n  begin\n"
       << drive.str() << "  end\n  endtask\n"
       << "  initial begin\n"
       << forces.str() << "    randomize;\n    @(negedge CLK); @(negedge CLK); RST = 0;\n"
       << "    for (cycle = 0; cycle < 300; cycle = cycle + 1) begin\n"
       << "      randomize;\n      #1;\n"
       << comb.str() << "      if (" << sig("do_stall_", 1) << ") stalls = stalls + 1;\n"
       << "      if (" << sig("do_flush_", 1) << ") flushes = flushes + 1;\n"
       << "      if (cycle > 0) begin\n"
       << xcheck.str() << "      end\n"
       << remember.str() << "      @(negedge CLK);\n"
       << seq.str()
       << "    end\n"
       // A run that never stalls or flushes would prove nothing.
       << "    if (errors == 0 && stalls > 0 && flushes > 0) $display(\"PASS\");\n"
       << "    else $display(\"FAIL %0d errors, %0d stalls, %0d flushes\", errors, stalls, "
          "flushes);\n"
       << "    $finish;\n  end\nendmodule\n";
    return tb.str();
}

class ControllerPipelineSimTest : public FreshFactories, public ::testing::Test {
protected:
    int cmpTag = 0;
};

TEST_F(ControllerPipelineSimTest, InvariantsHoldUnderRandomInputs) {
    const Shape shapes[] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}};
    for (const Shape &shape : shapes) {
        SCOPED_TRACE("stages " + std::to_string(shape.stages) + ", slots " +
                     std::to_string(shape.slots));
        FreshFactories::reset();
        HDLOutPort *cmpOut =
            HDLNamedObjectFactory::instance()->createOutPort("out", Type(), PORT_DATA);
        DescriptionBuilder d(stageNames(shape), decodeStage(shape));
        describe(d, shape, reinterpret_cast<DFGResource *>(&cmpTag), cmpOut);
        auto c = d.build();
        c->generate();

        const SimResult sim = simulateController(*c, testbench(*c, shape));
        ASSERT_TRUE(sim.ran) << sim.log;
        const std::string &out = sim.log;
        EXPECT_NE(std::string::npos, out.find("PASS")) << out;
    }
}

} // namespace
} // namespace Plg
