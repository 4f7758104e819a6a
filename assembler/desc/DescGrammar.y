%{
// The grammar of the assembler description. Actions hand each completed construct to the
// description context, which checks it and builds its record.
#include "assembler/desc/DescContext.h"
%}

%code requires {
#include "assembler/desc/DescContext.h"
#include <string>
typedef void *des_scan_t;
}

%code {
int des_lex(DES_STYPE *value, des_scan_t scanner);
namespace {
void des_error(zorp::DescContext &ctx, des_scan_t, const char *message) {
    const std::string text = message;
    ctx.fail(text == "memory exhausted" ? "parser stack overflow" : text);
}
} // namespace
// The whole stack fits the initial allocation, so an error thrown from an action frees nothing.
#define YYMAXDEPTH 10000
#define YYINITDEPTH 10000
}

%define api.pure full
%define api.prefix {des_}
%define api.token.prefix {DES_}
%define api.value.type {const std::string *}
%define parse.error simple
/* A file that stops after a section is reported as such only at its end; anything else there is
   a syntax error. */
%define lr.default-reduction consistent
%parse-param {zorp::DescContext &ctx} {des_scan_t scanner}
%lex-param {des_scan_t scanner}

%token RESOURCE_TBL INSTRUCTION_TYPE TYPE WIDTH OTYPE INSTRUCTION IFIELDS OPERAND_TYPE
%token NAME NUMBER

%%

description
    : resource_section { ctx.sections = 1; } after_resources
    ;

after_resources
    : %empty { ctx.finishFile(); }
    | type_section { ctx.sections = 2; } after_types
    ;

after_types
    : %empty { ctx.finishFile(); }
    | instruction_section { ctx.sections = 3; }
    ;

resource_section
    : RESOURCE_TBL '{' resource_tables '}'
    ;

resource_tables
    : %empty
    | resource_table_list
    | ',' resource_table_list
    ;

resource_table_list
    : resource_table
    | resource_table_list ',' resource_table
    ;

resource_table
    : '"' NAME '"' '{' resources '}' { ctx.finishTable(*$2); }
    ;

resources
    : %empty
    | resource_list
    | ',' resource_list
    ;

resource_list
    : resource
    | resource_list ',' resource
    ;

resource
    : '{' '"' NAME '"' ',' '"' NUMBER '"' '}' { ctx.addResource(*$3, *$7); }
    ;

type_section
    : INSTRUCTION_TYPE '{' TYPE '{' insn_types '}' '}'
    ;

insn_types
    : %empty
    | insn_type_list
    | ',' insn_type_list { ctx.markTypeListLeadingComma(); }
    ;

insn_type_list
    : insn_type
    | insn_type_list ',' insn_type
    ;

insn_type
    : '"' NAME '"' '{' WIDTH '{' '"' NUMBER '"' ',' '"' NUMBER '"' '}' ','
      OTYPE '{' operand_types '}' '}' { ctx.finishInsnType(*$2, *$8, *$12); }
    ;

operand_types
    : %empty
    | operand_type_list
    | ',' operand_type_list
    ;

operand_type_list
    : operand_type
    | operand_type_list ',' operand_type
    ;

operand_type
    : '"' NAME '"' '{' modes '}' { ctx.finishOperandType(*$2); }
    ;

modes
    : %empty
    | mode_list
    | ',' mode_list
    ;

mode_list
    : mode
    | mode_list ',' mode
    ;

mode
    : '"' NAME '"' '{' components '}' { ctx.finishMode(*$2); }
    ;

components
    : %empty
    | component_list
    | ',' component_list
    ;

component_list
    : component
    | component_list ',' component
    ;

component
    : '"' NAME '"' '{' optional_name ',' optional_name '}' { ctx.addComponent(*$2, *$5, *$7); }
    ;

optional_name
    : '"' NAME '"' { $$ = $2; }
    | '"' '"' { $$ = ctx.keep("", 0); }
    ;

instruction_section
    : INSTRUCTION '{' instructions '}'
    ;

instructions
    : %empty
    | instruction_list
    | ',' instruction_list
    ;

instruction_list
    : instruction
    | instruction_list ',' instruction
    ;

instruction
    : '"' NAME '"' '{' TYPE '{' type_refs '}' ',' fields '}' { ctx.finishInsn(*$2); }
    ;

type_refs
    : type_ref
    | type_refs ',' type_ref
    ;

type_ref
    : '"' NAME '"' '{' OTYPE '{' otype_names '}' '}' { ctx.finishTypeRef(*$2); }
    ;

otype_names
    : otype_name
    | otype_names ',' otype_name
    ;

otype_name
    : '"' NAME '"' { ctx.addOperandTypeName(*$2); }
    ;

fields
    : field
    | fields ',' field
    ;

field
    : '"' NAME '"' '{' '"' NAME '"' '{' '"' value '"' '}' ','
      WIDTH '{' '"' NUMBER '"' ',' '"' NUMBER '"' '}' '}' { ctx.addField(*$2, *$6, *$10, *$17, *$21); }
    ;

value
    : NAME
    | NUMBER
    ;

%%
