#!/usr/bin/env bash
# Selectors of more inputs than eight select bits tell apart. For each count of INPUTS, the
# bundled processor gets INPUTS - 1 more ALUs, each the adder of its own copy of ADD, so that
# the register file's write data comes through a selector of INPUTS inputs (the extra ALUs and
# the bundled one). pilgo writes the processor in its language, and the language's tools
# check it: a testbench written here drives input i with the value i and checks that every
# code of the select input gives input i for code i and the unknown value above the last
# input (0 in SystemC); Verilog and VHDL also have the whole processor linted or elaborated.
#   wide_selector.sh verilog PILGO EXAMPLES_DIR WAIVERS INPUTS...
#   wide_selector.sh vhdl PILGO EXAMPLES_DIR INPUTS...
#   wide_selector.sh systemc PILGO EXAMPLES_DIR CXX INPUTS...
# Prints PASS when every check passes.
set -euo pipefail
language=$1
pilgo=$2
examples=$3
shift 3
case $language in
  verilog) waivers=$1; shift ;;
  systemc) cxx=$1; shift ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT="$examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'

# The bundled description with COUNT more ALUs, ALU_0 to ALU_(COUNT-1), and as many copies
# of ADD, XADD0 and on, each adding with its own ALU under a free opcode.
more_alus() {
  perl -e '
    my $count = shift;
    local $/;
    my $text = <STDIN>;
    my ($add) = $text =~ /(\ninstruction ADD :.*?\n\};)/s or die "no ADD\n";
    my ($resources, $instructions) = ("", "");
    for my $i (0 .. $count - 1) {
      # A string ends at the last quote of its line: one string a line.
      $resources .= "resource ALU_$i { model \"alu32\";\n"
          . "  for_simulation { design_level \"rt\";\n    parameter \"bit_width=32\"; };\n"
          . "  for_synthesis { design_level \"synthesis\";\n"
          . "    parameter \"bit_width=32\"; }; };\n";
      my $copy = $add;
      my ($op, $fn) = (sprintf("%06b", 0x30 + int($i / 64)), sprintf("%06b", $i % 64));
      $copy =~ s/instruction ADD :/instruction XADD$i :/;
      $copy =~ s/opecode op = "000000"/opecode op = "$op"/;
      $copy =~ s/opecode fn = "100000"/opecode fn = "$fn"/;
      $copy =~ s/ALU\.add/ALU_$i.add/;
      $instructions .= $copy;
    }
    $text =~ s/(\nresource DMEM )/\n$resources$1/ or die "no DMEM\n";
    $text =~ s/(\ninstruction ADD :)/$instructions$1/ or die;
    print $text;' "$1" <"$examples/processor/processor.desc"
}

# select_width INPUTS: the bits that number the inputs.
select_width() {
  local width=0
  while (((1 << width) < $1)); do width=$((width + 1)); done
  echo "$width"
}

# The testbench's lines for each selector, made by perl from a template per input.
# each_input INPUTS TEMPLATE: TEMPLATE with %d as the input's number and %b as its value in
# 32 binary digits, once per input.
each_input() {
  perl -e 'my ($n, $t) = @ARGV; for my $i (0 .. $n - 1) { (my $l = $t) =~ s/%d/$i/g;
           my $b = sprintf("%032b", $i); $l =~ s/%b/$b/g; print $l; }' "$1" "$2"
}

modules=()
for inputs in "$@"; do
  run="$work/run$inputs"
  mkdir -p "$run/out"
  more_alus $((inputs - 1)) >"$run/processor.desc"
  (cd "$run" && "$pilgo" -d out "$examples/processor/arch.param" processor.desc >messages.txt 2>&1) ||
    { cat "$run/messages.txt"; echo "FAIL: pilgo-$language on $inputs inputs"; exit 1; }
  modules+=("plg_mux${inputs}to1_w32")
done

case $language in
  verilog)
    tb="$work/tb.v"
    {
      echo '`timescale 1ns/1ns'
      echo 'module tb;'
      echo '  integer code, errors = 0;'
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "  reg [$((width - 1)):0] sel$inputs;"
        echo "  wire [31:0] dout$inputs;"
        echo "  plg_mux${inputs}to1_w32 mux$inputs(.SEL(sel$inputs), .DOUT(dout$inputs)"
        each_input "$inputs" ",
    .DIN%d(32'd%d)"
        echo ');'
      done
      echo '  initial begin'
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "    for (code = 0; code < $((1 << width)); code = code + 1) begin"
        echo "      sel$inputs = code;"
        echo '      #1;'
        echo "      if (code < $inputs ? dout$inputs !== code : dout$inputs !== 32'bx) begin"
        echo "        \$display(\"FAIL: $inputs inputs, code %0d gives %b\", code, dout$inputs);"
        echo '        errors = errors + 1;'
        echo '      end'
        echo '    end'
      done
      echo '    if (errors == 0) $display("PASS");'
      echo '    $finish;'
      echo '  end'
      echo 'endmodule'
    } >"$tb"
    sources=("$tb")
    for inputs in "$@"; do
      sources+=("$work/run$inputs/out/plg_mux${inputs}to1_w32.v")
      # The whole processor, its controller driving the wider select input, lints clean.
      verilator --lint-only -Wall --top-module risc5 "$waivers" "$work/run$inputs/out"/*.v \
        >"$work/lint.log" 2>&1 || true
      if grep -q '%Warning\|%Error' "$work/lint.log"; then
        cat "$work/lint.log"
        echo "FAIL: verilator on $inputs inputs"
        exit 1
      fi
    done
    iverilog -g2005 -o "$work/sim" "${sources[@]}"
    vvp -n "$work/sim"
    ;;
  vhdl)
    tb="$work/tb.vhd"
    {
      echo 'library IEEE;'
      echo 'use IEEE.std_logic_1164.all;'
      echo 'use IEEE.numeric_std.all;'
      echo 'entity tb is'
      echo 'end entity;'
      echo 'architecture sim of tb is'
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "  signal sel$inputs : std_logic_vector($((width - 1)) downto 0);"
        echo "  signal dout$inputs : std_logic_vector(31 downto 0);"
      done
      echo 'begin'
      for inputs in "$@"; do
        echo "  mux$inputs : entity work.plg_mux${inputs}to1_w32 port map (SEL => sel$inputs,"
        each_input "$inputs" "    DIN%d => \"%b\",
"
        echo "    DOUT => dout$inputs);"
      done
      echo '  process'
      echo '    variable errors : natural := 0;'
      echo '  begin'
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "    for code in 0 to $(((1 << width) - 1)) loop"
        echo "      sel$inputs <= std_logic_vector(to_unsigned(code, $width));"
        echo '      wait for 1 ns;'
        echo "      if (code < $inputs and dout$inputs /= std_logic_vector(to_unsigned(code, 32)))"
        echo "          or (code >= $inputs and dout$inputs /= (31 downto 0 => 'X')) then"
        echo "        report \"FAIL: $inputs inputs, code \" & integer'image(code);"
        echo '        errors := errors + 1;'
        echo '      end if;'
        echo '    end loop;'
      done
      echo '    if errors = 0 then'
      echo '      report "PASS";'
      echo '    end if;'
      echo '    wait;'
      echo '  end process;'
      echo 'end architecture;'
    } >"$tb"
    for inputs in "$@"; do
      # The whole processor elaborates with the wider selector and its select input.
      out="$work/run$inputs/out"
      mkdir -p "$work/ghdl$inputs"
      for file in "$out"/*.vhd; do
        ghdl -a --std=08 --workdir="$work/ghdl$inputs" "$file"
      done
      ghdl -e --std=08 --workdir="$work/ghdl$inputs" risc5
      ghdl -a --std=08 --workdir="$work" "$out/plg_mux${inputs}to1_w32.vhd"
    done
    ghdl -a --std=08 --workdir="$work" "$tb"
    (cd "$work" && ghdl -e --std=08 --workdir="$work" tb && ghdl -r --std=08 --workdir="$work" tb)
    ;;
  systemc)
    tb="$work/tb.cpp"
    {
      # The modules' program files are compiled with the testbench: the SystemC headers are
      # read once.
      for inputs in "$@"; do
        echo "#include \"plg_mux${inputs}to1_w32.cpp\""
      done
      echo '#include <systemc>'
      echo '#include <iostream>'
      echo '#include <memory>'
      echo '#include <vector>'
      echo 'int sc_main(int, char **) {'
      echo '    using Word = sc_core::sc_signal<sc_dt::sc_uint<32>>;'
      echo '    std::vector<std::unique_ptr<Word>> din;'
      echo '    int errors = 0;'
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "    sc_core::sc_signal<sc_dt::sc_uint<$width>> sel$inputs;"
        echo "    Word dout$inputs;"
        echo "    ns_risc5::plg_mux${inputs}to1_w32 mux$inputs(\"mux$inputs\");"
        echo "    mux$inputs.SEL(sel$inputs);"
        echo "    mux$inputs.DOUT(dout$inputs);"
        each_input "$inputs" "    din.push_back(std::make_unique<Word>());
    din.back()->write(%d);
    mux$inputs.DIN%d(*din.back());
"
      done
      for inputs in "$@"; do
        width=$(select_width "$inputs")
        echo "    for (unsigned code = 0; code < $((1 << width)); ++code) {"
        echo "        sel$inputs.write(code);"
        echo '        sc_core::sc_start(1, sc_core::SC_NS);'
        echo "        if (dout$inputs.read() != (code < $inputs ? code : 0)) {"
        echo "            std::cout << \"FAIL: $inputs inputs, code \" << code << \" gives \""
        echo "                      << dout$inputs.read() << \"\\n\";"
        echo '            ++errors;'
        echo '        }'
        echo '    }'
      done
      echo '    if (errors == 0)'
      echo '        std::cout << "PASS\n";'
      echo '    return 0;'
      echo '}'
    } >"$tb"
    includes=()
    for inputs in "$@"; do
      includes+=(-I"$work/run$inputs/out")
    done
    "$cxx" -std=c++17 -O0 -Wall -Wextra -Werror "${includes[@]}" -o "$work/tb" "$tb" -lsystemc
    "$work/tb"
    ;;
  *)
    echo "wide_selector.sh: unknown language $language" >&2
    exit 2
    ;;
esac
