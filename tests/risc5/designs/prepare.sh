#!/usr/bin/env bash
# Writes the arch.param and processor.desc of one design of the table into DIR.
#   prepare.sh DESIGN DIR
# quad4: the bundled quad4; quad4_ex_address: quad4 with the load and store address formed
# in EX by the ALU, beside the data memory (quad4_ex_address.patch); quad4_id_jump: quad4 with
# one delay slot and J writing the program counter in ID (BNE still in EX); quad4_ir_gap: quad4
# with an empty stage GAP between IF and ID, the instruction register still written in IF (the
# generator refuses it); duo2: the two-stage
# design in duo2/; held_latch: duo2 with a store address read from a clocked register whose
# read sets a port its 'nop' holds (the generator refuses it); late4: the four-stage design in
# late4/; late4_slots1, late4_slots2 and late4_slots3: late4 with one, two or three delay slots
# (the generator refuses the third); late4_slots2_wb: late4 with two delay slots and J writing
# the program counter in WB too; mul_beside_store, mul_address and mul_store_data: late4 with a multiplier
# called in EX beside the data memory, its product unused, as the load address or as the
# store data (the generator refuses each); irq4: the four-stage design with interrupts in
# irq4/; irq4_nmi: irq4 with a non-maskable request on its irq port instead of the external
# one; kite5: the five-stage design with two delay slots, traps and interrupts in kite5/;
# kite5_ex: kite5 with BEQ and BNE writing the program counter in EX; kite5_nmi: kite5 with a
# non-maskable request on its irq port; kite5_id_jump: kite5 with J writing the program
# counter in ID (the generator refuses it); split4: quad4 whose SW takes its displacement from
# ir[25:21] (the high five bits) and ir[10:0] and its stored register from ir[15:11] (split4/);
# lane4: quad4 with LB, LH, LBU, LHU, SB and SH, each LW or SW calling dmem32's byte or
# half-word function instead (lane4/).
set -euo pipefail
design=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
rm -rf "$dir"
mkdir -p "$dir"
# J's write of the program counter moved from its stage 3 into its stage 2 (quad4, kite5).
id_jump='s/(    target = < hi, index, zero, zero >;)\n  \};\n  stage 3 : \{ null = PC.write\(target\); \};/$1\n    null = PC.write(target);\n  };\n  stage 3 : { };/'
case $design in
  quad4) cp "$root/examples/processor4/arch.param" "$root/examples/processor4/processor.desc" "$dir/" ;;
  quad4_ex_address)
    cp "$root/examples/processor4/arch.param" "$dir/"
    patch -s -o "$dir/processor.desc" "$root/examples/processor4/processor.desc" \
      "$here/quad4_ex_address.patch"
    ;;
  quad4_id_jump)
    sed 's/^num_delayed_slots : 0$/num_delayed_slots : 1/' "$root/examples/processor4/arch.param" \
      >"$dir/arch.param"
    perl -0pe "$id_jump" "$root/examples/processor4/processor.desc" >"$dir/processor.desc"
    ! cmp -s "$root/examples/processor4/processor.desc" "$dir/processor.desc"
    ;;
  quad4_ir_gap)
    cp "$root/examples/processor4/arch.param" "$dir/"
    perl -0pe '
      s/num_stages 4;/num_stages 5;/;
      s/(stage IF : fetch_stage;\n)/$1stage GAP;\n/;
      s/stage ([432]) : \{/"stage " . ($1 + 1) . " : {"/ge;
      s/(\n  stage 3 : \{)/\n  stage 2 : { };$1/g;
    ' "$root/examples/processor4/processor.desc" >"$dir/processor.desc"
    grep -q 'stage GAP;' "$dir/processor.desc"
    ;;
  split4)
    cp "$root/examples/processor4/arch.param" "$dir/"
    perl -0pe '
      s/(instruction SW : I .*?stage 2 : \{ wire \[31:0\] ir; wire \[4:0\] rd; wire \[4:0\] rs; wire s;) wire \[15:0\] lo;(.*?)rd = ir\[25:21\];(.*?)s = ir\[15\];\n    lo = ir\[15:0\];\n    imm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, lo >;/$1 wire [4:0] hi; wire [10:0] lo;$2rd = ir[15:11];$3s = ir[25];\n    hi = ir[25:21];\n    lo = ir[10:0];\n    imm = < s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, hi, lo >;/s
    ' "$root/examples/processor4/processor.desc" >"$dir/processor.desc"
    grep -q 'hi = ir\[25:21\];' "$dir/processor.desc"
    ;;
  lane4)
    cp "$root/examples/processor4/arch.param" "$dir/"
    # NAME:OPCODE:FUNCTION, each a copy of LW (a load) or SW (a store) before the closing brace.
    perl -0pe '
      my ($load) = /^(instruction LW : I \{.*?^\};\n)/ms;
      my ($store) = /^(instruction SW : I \{.*?^\};\n)/ms;
      my $more = "";
      for (qw(LB:001000:read_byte LH:001001:read_half LBU:001010:read_ubyte
              LHU:001011:read_uhalf SB:001100:write_byte SH:001101:write_half)) {
        my ($name, $op, $function) = split /:/;
        my $copy = $function =~ /^read/ ? $load : $store;
        $copy =~ s/^instruction (?:LW|SW) : I \{ opecode op = "\d+";/instruction $name : I { opecode op = "$op";/;
        $copy =~ s/DMEM\.(?:read|write)\(/DMEM.$function(/;
        $more .= "// $name rd, imm(rs)\n$copy";
      }
      s/\}\n\z/$more}\n/;
    ' "$root/examples/processor4/processor.desc" >"$dir/processor.desc"
    [ "$(grep -cE 'DMEM\.(read|write)_u?(byte|half)\(' "$dir/processor.desc")" = 6 ]
    ;;
  duo2) cp "$here/duo2/arch.param" "$here/duo2/processor.desc" "$dir/" ;;
  irq4) cp "$here/irq4/arch.param" "$here/irq4/processor.desc" "$dir/" ;;
  irq4_nmi)
    cp "$here/irq4/arch.param" "$dir/"
    perl -0pe '
      s/external_interrupt IRQ \{ cause_condition \{ port irq; active_value \x271\x27; \};\n  mask_condition \{[^\n]*\n/nonmaskable_interrupt NMI { cause_condition { port irq; active_value \x271\x27; }; };\n/;
      s/catch_interrupt IRQ /catch_interrupt NMI /;
    ' "$here/irq4/processor.desc" >"$dir/processor.desc"
    grep -q 'catch_interrupt NMI' "$dir/processor.desc"
    ;;
  held_latch)
    cp "$here/duo2/arch.param" "$dir/"
    perl -0pe '
      s/(resource DMEM)/resource LATCH { model "msr32";\n  for_simulation { design_level "rt";\n    parameter "bit_width=32"; };\n  for_synthesis { design_level "synthesis";\n    parameter "bit_width=32"; }; };\n$1/;
      s/(    null = GPR.write\(rd, y\);\n)/$1    null = LATCH.write(y);\n/;
      s/    addr = ALU.add\(a, imm\);\n/    addr = LATCH.read();\n/;
    ' "$here/duo2/processor.desc" >"$dir/processor.desc"
    # The database with msr32's read setting the port values of its 'nop'.
    cp -r "$root/examples/vorndb" "$dir/vorndb"
    perl -0pi -e 's/(function read \{\n  output \{ bit \[\$m:0\] dout; \}\n)  protocol \{ \}/$1  control { in bit we; in bit fwe; }\n  protocol { single_cycle_protocol { we = \x270\x27; fwe = \x270\x27; } }/g' \
      "$dir/vorndb/risc32/register/msr32.vorn"
    ;;
  late4) cp "$here/late4/arch.param" "$here/late4/processor.desc" "$dir/" ;;
  kite5) cp "$here/kite5/arch.param" "$here/kite5/processor.desc" "$dir/" ;;
  kite5_ex | kite5_nmi | kite5_id_jump)
    cp "$here/kite5/arch.param" "$dir/"
    case $design in
      # The stage-4 write of each branch moves into its stage 3.
      kite5_ex) edit='s/(    ne = ~eq;|    taken = eq;)\n  \};\n  stage 4 : \{ (null = \[\w+\] PC.write\(target\);) \};/$1\n    $2\n  };\n  stage 4 : { };/g' ;;
      kite5_nmi) edit='s/external_interrupt IRQ \{ cause_condition \{ port irq; active_value \x271\x27; \};\n  mask_condition \{[^\n]*\n/nonmaskable_interrupt IRQ { cause_condition { port irq; active_value \x271\x27; }; };\n/' ;;
      kite5_id_jump) edit=$id_jump ;;
    esac
    perl -0pe "$edit" "$here/kite5/processor.desc" >"$dir/processor.desc"
    # Each edit must have changed the description.
    ! cmp -s "$here/kite5/processor.desc" "$dir/processor.desc"
    ;;
  late4_slots1 | late4_slots2 | late4_slots3 | late4_slots2_wb)
    slots=${design#late4_slots}
    sed "s/^num_delayed_slots : 0\$/num_delayed_slots : ${slots%_wb}/" \
      "$here/late4/arch.param" >"$dir/arch.param"
    if [ "$design" = late4_slots2_wb ]; then
      perl -0pe 's/(  stage 3 : \{ )(null = PC.write\(target\); )(\};\n  stage 4 : \{ )/$1$3$2/' \
        "$here/late4/processor.desc" >"$dir/processor.desc"
    else
      cp "$here/late4/processor.desc" "$dir/"
    fi
    ;;
  mul_beside_store | mul_address | mul_store_data)
    cp "$here/late4/arch.param" "$dir/"
    case $design in
      mul_beside_store) edit='s/(addr = ALU.add\(a, imm\); )(null = DMEM.write\(addr, data\);)/wire [31:0] p; $1p = MUL.mul(a, data); $2/' ;;
      mul_address) edit='s/addr = ALU.add\(a, imm\); d = DMEM.read/addr = MUL.mul(a, imm); d = DMEM.read/' ;;
      mul_store_data) edit='s/(addr = ALU.add\(a, imm\); )null = DMEM.write\(addr, data\);/wire [31:0] p; $1p = MUL.mul(a, data); null = DMEM.write(addr, p);/' ;;
    esac
    perl -0pe '
      s/(resource DMEM)/resource MUL { model "mul32";\n  for_simulation { design_level "rt";\n    parameter "bit_width=32"; };\n  for_synthesis { design_level "synthesis";\n    parameter "bit_width=32"; }; };\n$1/;
    '"$edit" "$here/late4/processor.desc" >"$dir/processor.desc"
    ;;
  *)
    echo "prepare.sh: unknown design \`$design'" >&2
    exit 2
    ;;
esac
