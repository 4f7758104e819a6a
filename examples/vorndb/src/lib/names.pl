# --- identifier rules of the instance scripts' target languages ---
# An instance name must be an identifier of the language and no reserved word.
our %ID_RE = (
    vhdl    => qr/\A[A-Za-z](?:_?[A-Za-z0-9])*\z/,
    verilog => qr/\A[A-Za-z_][A-Za-z0-9_]*\z/,
    'c++'   => qr/\A[A-Za-z_][A-Za-z0-9_]*\z/,
);
our %KEYWORDS = (
    vhdl => [qw(abs access after alias all and architecture array assert attribute begin
        block body buffer bus case component configuration constant disconnect downto else
        elsif end entity exit file for function generate generic group guarded if impure in
        inertial inout is label library linkage literal loop map mod nand new next nor not
        null of on open or others out package port postponed procedure process pure range
        record register reject rem report return rol ror select severity shared signal sla
        sll sra srl subtype then to transport type unaffected units until use variable wait
        when while with xnor xor)],
    verilog => [qw(always and assign begin buf case casex casez default defparam else end
        endcase endfunction endmodule endtask for force forever function if initial inout
        input integer module nand negedge nor not or output parameter posedge reg repeat
        signed task time tri while wire xnor xor)],
    'c++' => [qw(auto bool break case char class const continue default delete do double
        else enum extern float for goto if int long namespace new operator private protected
        public register return short signed sizeof static struct switch template this
        typedef union unsigned using virtual void volatile while sc_core sc_dt std)],
);
