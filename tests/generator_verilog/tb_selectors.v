// Selector modules (2, 3 and 8 inputs) against the "mux2", "mux3" and "mux8" steps of the
// shared behaviour table, named by +table=PATH.
`timescale 1ns/1ns
module tb_selectors;
  reg SEL2 = 1'b0;
  reg [1:0] SEL3 = 2'b00;
  reg [2:0] SEL8 = 3'b000;
  reg [7:0] A0, A1, A2, want;
  reg [3:0] N0, N1, N2, N3, N4, N5, N6, N7, want4;
  wire [7:0] OUT2, OUT3;
  wire [3:0] OUT8;
  reg [8*160:1] text;
  reg [8*1024:1] path;
  integer fd, errors = 0, steps = 0, row = 0;

  plg_mux2to1_w8 mux2(.SEL(SEL2), .DIN0(A0), .DIN1(A1), .DOUT(OUT2));
  plg_mux3to1_w8 mux3(.SEL(SEL3), .DIN0(A0), .DIN1(A1), .DIN2(A2), .DOUT(OUT3));
  plg_mux8to1_w4 mux8(.SEL(SEL8), .DIN0(N0), .DIN1(N1), .DIN2(N2), .DIN3(N3), .DIN4(N4),
                      .DIN5(N5), .DIN6(N6), .DIN7(N7), .DOUT(OUT8));

  task fail(input [8*8:1] which, input [7:0] got, input [7:0] expected);
    begin
      $display("FAIL line %0d (%0s): got %b, expected %b", row, which, got, expected);
      errors = errors + 1;
    end
  endtask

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
      if ($fgets(text, fd) > 0) begin
        if ($sscanf(text, "mux2 %b %b %b %b", SEL2, A0, A1, want) == 4) begin
          steps = steps + 1;
          #1 if (OUT2 !== want) fail("mux2", OUT2, want);
        end else if ($sscanf(text, "mux3 %b %b %b %b %b", SEL3, A0, A1, A2, want) == 5) begin
          steps = steps + 1;
          #1 if (OUT3 !== want) fail("mux3", OUT3, want);
        end else if ($sscanf(text, "mux8 %b %b %b %b %b %b %b %b %b %b", SEL8, N0, N1, N2, N3,
                             N4, N5, N6, N7, want4) == 10) begin
          steps = steps + 1;
          #1 if (OUT8 !== want4) fail("mux8", {4'b0000, OUT8}, {4'b0000, want4});
        end
      end
    end
    $fclose(fd);
    if (steps == 0) $display("FAIL: no selector steps in %0s", path);
    else if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
