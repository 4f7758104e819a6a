%{
// The grammar of the architecture-file language. Actions stay short and call the builders of
// the parse context; a builder or lookup that fails has recorded its report and the action
// aborts the parse.
#include "converter/archlang/ArchParseContext.h"
%}

%code requires {
#include "converter/archlang/ArchParseContext.h"
}

%code top {
#include <algorithm>
#include <string>
#include <vector>
}

%code {
namespace {

int archlex(ARCHSTYPE *value, ordo::ArchParseContext &ctx) {
    const int token = ordo::nextArchToken(ctx);
    if (token == ARCH_NUMBER)
        value->number = ctx.tokenNumber;
    else
        value->text = ctx.tokenValue;
    return token;
}

// Bison hands over its own wording; the reports keep this system's wording whatever the
// installed bison says: a syntax error, or else the exhausted parser stack.
void archerror(ordo::ArchParseContext &ctx, const char *message) {
    if (ctx.failed())
        return;
    ctx.reportSyntaxError(std::string(message) == "syntax error" ? "syntax error"
                                                                 : "parser stack overflow");
}

} // namespace

#define CHECK(ok)                                                                             \
    do {                                                                                      \
        if (!(ok))                                                                            \
            YYABORT;                                                                          \
    } while (0)

#define YYINITDEPTH 2000
#define YYMAXDEPTH 50000
}

%define api.pure full
%define api.prefix {arch}
%define api.token.prefix {ARCH_}
%define parse.error simple
%parse-param {ordo::ArchParseContext &ctx}
%lex-param {ordo::ArchParseContext &ctx}

/* ( VAR ) is read as a destination group and turned into a primary when no = follows;
   the shift that prefers the group is the conflict, at a statement start and inside an
   expression. */
%expect 2

%union {
    int number;
    const std::string *text;
    ordo::BitRange range;
    ordo::ModeArgument argument;
    ordo::BitField *field;
    ordo::StructureMember *member;
    ordo::Operand *operand;
    ordo::Exp *exp;
    ordo::Stmt *stmt;
    std::vector<std::string> *names;
    std::vector<int> *numbers;
    std::vector<ordo::BitField *> *fields;
    std::vector<ordo::StructureMember *> *members;
    std::vector<ordo::Operand *> *operands;
    std::vector<ordo::Exp *> *exps;
    std::vector<ordo::Stmt *> *stmts;
}

%token END 0 "end of file"
%token KW_PROCESSOR_NAME KW_PROCESSOR_NICKNAME KW_SW_STORAGE KW_SW_REGFILE KW_SW_REG
%token KW_SW_I_MEMORY KW_SW_D_MEMORY KW_CLASS KW_RESOURCE KW_NUMBER KW_WIDTH KW_USAGE
%token KW_LOCATION KW_BINARY KW_ACCESS
%token KW_REG KW_ZERO_REG KW_RETURN KW_SP KW_FP KW_LINK KW_IREG KW_CARRY_FLAG
%token KW_OVERFLOW_FLAG KW_ZERO_FLAG KW_NEGATIVE_FLAG KW_PC KW_LABEL KW_LOOPCNT
%token KW_START_ADDR KW_END_ADDR KW_INSTNUM KW_D_MEMORY
%token KW_INSTRUCTION_TYPE KW_SUB_FIELD_NAME KW_NO_VLIW KW_TYPE KW_ADDR_MODE KW_OP_CODE
%token KW_OPERAND_FIELD KW_RESERVED KW_DONT_CARE KW_NAME KW_NONE
%token KW_RDIRECT KW_INDIRECT KW_RINDIRECT KW_RIWPREDEC KW_RIWPREINC KW_RIWPOSTDEC
%token KW_RIWPOSTINC KW_RIWDISP KW_RIWDISP_UP KW_RIWINDEX KW_RIWINDEX_UP KW_RIWSCALEDINDEX
%token KW_RIWDISPSCALEDINDEX KW_PCRELATIVE_ADDRESS KW_ABSOLUTE_ADDRESS KW_IMMEDIATE_DATA
%token KW_RESOURCE_ELEMENT KW_DISPLACEMENT KW_IMMEDIATE KW_SCALE KW_SYMBOL KW_DISP
%token KW_INSTRUCTION KW_FORMAT KW_VOID KW_C_DATA_TYPE KW_CHAR KW_SHORT KW_SHORT2 KW_INT
%token KW_LONG KW_LONG2 KW_FLOAT KW_DOUBLE KW_QUAD KW_POINTER KW_STRUCT KW_STACK KW_DATA
%token KW_C_STRUCT_DEC KW_MEMBER_NAME KW_YES KW_NO KW_MACRO_DATA_TYPE KW_SIGN KW_S KW_U
%token KW_SU KW_C_CKF_PROTOTYPE KW_INSTRUCTION_LC KW_INPUT KW_OUTPUT KW_RETURN_TYPE
%token KW_PARAMETER KW_INSTRUCTION_BEHAVIOR KW_OPERAND KW_BEHAVIOR KW_REGISTER_CLASS
%token KW_DATA_TYPE KW_SIGN_EXTENDED KW_NEXT KW_COMPARE KW_ALWAYS KW_IF KW_ELSE
%token KW_LOOP_START KW_START_SET KW_END_SET KW_ITER_SET KW_INST_NUM_SET
%token EQ NE LE GE SHL SHR SHRU OROR ANDAND
%token <text> BINARY NAME STRING
%token <number> NUMBER

%type <number> num usage operand_usage kind value_kind mode element base_type sign mtype
%type <number> relop logop idx
%type <text> register_class data_type_name member_name void_text
%type <range> width data_pair
%type <argument> mode_arg
%type <names> resource_names values format_items names
%type <numbers> mtypes
%type <field> bit_field
%type <fields> bit_fields
%type <member> member
%type <members> members
%type <operand> operand_decl
%type <operands> operand_decls
%type <exp> exp unary primary var cond tests test
%type <exps> var_list
%type <stmt> simple if_stmt compare_stmt
%type <stmts> simples

%left '|'
%left '^'
%left '&'
%left EQ NE
%left '<' '>' LE GE
%left SHL SHR SHRU
%left '+' '-'
%left '*' '/' '%'

%%

file
    : processor_name processor_nickname storage instruction_types instructions compiler_part
    ;

processor_name
    : KW_PROCESSOR_NAME '{' STRING '}'   { ctx.file.setProcessorName(*$3); }
    | KW_PROCESSOR_NAME '{' '}'
    ;

processor_nickname
    : KW_PROCESSOR_NICKNAME '{' NAME '}' { ctx.file.setProcessorNickname(*$3); }
    | KW_PROCESSOR_NICKNAME '{' '}'
    ;

/* ---- storage */

storage
    : KW_SW_STORAGE { ctx.section = ordo::kSectionStorage; }
      '{' register_files registers instruction_memory data_memory '}'
    ;

register_files
    : KW_SW_REGFILE '{' register_file_entries '}'
    ;

register_file_entries
    : register_file_entry
    | register_file_entry ',' register_file_entries
    ;

register_file_entry
    : NAME '{' KW_CLASS '{' register_class '}' KW_RESOURCE '{' NAME '}'
      KW_NUMBER '{' num '}' KW_WIDTH '{' num '}' KW_USAGE '{' usage '}'
      KW_LOCATION '{' NAME '}' KW_BINARY '{' BINARY '}' '}'
        { ctx.buildRegisterFileEntry(*$1, *$5, *$9, $13, $17, $21, *$25, *$29); }
    ;

registers
    : KW_SW_REG '{' register_seq '}'
    ;

register_seq
    : register
    | register register_seq
    ;

register
    : NAME '{' KW_RESOURCE '{' resource_names '}' KW_WIDTH '{' num '}' KW_USAGE '{' usage '}'
      KW_LOCATION '{' NAME '}' '}'
        { ctx.buildRegister(*$1, *$5, $9, $13, *$17); }
    ;

resource_names
    : NAME                      { $$ = ctx.newList<std::string>(); $$->push_back(*$1); }
    | NAME ',' resource_names   { $$ = $3; $$->push_back(*$1); }
    ;

instruction_memory
    : KW_SW_I_MEMORY '{' NAME '{' KW_RESOURCE '{' NAME '}' KW_WIDTH '{' num '}'
      KW_ACCESS '{' NUMBER '}' '}' '}'
        { ctx.buildMemory(*$3, *$7, $11, $15, ordo::kUsageInstructionMemory); }
    ;

data_memory
    : KW_SW_D_MEMORY '{' NAME '{' KW_RESOURCE '{' NAME '}' KW_WIDTH '{' num '}'
      KW_ACCESS '{' NUMBER '}' '}' '}'
        { ctx.buildMemory(*$3, *$7, $11, $15, ordo::kUsageDataMemory); }
    ;

num
    : NUMBER    { $$ = $1; }
    | BINARY    { $$ = ordo::readDecimal(*$1); }
    ;

usage
    : KW_REG            { $$ = 0; }
    | KW_ZERO_REG       { $$ = 1; }
    | KW_RETURN         { $$ = 2; }
    | KW_SP             { $$ = 3; }
    | KW_FP             { $$ = 4; }
    | KW_LINK           { $$ = 5; }
    | KW_IREG           { $$ = 6; }
    | KW_CARRY_FLAG     { $$ = 9; }
    | KW_OVERFLOW_FLAG  { $$ = 10; }
    | KW_ZERO_FLAG      { $$ = 11; }
    | KW_NEGATIVE_FLAG  { $$ = 12; }
    | KW_PC             { $$ = 13; }
    | KW_LABEL          { $$ = 15; }
    | KW_LOOPCNT        { $$ = 16; }
    | KW_START_ADDR     { $$ = 17; }
    | KW_END_ADDR       { $$ = 18; }
    | KW_INSTNUM        { $$ = 19; }
    ;

register_class
    : NAME          { $$ = $1; }
    | KW_NONE       { $$ = ctx.keep("none"); }
    | KW_IMMEDIATE  { $$ = ctx.keep(""); }
    | '[' NAME ',' KW_DISP ']' ':' NAME
        { $$ = ctx.keep("[" + *$2 + ", disp]:" + *$7); }
    ;

/* ---- instruction types */

instruction_types
    : KW_INSTRUCTION_TYPE { ctx.section = ordo::kSectionInstructionType; }
      '{' KW_SUB_FIELD_NAME '{' KW_NO_VLIW '{' width ',' KW_TYPE '{' instruction_type_list '}'
      '}' '}' '}'
    ;

width
    : KW_WIDTH '{' STRING ',' STRING '}'
        { $$ = ordo::BitRange{ordo::readDecimal(*$3), ordo::readDecimal(*$5)}; }
    ;

instruction_type_list
    : instruction_type
    | instruction_type ',' instruction_type_list
    ;

instruction_type
    : STRING '{' bit_fields '}'     { ctx.buildInstructionType(*$1, *$3); }
    ;

bit_fields
    : bit_field                     { $$ = ctx.newList<ordo::BitField *>(); $$->push_back($1); }
    | bit_fields ',' bit_field      { $$ = $1; $$->push_back($3); }
    ;

bit_field
    : kind '{' value_kind '{' STRING '}' ',' width ','
      KW_ADDR_MODE '{' mode ',' mode_arg ',' element ',' mode_arg '}' '}'
        { $$ = ctx.buildBitField($1, $3, *$5, $8, $12, $14, $16, $18); }
    ;

kind
    : KW_OP_CODE        { $$ = ordo::kFieldOpCode; }
    | KW_OPERAND_FIELD  { $$ = ordo::kFieldOperand; }
    | KW_RESERVED       { $$ = ordo::kFieldReserved; }
    | KW_DONT_CARE      { $$ = ordo::kFieldDontCare; }
    ;

value_kind
    : KW_NAME           { $$ = 0; }
    | KW_BINARY         { $$ = 1; }
    ;

mode
    : KW_NONE                   { $$ = 0; }
    | KW_RDIRECT                { $$ = 1; }
    | KW_INDIRECT               { $$ = 2; }
    | KW_RINDIRECT              { $$ = 3; }
    | KW_RIWPREDEC              { $$ = 4; }
    | KW_RIWPREINC              { $$ = 5; }
    | KW_RIWPOSTDEC             { $$ = 6; }
    | KW_RIWPOSTINC             { $$ = 7; }
    | KW_RIWDISP                { $$ = 8; }
    | KW_RIWDISP_UP             { $$ = 9; }
    | KW_RIWINDEX               { $$ = 10; }
    | KW_RIWINDEX_UP            { $$ = 11; }
    | KW_RIWSCALEDINDEX         { $$ = 12; }
    | KW_RIWDISPSCALEDINDEX     { $$ = 13; }
    | KW_PCRELATIVE_ADDRESS     { $$ = 14; }
    | KW_ABSOLUTE_ADDRESS       { $$ = 15; }
    | KW_IMMEDIATE_DATA         { $$ = 16; }
    ;

element
    : KW_NONE               { $$ = ordo::kElementNone; }
    | KW_RESOURCE_ELEMENT   { $$ = ordo::kElementResource; }
    | KW_DISPLACEMENT       { $$ = ordo::kElementDisplacement; }
    | KW_IMMEDIATE          { $$ = ordo::kElementImmediate; }
    | KW_SCALE              { $$ = ordo::kElementScale; }
    | KW_SYMBOL             { $$ = ordo::kElementSymbol; }
    ;

mode_arg
    : NAME      { $$ = ordo::ModeArgument{$1}; }
    | KW_NONE   { $$ = ordo::ModeArgument{nullptr}; }
    ;

/* ---- instructions */

instructions
    : KW_INSTRUCTION { ctx.section = ordo::kSectionInstruction; }
      '{' KW_NO_VLIW '{' instruction_list '}' '}'
    ;

instruction_list
    : instruction
    | instruction ',' instruction_list
    ;

instruction
    : STRING '{' KW_TYPE '{' STRING '}' ',' KW_VOID '{' void_text '}' ',' values
      KW_FORMAT { $<number>$ = ctx.line; } '{' format_items '}' '}'
        { CHECK(ctx.buildInstruction(*$1, *$5, *$10, *$13, *$17, $<number>15)); }
    ;

void_text
    : STRING                { CHECK(ctx.checkVoidText(*$1)); $$ = $1; }
    ;

/* Right-recursive: the values arrive last first and are put back in order by the builder. */
values
    : value                 { $$ = ctx.newList<std::string>(); $$->push_back(*$<text>1); }
    | value ',' values      { $$ = $3; $$->push_back(*$<text>1); }
    ;

value
    : kind '{' value_kind '{' STRING '}' ',' width '}'
        { $<text>$ = ctx.keep(*$5 == "const" ? std::string("const__") : *$5); }
    ;

format_items
    : format_item                   { $$ = ctx.newList<std::string>(); $$->push_back(*$<text>1); }
    | format_items format_item      { $$ = $1; $$->push_back(*$<text>2); }
    ;

format_item
    : NAME      { $<text>$ = $1; }
    | STRING    { $<text>$ = ctx.keep("\"" + *$1 + "\""); }
    ;

/* ---- the sections for the compiler */

compiler_part
    : %empty
    | data_types structures macros_opt ckfs behaviors
    ;

data_types
    : KW_C_DATA_TYPE { ctx.section = ordo::kSectionDataType; }
      '{' KW_CHAR data_pair { ctx.buildDataTypes({"char"}, $<range>5); }
          KW_SHORT data_pair { ctx.buildDataTypes({"short", "short2"}, $<range>8); }
          KW_INT data_pair { ctx.buildDataTypes({"int"}, $<range>11); }
          KW_LONG data_pair { ctx.buildDataTypes({"long", "long2"}, $<range>14); }
          KW_FLOAT data_pair { ctx.buildDataTypes({"float"}, $<range>17); }
          KW_DOUBLE data_pair { ctx.buildDataTypes({"double", "quad"}, $<range>20); }
          KW_POINTER data_pair { ctx.buildDataTypes({"point"}, $<range>23); }
          KW_STRUCT data_pair { ctx.buildDataTypes({"struct"}, $<range>26); }
          KW_STACK data_pair
          KW_DATA data_pair { ctx.buildDataTypes({"data"}, $<range>31); }
      '}'
    ;

data_pair
    : '{' STRING ',' STRING '}'
        { $<range>$ = ordo::BitRange{ordo::readDecimal(*$2), ordo::readDecimal(*$4)}; }
    ;

structures
    : KW_C_STRUCT_DEC { ctx.section = ordo::kSectionStructure; } '{' structure_list_opt '}'
    ;

structure_list_opt
    : %empty
    | structure_list
    ;

structure_list
    : structure
    | structure ',' structure_list
    ;

structure
    : NAME '{' members '}'  { ctx.buildDataStructure(*$1, *$3); }
    ;

/* Right-recursive: the members arrive last first and are put back in order by the builder. */
members
    : member                { $$ = ctx.newList<ordo::StructureMember *>(); $$->push_back($1); }
    | member ',' members    { $$ = $3; $$->push_back($1); }
    ;

member
    : base_type '{' KW_POINTER '{' yes_no '}' ',' KW_MEMBER_NAME '{' member_name '}' '}'
        { $$ = ctx.buildStructureMember(*$10, ctx.baseTypeName($1)); }
    ;

yes_no
    : KW_YES
    | KW_NO
    ;

base_type
    : KW_CHAR       { $$ = 0; }
    | KW_SHORT      { $$ = 1; }
    | KW_SHORT2     { $$ = 2; }
    | KW_INT        { $$ = 3; }
    | KW_LONG       { $$ = 4; }
    | KW_LONG2      { $$ = 5; }
    | KW_FLOAT      { $$ = 6; }
    | KW_DOUBLE     { $$ = 7; }
    | KW_QUAD       { $$ = 8; }
    ;

member_name
    : NAME                      { $$ = $1; }
    | NAME '[' NUMBER ']'       { $$ = ctx.keep(*$1 + "[" + std::to_string($3) + "]"); }
    ;

macros_opt
    : %empty
    | KW_MACRO_DATA_TYPE { ctx.section = ordo::kSectionMacro; } '{' macro_list_opt '}'
    ;

macro_list_opt
    : %empty
    | macro_list
    ;

macro_list
    : macro
    | macro ',' macro_list
    ;

macro
    : NAME '{' KW_SIGN '{' sign '}' KW_TYPE '{' mtypes '}' '}'
        { ctx.buildDataTypeMacro(*$1, $5, *$9); }
    ;

sign
    : KW_S      { $$ = 0; }
    | KW_U      { $$ = 1; }
    | KW_SU     { $$ = 2; }
    ;

/* Right-recursive: the types arrive last first and are put back in order by the builder. */
mtypes
    : mtype             { $$ = ctx.newList<int>(); $$->push_back($1); }
    | mtype ',' mtypes  { $$ = $3; $$->push_back($1); }
    ;

mtype
    : KW_CHAR       { $$ = 0; }
    | KW_SHORT      { $$ = 1; }
    | KW_SHORT2     { $$ = 2; }
    | KW_INT        { $$ = 3; }
    | KW_LONG       { $$ = 4; }
    | KW_LONG2      { $$ = 5; }
    ;

ckfs
    : KW_C_CKF_PROTOTYPE { ctx.section = ordo::kSectionCkf; } '{' ckf_list_opt '}'
    ;

ckf_list_opt
    : %empty
    | ckf_list
    ;

ckf_list
    : ckf
    | ckf ',' ckf_list
    ;

ckf
    : NAME '{' KW_INSTRUCTION_LC '{' NAME '}'
      KW_INPUT { ctx.section = ordo::kSectionCkfInput; } '{' ckf_params_opt '}'
      KW_OUTPUT { ctx.section = ordo::kSectionCkfOutput; } '{' ckf_params_opt '}' '}'
        { CHECK(ctx.buildCkf(*$1, *$5)); }
    ;

ckf_params_opt
    : %empty
    | ckf_params
    ;

ckf_params
    : ckf_param
    | ckf_param ',' ckf_params
    ;

ckf_param
    : NAME '{' KW_TYPE '{' NAME '}' ',' KW_WIDTH '{' NUMBER '}' '}'
        { ctx.buildCkfOperand(*$1, *$5, $10); }
    ;

/* ---- behaviours */

behaviors
    : KW_INSTRUCTION_BEHAVIOR { ctx.section = ordo::kSectionBehavior; }
      '{' behavior_list_opt '}'
    ;

behavior_list_opt
    : %empty
    | behavior_list
    ;

behavior_list
    : behavior
    | behavior ',' behavior_list
    ;

behavior
    : STRING { ctx.behaviorName = *$1; }
      '{' KW_OPERAND '{' operand_decls '}' { ctx.beginBehaviorBody(*$6); }
      KW_BEHAVIOR '{' body '}' '}'
        { CHECK(ctx.buildBehavior(*$1, *$<stmts>11)); }
    ;

/* The operands are kept in reverse order of writing, as the list reduces. */
operand_decls
    : operand_decl                      { $$ = ctx.newList<ordo::Operand *>(); $$->push_back($1); }
    | operand_decl ',' operand_decls    { $$ = $3; $$->push_back($1); }
    ;

operand_decl
    : NAME '{' KW_USAGE '{' operand_usage '}' KW_REGISTER_CLASS '{' register_class '}'
      KW_DATA_TYPE '{' data_type_name '}' '}'
        { $$ = ctx.buildOperand(*$1, $5, *$9, *$13); }
    ;

operand_usage
    : usage         { $$ = $1; }
    | KW_D_MEMORY   { $$ = ordo::kUsageDataMemory; }
    | KW_IMMEDIATE  { $$ = ordo::kUsageImmediate; }
    ;

data_type_name
    : NAME          { $$ = $1; }
    | KW_LABEL      { $$ = ctx.keep("label"); }
    | %empty        { $$ = ctx.keep("any"); }
    ;

body
    : %empty        { $<stmts>$ = ctx.newList<ordo::Stmt *>(); }
    | simples       { $<stmts>$ = $1; }
    | if_stmt       { $<stmts>$ = ctx.newList<ordo::Stmt *>(); $<stmts>$->push_back($1); }
    | compare_stmt  { $<stmts>$ = ctx.newList<ordo::Stmt *>(); $<stmts>$->push_back($1); }
    ;

/* Right-recursive: the statements arrive last first and are put back in order at the end. */
simples
    : simple_rev    { $$ = $<stmts>1; std::reverse($$->begin(), $$->end()); }
    ;

simple_rev
    : simple            { $<stmts>$ = ctx.newList<ordo::Stmt *>(); $<stmts>$->push_back($1); }
    | simple simple_rev { $<stmts>$ = $<stmts>2; $<stmts>$->push_back($1); }
    ;

simple
    : dest '=' exp '{' names '}' ';'
        { $$ = ctx.buildExpStmt(ctx.buildExpOpe(ordo::kOpAssign, $<exp>1, $3), *$5); }
    | dest '=' exp ';'
        { $$ = ctx.buildExpStmt(ctx.buildExpOpe(ordo::kOpAssign, $<exp>1, $3), {}); }
    | exp '{' names '}' ';'     { $$ = ctx.buildExpStmt($1, *$3); }
    | exp ';'                   { $$ = ctx.buildExpStmt($1, {}); }
    | KW_LOOP_START '(' ')' ';' { CHECK(ctx.unknownFunction()); $$ = nullptr; }
    ;

dest
    : var                       { $<exp>$ = $1; }
    | paren_var                 { $<exp>$ = ctx.buildExpOpe(ordo::kOpGroup, $<exp>1); }
    | '(' var ',' var_list ')'
        { $4->push_back($2); $<exp>$ = ctx.buildExpOpe(ordo::kOpGroup, *$4); }
    ;

paren_var
    : '(' var ')'   { $<exp>$ = $2; }
    ;

/* The variables of a group or a call, in reverse order of writing. */
var_list
    : var               { $$ = ctx.newList<ordo::Exp *>(); $$->push_back($1); }
    | var ',' var_list  { $$ = $3; $$->push_back($1); }
    ;

/* The names after a statement, in reverse order of writing; each names an operand. */
names
    : NAME              { CHECK(ctx.findOperand(*$1)); $$ = ctx.newList<std::string>(); $$->push_back(*$1); }
    | NAME ',' names    { CHECK(ctx.findOperand(*$1)); $$ = $3; $$->push_back(*$1); }
    ;

if_stmt
    : KW_IF '(' cond ')' '{' simples '}'
        { $$ = ctx.buildIfStmt($3, *$6, {}); }
    | KW_IF '(' cond ')' '{' simples '}' KW_ELSE '{' simples '}'
        { $$ = ctx.buildIfStmt($3, *$6, *$10); }
    ;

cond
    : var relop var         { $$ = ctx.buildExpOpe($2, $1, $3); }
    | var relop NUMBER      { $$ = ctx.buildExpOpe($2, $1, ctx.buildExpConst($3)); }
    | KW_ALWAYS             { $$ = ctx.buildExpOpe(ordo::kOpAlways, std::vector<ordo::Exp *>{}); }
    | tests                 { $$ = $1; }
    ;

tests
    : test                          { $$ = $1; }
    | test logop tests              { $$ = ctx.buildExpOpe($2, $1, $3); }
    | '(' test ')' logop tests      { $$ = ctx.buildExpOpe($4, $2, $5); }
    | '(' test ')'                  { $$ = $2; }
    ;

test
    : var EQ BINARY
        { CHECK(ctx.checkBit(*$3)); $$ = ctx.buildExpOpe(ordo::kOpEq, $1, ctx.buildExpConst(ordo::readDecimal(*$3))); }
    | var NE BINARY
        { CHECK(ctx.checkBit(*$3)); $$ = ctx.buildExpOpe(ordo::kOpNe, $1, ctx.buildExpConst(ordo::readDecimal(*$3))); }
    ;

relop
    : EQ    { $$ = ordo::kOpEq; }
    | NE    { $$ = ordo::kOpNe; }
    | '<'   { $$ = ordo::kOpLt; }
    | LE    { $$ = ordo::kOpLe; }
    | '>'   { $$ = ordo::kOpGt; }
    | GE    { $$ = ordo::kOpGe; }
    ;

logop
    : OROR      { $$ = ordo::kOpLogicalOr; }
    | ANDAND    { $$ = ordo::kOpLogicalAnd; }
    ;

compare_stmt
    : KW_COMPARE '(' exp ',' exp ')' '{' names '}' ';'
        {
            std::vector<ordo::Exp *> arguments{$3, $5};
            $$ = ctx.buildExpStmt(ctx.buildBuiltinFunc(ordo::kFuncCompare, arguments), *$8);
        }
    ;

exp
    : unary             { $$ = $1; }
    | exp '|' exp       { $$ = ctx.buildExpOpe(ordo::kOpOr, $1, $3); }
    | exp '^' exp       { $$ = ctx.buildExpOpe(ordo::kOpXor, $1, $3); }
    | exp '&' exp       { $$ = ctx.buildExpOpe(ordo::kOpAnd, $1, $3); }
    | exp EQ exp        { $$ = ctx.buildExpOpe(ordo::kOpEq, $1, $3); }
    | exp NE exp        { $$ = ctx.buildExpOpe(ordo::kOpNe, $1, $3); }
    | exp '<' exp       { $$ = ctx.buildExpOpe(ordo::kOpLt, $1, $3); }
    | exp '>' exp       { $$ = ctx.buildExpOpe(ordo::kOpGt, $1, $3); }
    | exp LE exp        { $$ = ctx.buildExpOpe(ordo::kOpLe, $1, $3); }
    | exp GE exp        { $$ = ctx.buildExpOpe(ordo::kOpGe, $1, $3); }
    | exp SHL exp       { $$ = ctx.buildExpOpe(ordo::kOpShl, $1, $3); }
    | exp SHR exp       { $$ = ctx.buildExpOpe(ordo::kOpShr, $1, $3); }
    | exp SHRU exp      { $$ = ctx.buildExpOpe(ordo::kOpShrUnsigned, $1, $3); }
    | exp '+' exp       { $$ = ctx.buildExpOpe(ordo::kOpAdd, $1, $3); }
    | exp '-' exp       { $$ = ctx.buildExpOpe(ordo::kOpSub, $1, $3); }
    | exp '*' exp       { $$ = ctx.buildExpOpe(ordo::kOpMul, $1, $3); }
    | exp '/' exp       { $$ = ctx.buildExpOpe(ordo::kOpDiv, $1, $3); }
    | exp '%' exp       { $$ = ctx.buildExpOpe(ordo::kOpMod, $1, $3); }
    ;

unary
    : primary                               { $$ = $1; }
    | '~' primary                           { $$ = ctx.buildExpOpe(ordo::kOpNot, $2); }
    | '-' primary                           { $$ = ctx.buildExpOpe(ordo::kOpNegate, $2); }
    | KW_SIGN_EXTENDED '(' primary ')'
        { $$ = ctx.buildBuiltinFunc(ordo::kFuncSignExtended, std::vector<ordo::Exp *>{$3}); }
    | KW_NEXT '(' primary ')'
        { $$ = ctx.buildBuiltinFunc(ordo::kFuncNext, std::vector<ordo::Exp *>{$3}); }
    | set_function '(' var ')'              { CHECK(ctx.unknownFunction()); $$ = nullptr; }
    | NAME '(' var_list ')'                 { $$ = ctx.buildCkfCall(*$1, *$3); CHECK($$); }
    ;

set_function
    : KW_START_SET
    | KW_END_SET
    | KW_ITER_SET
    | KW_INST_NUM_SET
    ;

primary
    : '(' exp ')'                       { $$ = ctx.buildExpOpe(ordo::kOpParen, $2); }
    | '(' exp ')' '[' idx ':' idx ']'   { $$ = ctx.bitRange(ctx.buildExpOpe(ordo::kOpParen, $2), $5, $7); }
    | '(' exp ')' '[' idx ']'           { $$ = ctx.bitSelect(ctx.buildExpOpe(ordo::kOpParen, $2), $5); }
    | paren_var                         { $$ = ctx.buildExpOpe(ordo::kOpParen, $<exp>1); }
    | paren_var '[' idx ':' idx ']'     { $$ = ctx.bitRange(ctx.buildExpOpe(ordo::kOpParen, $<exp>1), $3, $5); }
    | paren_var '[' idx ']'             { $$ = ctx.bitSelect(ctx.buildExpOpe(ordo::kOpParen, $<exp>1), $3); }
    | var                               { $$ = $1; }
    | var '[' idx ':' idx ']'           { $$ = ctx.bitRange($1, $3, $5); }
    | var '[' idx ']'                   { $$ = ctx.bitSelect($1, $3); }
    | NUMBER                            { $$ = ctx.buildExpConst($1); }
    | BINARY                            { CHECK(ctx.checkZero(*$1)); $$ = ctx.buildExpConst(0); }
    ;

idx
    : NUMBER    { $$ = $1; }
    | BINARY    { $$ = ordo::readDecimal(*$1); }
    ;

var
    : NAME          { $$ = ctx.buildExpVar(*$1); CHECK($$); }
    | '*' NAME
        {
            ordo::Exp *variable = ctx.buildExpVar(*$2);
            CHECK(variable);
            $$ = ctx.buildExpOpe(ordo::kOpIndirect, variable);
        }
    ;
