// risc5: the bundled five-stage processor as a design file of the design front end.
// tessar turns it into arch.file and risc5.kdf for the RTL generator.
risc5 [1, 1, design] {
  Vorn_workname { risc5 },
  Priority { Performance },
  Pipeline_architecture {
    Number_of_stages { 5 },
    stage {
      stage1 { "IF,fetch,fetch" },
      stage2 { "ID,decode,decode&register_read" },
      stage3 { "EX,execute,exec" },
      stage4 { "MEM,memory,memory_read&memory_write" },
      stage5 { "WB,write_back,register_write" }
    },
    Multi_cycle_interlock { Yes },
    Data_hazard_interlock { Yes },
    Register_bypass { Yes },
    Delayed_branch { Yes },
    Number_of_exec_delayed_slot { slots { 1 } }
  },
  -- the processor's ports; clock and reset are declared by their attribute
  Port_declaration {
    entity_name { risc5 },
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
      dm_err { direction { in }, width { 1 }, attribute { data_memory_address_error_bus } },
      irq { direction { in }, width { 1 }, attribute { interrupt } }
    }
  },
  Instruction_type {
    sub_field_name { op },
    width { 31, 0 },
    type {
      R {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { rs }, width { 25, 21 } },
        "Operand" { "name" { rt }, width { 20, 16 } },
        "Operand" { "name" { rd }, width { 15, 11 } },
        "Reserved" { "binary" { "00000" }, width { 10, 6 } },
        "OP-code" { "name" { fn }, width { 5, 0 } }
      },
      I {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { rs }, width { 25, 21 } },
        "Operand" { "name" { rt }, width { 20, 16 } },
        "Operand" { "name" { imm }, width { 15, 0 } }
      },
      J {
        "OP-code" { "name" { op }, width { 31, 26 } },
        "Operand" { "name" { target }, width { 25, 0 } }
      }
    }
  },
  Instruction {
    risc5_isa {
      ADD { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "100000" }, width { 5, 0 } } },
      SUB { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "100010" }, width { 5, 0 } } },
      AND { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "100100" }, width { 5, 0 } } },
      OR { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "100101" }, width { 5, 0 } } },
      SLT { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "101010" }, width { 5, 0 } } },
      ADDI { type { I }, "OP-code" { "binary" { "001000" }, width { 31, 26 } } },
      LW { type { I }, "OP-code" { "binary" { "100011" }, width { 31, 26 } } },
      SW { type { I }, "OP-code" { "binary" { "101011" }, width { 31, 26 } } },
      BEQ { type { I }, "OP-code" { "binary" { "000100" }, width { 31, 26 } } },
      J { type { J }, "OP-code" { "binary" { "000010" }, width { 31, 26 } } },
      MTSR { type { R }, "OP-code" { "binary" { "000000" }, width { 31, 26 } }, "OP-code" { "binary" { "010001" }, width { 5, 0 } } }
    }
  },
  Resource {
    PC { class { pc32 }, classpath { "/risc32/register/" }, use { "Prog. Counter" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    IMEM { class { imem32 }, classpath { "/risc32/memory/" }, use { "Inst. Memory" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    IR { class { ir32 }, classpath { "/risc32/register/" }, use { "Inst. Register" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    GPR { class { rf32 }, classpath { "/risc32/regfile/" }, use { "Register File" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 }, num_regs { 32 } } },
    ALU { class { alu32 }, classpath { "/risc32/alu/" }, use { "(unspecified)" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    BADD { class { alu32 }, classpath { "/risc32/alu/" }, use { "(unspecified)" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    BCMP { class { alu32 }, classpath { "/risc32/alu/" }, use { "(unspecified)" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    DMEM { class { dmem32 }, classpath { "/risc32/memory/" }, use { "Data Memory" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    MSR { class { msr32 }, classpath { "/risc32/register/" }, use { "Mask Register" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    EPC { class { ir32 }, classpath { "/risc32/register/" }, use { "Plain Register" },
      parameter { levels { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } }
  },
  MOT {
    mnemonic {
      ADD {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.add(a, b);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rd, y);" }
      },
      SUB {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.sub(a, b);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rd, y);" }
      },
      AND {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.and(a, b);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rd, y);" }
      },
      OR {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.or(a, b);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rd, y);" }
      },
      SLT {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "y = ALU.slt(a, b);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rd, y);" }
      },
      ADDI {
        text { "wire [31:0] a; wire [31:0] simm; wire [31:0] y;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);" },
        clk(3) { "y = ALU.add(a, simm);" },
        clk(4) { "" },
        clk(5) { "null = GPR.write(rt, y);" }
      },
      LW {
        text { "wire [31:0] a; wire [31:0] simm; wire [31:0] addr; wire [31:0] d;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);" },
        clk(3) { "addr = ALU.add(a, simm);" },
        clk(4) { "d = DMEM.read(addr);" },
        clk(5) { "null = GPR.write(rt, d);" }
      },
      SW {
        text { "wire [31:0] a; wire [31:0] b; wire [31:0] simm; wire [31:0] addr;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s;

s = imm[15];
simm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm >;
a = GPR.read(rs);
b = GPR.read2(rt);" },
        clk(3) { "addr = ALU.add(a, simm);" },
        clk(4) { "null = DMEM.write(addr, b);" },
        clk(5) { "" }
      },
      BEQ {
        text { "" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire s; wire zero; wire [31:0] off; wire [31:0] a; wire [31:0] b; wire eq; wire neg;
wire carry; wire ovf; wire [31:0] pc; wire [31:0] dest;

s = imm[15];
zero = '0';
off = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, imm, zero, zero >;
a = GPR.read(rs);
b = GPR.read2(rt);
<eq, neg, carry, ovf> = BCMP.cmp(a, b);
pc = PC.read();
dest = BADD.add(pc, off);
null = [eq] PC.write(dest);" },
        clk(3) { "" },
        clk(4) { "" },
        clk(5) { "" }
      },
      J {
        text { "" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "wire [31:0] pc; wire [3:0] hi; wire zero; wire [31:0] dest;

pc = PC.read();
hi = pc[31:28];
zero = '0';
dest = < hi, target, zero, zero >;
null = PC.write(dest);" },
        clk(3) { "" },
        clk(4) { "" },
        clk(5) { "" }
      },
      MTSR {
        text { "wire [31:0] a;" },
        clk(1) { "wire [31:0] pc;
wire [31:0] inst;

pc = PC.read();
inst = IMEM.read(pc);
null = IR.write(inst);
null = PC.increment();" },
        clk(2) { "a = GPR.read(rs);" },
        clk(3) { "" },
        clk(4) { "" },
        clk(5) { "null = MSR.write(a);" }
      }
    }
  },
  Exception {
    RESET {
      Type { Reset },
      Condition { Internal_Condition { "" }, rst, Active_Value { 1 } },
      Cycles { 1 },
      MOD { variable { "wire [31:0] zero;" }, clk(1) { "zero = \"00000000000000000000000000000000\";
null = PC.load(zero);
null = MSR.write(zero);" } }
    },
    IRQ {
      Type { External },
      Mask { Maskable { Yes }, Register_Name { MSR }, Position { 31 }, Register_Value { 0 } },
      Condition { Internal_Condition { "" }, irq, Active_Value { 1 } },
      Cycles { 1 },
      MOD { variable { "wire [31:0] epc; wire ds; wire [30:0] z31; wire [31:0] msr; wire [31:0] entry;" }, clk(1) { "epc = saved_pc;
ds = ds_offset;
z31 = \"0000000000000000000000000000000\";
msr = < z31, ds >;
entry = \"00000000000000000000000100000000\";
null = EPC.write(epc);
null = MSR.write(msr);
null = PC.load(entry);" } }
    },
    ILLEGAL {
      Type { Internal },
      Mask { Maskable { No } },
      Condition { Internal_Condition { decode_error } },
      Cycles { 1 },
      MOD { variable { "wire [31:0] epc; wire ds; wire [30:0] z31; wire [31:0] msr; wire [31:0] entry;" }, clk(1) { "epc = saved_pc;
ds = ds_offset;
z31 = \"0000000000000000000000000000000\";
msr = < z31, ds >;
entry = \"00000000000000000000000110000000\";
null = EPC.write(epc);
null = MSR.write(msr);
null = PC.load(entry);" } }
    }
  }
}
