// Testbench of a generated processor with risc5's top-level ports: instruction and data
// memories with a configurable acknowledge latency, a level external interrupt, the
// architectural end state in the instruction-set model's format and a per-cycle trace of the
// top-level ports.
//
// Plusargs: +image=FILE (read into both memories), +halt=HEX (the address of the final
// self-jump), +latency=N (cycles the memories wait before they answer, default 0; the
// instruction memory answers at once when it is 0), +irq=1 (interrupt
// request held active), +irqmap=FILE (the interrupt request cycle by cycle: line N of FILE,
// one binary digit, is its value in cycle N of the trace, counted from 0 and with the reset
// cycles; after the last line it is 0), +irqmaps=FILE (one run for each map that FILE lists,
// a path without blanks a line, in turn; each run's end state follows a line "map N", N
// counting the maps from 1, and a line "request C", C the first cycle in which the run drove
// the request active ("request none": no cycle); between the runs the processor is reset and
// the data memory loaded again as at the start), +trace=FILE, +maxcycles=N (default 20000, a
// run's limit).
// Parameters: IWIDTH, the width of the instruction port's address and data (default 32),
// DWIDTH the width of the data port's address and data and of a register (default 32), NREGS
// the number of registers printed (default 32). Addresses count bytes; a memory word is
// IWIDTH or DWIDTH bits wide, and the image fills both memories word by word.
// The data memory serves dmem32's accesses: dm_mode 00 a byte, 01 a half word, 10 (and 11)
// the whole word. Its byte order is big endian, the assembler's and the compiler
// description's: the byte at a word's address is the word's most significant. A byte or half
// word loads into dm_rdata's low bits, sign-extended when dm_ext is 1 and zero-extended when it
// is 0; a store writes dm_wdata's low byte or half word into its lanes and keeps the others.
// The address bits below the access's size are not looked at (dmem32 refuses such an address).
// Macros: PROCESSOR names the processor's top module (default risc5); NO_IRQ leaves out the
// interrupt port and the saved-address and status registers of a processor without
// interrupts; RISC5_GPR names the register file's vector of NREGS words, RISC5_EPC and
// RISC5_MSR the saved-address register's and the status register's outputs inside the
// processor.
`timescale 1ns / 1ps
`ifndef PROCESSOR
`define PROCESSOR risc5
`endif
`ifndef RISC5_GPR
`define RISC5_GPR dut.UV_GPR.regs
`endif
`ifndef RISC5_EPC
`define RISC5_EPC dut.UV_EPC.dout
`endif
`ifndef RISC5_MSR
`define RISC5_MSR dut.UV_MSR.dout
`endif

module risc5_tb #(parameter IWIDTH = 32, parameter DWIDTH = 32, parameter NREGS = 32);
  localparam WORDS = 16384;
  localparam MAPCYCLES = 4096;
  localparam IBYTES = IWIDTH / 8;
  localparam DBYTES = DWIDTH / 8;
  // The answered fetches of the halt jump's own loop that end a run (task fetched).
  localparam HALT_FETCHES = 6;

  reg clk = 1'b0;
  reg rst = 1'b1;
  reg irq = 1'b0;
  wire [IWIDTH-1:0] im_addr;
  wire im_req, im_cancel;
  reg [IWIDTH-1:0] im_rdata;
  reg im_ack;
  reg im_err = 1'b0;
  wire [DWIDTH-1:0] dm_addr, dm_wdata;
  wire dm_req, dm_rw, dm_ext, dm_cancel;
  wire [1:0] dm_mode;
  reg [DWIDTH-1:0] dm_rdata = {DWIDTH{1'b0}};
  reg dm_ack = 1'b0;
  reg dm_err = 1'b0;

  `PROCESSOR dut (
      .clk(clk), .rst(rst),
`ifndef NO_IRQ
      .irq(irq),
`endif
      .im_addr(im_addr), .im_req(im_req), .im_cancel(im_cancel),
      .im_rdata(im_rdata), .im_ack(im_ack), .im_err(im_err),
      .dm_addr(dm_addr), .dm_wdata(dm_wdata), .dm_req(dm_req), .dm_rw(dm_rw),
      .dm_mode(dm_mode), .dm_ext(dm_ext), .dm_cancel(dm_cancel),
      .dm_rdata(dm_rdata), .dm_ack(dm_ack), .dm_err(dm_err));

  reg [IWIDTH-1:0] imem[0:WORDS-1];
  reg [DWIDTH-1:0] dmem[0:WORDS-1];
  reg written[0:WORDS-1];
  reg irqmap[0:MAPCYCLES-1];
  reg mapped = 1'b0;
  reg held, more;
  integer latency, maxcycles, cycle, icount, dcount, halts, i, w, trace, maps, run, requested;
  reg [IWIDTH-1:0] halt, last;
  reg fetching;
  reg [1023:0] path;

  initial begin
    for (i = 0; i < WORDS; i = i + 1) begin
      imem[i] = {IWIDTH{1'b0}};
      written[i] = 1'b0;
    end
    if (!$value$plusargs("image=%s", path)) begin
      $display("risc5_tb: +image=FILE missing");
      $finish;
    end
    $readmemh(path, imem);
    for (i = 0; i < WORDS; i = i + 1)
      dmem[i] = imem[i];
    if (!$value$plusargs("halt=%h", halt)) begin
      $display("risc5_tb: +halt=HEX missing");
      $finish;
    end
    if ($value$plusargs("irqmap=%s", path)) begin
      read_map;
      mapped = 1'b1;
    end
    maps = 0;
    run = 1;
    requested = -1;
    if ($value$plusargs("irqmaps=%s", path)) begin
      maps = $fopen(path, "r");
      if (maps == 0) begin
        $display("risc5_tb: cannot read +irqmaps=FILE");
        $finish;
      end
      if ($fscanf(maps, "%s", path) != 1) begin
        $display("risc5_tb: +irqmaps=FILE lists no map");
        $finish;
      end
      read_map;
      mapped = 1'b1;
    end
    if (!$value$plusargs("latency=%d", latency))
      latency = 0;
    if (!$value$plusargs("maxcycles=%d", maxcycles))
      maxcycles = 20000;
    trace = 0;
    if ($value$plusargs("trace=%s", path)) begin
      trace = $fopen(path, "w");
      $fdisplay(trace, "cycle rst irq im_addr im_req im_cancel im_rdata im_ack im_err dm_addr dm_wdata dm_req dm_rw dm_mode dm_ext dm_cancel dm_rdata dm_ack dm_err");
    end
    held = $test$plusargs("irq=1");
    cycle = 0;
    halts = 0;
    fetching = 1'b0;
    icount = 0;
    dcount = 0;
  end

  // A byte or half word's shift in its word (big endian), and its mask in the low bits.
  function integer lane_shift(input [DWIDTH-1:0] address, input [1:0] mode);
    lane_shift = mode == 2'b00 ? (DBYTES - 1 - address % DBYTES) * 8
                               : (DBYTES / 2 - 1 - address / 2 % (DBYTES / 2)) * 16;
  endfunction
  function [DWIDTH-1:0] lane_mask(input [1:0] mode);
    lane_mask = mode == 2'b00 ? 'hff : 'hffff;
  endfunction

  // What a load of `word' returns: the addressed lanes in the low bits, extended.
  function [DWIDTH-1:0] loaded(input [DWIDTH-1:0] word, input [DWIDTH-1:0] address,
                               input [1:0] mode, input ext);
    reg [DWIDTH-1:0] part, mask;
    begin
      mask = lane_mask(mode);
      part = (word >> lane_shift(address, mode)) & mask;
      if (mode[1])
        loaded = word;
      else if (ext && (part & ~(mask >> 1)) != 0)
        loaded = part | ~mask;
      else
        loaded = part;
    end
  endfunction

  // `word' after a store of `data' into the addressed lanes.
  function [DWIDTH-1:0] stored(input [DWIDTH-1:0] word, input [DWIDTH-1:0] data,
                               input [DWIDTH-1:0] address, input [1:0] mode);
    reg [DWIDTH-1:0] lanes;
    begin
      lanes = lane_mask(mode) << lane_shift(address, mode);
      stored = mode[1] ? data : (word & ~lanes) | ((data << lane_shift(address, mode)) & lanes);
    end
  endfunction

  // The request map in path.
  task read_map;
    begin
      for (i = 0; i < MAPCYCLES; i = i + 1)
        irqmap[i] = 1'b0;
      $readmemb(path, irqmap);
    end
  endtask

  // The halt jump's own loop, from the fetches: an answered fetch of the halt address counts
  // when the words fetched since the one before it each follow the last (the jump's delay
  // slots and what it fetches, or starts to fetch and cancels, before it takes effect). The
  // same word again (the fetch stage held) changes nothing, any other word starts the count
  // again: a halt jump fetched behind a loop's last delay slot, which the loop's branch
  // flushes, counts once and no more.
  task fetched(input [IWIDTH-1:0] address, input answered);
    begin
      if (!fetching || address != last) begin
        if (answered && address == halt)
          halts = halts + 1;
        else if (!fetching || address != last + IBYTES)
          halts = 0;
      end
      last = address;
      fetching = 1'b1;
    end
  endtask

  always #5 clk = ~clk;

  // A run holds the reset for its first two cycles.
  always @(posedge clk)
    if (rst && cycle == 1) begin
      #1 rst = 1'b0;
      if (held)
        irq = 1'b1;
    end

  // The mapped request changes just after the clock edge that starts its cycle.
  always @(posedge clk)
    if (mapped) begin
      #1;
      irq = cycle < MAPCYCLES && irqmap[cycle] === 1'b1;
      if (irq && requested < 0)
        requested = cycle;
    end

  // Instruction memory: with latency 0 it answers a request in the cycle it sees it, otherwise
  // after `latency' waiting cycles.
  reg [IWIDTH-1:0] im_rdata_q = {IWIDTH{1'b0}};
  reg im_ack_q = 1'b0;
  wire im_now = latency == 0 && !rst && im_req;
  wire [31:0] im_word = (im_addr / IBYTES) % WORDS;
  wire [31:0] dm_word = (dm_addr / DBYTES) % WORDS;
  // Not sensitive to imem, which changes only while the image loads: iverilog would run the
  // block for every word written there.
  always @(im_now or im_ack_q or im_word or im_rdata_q) begin
    im_ack = im_now | im_ack_q;
    im_rdata = im_now ? imem[im_word] : im_rdata_q;
  end
  always @(posedge clk) begin
    im_ack_q <= 1'b0;
    if (im_now)
      fetched(im_addr, 1'b1);
    else if (rst) begin
      im_rdata_q <= {IWIDTH{1'b0}};
      icount <= 0;
    end else if (im_req && !im_ack_q && !im_cancel) begin
      if (icount >= latency - 1) begin
        im_ack_q <= 1'b1;
        im_rdata_q <= imem[im_word];
        icount <= 0;
        fetched(im_addr, 1'b1);
      end else
        icount <= icount + 1;
    end else begin
      if (im_req && im_cancel)
        fetched(im_addr, 1'b0);
      icount <= 0;
    end
  end

  // Data memory: the same handshake; a write stores on its acknowledge, into the lanes that
  // dm_mode and the address select (loaded and stored). The reset takes back
  // what an earlier run wrote. Only this block and the printing at the falling edge use the
  // words, so they are written at once (verilator delays no write to an array in a loop).
  always @(posedge clk) begin
    dm_ack <= 1'b0;
    if (rst) begin
      dm_rdata <= {DWIDTH{1'b0}};
      dcount <= 0;
      for (w = 0; w < WORDS; w = w + 1)
        if (written[w]) begin
          dmem[w] = imem[w];
          written[w] = 1'b0;
        end
    end else if (dm_req && !dm_ack && !dm_cancel) begin
      if (dcount >= latency) begin
        dm_ack <= 1'b1;
        dcount <= 0;
        if (dm_rw) begin
          dmem[dm_word] = stored(dmem[dm_word], dm_wdata, dm_addr, dm_mode);
          written[dm_word] = 1'b1;
        end else
          dm_rdata <= loaded(dmem[dm_word], dm_addr, dm_mode, dm_ext);
      end else
        dcount <= dcount + 1;
    end else
      dcount <= 0;
  end

  // The ports once per cycle, after the inputs of the next edge have settled.
  always @(negedge clk) begin
    if (trace)
      $fdisplay(trace, "%0d %b %b %h %b %b %h %b %b %h %h %b %b %b %b %b %h %b %b", cycle, rst,
                irq, im_addr, im_req, im_cancel, im_rdata, im_ack, im_err, dm_addr, dm_wdata,
                dm_req, dm_rw, dm_mode, dm_ext, dm_cancel, dm_rdata, dm_ack, dm_err);
    cycle = cycle + 1;
    // The final self-jump run several times: every older instruction has retired.
    if (halts >= HALT_FETCHES || cycle >= maxcycles) begin
      if (maps != 0) begin
        $display("map %0d", run);
        if (requested < 0)
          $display("request none");
        else
          $display("request %0d", requested);
      end
      if (halts < HALT_FETCHES)
        $display("timeout");
      for (i = 1; i < NREGS; i = i + 1)
        $display("r%0d %h", i, `RISC5_GPR[i * DWIDTH +: DWIDTH]);
      for (i = 0; i < WORDS; i = i + 1)
        if (written[i])
          $display("mem %h %h", i * DBYTES, dmem[i]);
`ifndef NO_IRQ
      $display("epc %h", `RISC5_EPC);
      $display("msr %h", `RISC5_MSR);
`endif
      more = 1'b0;
      if (maps != 0)
        more = $fscanf(maps, "%s", path) == 1;
      if (more) begin
        // The next map's run, from a reset as at the start.
        read_map;
        run = run + 1;
        rst = 1'b1;
        irq = 1'b0;
        requested = -1;
        cycle = 0;
        halts = 0;
        fetching = 1'b0;
      end else begin
        if (trace)
          $fclose(trace);
        $finish;
      end
    end
  end
endmodule
