// The instruction-level texts of the GCC stream, pinned on a description with memory
// operands, fixed registers, a void intrinsic, move instructions and immediate classes of
// every kind.
#include "QuillonTestSupport.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using qgtest::macro;
using qgtest::runQuillon;
using qgtest::runQuillonOnFile;

const std::string kRich = std::string(QG_FIXTURES) + "/rich.xml";

TEST(QuillonStream, OperandNumbersConstraintsAndTemplates) {
    const auto run = runQuillonOnFile(kRich);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string rtl = macro(run.out, "__RTL_TEMPLATES__");
    const char *const expected[] = {
        // A load: result first, then the address base, the offset and the memory operand.
        "(define_insn \"builtin_rich_ld\"\n[\n"
        "(set (match_operand:SI 0 \"rich_gr_regs_operand\" \"=c\")\n  (unspec:VOID [\n"
        "    (match_operand:SI 1 \"rich_gr_regs_operand\" \"c\") ;; rs\n"
        "    (match_operand:SI 2 \"rich_signed_immediate\" \"I\") ;; disp\n"
        "    (mem:BLK (const_int 0)) ;; [rs+disp]\n    ]  UNSPEC_BUILTIN_ld))\n]\n\"\"\n"
        "\"ld %0, %2(%1)\"\n[(set_attr \"length\" \"4\")\n (set_attr \"insn_mnemonic\" "
        "\"ld\")]\n)\n",
        // A store: the memory operand is result 0, the register sources start at 0.
        "(set (mem:BLK (const_int 0))\n  (unspec:VOID [\n"
        "    (match_operand:SI 0 \"rich_gr_regs_operand\" \"c\") ;; rt\n",
        // An operand both read and written matches its result.
        "(set (match_operand:SI 0 \"rich_gr_regs_operand\" \"=c\")  (unspec:VOID [\n"
        "    (match_operand:SI 1 \"rich_gr_regs_operand\" \"0\") ;; rd\n"
        "    (match_operand:SI 2 \"rich_signed_immediate\" \"I\") ;; imm\n",
        "\"addi %0, %0, %2\"\n",
        // A void intrinsic: no set, its written operand read as a source.
        "(define_insn \"builtin_rich_out\"\n[\n  (unspec:VOID [\n"
        "    (match_operand:SI 0 \"rich_low_regs_operand\" \"b\") ;; rs\n"
        "    (match_operand:SI 1 \"rich_unsigned_immediate\" \"K\") ;; port\n"
        "    ]  UNSPEC_BUILTIN_out)]\n",
        // A fixed register of a base bank: its hard number, not an operand.
        "(set (reg:SI 20)  (unspec:VOID [\n",
        "    (reg:SI 20) ;; sp\n",
        "\"push %0\"\n",
    };
    for (const char *part : expected)
        EXPECT_NE(rtl.find(part), std::string::npos) << part << "\n--- in ---\n" << rtl;

    EXPECT_EQ(macro(run.out, "__MOVSI_RTL__"),
              "(define_insn \"movsi_general\"\n"
              "[(set (match_operand:SI 0 \"nonimmediate_operand\" \"=c,c,c,m\")\n"
              "(match_operand:SI 1 \"general_operand\" \"c,I,m,c\"))]\n\"\"\n\"@\n"
              "mov %0, %1\nli %0, %1\nlw %0, (%1)\nsw %0, (%1)\"\n[\n])\n");
    EXPECT_EQ(
        macro(run.out, "__MOVQI_RTL__"),
        "(define_insn \"movqi_general\"\n"
        "[(set (match_operand:QI 0 \"nonimmediate_operand\" \"=q\")\n"
        "(match_operand:QI 1 \"general_operand\" \"q\"))]\n\"\"\n\"@\nmovb %0, %1\"\n[\n])\n");
    for (const char *empty :
         {"__MOVHI_RTL__", "__MOVDI_RTL__", "__MOVTI_RTL__", "__MOVSF_RTL__", "__MOVDF_RTL__"})
        EXPECT_EQ(macro(run.out, empty), "") << empty;
    EXPECT_EQ(macro(run.out, "__CONST_OK_FOR_LETTER_P__"),
              "#define CONST_OK_FOR_LETTER_P(VALUE, C) \\\n"
              "((C) == 'I' ? ((VALUE) >= -32768 && (VALUE) <= 32767 )  \\\n"
              " : (C) == 'K' ? ((VALUE) >= 0 && (VALUE) <= 31 )  \\\n"
              " : (C) == 'J' ? (VALUE) == 255  \\\n: 0)\n");
    const std::string builtins = macro(run.out, "__INIT_BUILTINS__");
    EXPECT_NE(builtins.find("tree ftype_ld = build_function_type_list (integer_type_node, "
                            "ptr_type_node, short_integer_type_node, NULL_TREE);\n"),
              std::string::npos);
    EXPECT_NE(builtins.find("tree ftype_out = build_function_type_list (void_type_node, "
                            "integer_type_node, char_type_node, NULL_TREE);\n"),
              std::string::npos);
    EXPECT_EQ(builtins.find("ftype_mov "), std::string::npos); // moves get no built-in
    EXPECT_NE(macro(run.out, "__MD_CONSTANTS__").find("(UNSPEC_BUILTIN_push 10005)\n]\n)\n"),
              std::string::npos);
}

TEST(QuillonStream, SchedulingAndBypassFunctions) {
    const auto run = runQuillonOnFile(kRich);
    ASSERT_EQ(run.status, 0) << run.err;
    // An unknown name in a bypass keeps its warning and is left out.
    EXPECT_EQ(run.err, "Warning:nosuch\n");
    const std::string scheduling = macro(run.out, "__SCHEDULING__");
    EXPECT_NE(scheduling.find("(define_automaton \"rich_extra_dfa\")\n(define_cpu_unit\n"
                              "  \"alu,mem\"\n  \"rich_extra_dfa\"\n)\n"),
              std::string::npos);
    EXPECT_NE(scheduling.find("(define_insn_reservation \"ld\" 2\n"
                              "  (eq_attr \"insn_mnemonic\"  \"ld\")\n  \"mem,mem\"\n)\n"),
              std::string::npos);
    EXPECT_NE(scheduling.find("(define_insn_reservation \"mov\" 1\n"
                              "  (eq_attr \"insn_mnemonic\"  \"mov\")\n  \"nothing\"\n)\n"),
              std::string::npos);
    EXPECT_NE(scheduling.find("(define_bypass 1\n  \"add,addi\"\n  \"ld,st\"\n"
                              "  \"rich_store_data_p\" \n)\n"),
              std::string::npos);
    EXPECT_NE(macro(run.out, "__BYPASS_FUNCTION__").find("int rich_store_data_p"),
              std::string::npos);
}

// The bypass file is read at the path the description gives, from the folder quillon runs in
// (run/), not the description's (doc/); absolute paths and links are read. A path where no
// regular file can be opened is not found, and nothing is waited for.
TEST(QuillonStream, BypassFileIsReadFromTheCurrentFolder) {
    const testing_support::TempDir scratch;
    const std::filesystem::path run = scratch.path() / "run", doc = scratch.path() / "doc";
    std::filesystem::create_directories(run / "sub");
    std::filesystem::create_directory(doc);
    testing_support::writeFile(run / "guard.c", "int guard;\n");
    testing_support::writeFile(doc / "beside.c", "int beside;\n");
    testing_support::writeFile(run / "nul.c", std::string("int a;\nint\0 b;\n", 15));
    std::filesystem::create_symlink("guard.c", run / "link.c");
    ASSERT_EQ(mkfifo((run / "fifo.c").c_str(), 0600), 0);
    const std::string absolute = (run / "guard.c").string();
    const std::string desc = (doc / "desc.xml").string();
    const std::string base = "<name>n</name><nickname>n</nickname><insn_length>8</insn_length>";
    const struct {
        std::string path;
        std::string err;
    } cases[] = {
        {"guard.c", ""},
        {absolute, ""},
        {"link.c", ""},
        {"../doc/beside.c", ""},
        {"beside.c", "Error: bypass_function file not found: beside.c\n"},
        {"missing.c", "Error: bypass_function file not found: missing.c\n"},
        {"sub", "Error: bypass_function file not found: sub\n"},
        {"fifo.c", "Error: bypass_function file not found: fifo.c\n"},
        {"/dev/zero", "Error: bypass_function file not found: /dev/zero\n"},
        // m4 would drop the rest of the functions from the NUL on.
        {"nul.c", "Error: bypass_function file refused (a NUL byte on line 2): nul.c\n"},
    };
    for (const auto &c : cases) {
        testing_support::writeFile(
            desc, qgtest::document(base + "<bypass_func>" + c.path + "</bypass_func>"));
        const auto result = runQuillonOnFile(desc, {}, run.string());
        EXPECT_EQ(result.err, c.err) << c.path;
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1) << c.path;
        if (c.err.empty()) {
            EXPECT_NE(macro(result.out, "__BYPASS_FUNCTION__").find("int "), std::string::npos)
                << c.path;
        }
        // The stream is written in full either way.
        EXPECT_NE(result.out.find("__CONST_OK_FOR_LETTER_P__"), std::string::npos) << c.path;
    }
}

TEST(QuillonStream, MnemonicsThatAreNoCIdentifiersGetNoBuiltin) {
    const auto run = runQuillon(
        qgtest::document("<name>n</name><nickname>n</nickname><insn_length>8</insn_length>"
                         "<insn><mnemonic>f(x)</mnemonic><syntax>f</syntax>"
                         "<field type=\"opcode\" length=\"8\">o</field><input/><output/>"
                         "<description>d</description></insn>"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Error: f(x): the mnemonic is no C identifier"), std::string::npos);
    EXPECT_EQ(macro(run.out, "__INIT_BUILTINS__"), "\n");
}

} // namespace
