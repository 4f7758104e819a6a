// The base description that the description tests edit (the line numbers of the error table
// refer to it), and the resource blocks that the other test descriptions share with it.
#ifndef TESTS_GENERATOR_DESC_BASEDESCRIPTION_H
#define TESTS_GENERATOR_DESC_BASEDESCRIPTION_H

#include <string>

namespace PlgTest {

// A resource block of five lines: the same model at design level "rt" and the same bit width
// for simulation and for synthesis. `declaration` is the name and, when given, the class.
inline std::string resourceText(const std::string &declaration, const std::string &model,
                                int bitWidth) {
    const std::string level = "design_level \"rt\";\n";
    const std::string width = "parameter \"bit_width=" + std::to_string(bitWidth) + "\"; };";
    return "resource " + declaration + " { model \"" + model + "\";\nfor_simulation { " + level +
           width + "\nfor_synthesis { " + level + width + " };\n";
}

// The head of every test description: its name, two stages and the program counter,
// instruction register and register file (lines 1 to 19). Other descriptions edit it.
inline const std::string kBaseHead = "mod \"tiny\" {\n"
                                     "num_stages 2;\n"
                                     "stage IF : fetch_stage;\n"
                                     "stage EX : decode_stage, exec_stage;\n" +
                                     resourceText("PC : program_counter", "pc32", 32) +
                                     resourceText("IR : instr_register", "ir32", 32) +
                                     resourceText("GPR : register_file", "rf32", 32);

// The mask register of the base description, lines 20 to 24.
inline const std::string kBaseMaskRegister = resourceText("MSK : mask_register", "mask8", 8);

// Its head, the mask register and, from line 25, types, ports, interrupts and an instruction.
// Each quoted text stands last on its line (a second one on the same line would join them).
inline const std::string kBaseDescription =
    kBaseHead + kBaseMaskRegister + R"(instr_type RTYPE { opecode [31:26] op; operand [25:21] rs;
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
