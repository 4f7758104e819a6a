// Register modules: asynchronous reset to zero, load on the rising clock edge only while
// ENB is 1, hold otherwise; 8-bit and 1-bit data.
`timescale 1ns/1ns
module tb_register;
  reg CLK = 1'b0, RST = 1'b0, ENB = 1'b0;
  reg [7:0] DIN = 8'h00;
  reg DIN1 = 1'b0;
  wire [7:0] DOUT;
  wire DOUT1;
  integer errors = 0;
  integer v;

  plg_register_w8 dut8(.CLK(CLK), .RST(RST), .ENB(ENB), .DIN(DIN), .DOUT(DOUT));
  plg_register_w1 dut1(.CLK(CLK), .RST(RST), .ENB(ENB), .DIN(DIN1), .DOUT(DOUT1));

  task tick;
    begin
      #5 CLK = 1'b1;
      #5 CLK = 1'b0;
    end
  endtask

  task check(input [7:0] want8, input want1, input [8*32:1] what);
    begin
      #1;
      if (DOUT !== want8 || DOUT1 !== want1) begin
        $display("FAIL %0s: DOUT=%b DOUT1=%b, expected %b %b", what, DOUT, DOUT1, want8, want1);
        errors = errors + 1;
      end
    end
  endtask

  initial begin
    // Reset acts without a clock edge.
    RST = 1'b1;
    check(8'h00, 1'b0, "asynchronous reset");
    // Reset wins over enable on a clock edge.
    ENB = 1'b1; DIN = 8'hAA; DIN1 = 1'b1;
    tick;
    check(8'h00, 1'b0, "reset over enable");
    // Without enable nothing loads.
    RST = 1'b0; ENB = 1'b0;
    tick;
    check(8'h00, 1'b0, "disabled after reset");
    // Every value loads on the edge, not before it.
    ENB = 1'b1;
    for (v = 0; v < 256; v = v + 1) begin
      DIN = v; DIN1 = v[0];
      check(v == 0 ? 8'h00 : v - 1, v == 0 ? 1'b0 : ~v[0], "no load before the edge");
      tick;
      check(v, v[0], "load on the edge");
    end
    // Hold while disabled, over several edges.
    ENB = 1'b0; DIN = 8'h5A; DIN1 = 1'b0;
    tick; tick;
    check(8'hFF, 1'b1, "hold while disabled");
    ENB = 1'b1;
    tick;
    check(8'h5A, 1'b0, "load after hold");
    // Reset in the middle of a cycle clears at once.
    #2 RST = 1'b1;
    check(8'h00, 1'b0, "reset between edges");
    RST = 1'b0;
    if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
