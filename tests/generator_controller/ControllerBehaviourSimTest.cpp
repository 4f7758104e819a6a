// The generated controller simulated in iverilog on small descriptions, driven cycle by cycle
// from a scripted stimulus: reset entry, external interrupts with and without their mask, a
// decode-error trap, the delay-slot offset, branch flushes, a resource-conflict stall and a
// multi-cycle operation. Each cycle the testbench prints the watched signals once the inputs
// have settled, before the next rising clock edge.
#include "ControllerSim.h"
#include "tests/generator_datapath/FreshFactories.h"
#include "tests/support/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Plg {
namespace {

using PlgTest::DescriptionBuilder;

// Declares one instruction whose opcode is the top four bits of a 16-bit word, so a stimulus word
// shows its instruction in its first hex digit: bits "0011" match 'h3000. The table holds this one
// field, and the lower twelve bits do not take part in the match.
void opcode(DescriptionBuilder &d, const char *instr, const char *bits) {
    OpcodeTable table;
    table.insert("op", OpcodeValue{Range(15, 12), bits});
    d.instruction(instr).setOpcodes(table);
}

// A 16-bit program counter with a write port, and the reset interrupt R on rst_in.
void base(DescriptionBuilder &d, bool interrupts) {
    d.addPcAndIr(16);
    d.port("pc", "we", 1, DIR_IN, PORT_CTRL);
    d.function("pc", "write", {}, {{"we", "1"}});
    // Rows built without interrupts have no interrupt handling to pass through after reset, so
    // their traces reach a valid ID stage two cycles sooner: in cycle 2 for lateJump, against
    // cycle 4 for decodeError.
    if (!interrupts)
        return;
    d.setParameter(PARAM_USE_INTERRUPT, "yes");
    // The name rst_in gives the controller the input INTREQ_RST_IN, which the stimuli raise to
    // request this interrupt. It is separate from RST, which resets the controller itself.
    d.interrupts.insert("R", InterruptInfo(INTR_RESET, new ResetIntrSpecificInfo("rst_in", true)));
}

void external(DescriptionBuilder &d, const MaskCondition &mask) {
    d.interrupts.insert(
        "E", InterruptInfo(INTR_EXTERNAL, new ExternalIntrSpecificInfo("irq", true, mask)));
}

// Reset interrupt only; one instruction.
void resetOnly(DescriptionBuilder &d) {
    base(d, true);
    // A row that does not drive DATAIN_IR_DOUT feeds the word 0, which this opcode does not match.
    // Such words still pass through the stages as valid ones, because no decode-error interrupt is
    // declared here.
    opcode(d, "add", "0001");
}

// External interrupt E on irq, masked while bit 0 of the mask register reads 1.
void maskedExternal(DescriptionBuilder &d) {
    resetOnly(d);
    d.resource("MR", RESUSG_MASKREG);
    // The port is four bits wide, but only the bit named by bitPosition matters. The rows drive it
    // as DATAIN_MR_OUT: with irq at 1, the value 0 lets intr_E_detected rise and the value 1 keeps
    // it at 0.
    d.port("MR", "OUT", 4, DIR_OUT);
    d.function("MR", "read", {"OUT"});
    MaskCondition mask;
    mask.maskRegister = "MR";
    mask.readPort = "OUT";
    mask.bitPosition = 0;
    mask.activeValue = true;
    mask.absent = false;
    external(d, mask);
}

// Words that no instruction's opcode matches raise ILL in the decode stage.
void decodeError(DescriptionBuilder &d) {
    resetOnly(d);
    // With add and sub as the only opcodes, 'hf000 matches neither and raises ILL in cycle 5. The
    // word 0 matches neither as well, but the stimulus gives it only while valid_stage_ID is 0,
    // and then nothing is detected.
    opcode(d, "sub", "0010");
    d.interrupts.insert(
        "ILL", InterruptInfo(INTR_INTERNAL,
                             new InternalIntrSpecificInfo(CAUSE_DECODE_ERROR, MaskCondition())));
}

// One delay slot; jmp writes the program counter in the decode stage.
void delaySlotJump(DescriptionBuilder &d) {
    d.setParameter(PARAM_NUM_DELAYED_SLOTS, "1");
    resetOnly(d);
    external(d, MaskCondition());
    opcode(d, "jmp", "0011");
    // Stages are numbered from 1, so 2 is ID. With jmp in ID and PC at 102, an interrupt taken in
    // IF hits the slot: the saved PC is 100, the address of jmp, and the offset is 1. With add in
    // ID instead, 102 is saved with offset 0.
    d.call("jmp", 2, "pc", "write");
}

// jmp writes the program counter in the last stage.
void lateJump(DescriptionBuilder &d, const char *slots) {
    d.setParameter(PARAM_NUM_DELAYED_SLOTS, slots);
    base(d, false);
    opcode(d, "add", "0001");
    opcode(d, "jmp", "0011");
    // Stage 3 is EX, so two younger words are in the pipeline when the jump takes effect. With "0"
    // slots both are flushed and valid_stage_EX is 0 in the next cycle; with "1" the word in ID
    // survives and valid_stage_EX is 1.
    d.call("jmp", 3, "pc", "write");
}
// BehaviourCase::describe is a plain function pointer that takes only the builder, so each slot
// count needs its own wrapper.
void lateJumpNoSlot(DescriptionBuilder &d) { lateJump(d, "0"); }
void lateJumpOneSlot(DescriptionBuilder &d) { lateJump(d, "1"); }

// The ALU's op port is set by a in EX and by b in ID.
void sharedAlu(DescriptionBuilder &d) {
    base(d, false);
    d.port("alu", "op", 2, DIR_IN, PORT_CTRL);
    d.function("alu", "add", {}, {{"op", "01"}});
    d.function("alu", "sub", {}, {{"op", "10"}});
    opcode(d, "a", "0001");
    opcode(d, "b", "0010");
    d.call("a", 3, "alu", "add");
    // When b directly follows a, both want op in the same cycle. The trace shows 01 for a with IF
    // and ID stalled, then 10 for b one cycle later. The stimulus has to repeat 'h2000 in that
    // second cycle, since the testbench does not hold the instruction word during a stall.
    d.call("b", 2, "alu", "sub");
}

// ld starts a memory load in EX that ends when ack rises; cancel drops it.
void multiCycleLoad(DescriptionBuilder &d) {
    resetOnly(d);
    for (const char *p : {"req", "cancel"})
        d.port("mem", p, 1, DIR_IN, PORT_CTRL);
    d.port("mem", "ack", 1, DIR_OUT, PORT_CTRL);
    d.multiCycleFunction("mem", "load", {}, "req", 1, "ack", 1, "cancel", 1);
    opcode(d, "ld", "0100");
    // The load reaches EX one cycle after its word is in ID. The request is high for that first
    // cycle only, while the stall lasts until the cycle in which ack is 1. If a flush comes before
    // ack, the stall drops and cancel is high for that cycle.
    d.call("ld", 3, "mem", "load");
}

// One row of the table. stimulus and expected need the same number of entries, because each
// stimulus entry prints one trace line and the two lists are compared whole.
struct BehaviourCase {
    const char *name;
    std::vector<std::string> stages; // ID decodes
    void (*describe)(DescriptionBuilder &);
    std::vector<std::string> inputs;   // controller inputs, driven per cycle
    // Values are separated by blanks and matched to inputs by position. A missing value would
    // leave an assignment with an empty right side, which is not valid Verilog; a surplus one is
    // ignored.
    std::vector<std::string> stimulus; // per cycle: one Verilog value per input
    std::vector<std::string> watched;  // controller ports or signals, or paths below it
    std::vector<std::string> expected; // per cycle: the watched values
};

// A path into an instance below the controller is neither a port nor a signal of it, so
// testbench() finds no width for it and prints it in binary.
const char *const kState = "UA_PROCFSM.cur_state_reg";

// Values wider than four bits show in hex. State codes: 00 reset, 01 interrupt handling,
// 11 normal execution, 10 interrupt pending.
const BehaviourCase kCases[] = {
    {"reset entry: the state machine leaves reset through interrupt handling, and the reset "
     "interrupt flushes every stage",
     {"IF", "ID", "EX"},
     resetOnly,
     {"RST", "INTREQ_RST_IN"},
     {"1 0", "0 0", "0 0", "0 0", "0 0", "0 0", "0 1", "0 0", "0 0"},
     {kState, "interrupt_handling", "valid_stage_IF", "valid_stage_ID", "valid_stage_EX",
      "do_flush_IF", "do_flush_EX", "intr_request"},
     {"00 0 0 0 0 0 0 0", "00 0 0 0 0 0 0 0", "01 1 0 0 0 0 0 0", "11 0 1 0 0 0 0 0",
      "11 0 1 1 0 0 0 0", "11 0 1 1 1 0 0 0", "11 0 1 1 1 1 1 1", "01 1 0 0 0 0 0 0",
      "11 0 1 0 0 0 0 0"}},
    {"external interrupt, mask bit clear: taken in IF, pending until it leaves the last stage",
     {"IF", "ID", "EX"},
     maskedExternal,
     {"RST", "INTREQ_IRQ", "DATAIN_MR_OUT"},
     {"1 0 0", "0 0 0", "0 0 0", "0 0 0", "0 1 0", "0 0 0", "0 0 0", "0 0 0"},
     {kState, "intr_E_detected", "do_flush_IF", "intrpipe_req_ID", "intrpipe_req_EX",
      "intr_request"},
     {"00 0 0 0 0 0", "00 0 0 0 0 0", "01 0 0 0 0 0", "11 0 0 0 0 0", "11 1 1 0 0 0",
      "10 0 0 1 0 0", "10 0 0 0 1 1", "01 0 0 0 0 0"}},
    {"external interrupt, mask bit set: ignored",
     {"IF", "ID", "EX"},
     maskedExternal,
     {"RST", "INTREQ_IRQ", "DATAIN_MR_OUT"},
     {"1 0 0", "0 0 0", "0 0 0", "0 0 0", "0 1 1", "0 0 1", "0 0 1", "0 0 1"},
     {kState, "intr_E_detected", "do_flush_IF", "intrpipe_req_ID", "intrpipe_req_EX",
      "intr_request"},
     {"00 0 0 0 0 0", "00 0 0 0 0 0", "01 0 0 0 0 0", "11 0 0 0 0 0", "11 0 0 0 0 0",
      "11 0 0 0 0 0", "11 0 0 0 0 0", "11 0 0 0 0 0"}},
    {"decode error: the word fetched at 102 traps with code 1 and saved PC 102",
     {"IF", "ID", "EX"},
     decodeError,
     {"RST", "DATAIN_PC_DOUT", "DATAIN_IR_DOUT"},
     {"1 'h0 'h0", "0 'h0 'h0", "0 'h0 'h0", "0 'h100 'h0", "0 'h102 'h1000", "0 'h104 'hf000",
      "0 'h106 'h0", "0 'h106 'h0", "0 'h106 'h0"},
     {kState, "valid_stage_ID", "intr_ILL_detected", "do_flush_ID", "intr_request", "intr_code",
      "DATAOUT_SAVED_PC"},
     {"00 0 0 0 0 0 0000", "00 0 0 0 0 0 0000", "01 0 0 0 0 0 0000", "11 0 0 0 0 0 0000",
      "11 1 0 0 0 0 0000", "11 1 1 1 0 0 0000", "10 0 0 0 1 0 0100", "01 0 0 0 0 1 0102",
      "11 0 0 0 0 1 0102"}},
    {"one delay slot: an interrupt in the slot of jmp (fetched at 100) saves 100, offset 1; the "
     "jump completes and the slot carries the request",
     {"IF", "ID", "EX"},
     delaySlotJump,
     {"RST", "INTREQ_IRQ", "DATAIN_PC_DOUT", "DATAIN_IR_DOUT"},
     {"1 0 'h0 'h0", "0 0 'h0 'h0", "0 0 'h0 'h0", "0 0 'h100 'h0", "0 1 'h102 'h3000",
      "0 0 'h104 'h0", "0 0 'h104 'h0", "0 0 'h104 'h0"},
     {kState, "intr_request", "valid_stage_EX", "DATAOUT_SAVED_PC", "DATAOUT_DS_OFFSET"},
     {"00 0 0 0000 0", "00 0 0 0000 0", "01 0 0 0000 0", "11 0 0 0000 0", "11 0 0 0000 0",
      "10 0 1 0000 0", "10 1 0 0100 0", "01 0 0 0100 1"}},
    {"one delay slot: an interrupt behind add saves the interrupted 102, offset 0",
     {"IF", "ID", "EX"},
     delaySlotJump,
     {"RST", "INTREQ_IRQ", "DATAIN_PC_DOUT", "DATAIN_IR_DOUT"},
     {"1 0 'h0 'h0", "0 0 'h0 'h0", "0 0 'h0 'h0", "0 0 'h100 'h0", "0 1 'h102 'h1000",
      "0 0 'h104 'h0", "0 0 'h104 'h0", "0 0 'h104 'h0"},
     {kState, "intr_request", "valid_stage_EX", "DATAOUT_SAVED_PC", "DATAOUT_DS_OFFSET"},
     {"00 0 0 0000 0", "00 0 0 0000 0", "01 0 0 0000 0", "11 0 0 0000 0", "11 0 0 0000 0",
      "10 0 1 0000 0", "10 1 0 0100 0", "01 0 0 0102 0"}},
    {"branch in EX without delay slot: IF and ID flushed",
     {"IF", "ID", "EX"},
     lateJumpNoSlot,
     {"RST", "DATAIN_IR_DOUT"},
     {"1 'h0", "0 'h0", "0 'h3000", "0 'h1000", "0 'h1000", "0 'h1000"},
     {"branch_req_EX", "do_flush_IF", "do_flush_ID", "valid_stage_ID", "valid_stage_EX"},
     {"0 0 0 0 0", "0 0 0 0 0", "0 0 0 1 0", "1 1 1 1 1", "0 0 0 0 0", "0 0 0 1 0"}},
    {"branch in EX with one delay slot: only IF flushed, the slot in ID goes on",
     {"IF", "ID", "EX"},
     lateJumpOneSlot,
     {"RST", "DATAIN_IR_DOUT"},
     {"1 'h0", "0 'h0", "0 'h3000", "0 'h1000", "0 'h1000", "0 'h1000"},
     {"branch_req_EX", "do_flush_IF", "do_flush_ID", "valid_stage_ID", "valid_stage_EX"},
     {"0 0 0 0 0", "0 0 0 0 0", "0 0 0 1 0", "1 1 0 1 1", "0 0 0 0 1", "0 0 0 1 0"}},
    {"resource conflict: b in ID waits while a uses the ALU in EX, a bubble enters EX",
     {"IF", "ID", "EX"},
     sharedAlu,
     {"RST", "DATAIN_IR_DOUT"},
     {"1 'h0", "0 'h0", "0 'h1000", "0 'h2000", "0 'h2000", "0 'h0", "0 'h0"},
     {"strchzd_stall_ID", "do_stall_IF", "do_stall_ID", "valid_stage_EX", "CTRLOUT_ALU_OP"},
     {"0 0 0 0 00", "0 0 0 0 00", "0 0 0 0 00", "1 1 1 1 01", "0 0 0 0 10", "0 0 0 1 00",
      "0 0 0 1 00"}},
    {"multi-cycle load: start in its first cycle, stall until ack",
     {"IF", "ID", "EX", "WB"},
     multiCycleLoad,
     {"RST", "CTRLIN_MEM_ACK", "DATAIN_IR_DOUT", "INTREQ_RST_IN"},
     {"1 0 'h0 0", "0 0 'h0 0", "0 0 'h0 0", "0 0 'h0 0", "0 0 'h4000 0", "0 0 'h0 0", "0 0 'h0 0",
      "0 1 'h0 0", "0 0 'h0 0"},
     {"CTRLOUT_MEM_REQ", "CTRLOUT_MEM_CANCEL", "do_stall_EX", "do_flush_EX", "valid_stage_EX",
      "valid_stage_WB"},
     {"0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "1 0 1 0 1 0",
      "0 0 1 0 1 0", "0 0 0 0 1 0", "0 0 0 0 1 1"}},
    {"multi-cycle load: the reset interrupt flushes it while it waits, and cancels it",
     {"IF", "ID", "EX", "WB"},
     multiCycleLoad,
     {"RST", "CTRLIN_MEM_ACK", "DATAIN_IR_DOUT", "INTREQ_RST_IN"},
     {"1 0 'h0 0", "0 0 'h0 0", "0 0 'h0 0", "0 0 'h0 0", "0 0 'h4000 0", "0 0 'h0 0", "0 0 'h0 0",
      "0 0 'h0 1", "0 0 'h0 0"},
     {"CTRLOUT_MEM_REQ", "CTRLOUT_MEM_CANCEL", "do_stall_EX", "do_flush_EX", "valid_stage_EX",
      "valid_stage_WB"},
     {"0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "1 0 1 0 1 0",
      "0 0 1 0 1 0", "0 1 0 1 1 0", "0 0 0 0 0 0"}},
};

// Both formats print leading zeros up to the signal's width, so expected values must be written in
// full: a 16-bit PC of 'h102 reads 0102, and a 2-bit op of 1 reads 01.
std::string valueFormat(int width) { return width > 4 ? "%h" : "%b"; }

// Builds the Verilog module around the controller in three steps: declare and connect the ports,
// pick the format for the watched names, then write the stimulus. The controller must already be
// generated, because its ports and signals are read here.
std::string testbench(ControllerComponent &c, const BehaviourCase &row) {
    std::map<std::string, int> widths;
    std::set<std::string> ports;
    std::ostringstream tb, connect, forces;
    tb << "`timescale 1ns/1ps\nmodule tb;\n  reg CLK = 0;\n";
    for (auto it = c.ports().begin(); !it.atEnd(); it.next()) {
        HDLPort *port = *it.get();
        const std::string name = port->name().c_str();
        widths[name] = port->type().width();
        ports.insert(name);
        if (connect.tellp() > 0)
            connect << ", ";
        connect << "." << name << "(" << name << ")";
        // The clock is declared with its start value at the top of the module and toggled by the
        // always block, so it is only connected here.
        if (name == "CLK")
            continue;
        // Direction 0 is an input, which becomes a reg starting at 0. An input that the row does
        // not list keeps that value for the whole run.
        tb << (port->direction() == 0 ? "  reg " : "  wire ") << verilogRange(port->type()) << name
           << (port->direction() == 0 ? " = 0;\n" : ";\n");
    }
    // Signals that nothing in the controller drives read 0 here instead of z.
    const std::set<HDLNamedObject *> driven = drivenObjects(c);
    for (auto it = c.signals().begin(); !it.atEnd(); it.next()) {
        HDLSignal *signal = *it.get();
        widths[signal->name().c_str()] = signal->type().width();
        if (!driven.count(signal))
            forces << "    force dut." << signal->name().c_str() << " = 0;\n";
    }
    std::string format, args;
    for (const std::string &name : row.watched) {
        auto it = widths.find(name);
        format += (format.empty() ? "" : " ") + valueFormat(it == widths.end() ? 1 : it->second);
        // Ports are visible in the testbench under their own names; anything else is reached
        // through the instance dut. The leading comma is needed because args directly follows the
        // format string in $display.
        args += ", " + (ports.count(name) ? name : "dut." + name);
    }
    tb << "  plg_controller dut(" << connect.str() << ");\n"
       << "  always #5 CLK = ~CLK;\n  initial begin\n"
       << forces.str();
    // Cycle k sets its inputs at 10k ns, prints at 10k+1, sees the rising edge at 10k+5 and ends
    // at the falling edge at 10k+10. A printed register therefore shows the effect of the previous
    // cycle's inputs, and cycle 0 prints before any rising edge.
    for (std::size_t cycle = 0; cycle < row.stimulus.size(); ++cycle) {
        std::istringstream values(row.stimulus[cycle]);
        for (const std::string &input : row.inputs) {
            std::string value;
            values >> value;
            tb << "    " << input << " = " << value << ";\n";
        }
        tb << "    #1 $display(\"trace " << format << "\"" << args << ");\n"
           << "    @(negedge CLK);\n";
    }
    // The always block would keep the clock running forever, so the simulation has to be ended
    // explicitly.
    tb << "    $finish;\n  end\nendmodule\n";
    return tb.str();
}

// Keeps the lines that start with the marker written by $display and cuts off its six characters,
// so "trace 01 1 0" becomes "01 1 0". Other simulator output is dropped.
std::vector<std::string> traceLines(const std::string &log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("trace ", 0) == 0)
            lines.push_back(line.substr(6));
    return lines;
}

class ControllerBehaviourSimTest : public FreshFactories, public ::testing::Test {};

TEST_F(ControllerBehaviourSimTest, ScriptedCycles) {
    for (const BehaviourCase &row : kCases) {
        SCOPED_TRACE(row.name);
        // All rows run inside one test, so the fixture is set up only once. The factories are
        // reset for each row before its description is built, so that nothing carries over from
        // the row before.
        FreshFactories::reset();
        DescriptionBuilder d(row.stages);
        row.describe(d);
        auto c = d.build();
        c->generate();
        const SimResult sim = simulateController(*c, testbench(*c, row));
        // A failed run ends the whole test here, leaving later rows unchecked, whereas a trace
        // mismatch below is reported and the loop goes on.
        ASSERT_TRUE(sim.ran) << sim.log;
        EXPECT_EQ(traceLines(sim.log), row.expected) << sim.log;
    }
}

} // namespace
} // namespace Plg
