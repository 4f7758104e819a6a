%{
// The grammar of design files: one item, with an optional [type, active, title] option and
// an optional brace list of further items.
#include "designtools/designfile/DesignParseState.h"
#include "designtools/designfile/DesignText.h"
%}

%code requires {
#include "designtools/designfile/DesignParseState.h"
}

%code {
#include "DesignScanner.hpp"

#include <ostream>
#include <string>

namespace {

int rwdesignlex(RWDESIGNSTYPE *value, dt::DesignParseState &state) {
    try {
        return ::rwdesignlex(value, state.scanner);
    } catch (const dt::ScannerFault &fault) {
        // The error token ends the parse; the scanner is not called again.
        if (state.error.empty())
            state.error = fault.message;
        return TOK_RWDESIGNerror;
    }
}

void rwdesignerror(dt::DesignParseState &state, const char *message) {
    if (state.error.empty())
        state.error = message;
}

std::string takeText(char *text) {
    std::string copy(text);
    delete[] text;
    return copy;
}

} // namespace

// The parser's stack limit; the scanner stops nesting (kMaxDesignNesting) well before it.
#define YYMAXDEPTH 10000
}

%define api.pure full
%define api.prefix {rwdesign}
%define api.token.prefix {TOK_}
%define parse.error simple
%parse-param {dt::DesignParseState &state}
%lex-param {dt::DesignParseState &state}

%union {
    char *text;
    int number;
    dt::rw_cell *cell;
    struct { int uitype; int uiactive; char *uititle; } opt;
    struct { char *text; int line; } word;
}

%token <text> STR QUOAT_STR
%token LB RB LP RP COMMA NL
%type <cell> expression decl_body expr_list
%type <opt> opt_body
%type <number> uitype uiactive
%type <text> uititle
%type <word> ident

%destructor { delete[] $$; } <text>
%destructor { dt::rw_free_tree($$); } <cell>
%destructor { delete[] $$.uititle; } <opt>
%destructor { delete[] $$.text; } <word>

%start data

%%

data
    : expression { state.root = $1; }
    ;

expression
    : %empty { $$ = nullptr; }
    | ident opt_body decl_body {
          $$ = dt::rw_mkcell();
          $$->name = takeText($1.text);
          $$->line = $1.line;
          $$->uitype = $2.uitype;
          $$->uiactive = $2.uiactive;
          if ($2.uititle)
              $$->uititle = takeText($2.uititle);
          $$->child = dt::rw_reverse($3);
      }
    ;

decl_body
    : %empty { $$ = nullptr; }
    | LP expr_list RP { $$ = $2; }
    ;

expr_list
    : expr_list COMMA expression {
          if (!$3) {
              dt::rw_free_tree($1);
              state.error = "parse error";
              YYABORT;
          }
          $3->next = $1;
          $$ = $3;
      }
    | expression { $$ = $1; }
    ;

opt_body
    : %empty { $$.uitype = 0; $$.uiactive = 0; $$.uititle = nullptr; }
    | LB uitype COMMA uiactive COMMA uititle RB {
          $$.uitype = $2;
          $$.uiactive = $4;
          $$.uititle = $6;
      }
    ;

// Nothing uses the two numbers of an option: one beyond an int is clamped, never refused.
uitype
    : STR { $$ = dt::rw_strtoi_clamped(takeText($1)); }
    ;

uiactive
    : STR {
          const std::string text = takeText($1);
          $$ = dt::rw_strtoi_clamped(text);
          if ($$ != 0 && $$ != 1) {
              state.err << "Reader: uiactive error " << text << "\n";
              $$ = 0;
          }
      }
    ;

uititle
    : STR { $$ = $1; }
    ;

// No word follows a name, so the scanner's tokenLine is still the name's own line here.
ident
    : STR { $$.text = $1; $$.line = state.tokenLine; }
    | QUOAT_STR { $$.text = $1; $$.line = state.tokenLine; }
    ;

%%
