// Every error code of the description's structure, each produced by one small edit of the
// base description, with the line and the arguments of its message.
#include "BaseDescription.h"
#include "DescriptionRunner.h"
#include "FakeModelDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlgTest {
namespace {

// One row of the table: what to change in the base description, and the report expected from
// parsing the result. Code and line go through header() to form the first line of the report, and
// the message is everything after it. The comparison is exact, so the message must carry its line
// breaks, including the last one.
struct ErrorCase {
    // Applied in order, each to the result of the one before. The mask1 row lists the bit_width=8
    // edit twice for this reason: the first turns one occurrence into bit_width=1, and the second
    // then finds the next. Rows that swap in the models empty, broken, badports or badfuncs also
    // change the parameter to bit_width=32, because the database checks the parameter text before
    // it reports a size, and a refused parameter would hide the error the row is after.
    std::vector<Edit> edits;
    // Not unique to a row. Every syntax error is 27, and some codes are reached in several ways:
    // 62 comes from an opecode assignment to the operand field rs and also from an unknown
    // instruction type, and 97 from an output port as well as from the clock.
    int code;
    int line;
    // Points to a string literal, so the row owns nothing here. For syntax errors the text has a
    // line number of its own, counted differently from the field above.
    const char *message;
};

std::string header(int code, const std::string &path, int line) {
    return "pilgo error: code " + std::to_string(code) + " : " + path + "(" + std::to_string(line) +
           ")\n";
}

// The control for the error table. Each row there differs from this text only by its edits, so as
// long as the unedited text is accepted, a reported error can be put down to the edit. If this
// test fails, look here first, since the rows of the table then say little. The report must also
// be empty, which shows that code 0 produces no error text.
TEST(DescriptionErrors, BaseDescriptionIsAccepted) {
    FakeModelDatabase db = makeFixtureDatabase();
    const ParseOutcome outcome = parseDescription(kBaseDescription, db);
    EXPECT_EQ(outcome.code, 0) << outcome.report;
    EXPECT_EQ(outcome.report, "");
}

// The reset interrupt may be left out of the declarations, which then start at any later kind;
// the generator reports the missing reset when it builds the interrupt logic.
TEST(DescriptionErrors, InterruptDeclarationsWithoutTheReset) {
    // The declaration and its handling block have to go together. A handler left without its
    // declaration is error 104, as in the NOPE row of the table below, and a declaration left
    // without a handler is error 106, as in the row that blanks the OVF handler. Both edits take
    // the line break too, so no blank lines stay behind.
    const Edit noReset[] = {
        {"reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };\n", ""},
        {"catch_interrupt RESET { };\n", ""}};
    // Three ways for the declarations to begin without a reset: with the external interrupt as it
    // stands, with EXT made nonmaskable, and with EXT made internal. The nonmaskable variant drops
    // the mask condition and puts back only the "};" that closes the declaration. The internal
    // variant swaps the port condition for decode_error. That kind is still free because OVF is
    // declared instr_specific; two decode_error declarations would be error 95.
    const std::vector<std::vector<Edit>> cases = {
        {noReset[0], noReset[1]},
        {noReset[0],
         noReset[1],
         {"external_interrupt EXT", "nonmaskable_interrupt EXT"},
         {"mask_condition { mask_register MSK; mask_bitpos 3; active_value '0'; }; };", "};"}},
        {noReset[0],
         noReset[1],
         {"external_interrupt EXT", "internal_interrupt EXT"},
         {"cause_condition { port irq; active_value '1'; };",
          "cause_condition_type decode_error;"}},
    };
    for (const std::vector<Edit> &edits : cases) {
        // The cases share their first edit, so the last one is used to tell them apart in a
        // failure. It requires at least one edit in each case.
        SCOPED_TRACE(edits.back().to);
        FakeModelDatabase db = makeFixtureDatabase();
        const ParseOutcome outcome = parseDescription(
            applyEdits(kBaseDescription, edits.data(), static_cast<int>(edits.size())), db);
        EXPECT_EQ(outcome.code, 0) << outcome.report;
    }
}

// Each row must yield exactly one report, even if its edit leaves the text broken further on. The
// row that adds "nonmaskable_interrupt NMI {" never closes that brace, yet only the order error is
// expected, because the parse ends with the first error. The order rows cover both directions of
// the rule: a kind that ranks before one already declared is refused, such as RESET after the
// external X, and so is a second external interrupt, although its rank is equal. Only internal
// interrupts may repeat.
TEST(DescriptionErrors, EachCodeAtItsLine) {
    const std::vector<ErrorCase> cases = {
        // Syntax errors: the token, the stage (or the variable form) and the relative line.
        {{{"num_stages 2;", "num_stages 2;;"}},
         27,
         2,
         "syntax error: instruction: , stage: 1, line: 3,\nerror token: ;.\n"},
        {{{"wire [31:0] g;", "wire [31:0] g;;"}},
         27,
         38,
         "syntax error: instruction: MOVE, variable, line: 1,\nerror token: ;.\n"},
        {{{"ir = IR.read();", "ir = IR.read();;"}},
         27,
         41,
         "syntax error: instruction: MOVE, stage: 2, line: 2,\nerror token: ;.\n"},
        {{{"stage 1", "_stage 1"}},
         27,
         39,
         "syntax error: instruction: MOVE, variable, line: 2,\nerror token: _.\n"},
        // In the interrupt section up to the first instruction the error names the interrupt
        // (or, before its name, the keyword), the line from its keyword and what is wrong.
        {{{"catch_interrupt RESET { };\ncatch_interrupt EXT { };\ncatch_interrupt OVF { };\n", ""}},
         27,
         34,
         "syntax error: interrupt: OVF, line: 2,\nerror token: instruction.\n"},
        {{{"active_value '0'; }; };", "active_value '0'; }; }; nonmaskable_interrupt NMI {"}},
         27,
         32,
         "syntax error: interrupt: NMI, line: 1,\nnonmaskable_interrupt after the "
         "external_interrupt `EXT': the declarations come in the order reset_interrupt, "
         "nonmaskable_interrupt, external_interrupt, internal_interrupt.\n"},
        {{{"reset_interrupt RESET", "external_interrupt X { cause_condition {"
                                    " port irq; active_value '1'; }; }; reset_interrupt RESET"}},
         27,
         30,
         "syntax error: interrupt: RESET, line: 1,\nreset_interrupt after the external_interrupt "
         "`X': the declarations come in the order reset_interrupt, nonmaskable_interrupt, "
         "external_interrupt, internal_interrupt.\n"},
        {{{"active_value '0'; }; };", "active_value '0'; }; }; external_interrupt X2 {"}},
         27,
         32,
         "syntax error: interrupt: X2, line: 1,\na second external_interrupt after `EXT': only "
         "internal_interrupt may come more than once.\n"},
        {{{"port irq; active_value '1'; };\nmask", "port irq; activ_value '1'; };\nmask"}},
         27,
         31,
         "syntax error: interrupt: EXT, line: 1,\nerror token: activ_value.\n"},
        {{{"mask_bitpos 3;", "mask_bitpos x;"}},
         27,
         32,
         "syntax error: interrupt: EXT, line: 2,\nerror token: x.\n"},
        {{{"external_interrupt EXT {", "external_interrupt {"}},
         27,
         31,
         "syntax error: interrupt: external_interrupt, line: 1,\nerror token: {.\n"},
        {{{"catch_interrupt EXT { };", "catch_interrupt { };"}},
         27,
         35,
         "syntax error: interrupt: catch_interrupt, line: 1,\nerror token: {.\n"},
        {{{"resource MSK", "resource MSK MSK"}},
         27,
         20,
         "syntax error: instruction: , stage: 1, line: 21,\nerror token: MSK.\n"},
        {{{"exec_stage;", "exec_stage;\nstage WB : ;"}},
         27,
         5,
         "syntax error: instruction: , stage: 1, line: 6,\nerror token: ;.\n"},
        {{{"catch_interrupt EXT { };", "catch_interrupt EXT { wire [31:0] x; x = saved_pc; ! };"}},
         27,
         35,
         "syntax error: exception: EXT, stage: 1, line: 1,\nerror token: !.\n"},
        // Stages.
        {{{"num_stages 2;", "num_stages 0;"}}, 29, 2, "out range of 'num_stages'.\n"},
        {{{"num_stages 2;", "num_stages 21;"}}, 29, 2, "out range of 'num_stages'.\n"},
        {{{"num_stages 2;", "num_stages 3;"}}, 30, 5, "few stage declarations.\n"},
        {{{"num_stages 2;", "num_stages 1;"}}, 31, 4, "many stage declarations.\n"},
        {{{"stage EX :", "stage IF :"}}, 32, 4, "duplicate stage name, stage: IF.\n"},
        {{{"decode_stage, exec_stage", "exec_stage"}}, 33, 5, "no 'decode_stages' declarations.\n"},
        {{{"fetch_stage;", "fetch_stage, decode_stage;"}},
         34,
         5,
         "many 'decode_stages' declarations.\n"},
        // Resources and their models.
        {{{"resource MSK", "resource GPR"}}, 35, 24, "duplicate resource name, resource: GPR.\n"},
        {{{"\"mask8\"", "\"nosuch\""}},
         36,
         24,
         "no model in VORN-DB, resrc: MSK, model: nosuch.\n"},
        {{{"parameter \"bit_width=8\"; }; };", "parameter \"bad=1\"; }; };"}},
         37,
         24,
         "unsupported parameter, resrc: MSK, model: mask8, param: bad=1.\n"},
        {{{"for_synthesis { design_level \"rt\";\nparameter \"bit_width=8\"",
           "for_synthesis { design_level \"cell\";\nparameter \"bit_width=8\""}},
         38,
         24,
         "unsupported design level, resrc: MSK, model: mask8, level: cell.\n"},
        {{{"\"mask8\"", "\"empty\""}, {"\"bit_width=8\"; }; };", "\"bit_width=32\"; }; };"}},
         39,
         24,
         "VORN another error, resrc: MSK, code: 0.\n"},
        {{{"\"mask8\"", "\"broken\""}, {"\"bit_width=8\"; }; };", "\"bit_width=32\"; }; };"}},
         39,
         24,
         "VORN another error, resrc: MSK, code: 21.\n"},
        {{{"\"mask8\"", "\"badports\""}, {"\"bit_width=8\"; }; };", "\"bit_width=32\"; }; };"}},
         40,
         24,
         "portinfo analyze error, resrc: MSK.\n"},
        {{{"\"mask8\"", "\"badfuncs\""}, {"\"bit_width=8\"; }; };", "\"bit_width=32\"; }; };"}},
         41,
         24,
         "function description analyze error, resrc: MSK.\n"},
        {{{"IR : instr_register", "IR : plain_register"}},
         42,
         25,
         "no 'instr_register' stage declarations.\n"},
        {{{"MSK : mask_register", "MSK : instr_register"}},
         43,
         25,
         "many 'instr_register' stage declarations.\n"},
        {{{"PC : program_counter", "PC : plain_register"}},
         44,
         25,
         "no 'program_counter' stage declarations.\n"},
        {{{"GPR : register_file", "GPR : program_counter"}},
         45,
         25,
         "many 'program_counter' stage declarations.\n"},
        // Instruction types.
        {{{"dont_care [11:0] rest; };", "dont_care [11:0] rest; }; instr_type RTYPE {"
                                        " opecode [31:0] x; };"}},
         49,
         26,
         "duplicate instruction type name, type: RTYPE.\n"},
        {{{"operand [20:16] rt;", "operand [21:16] rt;"}},
         50,
         26,
         "overlapped field, type: RTYPE.\n"},
        {{{"dont_care [11:0] rest;", "dont_care [11:1] rest;"}},
         51,
         26,
         "anonymous field, type: RTYPE.\n"},
        {{{"opecode [31:26] op;", "opecode [32:26] op;"}},
         52,
         25,
         "overrun field, instr_type: RTYPE.\n"},
        {{{"operand [25:21] rs;", "operand [21:25] rs;"}},
         53,
         25,
         "invalid field range, type: RTYPE, field: rs.\n"},
        {{{"opecode [31:26] op;", "operand [31:26] op;"},
          {"reserved [15:12] z = \"0000\";", "operand [15:12] z;"}},
         54,
         26,
         "no 'opecode' field declarations, type: RTYPE.\n"},
        {{{"dont_care [11:0] rest;", "dont_care [11:0] rs;"}},
         55,
         26,
         "duplicate field name, instruction type: RTYPE, field: rs.\n"},
        {{{"opecode [31:26] op;", "opecode [31:26] op = \"0101\";"}},
         63,
         25,
         "mismatch 'opecode' field width, instr: RTYPE, field: op.\n"},
        {{{"reserved [15:12] z = \"0000\";", "reserved [15:12] z = \"01\";"}},
         65,
         26,
         "mismatch 'reserved' field width, instr: RTYPE, field: z.\n"},
        // Ports.
        {{{"port irq {", "port clk {"}}, 56, 29, "duplicate port name, port: clk.\n"},
        {{{"reset_port rst;", "reset_port clk;"}}, 56, 27, "duplicate port name, port: clk.\n"},
        {{{"port [31:0] imem_addr", "port [0:31] imem_addr"}},
         57,
         28,
         "invalid port range, port: imem_addr.\n"},
        {{{"connect_to PC.dout", "connect_to PX.dout"}},
         58,
         28,
         "no resource connected, port: imem_addr, resource: PX.\n"},
        {{{"connect_to PC.dout", "connect_to PC.dx"}},
         59,
         28,
         "no resource port connected, port: imem_addr, resource: PC, resport: dx.\n"},
        {{{"port irq {", "port [31:0] pc2 { direction out; connect_to PC.dout; }; port irq {"}},
         67,
         29,
         "resource port already connected, port: pc2, resource: PC, resport: dout, connected "
         "to: imem_addr.\n"},
        // Interrupt declarations and masks.
        {{{"internal_interrupt OVF", "internal_interrupt EXT"}},
         93,
         33,
         "duplicate interrupt name declaration: \nerror interrupt name: EXT.\n"},
        {{{"internal_interrupt OVF { cause_condition_type instr_specific; };",
           "internal_interrupt OVF { cause_condition_type decode_error; };"
           " internal_interrupt DEC { cause_condition_type decode_error; };"}},
         95,
         33,
         "duplicate decode-error interrupt declaration:\nerror interrupt name: DEC, previous "
         "declaration: OVF.\n"},
        {{{"port irq; active", "port nosuch; active"}},
         96,
         31,
         "undefined port specified: interrupt: EXT\nerror port: nosuch.\n"},
        {{{"port irq; active", "port imem_addr; active"}},
         97,
         31,
         "invalid type of port specified: interrupt: EXT\nerror port: imem_addr\ninterrupt port "
         "must be an input port of type 'bit' other than clock port.\n"},
        {{{"port irq; active", "port clk; active"}},
         97,
         31,
         "invalid type of port specified: interrupt: EXT\nerror port: clk\ninterrupt port "
         "must be an input port of type 'bit' other than clock port.\n"},
        {{{"mask_register MSK;", "mask_register NOPE;"}},
         98,
         32,
         "undefined resource specified as a mask register: interrupt: EXT\nerror resource: "
         "NOPE.\n"},
        {{{"mask_register MSK;", "mask_register GPR;"}},
         99,
         32,
         "invalid usage specified for mask register: interrupt: EXT\nerror resource: GPR\n"
         "resources declared as a mask or plain or status register can be specified.\n"},
        {{{"\"mask8\"", "\"noread8\""}},
         100,
         32,
         "invalid resource specified as a mask register: interrupt: EXT\nerror resource: MSK\n"
         "registers must have a valid read() function.\n"},
        {{{"mask_bitpos 3;", "mask_bitpos 8;"}},
         101,
         32,
         "invalid bit position specified on mask register: interrupt: EXT\nerror bit position: "
         "8\nvalid range of bit position is 0 to 7.\n"},
        {{{"mask_bitpos 3; ", ""}},
         102,
         32,
         "missing bit selector on mask register: interrupt: EXT\nresource MSK is a register of "
         "vector type.\n"},
        {{{"\"mask8\"", "\"mask1\""},
          {"\"bit_width=8\";", "\"bit_width=1\";"},
          {"\"bit_width=8\";", "\"bit_width=1\";"}},
         103,
         32,
         "invalid bit selector on single-bit mask register: interrupt: EXT\nresource MSK is a "
         "register of single bit type.\n"},
        // Handling blocks.
        {{{"catch_interrupt OVF", "catch_interrupt NOPE"}},
         104,
         36,
         "attempted to define behavior for undeclared interrupt: \nerror interrupt name: NOPE.\n"},
        {{{"catch_interrupt OVF", "catch_interrupt EXT"}},
         105,
         36,
         "duplicate definition for an interrupt: \nerror interrupt name: EXT.\n"},
        {{{"catch_interrupt OVF { };", ""}},
         106,
         37,
         "an interrupt was declared but not given definition: \nerror interrupt name: OVF.\n"},
        // Instructions and their opcode values.
        {{{"\n};\n}", "\n}; instruction MOVE : RTYPE { };\n}"}},
         60,
         42,
         "duplicate instruction name, instr: MOVE.\n"},
        {{{"MOVE : RTYPE { opecode op = \"000001\";", "MOVE : NOTYPE {"}},
         61,
         42,
         "no instruction type definitions, instr: MOVE, type: NOTYPE.\n"},
        {{{"opecode op =", "opecode rs ="}},
         62,
         37,
         "no 'opecode' field declarations, instr: MOVE, field: rs.\n"},
        {{{"MOVE : RTYPE {", "MOVE : NOTYPE {"}},
         62,
         37,
         "no 'opecode' field declarations, instr: MOVE, field: op.\n"},
        {{{"opecode op = \"000001\";", "opecode op = \"0001\";"}},
         63,
         37,
         "mismatch 'opecode' field width, instr: MOVE, field: op.\n"},
        {{{"opecode op = \"000001\";", "opecode op = \"000001\"; reserved q = '1';"}},
         64,
         37,
         "no 'reserved' field declarations, instr: MOVE, field: q.\n"},
        {{{"opecode op = \"000001\";", "opecode op = \"000001\"; reserved z = '1';"}},
         65,
         37,
         "mismatch 'reserved' field width, instr: MOVE, field: z.\n"},
        {{{" opecode op = \"000001\";", ""}},
         66,
         38,
         "no 'opecode'/'reserved' field supplied, instr: MOVE, field: op.\n"},
        {{{"opecode op = \"000001\";", "opecode op = \"000001\";\nreserved z = \"0000\";"}},
         68,
         38,
         "duplicate assignment value to field, instr: MOVE, field: z.\n"},
        {{{"stage 1 : { };", "stage 3 : { };"}},
         71,
         39,
         "many 'stage' number declarations, instr: MOVE.\n"},
        {{{"stage 1 : { };", "stage 0 : { };"}},
         71,
         39,
         "many 'stage' number declarations, instr: MOVE.\n"},
        {{{"stage 1 : { };", ""}}, 72, 42, "few 'stage' number declarations, instr: MOVE.\n"},
        {{{"stage 1 : { };", "stage 2 : { };"}},
         73,
         40,
         "duplicate 'stage' declarations, instr: MOVE.\n"},
        // Wire declarations.
        {{{"wire [31:0] g;", "wire [31:0] g; wire g;"}},
         69,
         38,
         "duplicate global variable name, instr: MOVE, wire: g.\n"},
        {{{"wire [31:0] g;", "wire [0:31] g;"}},
         70,
         38,
         "invalid global variable range, instr: MOVE, wire: g.\n"},
        {{{"wire [4:0] r;", "wire [4:0] g;"}},
         74,
         40,
         "duplicate local variable declaration: instruction: MOVE stage: 2\nerror variable: g.\n"},
        {{{"wire [31:0] v;", "wire [31:0] v; wire v;"}},
         74,
         40,
         "duplicate local variable declaration: instruction: MOVE stage: 2\nerror variable: v.\n"},
        {{{"wire [4:0] r;", "wire [0:4] r;"}},
         75,
         40,
         "invalid bit range declared on local variable: instruction: MOVE stage: 2\nerror "
         "variable: r.\n"},
        {{{"catch_interrupt EXT { };", "catch_interrupt EXT { wire a; wire a; };"}},
         74,
         35,
         "duplicate local variable declaration: interrupt: EXT\nerror variable: a.\n"},
        {{{"catch_interrupt EXT { };", "catch_interrupt EXT { wire [0:1] a; };"}},
         75,
         35,
         "invalid bit range declared on local variable: interrupt: EXT\nerror variable: a.\n"},
    };
    // Rows do not depend on each other or on their order, since parseDescription resets the global
    // tables for each one. The checks are non-fatal, so a single run shows every row that no
    // longer matches.
    for (const ErrorCase &c : cases) {
        // The parser gets the database by non-const reference, and the fake counts its searches,
        // so a fresh one for each row keeps that state from carrying over.
        FakeModelDatabase db = makeFixtureDatabase();
        // The sought texts must match the base description character for character, so rewording
        // the base means updating the rows that quote it. An edit that is not found fails by
        // itself and prints the text it looked for; the parse then runs without that edit, so the
        // row's code and report checks are likely to fail as well.
        const std::string text =
            applyEdits(kBaseDescription, c.edits.data(), static_cast<int>(c.edits.size()));
        const ParseOutcome outcome = parseDescription(text, db);
        SCOPED_TRACE(c.edits.front().to);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.report, header(c.code, outcome.path, c.line) + c.message);
    }
}

} // namespace
} // namespace PlgTest
