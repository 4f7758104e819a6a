// The base description that the description tests edit; the line numbers of the error table
// refer to it.
#ifndef TESTS_GENERATOR_DESC_BASEDESCRIPTION_H
#define TESTS_GENERATOR_DESC_BASEDESCRIPTION_H

namespace PlgTest {

// Each quoted text stands last on its line (a second one on the same line would join them).
inline const char *const kBaseDescription = R"(mod "tiny" {
num_stages 2;
stage IF : fetch_stage;
stage EX : decode_stage, exec_stage;
resource PC : program_counter { model "pc32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource IR : instr_register { model "ir32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource GPR : register_file { model "rf32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource MSK : mask_register { model "mask8";
for_simulation { design_level "rt";
parameter "bit_width=8"; };
for_synthesis { design_level "rt";
parameter "bit_width=8"; }; };
instr_type RTYPE { opecode [31:26] op; operand [25:21] rs;
operand [20:16] rt; reserved [15:12] z = "0000"; dont_care [11:0] rest; };
top_module tiny_top; clock_port clk; reset_port rst;
port [31:0] imem_addr { direction out; connect_to PC.dout; };
port irq { direction in; connect_to internal_controller; };
reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };
external_interrupt EXT { cause_condition { port irq; active_value '1'; };
mask_condition { mask_register MSK; mask_bitpos 3; active_value '0'; }; };
internal_interrupt OVF { cause_condition_type instr_specific; };
catch_interrupt RESET { };
catch_interrupt EXT { };
catch_interrupt OVF { };
instruction MOVE : RTYPE { opecode op = "000001";
wire [31:0] g;
stage 1 : { };
stage 2 : { wire [31:0] ir; wire [4:0] r; wire [31:0] v;
ir = IR.read(); r = ir[25:21]; v = GPR.read(r); };
};
}
)";

} // namespace PlgTest

#endif
