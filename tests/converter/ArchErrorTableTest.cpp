// Malformed architecture files: each case edits the small fixture and expects the messages on
// standard error and the exit status of ordo-qln.
#include "ConverterTestSupport.h"
#include "common/tool_error.h"
#include "converter/ConverterDriver.h"
#include "tests/support/ProcessorTimeLimit.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace ordotest;
using namespace std::string_view_literals;

// One edit to the fixture and the complete report it must produce. `from` and `to` are views, so
// whatever they point to has to outlive the case.
struct ErrorCase {
    const char *what;
    std::string_view from; // text of the fixture to replace ("" appends `to`)
    // A view can hold a NUL byte, but a plain literal converted to one ends at the first NUL. Rows
    // that contain a NUL therefore need the sv suffix.
    std::string_view to;
    const char *expected; // "%d" stands for the line of `lineNeedle` in the edited text
    // May be null when `expected` has no "%d", as it is not read then. It is looked up in the
    // edited text, so it has to match what the edit produced and not the fixture. Three newlines
    // are a special value for the last line of the file.
    const char *lineNeedle;
};

const ErrorCase kCases[] = {
    {"usage keyword not allowed for a register", "usage { pc }", "usage { d_memory }",
     "An error is occured at \"Storage Spec.\".\n\n\"d_memory\" is misplaced.\nsyntax error\n"
     "line %d : d_memory\n",
     "d_memory"},
    {"register code that is no binary", "binary { 01 }", "binary { 12 }",
     "An error is occured at \"Storage Spec.\".\n\nsyntax error\nline %d : 12\n", "{ 12 }"},
    {"binary where a number is required", "access { 4 }", "access { 1 }",
     "An error is occured at \"Storage Spec.\".\n\nsyntax error\nline %d : 1\n", "access { 1"},
    {"error in the processor name is reported under storage", "processor_name { \"Mini\" }",
     "processor_name { Mini }",
     "An error is occured at \"Storage Spec.\".\n\nsyntax error\nline 2 : Mini\n", nullptr},
    // The document gives the fields by length from the lowest bit up: each must lie right
    // below the one before it. These checks follow the writer's, with the line of the field.
    {"inverted bit range", "width { \"31\" , \"26\" }", "width { \"26\" , \"31\" }",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"op\" has the bit range 26:31.\nline %d\n",
     "\"26\" , \"31\""},
    {"bit below 0", "width { \"15\" , \"0\" } , addr_mode", "width { \"15\" , \"-1\" } , addr_mode",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"0\" has the bit range 15:-1.\nline %d\n",
     "\"-1\""},
    {"gap between fields", "width { \"20\" , \"16\" }", "width { \"19\" , \"16\" }",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"rs\" has the bit range 19:16; the field before it ends at bit 21.\nline %d\n",
     "\"19\" , \"16\""},
    {"overlapping fields", "width { \"20\" , \"0\" }", "width { \"22\" , \"0\" }",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"disp\" has the bit range 22:0; the field before it ends at bit 21.\nline %d\n",
     "\"22\" , \"0\""},
    {"opcode field wider than 32 bits",
     "width { \"31\" , \"26\" } , addr_mode { none , none , none , none } } ,\n"
     "          Operand { name { \"rd\" } , width { \"25\" , \"21\" }",
     "width { \"63\" , \"26\" } , addr_mode { none , none , none , none } } ,\n"
     "          Operand { name { \"rd\" } , width { \"25\" , \"21\" }",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"op\" has the bit range 63:26; an opcode value is written in 32 bits.\nline %d\n",
     "\"63\" , \"26\""},
    // One bit more than a 32-bit field (QlnWriter.OpcodeFieldOf32BitsIsWrittenWhole).
    {"opcode field of 33 bits",
     "width { \"31\" , \"26\" } , addr_mode { none , none , none , none } } ,\n"
     "          Operand { name { \"rd\" } , width { \"25\" , \"21\" }",
     "width { \"58\" , \"26\" } , addr_mode { none , none , none , none } } ,\n"
     "          Operand { name { \"rd\" } , width { \"25\" , \"21\" }",
     "An error is occured at \"Instruction Type Definition\".\n\n"
     "field \"op\" has the bit range 58:26; an opcode value is written in 32 bits.\nline %d\n",
     "\"58\" , \"26\""},
    {"format that does not pair its parentheses", "format { \"add\" rd \",\" rs }",
     "format { \"add\" rd \"(\" rs }",
     "An error is occured at \"Instruction Definition\".\n\n"
     "The format of the instruction \"add\" does not pair its parentheses.\nline %d\n",
     "format { \"add\""},
    {"addr_mode item missing", "addr_mode { RIwDisp , addr , Resource , GR }",
     "addr_mode { RIwDisp , addr , Resource }",
     "An error is occured at \"Instruction Type Definition\".\n\n\"}\" is misplaced.\n"
     "syntax error\nline %d : }\n",
     "addr , Resource }"},
    {"comma between the last value and the format",
     "Reserved { binary { \"0000000000000000\" } , width { \"15\" , \"0\" } }\n      format { "
     "\"add\"",
     "Reserved { binary { \"0000000000000000\" } , width { \"15\" , \"0\" } } ,\n      format { "
     "\"add\"",
     "An error is occured at \"Instruction Definition\".\n\n\"format\" is misplaced.\n"
     "syntax error\nline %d : format\n",
     "format { \"add\""},
    {"undefined instruction type", "type { \"M\" } , void", "type { \"Q\" } , void",
     "Fatal Error: BuildInstruction\nIllegal Instruction type: Q\n", nullptr},
    // A quoted name reaches the terminal with its unprintable bytes shown by their codes.
    {"unprintable bytes in a quoted name", "type { \"M\" } , void",
     "type { \"Q\t[2J\r\x7f\xc3\xa9\" } , void"sv,
     "Fatal Error: BuildInstruction\nIllegal Instruction type: Q\\x09[2J\\x0d\\x7f\\xc3\\xa9\n",
     nullptr},
    {"data type entry missing", "float { \"0\" , \"32\" } ", "",
     "An error is occured at \"C Data type Definition\".\n\n\"double\" is misplaced.\n"
     "syntax error\nline %d : double\n",
     "double {"},
    {"structure member array size written as binary", "buf [ 16 ]", "buf [ 10 ]",
     "An error is occured at \"C Structure Definition\".\n\nsyntax error\nline %d : 10\n", "buf ["},
    {"unknown macro sign", "sign { su }", "sign { x }",
     "An error is occured at \"Type Macro Definition\".\n\nsyntax error\nline %d : x\n",
     "sign { x"},
    {"undefined instruction of a compiler-known function", "instruction { ld }",
     "instruction { st }", "Fatal Error: BuildCkf \"mini_ld\"\n\"st\" instruction not found \n",
     nullptr},
    {"parameter width written as binary", "width { 16 }", "width { 1 }",
     "An error is occured \nsyntax error\nline %d : 1\n", "width { 1 }"},
    {"behaviour section missing", "Instruction_behavior {", "Instruction_behaviour {",
     // The section code is still that of the last output parameters.
     "An error is occured \nsyntax error\nline %d : Instruction_behaviour\n",
     "Instruction_behaviour"},
    {"unknown identifier in a statement", "rd = rd + rs {", "rd = rd + rx {",
     "An error is occured at \"Behavior Description\": add.\n\n\"{\" is misplaced.\n"
     "The identifier rx does not exist.\nline %d : {\n",
     "rx {"},
    {"unknown name after a statement", "{ rd , rs } ;", "{ rd , rz } ;",
     "An error is occured at \"Behavior Description\": add.\n\n\"}\" is misplaced.\n"
     "The identifier rz does not exist.\nline %d : }\n",
     "rz }"},
    {"bit vector literal in an expression", "rd = rd + rs {", "rd = rd + 1 {",
     "An error is occured at \"Behavior Description\": add.\n\n"
     "Cannot use bitvector in behavior description.\nline %d : 1\n",
     "rd + 1"},
    {"test against a binary other than 0 or 1", "offset == 0", "offset == 10",
     "An error is occured at \"Behavior Description\": ld.\n\nIllegal number\nline %d : 10\n",
     "offset == 10"},
    {"set function", "rd = rd + rs {", "rd = start_set ( rs ) {",
     "Unknown function is used in behavior section.\n", nullptr},
    {"loop start", "rd = rd + rs { rd , rs } ;", "loop_start ( ) ;",
     "Unknown function is used in behavior section.\n", nullptr},
    {"call of an unknown compiler-known function", "rd = rd + rs {", "rd = foo ( rs ) {",
     "Unknown CKF is used in behavior section.\nfoo\n", nullptr},
    {"behaviour of an unknown instruction", "\"ld\" {\n    operand", "\"st\" {\n    operand",
     "Fatal Error: BuildBehavior\nIllegal Instruction name : st\n", nullptr},
    {"if statement mixed with simple statements", "behavior { if", "behavior { base = base ; if",
     "An error is occured at \"Behavior Description\": ld.\n\n\"if\" is misplaced.\n"
     "syntax error\nline %d : if\n",
     "base = base ; if"},
    {"destination with a bit range", "base = base [ 7 : 4 ] ;", "base [ 7 : 4 ] = base ;",
     "An error is occured at \"Behavior Description\": ld.\n\n\"=\" is misplaced.\n"
     "syntax error\nline %d : =\n",
     "base [ 7 : 4 ] = base"},
    {"tilde applied twice", "rd = rd + rs {", "rd = ~ ~ rs {",
     "An error is occured at \"Behavior Description\": add.\n\n\"~\" is misplaced.\n"
     "syntax error\nline %d : ~\n",
     "~ ~"},
    // The report shows the last token before the comment, and the line where the input ends.
    {"end of input inside a comment", "", "\n/* never closed\n\n",
     "An error is occured at \"Behavior Description\": ld.\n\n\"}\" is misplaced.\n"
     "EOF in comment\nline %d : }\n",
     "\n\n\n"},
    {"end of input inside a comment after an open brace", "behavior { if", "behavior { /* if",
     "An error is occured at \"Behavior Description\": ld.\n\n\"{\" is misplaced.\n"
     "EOF in comment\nline %d : {\n",
     "\n\n\n"},
    {"character that starts no token", "sw_storage {", "sw_storage { #",
     "An error is occured at \"Storage Spec.\".\n\nunexpected character\nline %d : #\n",
     "sw_storage"},
    {"NUL byte", "rd = rd + rs {", "rd = rd \0+ rs {"sv,
     "An error is occured at \"Behavior Description\": add.\n\nunexpected character\n"
     "line %d : \\x00\n",
     "rd = rd"},
    {"carriage return that ends no line", "format { \"ld\"", "format \r{ \"ld\"",
     "An error is occured at \"Instruction Definition\".\n\nunexpected character\n"
     "line %d : \\x0d\n",
     "format \r"},
    {"double quote that ends the file", "", "\"",
     "An error is occured at \"Behavior Description\": ld.\n\nunexpected character\n"
     "line %d : \"\n",
     "\n\n\n"},

    // ordo-qln's quoted texts go into an XML document: only what it can carry is taken.
    {"control byte in a quoted text", "\"Mini\"", "\"Mi\x01ni\"",
     "An error is occured at \"Storage Spec.\".\n\ninvalid byte \\x01 in a string\n"
     "line %d : \"Mi\\x01ni\"\n",
     "Mi\x01ni"},
    {"NUL in a quoted text", "format { \"add\"", "format { \"a\0dd\""sv,
     "An error is occured at \"Instruction Definition\".\n\ninvalid byte \\x00 in a string\n"
     "line %d : \"a\\x00dd\"\n",
     "format { \"a"},
    {"8-bit byte that starts no UTF-8 character", "\"ld\" { type",
     "\"l\xe9"
     "d\" { type",
     "An error is occured at \"Instruction Definition\".\n\ninvalid byte \\xe9 in a string\n"
     "line %d : \"l\\xe9d\"\n",
     "\"l\xe9"
     "d\""},
    {"UTF-8 form of a surrogate", "\"Mini\"", "\"Mi\xed\xa0\x80ni\"",
     "An error is occured at \"Storage Spec.\".\n\ninvalid byte \\xed in a string\n"
     "line %d : \"Mi\\xed\\xa0\\x80ni\"\n",
     "processor_name"},
    // An overlong form stands for a character that has a shorter one: no XML parser takes it.
    {"overlong UTF-8 form", "\"Mini\"", "\"\xe0\x80\x80Mini\"",
     "An error is occured at \"Storage Spec.\".\n\ninvalid byte \\xe0 in a string\n"
     "line %d : \"\\xe0\\x80\\x80Mini\"\n",
     "processor_name"},
    {"void text that is no boolean", "void { \"true\" }", "void { \"maybe\" }",
     "An error is occured at \"Instruction Definition\".\n\nIllegal void value: maybe\n"
     "line %d : \"maybe\"\n",
     "maybe"},
    {"text after the last section", "", "extra\n",
     "An error is occured at \"Behavior Description\": ld.\n\nsyntax error\nline %d : extra\n",
     "extra"},
    {"format mismatches are reported together", "format { \"add\" rd \",\" rs }",
     "format { \"add\" rd \",\" rx }",
     "The instruction format is different from the instruction type.\n"
     "\"\"add\"\" has wrong operand.: rx\n"
     "The format of the instruction \"add\" does not have all of elements. \"rs\" is missed.\n",
     nullptr},
};

// Fills in the line number from the text that was actually written to the file, so rows stay valid
// when lines are added to the fixture above the edited place.
std::string expectedText(const ErrorCase &c, const std::string &text) {
    std::string expected = c.expected;
    const std::size_t at = expected.find("%d");
    // This guard is also what keeps a null lineNeedle from being turned into a string.
    if (at != std::string::npos) {
        // The needle of the last case names the end of the file: its last line.
        int line = std::string(c.lineNeedle) == "\n\n\n"
                       ? static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1
                       : lineOf(text, c.lineNeedle);
        // Two characters, the length of "%d", make way for the number. Just the first "%d" is
        // filled in, so a message can hold one line number.
        expected.replace(at, 2, std::to_string(line));
    }
    return expected;
}

TEST(ArchErrorTable, EachMalformedFileGivesItsReportAndStatus255) {
    // Read once and left unchanged; each case edits its own copy, so no case sees the edit of
    // another.
    const std::string base = fixture("mini.tr");
    for (const ErrorCase &c : kCases) {
        // The checks below do not stop the loop, so several rows can fail in one run, and this
        // names the row in each failure.
        SCOPED_TRACE(c.what);
        // An empty `from` cannot be searched for, so those rows add their text at the end of the
        // file. Building the string from the view, and not from its data pointer, keeps embedded
        // NUL bytes.
        const std::string text = c.from.empty()
                                     ? base + std::string(c.to)
                                     : edit(base, std::string(c.from), std::string(c.to));
        // A fresh directory for each case makes the check for cpu.xml meaningful: a file found
        // there can only come from this run.
        TempDir dir;
        writeFile(dir.file("cpu.tr"), text);
        const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
        EXPECT_EQ(result.status, 255);
        // The whole of standard error is compared, so an extra message after the expected one
        // fails the case as well.
        EXPECT_EQ(result.err, expectedText(c, text));
        EXPECT_EQ(result.out, "");
        // A refused file must not leave a partial cpu.xml behind next to its input.
        EXPECT_FALSE(fileExists(dir.file("cpu.xml")));
    }
}

// Many NULs in a file that holds every byte of 0x80 to 0xff: each byte is still reported as
// itself.
TEST(ArchErrorTable, NulsBesideEveryHighByteAreToldFromThem) {
    // Its NUL bytes are scanned in linear time, far within the bound.
    const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
    // Holds the 128 byte values from 0x80 to 0xff. With all of them in the file, none is free to
    // stand in for a NUL, and a scanner that mixed the two up would report the wrong byte.
    std::string high;
    // The counter is an int because an unsigned char would wrap from 0xff to 0 and the loop would
    // not end.
    for (int byte = 0x80; byte <= 0xff; ++byte)
        high += char(byte);
    // The count constructor is needed here, since a literal of NUL bytes would be taken as an
    // empty string.
    const std::string nuls(100000, '\0');
    // Both comment forms carry the bytes, and neither may raise an error: the report has to name
    // the byte that follows the comments. The newline ends the // comment; without it the edited
    // statement would be part of that comment.
    const std::string comments = "/* " + high + nuls + " */ // " + high + nuls + "\n";
    // These strings are named and kept in an array because the cases below hold views of them. The
    // NUL is appended as a character, since a literal would end at it. In the third text the NULs
    // come before the high bytes, so \x00 is the first invalid byte.
    const std::string edits[] = {
        comments + "rd = rd " + '\0' + "+ rs {",
        comments + "rd = rd \x80+ rs {",
        "format { \"a" + nuls + high + "dd\"",
    };
    const ErrorCase cases[] = {
        {"NUL byte", "rd = rd + rs {", edits[0],
         "An error is occured at \"Behavior Description\": add.\n\nunexpected character\n"
         "line %d : \\x00\n",
         "rd = rd"},
        {"high byte", "rd = rd + rs {", edits[1],
         "An error is occured at \"Behavior Description\": add.\n\nunexpected character\n"
         "line %d : \\x80\n",
         "rd = rd"},
        {"NUL in a quoted text", "format { \"add\"", edits[2],
         "An error is occured at \"Instruction Definition\".\n\ninvalid byte \\x00 in a string\n",
         nullptr},
    };
    // The edits also add a line to the text, which does not matter because the expected line is
    // looked up after the edit.
    const std::string base = fixture("mini.tr");
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = edit(base, std::string(c.from), std::string(c.to));
        TempDir dir;
        writeFile(dir.file("cpu.tr"), text);
        const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
        EXPECT_EQ(result.status, 255);
        // Only the beginning is compared, because the third case leaves out the line that quotes
        // the very long string. If the report is shorter than expected, substr returns what there
        // is and the comparison fails normally.
        EXPECT_EQ(result.err.substr(0, expectedText(c, text).size()), expectedText(c, text));
    }
}

// The field and parenthesis checks go beyond the format checks and the writer's own refusals,
// whose messages come first in a file that has both.
TEST(ArchErrorTable, FieldChecksFollowTheFormatChecksAndTheWriter) {
    // On its own this edit gives the bit range report for "op", as in the table above. Each case
    // adds a second error to it.
    const std::string inverted =
        edit(fixture("mini.tr"), "width { \"31\" , \"26\" }", "width { \"26\" , \"31\" }");
    // The first case drops addr from the format of ld, which the format checks find. The second
    // changes an addr_mode item to none, which the writer refuses.
    const std::pair<std::string, const char *> cases[] = {
        {edit(inverted, "\"ld\" addr", "\"ld\""),
         "The format of the instruction \"ld\" does not have all of elements. \"addr\" is "
         "missed.\nThe format of the instruction \"ld\" does not have all of elements. "
         "\"addr\" is missed.\n"},
        {edit(inverted, "addr , Resource , GR", "addr , none , GR"),
         "Fatal Error : QlnDescVisitor::VisitBitField(0) \n"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(expected);
        TempDir dir;
        writeFile(dir.file("cpu.tr"), text);
        const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
        EXPECT_EQ(result.status, 255);
        // Equality shows that the bit range message is absent: the earlier finding ends the run
        // before the field checks report anything.
        EXPECT_EQ(result.err, expected);
    }
}

TEST(ArchErrorTable, HugeTokensAreQuotedByAnExcerpt) {
    // 1 << 20 is 1048576 characters in a single token, without a blank or a line break where it
    // could be split.
    const std::string huge(1 << 20, 'x');
    // The expected quotation comes from excerpt itself, so the test does not depend on how much of
    // a token that function keeps.
    const std::string shown = orvane::excerpt(huge);
    // "%s" marks where the long token goes. The cases place it as an unknown identifier in a
    // statement, as a quoted type name and as an instruction name, which are reported by different
    // messages.
    const std::pair<const char *, const char *> cases[] = {
        {"rd = rd + rs {", "rd = rd + %s {"}, // the unknown name and the last token
        {"type { \"M\" } , void", "type { \"%s\" } , void"},
        {"instruction { ld }", "instruction { %s }"},
    };
    for (const auto &[from, to] : cases) {
        SCOPED_TRACE(to);
        std::string replacement = to;
        // Replaces the two characters of "%s". Every `to` text must contain it, because replace
        // throws std::out_of_range when find returns npos.
        replacement.replace(replacement.find("%s"), 2, huge);
        TempDir dir;
        writeFile(dir.file("cpu.tr"), edit(fixture("mini.tr"), from, replacement));
        const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
        EXPECT_EQ(result.status, 255);
        // The limit covers the complete report, fixed wording included. Quoting the token whole
        // even once would exceed it about a thousand times over.
        EXPECT_LT(result.err.size(), 1000u);
        EXPECT_NE(result.err.find(shown), std::string::npos);
    }
}

TEST(ArchErrorTable, EmptyFileIsASyntaxErrorAtLine1) {
    TempDir dir;
    writeFile(dir.file("cpu.tr"), "");
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "An error is occured at \"Storage Spec.\".\n\nsyntax error\nline 1 : \n");
}

TEST(ArchErrorTable, DeepNestingExhaustsTheParserStack) {
    // The parentheses are balanced, so the nesting depth is the only thing wrong with the
    // expression. Everything stays on one line, which is why the report's line can be found by
    // searching for "rd = (".
    const std::string deep = std::string(60000, '(') + "rs" + std::string(60000, ')');
    const std::string text = edit(fixture("mini.tr"), "rd = rd + rs {", "rd = " + deep + " {");
    TempDir dir;
    writeFile(dir.file("cpu.tr"), text);
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    // The last token is an opening parenthesis: the parser gives up on the way in, before it
    // reaches rs. The run must end with this ordinary report and status 255 and not by exhausting
    // the process's own stack.
    EXPECT_EQ(result.err, "An error is occured at \"Behavior Description\": add.\n\n\"(\" is "
                          "misplaced.\nparser stack overflow\nline " +
                              std::to_string(lineOf(text, "rd = (")) + " : (\n");
}

// A file that already exists at the output path must survive a failed run, so the checks have to
// finish before that path is opened for writing.
TEST(ArchErrorTable, ChecksThatFailLeaveAnExistingOutputUntouched) {
    TempDir dir;
    // The same format edit as in the field check test, here with valid bit ranges. The report is
    // the same in both tests.
    writeFile(dir.file("cpu.tr"), edit(fixture("mini.tr"), "\"ld\" addr", "\"ld\""));
    writeFile(dir.file("cpu.xml"), "keep me");
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "The format of the instruction \"ld\" does not have all of elements. "
                          "\"addr\" is missed.\nThe format of the instruction \"ld\" does not "
                          "have all of elements. \"addr\" is missed.\n");
    // Comparing the content catches truncation as well as overwriting, which a check that the file
    // exists would miss.
    EXPECT_EQ(readFile(dir.file("cpu.xml")), "keep me");
}

} // namespace
