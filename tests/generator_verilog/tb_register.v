// Register modules (8-bit and 1-bit) against the "register" steps of the shared behaviour
// table, named by +table=PATH.
`timescale 1ns/1ns
module tb_register;
  reg CLK = 1'b0, RST = 1'b0, ENB = 1'b0;
  reg [7:0] DIN = 8'h00;
  reg DIN1 = 1'b0;
  wire [7:0] DOUT;
  wire DOUT1;
  reg [8*8:1] action;
  reg [7:0] want8;
  reg want1;
  reg [8*160:1] text;
  reg [8*1024:1] path;
  integer fd, errors = 0, steps = 0, row = 0;

  plg_register_w8 dut8(.CLK(CLK), .RST(RST), .ENB(ENB), .DIN(DIN), .DOUT(DOUT));
  plg_register_w1 dut1(.CLK(CLK), .RST(RST), .ENB(ENB), .DIN(DIN1), .DOUT(DOUT1));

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
          $sscanf(text, "register %s %b %b %b %b %b %b", action, RST, ENB, DIN, DIN1, want8,
                  want1) == 7) begin
        steps = steps + 1;
        #2;
        if (action == "tick") begin
          CLK = 1'b1;
          #5 CLK = 1'b0;
        end
        #3;
        if (DOUT !== want8 || DOUT1 !== want1) begin
          $display("FAIL line %0d: DOUT=%b DOUT1=%b, expected %b %b", row, DOUT, DOUT1, want8,
                   want1);
          errors = errors + 1;
        end
      end
    end
    $fclose(fd);
    if (steps == 0) $display("FAIL: no register steps in %0s", path);
    else if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
