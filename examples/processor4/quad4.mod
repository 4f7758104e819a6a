// quad4: the four-stage processor of examples/processor4 as a design file of the design
// front end (no interrupts: the file has no Exception section). tessar turns it into arch.file
// and quad4.kdf for the RTL generator; estimator -c estimates it with formula.dat.
quad4 [1, 1, design] {
  Vorn_workname { quad4 },
  Priority { Performance },
  Pipeline_architecture {
    Number_of_stages { 4 },
    stage {
      stage1 { "IF,fetch,fetch" },
      stage2 { "ID,decode,decode&register_read" },
      stage3 { "EX,execute,exec&memory_read&memory_write" },
      stage4 { "WB,write_back,register_write" }
    },
    Multi_cycle_interlock { Yes },
    Data_hazard_interlock { No },
    Register_bypass { No },
    Delayed_branch { No }
  },
  -- the processor's ports; clock and reset are declared by their attribute
  Port_declaration {
    entity_name { quad4 },
    Port {
      clk { direction { in }, width { 1 }, attribute { clock } },
      rst { direction { in }, width { 1 }, attribute { reset } },
      im_addr { direction { out }, width { 32 }, attribute { instruction_memory_address_bus } },
      im_req { direction { out }, width { 1 }, attribute { instruction_memory_request_bus } },
      im_cancel { direction { out }, width { 1 }, attribute { instruction_memory_cancel_bus } },
      im_rdata { direction { in }, width { 32 }, attribute { instruction_memory_data_in_bus } },
      im_ack { direction { in }, width { 1 }, attribute { instruction_memory_acknowledge_bus } },
      im_err { direction { in }, width { 1 }, attribute { instruction_memory_address_error_bus } },
      dm_addr { direction { out }, width { 32 }, attribute { data_memory_address_bus } },
      dm_wdata { direction { out }, width { 32 }, attribute { data_memory_data_out_bus } },
      dm_req { direction { out }, width { 1 }, attribute { data_memory_request_bus } },
      dm_rw { direction { out }, width { 1 }, attribute { data_memory_rw_bus } },
      dm_mode { direction { out }, width { 2 }, attribute { data_memory_write_mode_bus } },
      dm_ext { direction { out }, width { 1 }, attribute { data_memory_ext_mode_bus } },
      dm_cancel { direction { out }, width { 1 }, attribute { data_memory_cancel_bus } },
      dm_rdata { direction { in }, width { 32 }, attribute { data_memory_data_in_bus } },
      dm_ack { direction { in }, width { 1 }, attribute { data_memory_acknowledge_bus } },
      dm_err { direction { in }, width { 1 }, attribute { data_memory_address_error_bus } }
    }
  },
  Instruction_type {
    sub_field_name { op },
    width { 31, 0 },
    type {
      R {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { rd }, width { 25, 21 } },
        "Operand" { "name" { rs }, width { 20, 16 } },
        "Operand" { "name" { rt }, width { 15, 11 } },
        "Reserved" { "binary" { "0000000" }, width { 10, 4 } },
        "OP-code" { "name" { fn }, width { 3, 0 } }
      },
      I {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { rd }, width { 25, 21 } },
        "Operand" { "name" { rs }, width { 20, 16 } },
        "Operand" { "name" { imm }, width { 15, 0 } }
      },
      J {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { target }, width { 25, 0 } }
      }
    }
  },
  Instruction {
    quad4_isa {
      ADD { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0000" }, width { 3, 0 } } },
      SUB { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0001" }, width { 3, 0 } } },
      AND { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0010" }, width { 3, 0 } } },
      OR { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0011" }, width { 3, 0 } } },
      XOR { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0100" }, width { 3, 0 } } },
      SLT { type { R }, "OP-code" { "binary" { "000001" }, width { 31, 26 } }, "OP-code" { "binary" { "0110" }, width { 3, 0 } } },
      ADDI { type { I }, "OP-code" { "binary" { "000010" }, width { 31, 26 } } },
      LW { type { I }, "OP-code" { "binary" { "000100" }, width { 31, 26 } } },
      SW { type { I }, "OP-code" { "binary" { "000101" }, width { 31, 26 } } },
      BNE { type { I }, "OP-code" { "binary" { "000110" }, width { 31, 26 } } },
      J { type { J }, "OP-code" { "binary" { "000111" }, width { 31, 26 } } }
    }
  },
  Resource {
    PC { class { pcl32 }, classpath { "/risc32/register/" }, use { "Prog. Counter" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    IMEM { class { imem32 }, classpath { "/risc32/memory/" }, use { "Inst. Memory" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    IR { class { ir32 }, classpath { "/risc32/register/" }, use { "Inst. Register" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    GPR { class { rf32 }, classpath { "/risc32/regfile/" }, use { "Register File" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 }, num_regs { 32 } } },
    AGU { class { alu32 }, classpath { "/risc32/alu/" }, use { "(unspecified)" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    ALU { class { alu32 }, classpath { "/risc32/alu/" }, use { "(unspecified)" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    DMEM { class { dmem32 }, classpath { "/risc32/memory/" }, use { "Data Memory" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } }
  },
  MOT {
    mnemonic {
      ADD {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.add(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      SUB {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.sub(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      AND {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.and(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      OR {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.or(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      XOR {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.xor(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      SLT {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.slt(a, b);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      ADDI {
        text { "wire [31:0] pc; wire [31:0] a; wire [31:0] simm; wire [31:0] y;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);" },
        clk(3) { "y = ALU.add(a, simm);" },
        clk(4) { "null = GPR.write(rd, y);" }
      },
      LW {
        text { "wire [31:0] pc; wire [31:0] addr; wire [31:0] d;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire [31:0] a; wire [31:0] simm; wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);
addr = AGU.add(a, simm);" },
        clk(3) { "d = DMEM.read(addr);" },
        clk(4) { "null = GPR.write(rd, d);" }
      },
      SW {
        text { "wire [31:0] pc; wire [31:0] addr; wire [31:0] data;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire [31:0] a; wire [31:0] simm; wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);
data = GPR.read2(rd);
addr = AGU.add(a, simm);" },
        clk(3) { "null = DMEM.write(addr, data);" },
        clk(4) { "" }
      },
      BNE {
        text { "wire [31:0] pc; wire [31:0] x; wire [31:0] y; wire [31:0] target;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s; wire zero; wire [31:0] off;

s = imm[15];
zero = '0';
off = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm, zero, zero >;
x = GPR.read(rs);
y = GPR.read2(rd);
target = AGU.add(pc, off);" },
        clk(3) { "wire eq; wire neg; wire carry; wire ovf; wire ne;

<eq, neg, carry, ovf> = ALU.cmp(y, x);
ne = ~eq;
null = [ne] PC.write(target);" },
        clk(4) { "" }
      },
      J {
        text { "wire [31:0] pc; wire [31:0] dest;" },
        clk(1) { "wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire [3:0] hi; wire zero;

hi = pc[31:28];
zero = '0';
dest = < hi, target, zero, zero >;" },
        clk(3) { "null = PC.write(dest);" },
        clk(4) { "" }
      }
    }
  }
}
