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
    'c++' => [qw(alignas alignof and and_eq asm auto bitand bitor bool break case catch
        char char16_t char32_t class compl const const_cast constexpr continue decltype
        default delete do double dynamic_cast else enum explicit export extern false float
        for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
        operator or or_eq private protected public register reinterpret_cast return short
        signed sizeof static static_assert static_cast struct switch template this
        thread_local throw true try typedef typeid typename union unsigned using virtual void
        volatile wchar_t while xor xor_eq sc_core sc_dt std)],
);
