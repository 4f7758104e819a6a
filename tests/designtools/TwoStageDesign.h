// The design that tessar's tests edit and the allocation walk reads and runs: a two-stage
// processor of 8-bit instructions with one instruction, the four resources the generator needs,
// ports connected to two of them, and a reset and an internal exception; and what every model of
// its resources answers.
#ifndef TESTS_DESIGNTOOLS_TWOSTAGEDESIGN_H
#define TESTS_DESIGNTOOLS_TWOSTAGEDESIGN_H

namespace designtest {

inline constexpr const char *kTwoStageDesign = R"(// design
cpu {
  Vorn_workname { cpu },
  Pipeline_architecture {
    Number_of_stages { 2 },
    stage { stage1 { "IF,f,fetch" }, stage2 { "ID,d,decode&register_read" } },
    Multi_cycle_interlock { Yes }, Data_hazard_interlock { No }, Register_bypass { No },
    Delayed_branch { No }
  },
  Port_declaration {
    entity_name { "top" },
    Port {
      clk { direction { in }, width { 1 }, attribute { clock } },
      rst { direction { in }, width { 1 }, attribute { reset } },
      a { direction { out }, width { 8 }, attribute { data_memory_address_bus } },
      q { direction { in }, width { 1 }, attribute { IM.data2cpu } }
    }
  },
  Instruction_type {
    sub_field_name { op },
    width { 7, 0 },
    type {
      T { "OP-code" { "binary" { "10" }, width { 7, 6 } },
          "Operand" { "name" { bin000 }, width { 5, 3 } },
          "Operand" { "name" { r }, width { 2, 2 } },
          "Reserved" { "binary" { "00" }, width { 1, 0 } } }
    }
  },
  Instruction { isa { NOP { type { T }, "OP-code" { "binary" { "10" }, width { 7, 6 } } } } },
  Resource {
    IM { class { m }, classpath { p }, use { "Inst. Memory" },
         parameter { l { for_simulation { RT }, for_synthesis { Behavior } }, w { 8 }, refused { 1 } } },
    DM { class { m }, classpath { p }, use { "Data Memory" },
         parameter { l { for_simulation { Gate }, for_synthesis { Gate } }, w { 8 } } },
    IR { class { m }, classpath { p }, use { "Inst. Register" },
         parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } },
    PC { class { m }, classpath { p }, use { "Prog. Counter" },
         parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } }
  },
  MOT { mnemonic { NOP { text { "wire x;" },
    clk(1) { "y = \"1\";" },
    clk(2) { "wire a;
wire b;

a = b;" } } } },
  Exception {
    RST { Type { Reset }, Condition { Internal_Condition { "" }, rst, Active_Value { 1 } },
          Cycles { 1 }, MOD { variable { "" }, clk(1) { "" } } },
    INT { Type { Internal }, Mask { Maskable { No } },
          Condition { Internal_Condition { decode_error } }, Cycles { 1 },
          MOD { variable { "wire v;" }, clk(1) { "v = \\\"0\\\";
null = v;" } } }
  }
}
)";

// The ports of every model: among them those the design's ports connect to (DM.addr2mem,
// IM.data2cpu).
inline constexpr const char *kModelPorts = "d in bit_vector 7 0 data\nq out bit_vector 7 0 data\n"
                                           "addr2mem out bit_vector 7 0 data\ndata2cpu in bit data\n";
// The one function of every model, read(), whose output q is as wide as the instructions.
inline constexpr const char *kModelFunctions =
    "/* read */ function read { input { } output { bit [7:0] q ; } protocol { } }\n";

} // namespace designtest

#endif
