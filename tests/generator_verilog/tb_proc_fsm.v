// Processor state machine against the "fsm" steps of the shared behaviour table, named by
// +table=PATH.
`timescale 1ns/1ns
module tb_proc_fsm;
  reg CLK = 1'b0, RST = 1'b0, REQ = 1'b0, DETECT = 1'b0, CANCEL = 1'b0;
  wire HANDLING, PENDING, FETCH;
  reg [8*8:1] action;
  reg [2:0] want;
  reg [8*160:1] text;
  reg [8*1024:1] path;
  integer fd, errors = 0, steps = 0, row = 0;

  plg_proc_fsm dut(.CLK(CLK), .RST(RST), .INTR_REQ(REQ), .INTR_DETECT(DETECT),
                   .INTR_CANCEL(CANCEL), .INTR_HANDLING(HANDLING), .INTR_PENDING(PENDING),
                   .FETCH_ENB(FETCH));

  initial begin
    if (!$value$plusargs("table=%s", path)) path = "module_behaviour.tbl";
    fd = $fopen(path, "r");
    if (fd == 0) begin
      $display("FAIL: cannot open the behaviour table %0s", path);
      $finish;
    end
    while (!$feof(fd)) begin
      text = 0;
      row = row + 1;
      if ($fgets(text, fd) > 0 &&
          $sscanf(text, "fsm %s %b %b %b %b %b %b %b", action, RST, REQ, DETECT, CANCEL,
                  want[2], want[1], want[0]) == 8) begin
        steps = steps + 1;
        #2;
        if (action == "tick") begin
          CLK = 1'b1;
          #5 CLK = 1'b0;
        end
        #3;
        if ({HANDLING, PENDING, FETCH} !== want) begin
          $display("FAIL line %0d: outputs %b, expected %b", row, {HANDLING, PENDING, FETCH},
                   want);
          errors = errors + 1;
        end
      end
    end
    $fclose(fd);
    if (steps == 0) $display("FAIL: no fsm steps in %0s", path);
    else if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
