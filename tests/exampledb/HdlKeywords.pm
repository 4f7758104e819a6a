package HdlKeywords;
# The reserved words of the instance scripts' target languages, for the args check: an instance
# name that is one of those its text uses makes a module the language's tools reject, so the
# script must refuse it.
use strict;
use warnings;
use Exporter qw(import);

our @EXPORT_OK = qw(keywords_used);

my %WORDS = (
    # Verilog-2005.
    Verilog => [qw(always and assign automatic begin buf bufif0 bufif1 case casex casez cell cmos
        config deassign default defparam design disable edge else end endcase endconfig
        endfunction endgenerate endmodule endprimitive endspecify endtable endtask event for force
        forever fork function generate genvar highz0 highz1 if ifnone incdir include initial inout
        input instance integer join large liblist library localparam macromodule medium module
        nand negedge nmos nor noshowcancelled not notif0 notif1 or output parameter pmos posedge
        primitive pull0 pull1 pulldown pullup pulsestyle_ondetect pulsestyle_onevent rcmos real
        realtime reg release repeat rnmos rpmos rtran rtranif0 rtranif1 scalared showcancelled
        signed small specify specparam strong0 strong1 supply0 supply1 table task time tran
        tranif0 tranif1 tri tri0 tri1 triand trior trireg unsigned use uwire vectored wait wand
        weak0 weak1 while wire wor xnor xor)],
    # VHDL-93, whose names ignore case.
    vhdl => [qw(abs access after alias all and architecture array assert attribute begin block
        body buffer bus case component configuration constant disconnect downto else elsif end
        entity exit file for function generate generic group guarded if impure in inertial inout
        is label library linkage literal loop map mod nand new next nor not null of on open or
        others out package port postponed procedure process pure range record register reject
        rem report return rol ror select severity shared signal sla sll sra srl subtype then to
        transport type unaffected units until use variable wait when while with xnor xor)],
    # C++17, for the SystemC header and program.
    'c++' => [qw(alignas alignof and and_eq asm auto bitand bitor bool break case catch char
        char16_t char32_t class compl const const_cast constexpr continue decltype default delete
        do double dynamic_cast else enum explicit export extern false float for friend goto if
        inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq
        private protected public register reinterpret_cast return short signed sizeof static
        static_assert static_cast struct switch template this thread_local throw true try typedef
        typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq)],
);
my %LANGUAGE = (Verilog => 'Verilog', vhdl => 'vhdl', 'SystemC Header' => 'c++',
                'SystemC Program' => 'c++');
my %SET = map { my $l = $_; ($l => { map { $_ => 1 } @{$WORDS{$l}} }) } keys %WORDS;

# The reserved words of a design language's text that the text uses outside its comments and
# strings, in the order they first appear (lower case for VHDL).
sub keywords_used {
    my ($design_lang, $text) = @_;
    my $lang = $LANGUAGE{$design_lang} or return;
    if ($lang eq 'vhdl') {
        $text =~ s/--[^\n]*//g;
        $text = lc $text;
    } else {
        $text =~ s{/\*.*?\*/|//[^\n]*}{ }gs;
    }
    $text =~ s/"(?:[^"\\\n]|\\.)*"/ /g;
    my %seen;
    return grep { $SET{$lang}{$_} && !$seen{$_}++ } $text =~ /([A-Za-z_][A-Za-z0-9_]*)/g;
}

1;
