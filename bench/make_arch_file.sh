#!/usr/bin/env bash
# Writes a synthetic architecture file of N instructions to standard output: 32 registers,
# eight instruction types, one compiler-known function and one behaviour per instruction.
#   bench/make_arch_file.sh N > file.tr
set -euo pipefail
n=${1:?number of instructions}
awk -v n="$n" '
function bin(v, w,   s) { s = ""; while (w-- > 0) { s = (v % 2) s; v = int(v / 2) } return s }
BEGIN {
  print "processor_name { \"bench\" }"
  print "processor_nickname { BENCH }"
  print "sw_storage {\n  sw_regfile {"
  for (r = 0; r < 32; r++)
    printf "    r%d { class { GR } resource { RF } number { %d } width { 32 } usage { reg } location { RF } binary { %s } }%s\n", r, r, bin(r, 5), r < 31 ? " ," : ""
  print "  }\n  sw_reg { PC { resource { PC } width { 32 } usage { pc } location { PC } } }"
  print "  sw_i_memory { IM { resource { IM } width { 32 } access { 4 } } }"
  print "  sw_d_memory { DM { resource { DM } width { 32 } access { 4 } } }\n}"
  print "Instruction_type {\n  sub_field_name {\n    NO_VLIW {\n      width { \"31\" , \"0\" } ,\n      type {"
  for (t = 0; t < 8; t++) {
    printf "        \"T%d\" {\n", t
    print  "          OP-code { name { \"op\" } , width { \"31\" , \"22\" } , addr_mode { none , none , none , none } } ,"
    print  "          Operand { name { \"rd\" } , width { \"21\" , \"17\" } , addr_mode { RDirect , rd , Resource , GR } } ,"
    print  "          Operand { name { \"rs\" } , width { \"16\" , \"12\" } , addr_mode { RDirect , rs , Resource , GR } } ,"
    print  "          Operand { name { \"imm\" } , width { \"11\" , \"0\" } , addr_mode { Immediate_data , imm , Immediate , none } }"
    printf "        }%s\n", t < 7 ? " ," : ""
  }
  print "      }\n    }\n  }\n}"
  print "Instruction {\n  NO_VLIW {"
  for (i = 0; i < n; i++) {
    printf "    \"I%d\" { type { \"T%d\" } , void { \"false\" } ,\n", i, i % 8
    printf "      OP-code { binary { \"%s\" } , width { \"31\" , \"22\" } } ,\n", bin(i, 10)
    print  "      Operand { name { \"rd\" } , width { \"21\" , \"17\" } } ,"
    print  "      Operand { name { \"rs\" } , width { \"16\" , \"12\" } } ,"
    print  "      Operand { name { \"imm\" } , width { \"11\" , \"0\" } }"
    printf "      format { \"i%d\" rd \",\" rs \",\" imm }\n    }%s\n", i, i < n - 1 ? " ," : ""
  }
  print "  }\n}"
  print "C_data_type {\n  char { \"0\" , \"8\" } short { \"0\" , \"16\" } int { \"0\" , \"32\" } long { \"0\" , \"32\" }"
  print "  float { \"0\" , \"32\" } double { \"0\" , \"64\" } pointer { \"0\" , \"32\" } struct { \"0\" , \"32\" }"
  print "  stack { \"0\" , \"32\" } data { \"0\" , \"32\" }\n}"
  print "C_struct_dec { }\nmacro_data_type { }\nC_ckf_prototype {"
  for (i = 0; i < n; i++)
    printf "  f%d { instruction { I%d } input { a { type { GR } , width { 32 } } , b { type { signed } , width { 12 } } } output { r { type { GR } , width { 32 } } } }%s\n", i, i, i < n - 1 ? " ," : ""
  print "}\nInstruction_behavior {"
  for (i = 0; i < n; i++) {
    printf "  \"I%d\" { operand { rd { usage { reg } register_class { GR } data_type { } } , rs { usage { reg } register_class { GR } data_type { } } , imm { usage { Immediate } register_class { Immediate } data_type { } } }\n", i
    printf "    behavior { rd = rs + Sign_extended ( imm ) { rd } ; } }%s\n", i < n - 1 ? " ," : ""
  }
  print "}"
}'
