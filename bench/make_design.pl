#!/usr/bin/env perl
# Writes a synthetic design file of N instructions (default 800) for tessar's benchmarks:
# the bundled processor's frame with N register-register instructions, each with a behaviour
# of five clock steps, and six resources followed by EXTRA (default 0) more of the ALU's model
# and parameters.
#   make_design.pl [N [EXTRA]]
use strict;
use warnings;

my $count = shift // 800;
my $extra = shift // 0;
die "make_design.pl: the number of extra resources must be a whole number, not $extra\n"
    unless $extra =~ /^[0-9]+$/;
# The opcode field [31:21] holds 11 bits: one code for each of at most 2048 instructions.
my $opcode_bits = 11;
die "make_design.pl: the instruction count must be a number from 1 to " . 2**$opcode_bits
    . ", not $count\n"
    unless $count =~ /^[0-9]+$/ && $count >= 1 && $count <= 2**$opcode_bits;
my $fetch = 'wire [31:0] pc;\nwire [31:0] inst;\n\npc = PC.read();\ninst = IMEM.read(pc);\n'
          . 'null = IR.write(inst);\nnull = PC.increment();';
$fetch =~ s/\\n/\n/g;

sub field { my ($kind, $carrier, $value, $hi, $lo) = @_;
    return qq("$kind" { "$carrier" { $value }, width { $hi, $lo } }); }

print "bench [1, 1, design] {\n  Vorn_workname { bench },\n";
print "  Pipeline_architecture { Number_of_stages { 5 }, stage { stage1 { \"IF,f,fetch\" }, ",
      "stage2 { \"ID,d,decode&register_read\" }, stage3 { \"EX,e,exec\" }, ",
      "stage4 { \"MEM,m,memory_read&memory_write\" }, stage5 { \"WB,w,register_write\" } }, ",
      "Multi_cycle_interlock { Yes }, Data_hazard_interlock { No }, Register_bypass { No }, ",
      "Delayed_branch { Yes }, Number_of_exec_delayed_slot { n { 1 } } },\n";
print "  Port_declaration { entity_name { bench }, Port { ",
      "clk { direction { in }, width { 1 }, attribute { clock } }, ",
      "rst { direction { in }, width { 1 }, attribute { reset } }, ",
      "im_addr { direction { out }, width { 32 }, attribute { instruction_memory_address_bus } }, ",
      "dm_addr { direction { out }, width { 32 }, attribute { data_memory_address_bus } } } },\n";
print "  Instruction_type { sub_field_name { op }, width { 31, 0 }, type { R { ",
      join(', ', field('OP-code', 'name', 'op', 31, 21), field('Operand', 'name', 'rs', 20, 16),
           field('Operand', 'name', 'rt', 15, 11), field('Operand', 'name', 'rd', 10, 6),
           field('Reserved', 'binary', '"000000"', 5, 0)), " } } },\n";
print "  Instruction { isa {\n";
for my $i (0 .. $count - 1) {
    my $code = sprintf('%0*b', $opcode_bits, $i);
    print "    I$i { type { R }, ", field('OP-code', 'binary', "\"$code\"", 31, 21), " }",
          $i + 1 < $count ? ",\n" : "\n";
}
print "  } },\n  Resource {\n";
# The classpath is the model's folder below the database root, with its slashes: the estimator
# joins root, classpath and class as they stand.
my @res = (['PC', 'pc32', 'register', 'Prog. Counter'],
           ['IMEM', 'imem32', 'memory', 'Inst. Memory'],
           ['IR', 'ir32', 'register', 'Inst. Register'],
           ['GPR', 'rf32', 'regfile', 'Register File'],
           ['ALU', 'alu32', 'alu', '(unspecified)'],
           ['DMEM', 'dmem32', 'memory', 'Data Memory'],
           map { ["ALU$_", 'alu32', 'alu', '(unspecified)'] } 1 .. $extra);
print join(",\n", map { "    $_->[0] { class { $_->[1] }, classpath { \"/risc32/$_->[2]/\" }, "
    . "use { \"$_->[3]\" }, "
    . "parameter { l { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 }"
    . ($_->[0] eq "GPR" ? ", num_regs { 32 }" : "") . " } }" } @res);
print "\n  },\n  MOT { mnemonic {\n";
for my $i (0 .. $count - 1) {
    print "    I$i { text { \"wire [31:0] a; wire [31:0] b; wire [31:0] y;\" },\n",
          "      clk(1) { \"$fetch\" },\n",
          "      clk(2) { \"a = GPR.read(rs);\nb = GPR.read2(rt);\" },\n",
          "      clk(3) { \"y = ALU.add(a, b);\" }, clk(4) { \"\" },\n",
          "      clk(5) { \"null = GPR.write(rd, y);\" } }", $i + 1 < $count ? ",\n" : "\n";
}
print "  } },\n  Exception { }\n}\n";
