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

#include <memory>
#include <new>
#include <ostream>
#include <string>

namespace {

// Keeps the first error that stopped the parse.
void noteError(dt::DesignParseState &state, const char *message) {
    if (!state.error.empty())
        return;
    try {
        state.error = message;
    } catch (const std::bad_alloc &) {
        state.outOfMemory = true;
    }
}

// Memory that runs out in the parse ends it as an error does, so that the parser frees what
// its stack holds (the reader then throws std::bad_alloc): through the error token in the
// scanner, through YYABORT in an action that has freed what it took.
int rwdesignlex(RWDESIGNSTYPE *value, dt::DesignParseState &state) {
    try {
        return ::rwdesignlex(value, state.scanner);
    } catch (const dt::ScannerFault &fault) {
        // The error token ends the parse; the scanner is not called again.
        noteError(state, fault.message);
        return TOK_RWDESIGNerror;
    } catch (const std::bad_alloc &) {
        state.outOfMemory = true;
        return TOK_RWDESIGNerror;
    }
}

void rwdesignerror(dt::DesignParseState &state, const char *message) { noteError(state, message); }

// A text an action takes off the parser's stack.
using OwnedText = std::unique_ptr<char[]>;

struct FreeTree {
    void operator()(dt::rw_cell *cell) const { dt::rw_free_tree(cell); }
};

// The cell of an item, which takes its parts (the children last first); null, with the parts
// freed, when memory runs out.
dt::rw_cell *makeItem(char *name, int line, int uitype, int uiactive, char *title,
                      dt::rw_cell *children) noexcept {
    const OwnedText nameText(name), titleText(title);
    std::unique_ptr<dt::rw_cell, FreeTree> childList(children);
    try {
        auto cell = std::make_unique<dt::rw_cell>();
        cell->name = nameText.get();
        cell->line = line;
        cell->uitype = uitype;
        cell->uiactive = uiactive;
        if (titleText)
            cell->uititle = std::string(titleText.get());
        cell->child = dt::rw_reverse(childList.release());
        return cell.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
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
          $$ = makeItem($1.text, $1.line, $2.uitype, $2.uiactive, $2.uititle, $3);
          if (!$$) {
              state.outOfMemory = true;
              YYABORT;
          }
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
    : STR { $$ = dt::rw_strtoi_clamped(OwnedText($1).get()); }
    ;

uiactive
    : STR {
          const OwnedText text($1);
          $$ = dt::rw_strtoi_clamped(text.get());
          if ($$ != 0 && $$ != 1) {
              state.err << "Reader: uiactive error " << text.get() << "\n";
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
