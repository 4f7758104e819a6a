%{
// The grammar of the processor description language. Each rule's action calls one action of
// the parse context; an action that raises an error code ends the parse (YYABORT).
#include "generator/core/desclang/ParseContext.h"
%}

%code requires {
#include "generator/core/desclang/ParseContext.h"
}

%code {
namespace {

int desclex(DESCSTYPE *value, Plg::ParseContext &ctx) {
    const int token = Plg::nextDescriptionToken(ctx);
    if (token == TOK_NUMBER)
        value->number = ctx.tokenNumber;
    else
        value->text = ctx.tokenValue;
    return token;
}

void descerror(Plg::ParseContext &ctx, const char *message) { ctx.reportParseError(message); }

} // namespace

#define CHECK(action)                                                                         \
    do {                                                                                      \
        if ((action) != 0)                                                                    \
            YYABORT;                                                                          \
    } while (0)
}

%define api.pure full
%define api.prefix {desc}
%define api.token.prefix {TOK_}
%define parse.error simple
%parse-param {Plg::ParseContext &ctx}
%lex-param {Plg::ParseContext &ctx}

/* The single-statement alternatives of stage_statements and handler_statements repeat what
   the list alternatives already accept; the conflicts they make resolve by shifting. */
%expect 8

%union {
    int number;
    const char *text;
    struct { int msb; int lsb; } range;
    Plg::LiteralValue literal;
    struct { const char *level; const char *parameter; } params;
    struct { const char *resource; const char *port; } target;
    struct { const char *port; int active; } cause;
}

%token MOD 258 NUM_STAGES 259 STAGE 260 FETCH_STAGE 261 DECODE_STAGE 262 EXEC_STAGE 263
%token REGISTER_READ_STAGE 264 REGISTER_WRITE_STAGE 265 MEMORY_READ_STAGE 266
%token MEMORY_WRITE_STAGE 267 RESOURCE 268 MODEL 269 FOR_SIMULATION 270 FOR_SYNTHESIS 271
%token PROGRAM_COUNTER 272 INSTR_MEMORY 273 DATA_MEMORY 274 REGISTER_FILE 275
%token STATUS_REGISTER 276 INSTR_REGISTER 277 FLAG_REGISTER 278 PLAIN_REGISTER 279
%token MASK_REGISTER 280 DESIGN_LEVEL 281 PARAMETER 282 INSTR_TYPE 283 OPECODE 284
%token OPERAND 285 RESERVED 286 DONT_CARE 287 TOP_MODULE 288 CLOCK_PORT 289 RESET_PORT 290
%token PORT 291 DIRECTION 292 IN 293 OUT 294 INOUT 295 CONNECT_TO 296
%token INTERNAL_CONTROLLER 297 SAVED_PC 298 DS_OFFSET 299 INSTRUCTION 300 WIRE 301 NULL_ 302
%token RESET_INTERRUPT 303 NONMASKABLE_INTERRUPT 304 EXTERNAL_INTERRUPT 305
%token INTERNAL_INTERRUPT 306 CAUSE_CONDITION 307 CAUSE_CONDITION_TYPE 308 DECODE_ERROR 309
%token INSTR_SPECIFIC 310 MASK_CONDITION 311 MASK_BITPOS 312 ACTIVE_VALUE 313
%token CATCH_INTERRUPT 314 THROW 315
%token SEMICOLON 316 COLON 317 COMMA 318 DOT 319 LPAREN 320 RPAREN 321 LBRACE 322 RBRACE 323
%token LBRACKET 324 RBRACKET 325 LT 326 GT 327 ASSIGN 328 AND 329 OR 330 NOT 331
%token QUESTION 332 EQ 333 NE 334
%token <number> NUMBER 335
%token <text> BITCHAR 336 BINSTRING 337 IDENT 338 STRING 339

%type <number> stage_count stage_kind_list stage_kind resource_class direction_decl
%type <number> active_value mask_bitpos_opt cause_type stage_number bit_index expression
%type <text> description_name stage_name resource_name model_decl model_name
%type <text> design_level_text parameter_text type_name field_name module_name port_name
%type <text> interrupt_name handler_head instr_name instr_type_ref var_name var_ref operand
%type <text> condition_wire function_name
%type <range> bit_range
%type <literal> bin_literal
%type <params> model_params simulation_spec synthesis_spec
%type <target> connection_target connection_decl
%type <number> cause_type_decl
%type <text> throw_clause argument
%type <cause> cause_condition

%start description

%%

/* 1. Description and its name */

description
    : MOD description_name LBRACE architecture port_section interrupt_section
      instruction_list RBRACE
    ;

description_name
    : STRING { CHECK(ctx.actDescriptionName($1)); $$ = $1; }
    ;

/* 2. Architecture: stages, resources, instruction types */

architecture
    : stage_section resource_section instr_type_list
    ;

stage_section
    : num_stages_decl stage_list { CHECK(ctx.actStageSection()); }
    ;

num_stages_decl
    : NUM_STAGES stage_count SEMICOLON { CHECK(ctx.actNumStages($2)); }
    ;

stage_count
    : NUMBER { $$ = $1; }
    ;

stage_list
    : stage_list stage_decl
    | stage_decl
    ;

stage_decl
    : STAGE stage_name SEMICOLON { CHECK(ctx.actStageDecl($2, 0)); }
    | STAGE stage_name COLON stage_kind_list SEMICOLON { CHECK(ctx.actStageDecl($2, $4)); }
    ;

stage_name
    : IDENT { CHECK(ctx.actStageName($1)); $$ = $1; }
    ;

stage_kind_list
    : stage_kind_list COMMA stage_kind { $$ = $1 | $3; }
    | stage_kind { $$ = $1; }
    ;

stage_kind
    : FETCH_STAGE { $$ = 0x01; }
    | DECODE_STAGE { $$ = 0x02; }
    | EXEC_STAGE { $$ = 0x04; }
    | REGISTER_READ_STAGE { $$ = 0x08; }
    | REGISTER_WRITE_STAGE { $$ = 0x10; }
    | MEMORY_READ_STAGE { $$ = 0x20; }
    | MEMORY_WRITE_STAGE { $$ = 0x40; }
    ;

resource_section
    : resource_list { CHECK(ctx.actResourceSection()); }
    ;

resource_list
    : resource_list resource_decl
    | resource_decl
    ;

resource_decl
    : RESOURCE resource_name COLON resource_class LBRACE model_decl simulation_spec
      synthesis_spec RBRACE SEMICOLON
      {
          CHECK(ctx.actResourceDecl($2, $4, $6, $7.level, $7.parameter, $8.level,
                                    $8.parameter));
      }
    | RESOURCE resource_name LBRACE model_decl simulation_spec synthesis_spec RBRACE SEMICOLON
      {
          CHECK(ctx.actResourceDecl($2, 0, $4, $5.level, $5.parameter, $6.level,
                                    $6.parameter));
      }
    ;

resource_name
    : IDENT { $$ = $1; }
    ;

resource_class
    : PROGRAM_COUNTER { $$ = 1; }
    | INSTR_MEMORY { $$ = 2; }
    | DATA_MEMORY { $$ = 3; }
    | REGISTER_FILE { $$ = 4; }
    | STATUS_REGISTER { $$ = 5; }
    | INSTR_REGISTER { $$ = 6; }
    | FLAG_REGISTER { $$ = 7; }
    | MASK_REGISTER { $$ = 8; }
    | PLAIN_REGISTER { $$ = 9; }
    ;

model_decl
    : MODEL model_name SEMICOLON { $$ = $2; }
    ;

model_name
    : STRING { $$ = $1; }
    ;

simulation_spec
    : FOR_SIMULATION LBRACE model_params RBRACE SEMICOLON { $$ = $3; }
    ;

synthesis_spec
    : FOR_SYNTHESIS LBRACE model_params RBRACE SEMICOLON { $$ = $3; }
    ;

model_params
    : DESIGN_LEVEL design_level_text SEMICOLON PARAMETER parameter_text SEMICOLON
      { $$.level = $2; $$.parameter = $5; }
    ;

design_level_text
    : STRING { $$ = $1; }
    ;

parameter_text
    : STRING { $$ = $1; }
    ;

instr_type_list
    : instr_type_list instr_type_decl
    | instr_type_decl
    ;

instr_type_decl
    : INSTR_TYPE type_name LBRACE field_list RBRACE SEMICOLON
      { CHECK(ctx.actInstrTypeDecl($2)); }
    ;

type_name
    : IDENT { CHECK(ctx.actTypeName($1)); $$ = $1; }
    ;

field_list
    : field_list field_decl { CHECK(ctx.actFieldListAppend()); }
    | field_decl { CHECK(ctx.actFieldListAppend()); }
    ;

field_decl
    : opecode_field
    | operand_field
    | reserved_field
    | dont_care_field
    ;

opecode_field
    : OPECODE bit_range field_name ASSIGN bin_literal SEMICOLON
      { CHECK(ctx.actField(Plg::OPECODE, $2.msb, $2.lsb, $3, &$5)); }
    | OPECODE bit_range field_name SEMICOLON
      { CHECK(ctx.actField(Plg::OPECODE, $2.msb, $2.lsb, $3, nullptr)); }
    ;

operand_field
    : OPERAND bit_range field_name SEMICOLON
      { CHECK(ctx.actField(Plg::OPERAND, $2.msb, $2.lsb, $3, nullptr)); }
    ;

reserved_field
    : RESERVED bit_range field_name ASSIGN bin_literal SEMICOLON
      { CHECK(ctx.actField(Plg::RESERVED, $2.msb, $2.lsb, $3, &$5)); }
    ;

dont_care_field
    : DONT_CARE bit_range field_name SEMICOLON
      { CHECK(ctx.actField(Plg::DONTCARE, $2.msb, $2.lsb, $3, nullptr)); }
    ;

bit_range
    : LBRACKET NUMBER COLON NUMBER RBRACKET { $$.msb = $2; $$.lsb = $4; }
    ;

field_name
    : IDENT { $$ = $1; }
    ;

/* 3. Processor ports */

port_section
    : top_module_decl clock_port_decl reset_port_decl port_list
    ;

top_module_decl
    : TOP_MODULE module_name SEMICOLON { CHECK(ctx.actTopModule($2)); }
    ;

module_name
    : IDENT { $$ = $1; }
    ;

clock_port_decl
    : CLOCK_PORT port_name SEMICOLON { CHECK(ctx.actClockOrResetPort($2, Plg::PORT_CLOCK)); }
    ;

reset_port_decl
    : RESET_PORT port_name SEMICOLON { CHECK(ctx.actClockOrResetPort($2, Plg::PORT_RESET)); }
    ;

port_list
    : port_list port_decl
    | port_decl
    ;

port_decl
    : PORT bit_range port_name LBRACE { CHECK(ctx.actPortOpen($3)); }
      direction_decl connection_decl[conn] RBRACE SEMICOLON
      {
          CHECK(ctx.actPortDecl($3, true, $2.msb, $2.lsb, $6, $conn.resource, $conn.port));
      }
    | PORT port_name LBRACE { CHECK(ctx.actPortOpen($2)); }
      direction_decl connection_decl[conn] RBRACE SEMICOLON
      { CHECK(ctx.actPortDecl($2, false, 0, 0, $5, $conn.resource, $conn.port)); }
    ;

port_name
    : IDENT { $$ = $1; }
    ;

direction_decl
    : DIRECTION IN SEMICOLON { $$ = 0; }
    | DIRECTION OUT SEMICOLON { $$ = 1; }
    | DIRECTION INOUT SEMICOLON { $$ = 2; }
    ;

connection_decl
    : CONNECT_TO connection_target SEMICOLON { $$ = $2; }
    ;

connection_target
    : INTERNAL_CONTROLLER { $$.resource = nullptr; $$.port = nullptr; }
    | resource_name DOT port_name
      { CHECK(ctx.actConnectionTarget($1, $3)); $$.resource = $1; $$.port = $3; }
    ;

/* 4. Interrupts */

interrupt_section
    : interrupt_decls handler_list { CHECK(ctx.actHandlerList()); }
    | %empty
    ;

/* The declarations come in the order reset, non-maskable, external, internal, one of each but
   the internal ones; the reset interrupt may be left out, which the generator reports when the
   interrupt logic is built. The grammar takes them in any order and the order is checked as each
   one is named, so that a misplaced one is reported by its name. */
interrupt_decls
    : interrupt_decls interrupt_decl
    | interrupt_decl
    ;

interrupt_decl
    : reset_interrupt_decl
    | nonmaskable_interrupt_decl
    | external_interrupt_decl
    | internal_interrupt_decl
    ;

reset_interrupt_decl
    : RESET_INTERRUPT { ctx.actInterruptKeyword("reset_interrupt"); } interrupt_name[n]
      { CHECK(ctx.actInterruptPlace(Plg::INTR_RESET, $n)); } LBRACE cause_condition[c] RBRACE
      SEMICOLON { CHECK(ctx.actInterruptDecl(Plg::INTR_RESET, $n, $c.port, $c.active, 0)); }
    ;

nonmaskable_interrupt_decl
    : NONMASKABLE_INTERRUPT { ctx.actInterruptKeyword("nonmaskable_interrupt"); }
      interrupt_name[n] { CHECK(ctx.actInterruptPlace(Plg::INTR_NONMASKABLE, $n)); } LBRACE
      cause_condition[c] RBRACE SEMICOLON
      { CHECK(ctx.actInterruptDecl(Plg::INTR_NONMASKABLE, $n, $c.port, $c.active, 0)); }
    ;

external_interrupt_decl
    : EXTERNAL_INTERRUPT { ctx.actInterruptKeyword("external_interrupt"); } interrupt_name[n]
      { CHECK(ctx.actInterruptPlace(Plg::INTR_EXTERNAL, $n)); } LBRACE cause_condition[c]
      mask_condition_opt RBRACE SEMICOLON
      { CHECK(ctx.actInterruptDecl(Plg::INTR_EXTERNAL, $n, $c.port, $c.active, 0)); }
    ;

internal_interrupt_decl
    : INTERNAL_INTERRUPT { ctx.actInterruptKeyword("internal_interrupt"); } interrupt_name[n]
      { CHECK(ctx.actInterruptPlace(Plg::INTR_INTERNAL, $n)); } LBRACE cause_type_decl[ct]
      mask_condition_opt RBRACE SEMICOLON
      { CHECK(ctx.actInterruptDecl(Plg::INTR_INTERNAL, $n, nullptr, false, $ct)); }
    ;

cause_condition
    : CAUSE_CONDITION LBRACE PORT port_name SEMICOLON active_value RBRACE SEMICOLON
      { CHECK(ctx.actCauseCondition($4)); $$.port = $4; $$.active = $6; }
    ;

cause_type_decl
    : CAUSE_CONDITION_TYPE cause_type SEMICOLON { $$ = $2; }
    ;

cause_type
    : DECODE_ERROR { $$ = Plg::CAUSE_DECODE_ERROR; }
    | INSTR_SPECIFIC { $$ = Plg::CAUSE_INSTR_SPECIFIC; }
    ;

mask_condition_opt
    : %empty { CHECK(ctx.actNoMask()); }
    | MASK_CONDITION LBRACE MASK_REGISTER resource_name SEMICOLON mask_bitpos_opt
      active_value RBRACE SEMICOLON
      { CHECK(ctx.actMaskCondition($4, $6, $7 != 0)); }
    ;

mask_bitpos_opt
    : MASK_BITPOS NUMBER SEMICOLON { $$ = $2; }
    | %empty { $$ = -1; }
    ;

active_value
    : ACTIVE_VALUE BITCHAR SEMICOLON
      { bool value = false; CHECK(ctx.actActiveValue($2, value)); $$ = value ? 1 : 0; }
    ;

interrupt_name
    : IDENT { CHECK(ctx.actInterruptName($1)); $$ = $1; }
    ;

handler_list
    : handler_list interrupt_handler
    | interrupt_handler
    ;

interrupt_handler
    : handler_head LBRACE handler_body RBRACE SEMICOLON { CHECK(ctx.actHandlerEnd()); }
    ;

handler_head
    : CATCH_INTERRUPT { ctx.actInterruptKeyword("catch_interrupt"); } interrupt_name[n]
      { CHECK(ctx.actHandlerHead($n)); $$ = $n; }
    ;

handler_body
    : handler_wires handler_statements
    ;

handler_wires
    : wire_list { CHECK(ctx.actHandlerWires(true)); }
    | %empty { CHECK(ctx.actHandlerWires(false)); }
    ;

handler_statements
    : handler_statements handler_statement
    | handler_statement
    | %empty
    ;

/* 5. Instructions */

instruction_list
    : instruction_list instruction_decl
    | instruction_decl
    ;

instruction_decl
    : INSTRUCTION { CHECK(ctx.actInstructionKeyword()); }
      instr_name COLON instr_type_ref LBRACE instruction_body RBRACE SEMICOLON
      { CHECK(ctx.actInstructionDecl($3, $5)); }
    ;

instr_name
    : IDENT { CHECK(ctx.actInstrName($1)); $$ = $1; }
    ;

instr_type_ref
    : IDENT { CHECK(ctx.actInstrTypeRef($1)); $$ = $1; }
    ;

instruction_body
    : opcode_assignments_opt { CHECK(ctx.actAfterOpcodePart()); } global_wires_opt
      stage_block_list
      { CHECK(ctx.actInstructionBodyEnd()); }
    ;

opcode_assignments_opt
    : %empty { CHECK(ctx.actOpcodePartEnd()); }
    | opcode_assignment_list { CHECK(ctx.actOpcodePartEnd()); }
    ;

opcode_assignment_list
    : opcode_assignment_list opcode_assignment
    | opcode_assignment
    ;

opcode_assignment
    : OPECODE field_name ASSIGN bin_literal SEMICOLON
      { CHECK(ctx.actOpcodeAssignment(Plg::OPECODE, $2, $4)); }
    | RESERVED field_name ASSIGN bin_literal SEMICOLON
      { CHECK(ctx.actOpcodeAssignment(Plg::RESERVED, $2, $4)); }
    ;

global_wires_opt
    : %empty { CHECK(ctx.actGlobalWires()); }
    | wire_list { CHECK(ctx.actGlobalWires()); }
    ;

wire_list
    : wire_list wire_decl
    | first_wire_decl
    ;

first_wire_decl
    : wire_decl { CHECK(ctx.actFirstWire()); }
    ;

wire_decl
    : WIRE bit_range var_name SEMICOLON { CHECK(ctx.actWireDecl($3, true, $2.msb, $2.lsb)); }
    | WIRE var_name SEMICOLON { CHECK(ctx.actWireDecl($2, false, 0, 0)); }
    ;

var_name
    : IDENT { $$ = $1; }
    ;

stage_block_list
    : stage_block_list stage_block
    | stage_block
    ;

stage_block
    : stage_head LBRACE { CHECK(ctx.actStageBlockOpen()); } local_wires_opt stage_statements
      RBRACE SEMICOLON
    ;

stage_head
    : STAGE stage_number COLON
    ;

stage_number
    : NUMBER { CHECK(ctx.actStageNumber($1)); $$ = $1; }
    ;

local_wires_opt
    : %empty { CHECK(ctx.actLocalWires(false)); }
    | wire_list { CHECK(ctx.actLocalWires(true)); }
    ;

stage_statements
    : %empty
    | stage_statements stage_statement
    | stage_statement
    ;

/* 6. Statements */

stage_statement
    : assignment
    | alternative_assignment
    | conditional_call
    | throw_statement
    | conditional_throw
    ;

handler_statement
    : assignment
    | alternative_assignment
    | saved_pc_assignment
    | ds_offset_assignment
    ;

assignment
    : target ASSIGN expression SEMICOLON { CHECK(ctx.actAssignment($3 != 0)); }
    ;

alternative_assignment
    : target ASSIGN LPAREN condition_wire RPAREN QUESTION operand COLON operand SEMICOLON
      { CHECK(ctx.actAlternative($4, $7, $9)); }
    ;

conditional_call
    : target ASSIGN LBRACKET condition_wire RBRACKET function_call SEMICOLON
      { CHECK(ctx.actConditionalCall($4)); }
    ;

saved_pc_assignment
    : target ASSIGN SAVED_PC SEMICOLON { CHECK(ctx.actSavedPc()); }
    ;

ds_offset_assignment
    : target ASSIGN DS_OFFSET SEMICOLON { CHECK(ctx.actDSOffset()); }
    ;

throw_statement
    : throw_clause[i] { CHECK(ctx.actThrow($i, nullptr)); }
    ;

conditional_throw
    : LBRACKET condition_wire RBRACKET throw_clause[i] { CHECK(ctx.actThrow($i, $2)); }
    ;

throw_clause
    : THROW interrupt_name SEMICOLON { $$ = $2; }
    ;

condition_wire
    : operand { $$ = $1; }
    ;

target
    : var_ref { ctx.setTargets($1); }
    | LT target_list GT
    | NULL_ { ctx.clearTargets(); }
    ;

target_list
    : target_list COMMA var_ref { ctx.addTarget($3); }
    | var_ref { ctx.setTargets($1); }
    ;

/* 7. Expressions */

expression
    : and_expression { $$ = 0; }
    | or_expression { $$ = 0; }
    | not_expression { $$ = 0; }
    | equal_expression { $$ = 0; }
    | not_equal_expression { $$ = 0; }
    | concat_expression { $$ = 0; }
    | function_call { $$ = 1; }
    | select_expression { $$ = 0; }
    | literal_expression { $$ = 0; }
    | operand { CHECK(ctx.actOperand($1)); $$ = 0; }
    ;

and_expression
    : operand AND operand { CHECK(ctx.actBitAnd($1, $3)); }
    ;

or_expression
    : operand OR operand { CHECK(ctx.actBitOr($1, $3)); }
    ;

not_expression
    : NOT operand { CHECK(ctx.actBitNot($2)); }
    ;

equal_expression
    : operand EQ bin_literal { CHECK(ctx.actCompare(true, $1, $3)); }
    ;

not_equal_expression
    : operand NE bin_literal { CHECK(ctx.actCompare(false, $1, $3)); }
    ;

concat_expression
    : LT operand_list GT { CHECK(ctx.actConcat()); }
    ;

operand_list
    : operand_list COMMA operand { CHECK(ctx.addOperand($3)); }
    | operand { CHECK(ctx.startOperandList($1)); }
    ;

function_call
    : resource_name DOT function_name LPAREN argument_list RPAREN
      { CHECK(ctx.actFunctionCall($1, $3)); }
    | resource_name DOT function_name LPAREN RPAREN
      { ctx.startArguments(); CHECK(ctx.actFunctionCall($1, $3)); }
    ;

function_name
    : IDENT { $$ = $1; }
    ;

argument_list
    : argument_list COMMA argument { CHECK(ctx.addArgument($3)); }
    | argument { ctx.startArguments(); CHECK(ctx.addArgument($1)); }
    ;

argument
    : operand { $$ = $1; }
    ;

select_expression
    : operand LBRACKET bit_index RBRACKET { CHECK(ctx.actBitSelect($1, $3)); }
    | operand LBRACKET bit_index COLON bit_index RBRACKET
      { CHECK(ctx.actPartSelect($1, $3, $5)); }
    ;

bit_index
    : NUMBER { $$ = $1; }
    ;

literal_expression
    : bin_literal { CHECK(ctx.actLiteral($1)); }
    ;

bin_literal
    : BITCHAR { $$.bits = $1; $$.isString = 0; }
    | BINSTRING { $$.bits = $1; $$.isString = 1; }
    ;

operand
    : var_ref { $$ = $1; }
    ;

var_ref
    : var_name { $$ = $1; }
    ;

%%

namespace Plg {

int parseDescriptionText(ParseContext &ctx) { return descparse(ctx); }

} // namespace Plg
