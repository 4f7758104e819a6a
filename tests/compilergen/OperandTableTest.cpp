// Each operand reference of a syntax bound to its own operand in every mode that reads the
// syntax, each output handed to the tool that reads it: the GCC stream and the binutils
// fragments to m4 and gcc, the ArchC operands decoded against the description's fields, the
// HTML page to xmllint.
#include "ArchcEncodings.h"
#include "QuillonTestSupport.h"

#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/Generators.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

const std::string kFixtures = QG_FIXTURES;
const std::string kScripts = kFixtures + "/..";

std::string field(const char *type, int length, const char *name, const char *extra = "") {
    return std::string("<field type=\"") + type + "\" length=\"" + std::to_string(length) + "\"" +
           extra + ">" + name + "</field>";
}
std::string reg(const char *name) { return field("register", 3, name, " subtype=\"GR\""); }
std::string opcode(const char *value) {
    return field("opcode", 8, "op", (std::string(" value=\"") + value + "\"").c_str());
}
std::string operand(const char *type, int64_t width, const char *name) {
    return std::string("<operand type=\"") + type + "\" width=\"" + std::to_string(width) + "\">" +
           name + "</operand>";
}
std::string insn(const char *mnemonic, const char *syntax, const std::string &fields,
                 const std::string &inout) {
    return std::string("<insn><mnemonic>") + mnemonic + "</mnemonic><syntax>" + syntax +
           "</syntax>" + fields + inout + "<description>d</description></insn>";
}

// The rows make one description, each row's instructions a format of their own.
struct Row {
    const char *what;
    const char *mnemonic; // the row's instruction with the expectations
    std::string insns;
    const char *gccOutput; // its output template
    bool typed;            // whether its built-in function is declared
    const char *setAsm;    // its set_asm line
};

const Row kRows[] = {
    {"a name that begins a later one", "trio",
     insn("trio", "trio %rd, %rs2, %rs",
          opcode("1") + reg("rd") + reg("rs") + reg("rs2") + field("unused", 15, "pad"),
          "<input>" + operand("GR", 32, "rs") + operand("GR", 32, "rs2") + "</input><output>" +
              operand("GR", 32, "rd") + "</output>"),
     "\"trio %0, %2, %1\"", true,
     "trio.set_asm(\"trio $%GR, $%GR, $%GR\", type0_rd, type0_rs2, type0_rs);"},
    // Replacing the long name first shortens the text in front of the others.
    {"a long immediate before registers", "mix",
     insn("mix", "mix %longimmediatefield, %ra, %rb",
          opcode("2") + reg("ra") + field("immediate", 16, "longimmediatefield") + reg("rb") +
              field("unused", 2, "pad"),
          "<input>" + operand("signed_immediate", 16, "longimmediatefield") +
              operand("GR", 32, "ra") + "</input><output>" + operand("GR", 32, "rb") + "</output>"),
     "\"mix %1, %2, %0\"", true,
     "mix.set_asm(\"mix #%exp, $%GR, $%GR\", type1_longimmediatefield, type1_ra, type1_rb);"},
    // The shorter name r does not take the register r1, which is no operand.
    {"a modifier, and a name that begins a register's", "sh",
     insn("sh", "sh %rs2.h, %r, %r1",
          opcode("3") + reg("r") + reg("rs2") + field("unused", 18, "pad"),
          "<input>" + operand("GR", 32, "rs2") + operand("GR", 32, "r") + "</input><output/>"),
     "\"sh %h0, %1, %r1\"", true, "sh.set_asm(\"sh $%GR.h, $%GR, %r1\", type2_rs2, type2_r);"},
    // ld shares addi's format, whose field at disp's place is named imm.
    {"a field named otherwise in its format", "ld",
     insn("addi", "addi %rd, %rs, %imm",
          opcode("4") + reg("rd") + reg("rs") + field("immediate", 16, "imm") +
              field("unused", 2, "pad"),
          "<input>" + operand("GR", 32, "rs") + operand("signed_immediate", 16, "imm") +
              "</input><output>" + operand("GR", 32, "rd") + "</output>") +
         insn("ld", "ld %rd, %disp(%rs)",
              opcode("5") + reg("rd") + reg("rs") + field("immediate", 16, "disp") +
                  field("unused", 2, "pad"),
              "<input><memory width=\"32\"><base type=\"GR\">rs</base>"
              "<offset type=\"signed_immediate\" width=\"16\">disp</offset></memory></input>"
              "<output>" +
                  operand("GR", 32, "rd") + "</output>"),
     "\"ld %0, %2(%1)\"", true,
     "ld.set_asm(\"ld $%GR, #%exp($%GR)\", type3_rd, type3_imm, type3_rs);"},
    // A modifier is one letter: the second stays behind the number, with a message. The
    // instruction shares sh's format, whose fields are named r and rs2.
    {"a modifier of two letters", "mod",
     insn("mod", "mod %rd.lx, %rs.l",
          opcode("7") + reg("rd") + reg("rs") + field("unused", 18, "pad"),
          "<input>" + operand("GR", 32, "rs") + "</input><output>" + operand("GR", 32, "rd") +
              "</output>"),
     "\"mod %0.lx, %l1\"", true, "mod.set_asm(\"mod $%GR.lx, $%GR.l\", type2_r, type2_rs2);"},
    {"an operand wider than the widest C type", "wide",
     insn("wide", "wide %rd, %imm",
          opcode("6") + reg("rd") + field("immediate", 16, "imm") + field("unused", 5, "pad"),
          "<input>" + operand("signed_immediate", 84, "imm") + "</input><output>" +
              operand("GR", 32, "rd") + "</output>"),
     "\"wide %0, %1\"", false, "wide.set_asm(\"wide $%GR, #%exp\", type4_rd, type4_imm);"},
    // Wider than an int holds: not taken for the 8 bits it would wrap to.
    {"an operand wider than an int", "huge",
     insn("huge", "huge %rd, %imm",
          opcode("8") + reg("rd") + field("immediate", 16, "imm") + field("unused", 5, "pad"),
          "<input>" + operand("signed_immediate", (int64_t{1} << 32) + 8, "imm") +
              "</input><output>" + operand("GR", 32, "rd") + "</output>"),
     "\"huge %0, %1\"", false, "huge.set_asm(\"huge $%GR, #%exp\", type4_rd, type4_imm);"},
    // A name that goes on past a character no name holds ("$", which C takes in a name): the
    // whole longer name binds, not the shorter one in front of the "$". The instruction shares
    // wide's format, whose fields are named rd and imm.
    {"a name that goes on past a character no name holds", "pair",
     insn("pair", "pair %lo$hi, %lo",
          opcode("9") + reg("lo") + field("immediate", 16, "lo$hi") + field("unused", 5, "pad"),
          "<input>" + operand("GR", 32, "lo") + operand("signed_immediate", 16, "lo$hi") +
              "</input><output/>"),
     "\"pair %1, %0\"", true, "pair.set_asm(\"pair #%exp, $%GR\", type4_imm, type4_rd);"},
};

std::string description() {
    std::string insns;
    for (const Row &row : kRows)
        insns += row.insns;
    return qgtest::document("<name>T</name><nickname>t</nickname>"
                            "<register_type length=\"32\">W</register_type>"
                            "<register_bank type=\"W\" size=\"8\" prefix=\"r\">GR</register_bank>"
                            "<insn_length>32</insn_length>" +
                            insns + "<behavior>behavior.c</behavior>");
}

// The syntax of the row's instruction, as its description gives it.
std::string syntaxOf(const Row &row) {
    const std::string open = "<mnemonic>" + std::string(row.mnemonic) + "</mnemonic><syntax>";
    const std::size_t at = row.insns.find(open) + open.size();
    return row.insns.substr(at, row.insns.find("</syntax>", at) - at);
}

// Runs a checking script in `dir`; its report when it fails.
std::string scriptProblem(const std::string &script, const std::vector<std::string> &args,
                          const testing_support::TempDir &dir) {
    std::vector<std::string> words{kScripts + "/" + script};
    words.insert(words.end(), args.begin(), args.end());
    const auto run = runProgram("/bin/bash", words, dir.path());
    return run.status == 0 ? "" : run.out + run.err;
}

// The output template of the pattern of `mnemonic`'s built-in; "" when it has none.
std::string outputTemplate(const std::string &rtl, const std::string &mnemonic) {
    const std::size_t insn = rtl.find("(define_insn \"builtin_t_" + mnemonic + "\"\n");
    const std::size_t end = rtl.find("\n[(set_attr", insn);
    if (insn == std::string::npos || end == std::string::npos)
        return "";
    return rtl.substr(rtl.rfind('\n', end - 1) + 1, end - rtl.rfind('\n', end - 1) - 1);
}

TEST(QuillonOperands, EveryReferenceBindsItsOwnOperandInEveryMode) {
    const testing_support::TempDir dir;
    const std::string desc = (dir.path() / "desc.xml").string();
    writeFile(desc, description());

    const auto gcc = qgtest::runQuillonOnFile(desc);
    EXPECT_EQ(gcc.err,
              "Error: illegal letter: \"mod %rd.lx, %rs.l\"\n\n"
              "Error: wide: the operand imm is 84 bits wide, more than the 64 bits of "
              "the widest C type, so the instruction gets no built-in function.\n"
              "Error: huge: the operand imm is 4294967304 bits wide, more than the 64 "
              "bits of the widest C type, so the instruction gets no built-in function.\n");
    EXPECT_EQ(gcc.status, 1);
    writeFile(dir.path() / "stream.m4", gcc.out);
    EXPECT_EQ(scriptProblem("check_stream.sh", {"stream.m4", kFixtures + "/gcc_stub.h"}, dir), "");

    // The skeletons become the behaviour file, merged into the binutils stream.
    const auto skeletons = qgtest::runQuillonOnFile(desc, {"--behavior-template"});
    ASSERT_EQ(skeletons.status, 0) << skeletons.err;
    writeFile(dir.path() / "behavior.c", skeletons.out);
    const auto binutils = qgtest::runQuillonOnFile(desc, {"--binutils"});
    ASSERT_EQ(binutils.status, 0) << binutils.err;
    writeFile(dir.path() / "binutils.m4", binutils.out);
    EXPECT_EQ(scriptProblem("check_binutils.sh", {"binutils.m4", kFixtures, "t"}, dir), "");

    std::ostringstream out, err;
    qg::ProcessorDescription description(desc, out, err, QG_SCHEMA);
    writeFile(dir.path() / "prefixes.tmpl", "register : $\nimmediate : #\n");
    qg::generate_archc(description, (dir.path() / "prefixes.tmpl").string(), dir.path().string());
    ASSERT_FALSE(description.has_error()) << err.str();
    const std::string isa = readFile(dir.path() / "t_isa.ac");
    std::string problem;
    const auto decoded = qgtest::archcEncodings(description.processor(), isa, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(decoded, qgtest::descriptionEncodings(description.processor()));

    const auto html = qgtest::runQuillonOnFile(desc, {"--html"});
    ASSERT_EQ(html.status, 0) << html.err;
    writeFile(dir.path() / "page.html", html.out);
    const auto lint = runProgram("/usr/bin/env", {"xmllint", "--noout", "page.html"}, dir.path());
    EXPECT_EQ(lint.status, 0) << lint.err;

    const std::string rtl = qgtest::macro(gcc.out, "__RTL_TEMPLATES__");
    const std::string builtins = qgtest::macro(gcc.out, "__INIT_BUILTINS__");
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(outputTemplate(rtl, row.mnemonic), row.gccOutput);
        EXPECT_EQ(builtins.find("ftype_" + std::string(row.mnemonic) + " ") != std::string::npos,
                  row.typed);
        EXPECT_NE(isa.find("\t\t" + std::string(row.setAsm) + "\n"), std::string::npos) << isa;
        // The syntax reaches the binutils table and the reference page as written.
        const std::string syntax = syntaxOf(row);
        EXPECT_NE(binutils.out.find("\"" + std::string(row.mnemonic) + "\", \"" + syntax + "\""),
                  std::string::npos);
        EXPECT_NE(html.out.find("<code>" + syntax + "</code>"), std::string::npos);
    }
}

} // namespace
