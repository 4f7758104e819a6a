// Processor state machine: from every state, every combination of RST, INTR_REQ,
// INTR_DETECT and INTR_CANCEL gives the next state of the transition table; outputs depend
// on the state only (INTR_HANDLING, INTR_PENDING, FETCH_ENB).
`timescale 1ns/1ns
module tb_proc_fsm;
  localparam RESET = 0, HANDLE = 1, NORMAL = 2, PENDING = 3;
  reg CLK = 1'b0, RST = 1'b0, REQ = 1'b0, DETECT = 1'b0, CANCEL = 1'b0;
  wire HANDLING, PENDING_OUT, FETCH;
  integer errors = 0;
  integer s, inputs;

  plg_proc_fsm dut(.CLK(CLK), .RST(RST), .INTR_REQ(REQ), .INTR_DETECT(DETECT),
                   .INTR_CANCEL(CANCEL), .INTR_HANDLING(HANDLING), .INTR_PENDING(PENDING_OUT),
                   .FETCH_ENB(FETCH));

  function [2:0] outputsOf(input integer state);
    case (state)
      RESET: outputsOf = 3'b000;
      HANDLE: outputsOf = 3'b100;
      NORMAL: outputsOf = 3'b001;
      default: outputsOf = 3'b010;
    endcase
  endfunction

  // The transition table, with the reset input taking the machine to RESET at once.
  function integer nextOf(input integer state, input rst, input req, input det, input can);
    if (rst) nextOf = RESET;
    else case (state)
      RESET: nextOf = HANDLE;
      HANDLE: nextOf = NORMAL;
      NORMAL: nextOf = req ? HANDLE : det ? PENDING : NORMAL;
      default: nextOf = req ? HANDLE : can ? NORMAL : PENDING;
    endcase
  endfunction

  task tick;
    begin
      #5 CLK = 1'b1;
      #5 CLK = 1'b0;
    end
  endtask

  task check(input integer state, input [8*24:1] what);
    begin
      #1;
      if ({HANDLING, PENDING_OUT, FETCH} !== outputsOf(state)) begin
        $display("FAIL %0s: outputs %b, expected state %0d (%b)", what,
                 {HANDLING, PENDING_OUT, FETCH}, state, outputsOf(state));
        errors = errors + 1;
      end
    end
  endtask

  // Reaches a state through the table from reset.
  task enter(input integer state);
    begin
      {RST, REQ, DETECT, CANCEL} = 4'b1000;
      #2 RST = 1'b0;
      if (state != RESET) tick;
      if (state == NORMAL || state == PENDING) tick;
      if (state == PENDING) begin
        DETECT = 1'b1;
        tick;
        DETECT = 1'b0;
      end
      check(state, "entering the state");
    end
  endtask

  initial begin
    for (s = RESET; s <= PENDING; s = s + 1)
      for (inputs = 0; inputs < 16; inputs = inputs + 1) begin
        enter(s);
        {REQ, DETECT, CANCEL} = inputs[2:0];
        // Moore outputs: input changes alone do not change them.
        check(s, "inputs without a clock");
        RST = inputs[3];
        tick;
        check(nextOf(s, inputs[3], inputs[2], inputs[1], inputs[0]), "after the clock");
        RST = 1'b0;
      end
    if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
