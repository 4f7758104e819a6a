// Selector modules: every select code of a 2-, 3- and 8-input selector passes its input;
// the codes without an input (3 on the 3-input selector) give all X.
`timescale 1ns/1ns
module tb_selectors;
  reg SEL2 = 1'b0;
  reg [1:0] SEL3 = 2'b00;
  reg [2:0] SEL8 = 3'b000;
  reg [7:0] A0, A1, A2;
  reg [3:0] N0, N1, N2, N3, N4, N5, N6, N7;
  wire [7:0] OUT2, OUT3;
  wire [3:0] OUT8;
  integer errors = 0;
  integer round, code;
  reg [7:0] want;
  reg [3:0] want4;

  plg_mux2to1_w8 mux2(.SEL(SEL2), .DIN0(A0), .DIN1(A1), .DOUT(OUT2));
  plg_mux3to1_w8 mux3(.SEL(SEL3), .DIN0(A0), .DIN1(A1), .DIN2(A2), .DOUT(OUT3));
  plg_mux8to1_w4 mux8(.SEL(SEL8), .DIN0(N0), .DIN1(N1), .DIN2(N2), .DIN3(N3), .DIN4(N4),
                      .DIN5(N5), .DIN6(N6), .DIN7(N7), .DOUT(OUT8));

  task fail(input [8*16:1] which, input integer c, input [7:0] got, input [7:0] expected);
    begin
      $display("FAIL %0s select %0d: got %b, expected %b", which, c, got, expected);
      errors = errors + 1;
    end
  endtask

  initial begin
    for (round = 0; round < 16; round = round + 1) begin
      // Distinct data on every input, so a wrong input cannot pass by accident.
      A0 = 8'h11 * round; A1 = ~(8'h11 * round); A2 = 8'h5A ^ round;
      N0 = round; N1 = round + 1; N2 = round + 2; N3 = round + 3;
      N4 = round + 4; N5 = round + 5; N6 = round + 6; N7 = round + 7;
      for (code = 0; code < 2; code = code + 1) begin
        SEL2 = code; #1;
        want = code == 0 ? A0 : A1;
        if (OUT2 !== want) fail("mux2", code, OUT2, want);
      end
      for (code = 0; code < 4; code = code + 1) begin
        SEL3 = code; #1;
        want = code == 0 ? A0 : code == 1 ? A1 : code == 2 ? A2 : 8'bxxxxxxxx;
        if (OUT3 !== want) fail("mux3", code, OUT3, want);
      end
      for (code = 0; code < 8; code = code + 1) begin
        SEL8 = code; #1;
        case (code)
          0: want4 = N0; 1: want4 = N1; 2: want4 = N2; 3: want4 = N3;
          4: want4 = N4; 5: want4 = N5; 6: want4 = N6; default: want4 = N7;
        endcase
        if (OUT8 !== want4) fail("mux8", code, {4'b0000, OUT8}, {4'b0000, want4});
      end
    end
    if (errors == 0) $display("PASS");
    else $display("FAIL: %0d errors", errors);
    $finish;
  end
endmodule
