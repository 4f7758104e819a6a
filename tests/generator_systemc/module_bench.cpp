// Replays the shared module behaviour table on the SystemC building blocks written by
// plg_systemc_write_samples. usage: module_bench TABLE KIND, KIND one of register, selectors,
// fsm. Prints PASS, or one FAIL line per differing step and a count.
#include "plg_mux2to1_w8.h"
#include "plg_mux3to1_w8.h"
#include "plg_mux8to1_w4.h"
#include "plg_proc_fsm.h"
#include "plg_register_w1.h"
#include "plg_register_w8.h"

#include <systemc>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ns_sample_top;
using sc_dt::sc_uint;

// A table value: its bits and which of them are known (X is unknown and matches anything).
struct Value {
    // Both masks start at zero, so a value parsed from an empty string has no known bits and
    // matches anything.
    std::uint64_t bits = 0;
    std::uint64_t known = 0;
};

// Reads digits from the highest bit down, shifting both masks together. "1X0" gives bits 100 and
// known 101. Any character other than 1 and X counts as a known 0, and beyond 64 digits the first
// ones are shifted out.
Value parse(const std::string &digits) {
    Value v;
    for (char c : digits) {
        v.bits <<= 1;
        v.known <<= 1;
        if (c == '1')
            v.bits |= 1;
        if (c != 'X' && c != 'x')
            v.known |= 1;
    }
    return v;
}

// Compares only the known bits. For "1X0" the outputs 4 and 6 match, while 5 does not because its
// lowest bit is 1.
bool matches(std::uint64_t got, const Value &want) {
    return (got & want.known) == (want.bits & want.known);
}

const sc_core::sc_time kStep(1, sc_core::SC_NS);

// Holds one instance of each block, wired to signals that the steps write and read. The clock and
// reset are shared by the registers and the state machine, and data8 by two of the selectors, so
// each step first writes all the inputs of the block it checks.
class Bench {
public:
    // SystemC requires ports to be bound before the simulation starts, so all blocks are wired
    // here, even those that the chosen group never exercises.
    Bench() : reg8("reg8"), reg1("reg1"), mux2("mux2"), mux3("mux3"), mux8("mux8"), fsm("fsm") {
        reg8.CLK(clk);
        reg8.RST(rst);
        reg8.ENB(enb);
        reg8.DIN(din8);
        reg8.DOUT(dout8);
        reg1.CLK(clk);
        reg1.RST(rst);
        reg1.ENB(enb);
        reg1.DIN(din1);
        reg1.DOUT(dout1);
        mux2.SEL(sel2);
        mux2.DIN0(data8[0]);
        mux2.DIN1(data8[1]);
        mux2.DOUT(out2);
        mux3.SEL(sel3);
        mux3.DIN0(data8[0]);
        mux3.DIN1(data8[1]);
        mux3.DIN2(data8[2]);
        mux3.DOUT(out3);
        mux8.SEL(sel8);
        mux8.DIN0(data4[0]);
        mux8.DIN1(data4[1]);
        mux8.DIN2(data4[2]);
        mux8.DIN3(data4[3]);
        mux8.DIN4(data4[4]);
        mux8.DIN5(data4[5]);
        mux8.DIN6(data4[6]);
        mux8.DIN7(data4[7]);
        mux8.DOUT(out8);
        fsm.CLK(clk);
        fsm.RST(rst);
        fsm.INTR_REQ(req);
        fsm.INTR_DETECT(detect);
        fsm.INTR_CANCEL(cancel);
        fsm.INTR_HANDLING(handling);
        fsm.INTR_PENDING(pending);
        fsm.FETCH_ENB(fetch);
    }

    // Applies one step of the given kind; false when an output differs.
    bool step(const std::string &kind, const std::vector<std::string> &f, std::string &why) {
        // The exact field count guards the indexing below. The fields are the action, RST, ENB,
        // the 8-bit and 1-bit inputs, then the two expected outputs.
        if (kind == "register" && f.size() == 7) {
            rst.write(f[1] == "1");
            enb.write(f[2] == "1");
            // Only the bits are driven, so an X in an input column is written as 0.
            din8.write(parse(f[3]).bits);
            din1.write(f[4] == "1");
            settle(f[0] == "tick");
            // The && stops at the first port that differs, so why names that port and is not
            // overwritten by a later one.
            return expect("DOUT", dout8.read().to_uint64(), parse(f[5]), why) &&
                   expect("DOUT1", dout1.read(), parse(f[6]), why);
        }
        if (kind == "mux2" && f.size() == 4) {
            sel2.write(f[0] == "1");
            for (int i = 0; i < 2; ++i)
                data8[i].write(parse(f[1 + i]).bits);
            settle(false);
            return expect("DOUT", out2.read().to_uint64(), parse(f[3]), why);
        }
        if (kind == "mux3" && f.size() == 5) {
            sel3.write(parse(f[0]).bits);
            for (int i = 0; i < 3; ++i)
                data8[i].write(parse(f[1 + i]).bits);
            settle(false);
            return expect("DOUT", out3.read().to_uint64(), parse(f[4]), why);
        }
        // The select comes first, the eight data inputs are fields 1 to 8 and the expected output
        // is field 9.
        if (kind == "mux8" && f.size() == 10) {
            sel8.write(parse(f[0]).bits);
            for (int i = 0; i < 8; ++i)
                data4[i].write(parse(f[1 + i]).bits);
            settle(false);
            return expect("DOUT", out8.read().to_uint64(), parse(f[9]), why);
        }
        if (kind == "fsm" && f.size() == 8) {
            rst.write(f[1] == "1");
            req.write(f[2] == "1");
            detect.write(f[3] == "1");
            cancel.write(f[4] == "1");
            // Without a tick the outputs are read with the clock still low, which checks what
            // follows from the inputs alone.
            settle(f[0] == "tick");
            return expect("INTR_HANDLING", handling.read(), parse(f[5]), why) &&
                   expect("INTR_PENDING", pending.read(), parse(f[6]), why) &&
                   expect("FETCH_ENB", fetch.read(), parse(f[7]), why);
        }
        // Reached by an unknown kind or a wrong number of fields; the step then counts as an error
        // instead of being skipped.
        why = "malformed step";
        return false;
    }

private:
    // Lets the inputs settle; a tick adds one rising and one falling clock edge.
    void settle(bool tick) {
        // A written signal changes only when the kernel runs, so time must advance before the
        // inputs are seen. This happens while the clock is low, ahead of the rising edge.
        sc_core::sc_start(kStep);
        if (!tick)
            return;
        clk.write(true);
        sc_core::sc_start(kStep);
        // The clock is brought back to low so that the next tick has a rising edge again. A tick
        // takes three steps of time, any other action one.
        clk.write(false);
        sc_core::sc_start(kStep);
    }

    static bool expect(const char *port, std::uint64_t got, const Value &want, std::string &why) {
        if (matches(got, want))
            return true;
        // The expected value is printed in decimal with its unknown bits as 0, so "1X0" appears as
        // 4.
        why = std::string(port) + " = " + std::to_string(got) + ", expected " +
              std::to_string(want.bits);
        return false;
    }

    // The signals are declared before the blocks, so they exist before the blocks are built and
    // outlive them on destruction.
    sc_core::sc_signal<bool> clk, rst, enb, din1, dout1, sel2, req, detect, cancel, handling,
        pending, fetch;
    sc_core::sc_signal<sc_uint<8>> din8, dout8, out2, out3, data8[3];
    sc_core::sc_signal<sc_uint<2>> sel3;
    sc_core::sc_signal<sc_uint<3>> sel8;
    sc_core::sc_signal<sc_uint<4>> out8, data4[8];
    plg_register_w8 reg8;
    plg_register_w1 reg1;
    plg_mux2to1_w8 mux2;
    plg_mux3to1_w8 mux3;
    plg_mux8to1_w4 mux8;
    plg_proc_fsm fsm;
};

// The group "selectors" stands for three kinds of table line; any other group must equal the kind
// itself.
bool selected(const std::string &group, const std::string &kind) {
    if (group == "selectors")
        return kind == "mux2" || kind == "mux3" || kind == "mux8";
    return group == kind;
}

} // namespace

int sc_main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: module_bench TABLE register|selectors|fsm\n";
        return 2;
    }
    std::ifstream table(argv[1]);
    if (!table) {
        std::cout << "FAIL: cannot read " << argv[1] << "\n";
        return 1;
    }
    // Created once, before the first sc_start, and kept for the whole table. Registers and state
    // machine carry their state from step to step, so the order of the lines matters.
    Bench bench;
    int steps = 0, errors = 0, lineNumber = 0;
    std::string line;
    while (std::getline(table, line)) {
        // Counted before blank and comment lines are skipped, so the number in a FAIL message is
        // the line's place in the table.
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (!selected(argv[2], kind))
            continue;
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        std::string why;
        ++steps;
        // A failed step does not end the run; the later steps are still applied and reported.
        if (!bench.step(kind, fields, why)) {
            std::cout << "FAIL line " << lineNumber << " (" << line << "): " << why << "\n";
            ++errors;
        }
    }
    // A run that checked nothing, for instance because the group name is misspelt, must not end in
    // PASS.
    if (steps == 0) {
        std::cout << "FAIL: no " << argv[2] << " steps in the table\n";
        return 1;
    }
    if (errors == 0)
        std::cout << "PASS\n";
    else
        std::cout << "FAIL: " << errors << " errors\n";
    return errors == 0 ? 0 : 1;
}
