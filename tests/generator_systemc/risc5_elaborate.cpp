// Elaborates the bundled processor as written by pilgo-systemc, with every top-level port
// bound, and runs it through reset and a few clock cycles: every instance and port binding
// of the written model must be complete and consistent. Prints PASS.
#include "risc5.h"

#include <systemc>

#include <iostream>

int sc_main(int, char **) {
    using sc_core::sc_signal;
    using sc_dt::sc_uint;
    sc_signal<bool> clk, rst, im_req, im_cancel, im_ack, im_err, dm_req, dm_rw, dm_ext, dm_cancel,
        dm_ack, dm_err, irq;
    sc_signal<sc_uint<32>> im_addr, im_rdata, dm_addr, dm_wdata, dm_rdata;
    sc_signal<sc_uint<2>> dm_mode;

    ns_risc5::risc5 cpu("cpu");
    cpu.clk(clk);
    cpu.rst(rst);
    cpu.im_addr(im_addr);
    cpu.im_req(im_req);
    cpu.im_cancel(im_cancel);
    cpu.im_rdata(im_rdata);
    cpu.im_ack(im_ack);
    cpu.im_err(im_err);
    cpu.dm_addr(dm_addr);
    cpu.dm_wdata(dm_wdata);
    cpu.dm_req(dm_req);
    cpu.dm_rw(dm_rw);
    cpu.dm_mode(dm_mode);
    cpu.dm_ext(dm_ext);
    cpu.dm_cancel(dm_cancel);
    cpu.dm_rdata(dm_rdata);
    cpu.dm_ack(dm_ack);
    cpu.dm_err(dm_err);
    cpu.irq(irq);

    const sc_core::sc_time half(5, sc_core::SC_NS);
    rst.write(true);
    sc_core::sc_start(half);
    for (int cycle = 0; cycle < 8; ++cycle) {
        if (cycle == 2)
            rst.write(false);
        clk.write(true);
        sc_core::sc_start(half);
        clk.write(false);
        sc_core::sc_start(half);
    }
    std::cout << "PASS\n";
    return 0;
}
