// A stand-in for a 16-bit processor with the testbench's ports: it fetches the halfwords at
// 0, 2, 4 and 6, then those at 8 and 6 in turn (a self-jump at 6 with a delay slot), copies
// each but the slot's into register 1 of an eight-register vector and stores 16'hbeef at
// 0x12. Enough to show that risc5_tb.v runs 16-bit ports unchanged.
module narrow16 (
    input clk, input rst,
    output [15:0] im_addr, output im_req, output im_cancel,
    input [15:0] im_rdata, input im_ack, input im_err,
    output [15:0] dm_addr, output [15:0] dm_wdata, output dm_req, output dm_rw,
    output [1:0] dm_mode, output dm_ext, output dm_cancel,
    input [15:0] dm_rdata, input dm_ack, input dm_err);
  reg [8 * 16 - 1:0] regs;
  reg [15:0] pc;
  reg store;
  assign im_addr = pc;
  assign im_req = 1'b1;
  assign im_cancel = 1'b0;
  assign dm_addr = 16'h0012;
  assign dm_wdata = 16'hbeef;
  assign dm_req = store;
  assign dm_rw = 1'b1;
  assign dm_mode = 2'b10;
  assign dm_ext = 1'b0;
  assign dm_cancel = 1'b0;
  always @(posedge clk)
    if (rst) begin
      pc <= 16'h0000;
      store <= 1'b1;
      regs <= 0;
    end else begin
      if (im_ack) begin
        if (pc != 16'h0008)
          regs[16 +: 16] <= im_rdata;
        pc <= pc == 16'h0008 ? 16'h0006 : pc + 16'h0002;
      end
      if (dm_ack)
        store <= 1'b0;
    end
endmodule
