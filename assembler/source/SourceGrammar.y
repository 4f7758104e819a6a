%{
// The grammar of the assembly source: one statement per line. Actions hand each completed
// construct to the source context, which runs the first pass on it.
#include "assembler/source/SourceContext.h"
%}

%code requires {
#include "assembler/source/SourceContext.h"
#include <cstdint>
#include <string>
typedef void *src_scan_t;
}

%code {
int src_lex(SRC_STYPE *value, src_scan_t scanner);
namespace {
void src_error(zorp::SourceContext &ctx, src_scan_t, const char *message) {
    const std::string text = message;
    ctx.syntaxError(text == "memory exhausted" ? "parser stack overflow" : text);
}
} // namespace
// The whole stack fits the initial allocation, so an error thrown from an action frees nothing.
#define YYMAXDEPTH 10000
#define YYINITDEPTH 10000
}

%define api.pure full
%define api.prefix {src_}
%define api.token.prefix {SRC_}
%define parse.error custom
%parse-param {zorp::SourceContext &ctx} {src_scan_t scanner}
%lex-param {src_scan_t scanner}

%union {
    zorp::TokenText text;
    uint64_t number;
    const zorp::Expression *expr;
}

%token NEWLINE
%token DOT_section DOT_org DOT_space DOT_align DOT_word_alignment DOT_bits_per_byte
%token DOT_addressing DOT_addr_space DOT_endian DOT_equ DOT_equiv DOT_ascii DOT_asciz DOT_end
%token DOT_float_spec DOT_double_spec DOT_fixed_spec DOT_short_fixed_spec DOT_long_fixed_spec
%token DOT_accum_spec DOT_short_accum_spec DOT_long_accum_spec DOT_float DOT_double
%token DOT_fixed DOT_short_fixed DOT_long_fixed
%token DOT_unsigned_fixed DOT_unsigned_short_fixed DOT_unsigned_long_fixed
%token DOT_accum DOT_short_accum DOT_long_accum
%token DOT_unsigned_accum DOT_unsigned_short_accum DOT_unsigned_long_accum
%token <number> DOT_data INTEGER
%token LOCATION_COUNTER
%token <text> RESOURCE LABEL SYMBOL REAL_SPEC_STRING FIXED_SPEC_STRING ACCUM_SPEC_STRING
%token <text> STRING FIXEDPOINT_CONSTANTS

%type <expr> expr or_expr mul_expr unary term
%type <number> fixed_word accum_word

%%

program
    : statement
    | program statement
    ;

statement
    : directive NEWLINE { ctx.endStatement(); }
    | label instruction NEWLINE { ctx.endStatement(); }
    | instruction NEWLINE { ctx.endStatement(); }
    | label NEWLINE { ctx.endStatement(); }
    | label data_directive NEWLINE { ctx.endStatement(); }
    | data_directive NEWLINE { ctx.endStatement(); }
    | NEWLINE { ctx.endStatement(); }
    ;

label
    : LABEL { ctx.defineLabel($1); }
    ;

instruction
    : SYMBOL { ctx.instruction($1); }
    | SYMBOL operands { ctx.instruction($1); }
    ;

operands
    : operand
    | operands ',' operand
    ;

operand
    : '(' expr ')' { ctx.operand(zorp::kIndirect).expression(zorp::kImmediate, $2); }
    | RESOURCE { ctx.operand(zorp::kRDirect).reg($1); }
    | '(' RESOURCE ')' { ctx.operand(zorp::kRIndirect).reg($2); }
    | '-' '(' RESOURCE ')' { ctx.operand(zorp::kRIwPreDec).reg($3); }
    | '+' '(' RESOURCE ')' { ctx.operand(zorp::kRIwPreInc).reg($3); }
    | '(' RESOURCE ')' '-' { ctx.operand(zorp::kRIwPostDec).reg($2); }
    | '(' RESOURCE ')' '+' { ctx.operand(zorp::kRIwPostInc).reg($2); }
    | expr '(' RESOURCE ')' {
          ctx.operand(zorp::kRIwDisp).expression(zorp::kDisplacement, $1).reg($3); }
    | '(' RESOURCE '+' expr ')' {
          ctx.operand(zorp::kRIwDispUp).reg($2).expression(zorp::kDisplacement, $4); }
    | '(' RESOURCE ',' RESOURCE ')' { ctx.operand(zorp::kRIwIndex).reg($2).reg($4); }
    | '(' RESOURCE '+' RESOURCE ')' { ctx.operand(zorp::kRIwIndexUp).reg($2).reg($4); }
    | '(' RESOURCE ',' RESOURCE ',' expr ')' {
          ctx.operand(zorp::kRIwScaledIndex).reg($2).reg($4).expression(zorp::kScale, $6); }
    | expr '(' RESOURCE ',' RESOURCE ',' expr ')' {
          ctx.operand(zorp::kRIwDispScaledIndex).expression(zorp::kDisplacement, $1)
              .reg($3).reg($5).expression(zorp::kScale, $7); }
    | SYMBOL { ctx.operand(zorp::kPCrelative).symbol($1); }
    | '*' SYMBOL { ctx.operand(zorp::kAbsolute).symbol($2); }
    | '$' expr { ctx.operand(zorp::kImmediateData).expression(zorp::kImmediate, $2); }
    ;

expr
    : expr '+' or_expr { $$ = ctx.binary('+', $1, $3); }
    | expr '-' or_expr { $$ = ctx.binary('-', $1, $3); }
    | or_expr
    ;

or_expr
    : or_expr '|' mul_expr { $$ = ctx.binary('|', $1, $3); }
    | or_expr '&' mul_expr { $$ = ctx.binary('&', $1, $3); }
    | or_expr '^' mul_expr { $$ = ctx.binary('^', $1, $3); }
    | mul_expr
    ;

mul_expr
    : mul_expr '*' unary { $$ = ctx.binary('*', $1, $3); }
    | mul_expr '/' unary { $$ = ctx.binary('/', $1, $3); }
    | mul_expr '%' unary { $$ = ctx.binary('%', $1, $3); }
    | unary
    ;

unary
    : '-' term { $$ = ctx.unary('-', $2); }
    | '~' term { $$ = ctx.unary('~', $2); }
    | term
    ;

term
    : SYMBOL { $$ = ctx.symbolTerm($1); }
    | INTEGER { $$ = ctx.number($1); }
    | LOCATION_COUNTER { $$ = ctx.locationCounter(); }
    | '(' expr ')' { $$ = $2; }
    ;

directive
    : DOT_section SYMBOL { ctx.section($2, std::nullopt); }
    | DOT_section SYMBOL ',' SYMBOL { ctx.section($2, std::string_view($4)); }
    | DOT_org INTEGER { ctx.org($2); }
    | DOT_space INTEGER { ctx.space($2); }
    | DOT_align INTEGER { ctx.align($2); }
    | DOT_word_alignment INTEGER { ctx.wordAlignment($2); }
    | DOT_bits_per_byte INTEGER { ctx.bitsPerByte($2); }
    | DOT_addr_space INTEGER { ctx.addrSpace($2); }
    | DOT_addressing SYMBOL { ctx.addressing($2); }
    | DOT_endian SYMBOL { ctx.endian($2); }
    | DOT_equ SYMBOL ',' INTEGER { ctx.equ($2, $4); }
    | DOT_equiv SYMBOL ',' INTEGER { ctx.equiv($2, $4); }
    | DOT_float_spec REAL_SPEC_STRING { ctx.realSpec(false, $2); }
    | DOT_double_spec REAL_SPEC_STRING { ctx.realSpec(true, $2); }
    | DOT_fixed_spec FIXED_SPEC_STRING { ctx.fixedSpec(0, $2); }
    | DOT_short_fixed_spec FIXED_SPEC_STRING { ctx.fixedSpec(1, $2); }
    | DOT_long_fixed_spec FIXED_SPEC_STRING { ctx.fixedSpec(2, $2); }
    | DOT_accum_spec ACCUM_SPEC_STRING { ctx.accumSpec(0, $2); }
    | DOT_short_accum_spec ACCUM_SPEC_STRING { ctx.accumSpec(1, $2); }
    | DOT_long_accum_spec ACCUM_SPEC_STRING { ctx.accumSpec(2, $2); }
    | DOT_end { ctx.end(); }
    ;

data_directive
    : DOT_data expr { ctx.data($1, $2); }
    | DOT_float expr { ctx.realData(false, $2); }
    | DOT_double expr { ctx.realData(true, $2); }
    | fixed_word FIXEDPOINT_CONSTANTS { ctx.fixedData($1, false, $2); }
    | fixed_word '-' FIXEDPOINT_CONSTANTS { ctx.fixedData($1, true, $3); }
    | accum_word FIXEDPOINT_CONSTANTS { ctx.accumData($1, false, $2); }
    | accum_word '-' FIXEDPOINT_CONSTANTS { ctx.accumData($1, true, $3); }
    | DOT_ascii STRING { ctx.string($2, false); }
    | DOT_asciz STRING { ctx.string($2, true); }
    ;

/* Size (0 normal, 1 short, 2 long) plus 3 for the unsigned words. */
fixed_word
    : DOT_fixed { $$ = 0; }
    | DOT_short_fixed { $$ = 1; }
    | DOT_long_fixed { $$ = 2; }
    | DOT_unsigned_fixed { $$ = 3; }
    | DOT_unsigned_short_fixed { $$ = 4; }
    | DOT_unsigned_long_fixed { $$ = 5; }
    ;

accum_word
    : DOT_accum { $$ = 0; }
    | DOT_short_accum { $$ = 1; }
    | DOT_long_accum { $$ = 2; }
    | DOT_unsigned_accum { $$ = 3; }
    | DOT_unsigned_short_accum { $$ = 4; }
    | DOT_unsigned_long_accum { $$ = 5; }
    ;

%%

static int yyreport_syntax_error(const yypcontext_t *yyctx, zorp::SourceContext &ctx,
                                 src_scan_t) {
    auto name = [](yysymbol_kind_t symbol) -> std::string {
        if (symbol == YYSYMBOL_YYEOF)
            return "$end";
        return yysymbol_name(symbol);
    };
    std::string message = "syntax error";
    const yysymbol_kind_t lookahead = yypcontext_token(yyctx);
    if (lookahead != YYSYMBOL_YYEMPTY) {
        message += ", unexpected " + name(lookahead);
        yysymbol_kind_t expected[4];
        const int count = yypcontext_expected_tokens(yyctx, expected, 4);
        for (int i = 0; i < count; ++i)
            message += (i == 0 ? ", expecting " : " or ") + name(expected[i]);
    }
    ctx.syntaxError(message);
    return 0;
}
