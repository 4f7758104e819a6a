// The XML processor description: the blocks the writer composes, and the documents checked
// by xmllint against processor.xsd.
#include "ConverterTestSupport.h"
#include "common/tool_error.h"
#include "converter/ConverterDriver.h"
#include "converter/QlnDescWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using namespace ordotest;

// Gives the text the writer composes for a parsed model, without going through the driver. No
// output file is made and the notice comment is not part of the text, which starts at the root
// element. The model stays alive in `parsed` until the text has been taken. Errors of the parser
// or the writer pass through to the test as exceptions.
std::string bodyOf(const std::string &text) {
    Parsed parsed = parseText(text);
    std::ostringstream out;
    ordo::QlnDescWriter writer(out, parsed.model->getProcessorName(),
                               parsed.model->getProcessorNickname(), parsed.model->getStorages(),
                               parsed.model->getCkfs());
    writer.flush();
    return out.str();
}

TEST(QlnWriter, InstructionBlockFieldsLastDeclaredFirst) {
    const std::string body = bodyOf(fixture("mini.tr"));
    // The field lengths add up to the instruction length: 16 + 5 + 5 + 6 = 32. The value 3 is the
    // fixture's binary text "000011" written as a decimal number. Since the block is searched for
    // as one string, its indentation and the order of its elements are checked too.
    const std::string addBlock =
        "<insn void_intrinsic=\"false\">\n"
        "    <mnemonic>add</mnemonic>\n"
        "    <syntax>add %rd , %rs </syntax>\n"
        "    <field type=\"opcode\" length=\"16\" value=\"0\">reserved0</field>\n"
        "    <field type=\"register\" subtype=\"GR\" length=\"5\">rs</field>\n"
        "    <field type=\"register\" subtype=\"GR\" length=\"5\">rd</field>\n"
        "    <field type=\"opcode\" length=\"6\" value=\"3\">op_code3</field>\n"
        "    <input>\n"
        "      <operand type=\"signed_immediate_16\" width=\"16\">a</operand>\n"
        "      <operand type=\"GR\" width=\"32\">b</operand>\n"
        "    </input>\n"
        "    <output>\n"
        "      <operand type=\"GR\" width=\"32\">r</operand>\n"
        "    </output>\n"
        "    <description> </description>\n"
        "  </insn>\n";
    EXPECT_NE(body.find(addBlock), std::string::npos) << body;
    // An immediate field carries a length but no subtype, unlike the register fields above.
    EXPECT_NE(body.find("    <field type=\"immediate\" length=\"21\">disp</field>\n"),
              std::string::npos);
    // Instructions that no compiler-known function names are not written.
    EXPECT_EQ(body.find("<mnemonic>sub</mnemonic>"), std::string::npos);
}

TEST(QlnWriter, HeadAndTailOfTheBody) {
    const std::string body = bodyOf(fixture("mini.tr"));
    // The head is everything before the first instruction. The blank in "<insn " matters: without
    // it the search would stop at "<insn_length>", which is itself part of the head.
    EXPECT_EQ(body.substr(0, body.find("<insn ")),
              "<Processor  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:noNamespaceSchemaLocation=\"./processor.xsd\">\n"
              "<name>Mini</name>\n<nickname>mini</nickname>\n"
              "<register_type length=\"32\">GR</register_type>\n"
              "<register_bank type=\"GR\" size=\"32\" prefix=\"r\">GR</register_bank>\n"
              "<insn_length>32</insn_length>\n");
    // Register-file entries of every class numbered in one sequence; registers left out.
    EXPECT_EQ(body.substr(body.find("<gdb>")), "<gdb>\n"
                                               "    <regnum name=\"r0\">0</regnum>\n"
                                               "    <regnum name=\"r1\">1</regnum>\n"
                                               "    <regnum name=\"f0\">2</regnum>\n"
                                               "</gdb>\n"
                                               "<behavior>Mini-isa.cpp</behavior>\n"
                                               "</Processor>\n\n");
}

TEST(QlnWriter, InstructionOfTwoFunctionsIsWrittenOnce) {
    // After the edit both functions name `add` and none names `ld`. So `add` must appear once
    // although it is reached twice, and `ld` must disappear.
    const std::string text =
        edit(fixture("mini.tr"), "mini_ld { instruction { ld }", "mini_ld { instruction { add }");
    const std::string body = bodyOf(text);
    const std::size_t first = body.find("<mnemonic>add</mnemonic>");
    ASSERT_NE(first, std::string::npos);
    // The search starts one character after the first hit, so it can only find a second block.
    EXPECT_EQ(body.find("<mnemonic>add</mnemonic>", first + 1), std::string::npos);
    EXPECT_EQ(body.find("<mnemonic>ld</mnemonic>"), std::string::npos);
}

// The second value is built with an explicit length of 6, because a plain C string would end at
// the NUL. Its literal is split after \0, as the digit 1 following directly would be read as part
// of the octal escape.
TEST(QlnWriter, OpcodeValueMustBeBinary) {
    // A NUL or a control byte in the value is shown by its code and cuts nothing.
    const std::pair<std::string, const char *> cases[] = {
        {"0x3", "0x3"},
        {std::string("00\0"
                     "1\x1b\r",
                     6),
         "00\\x001\\x1b\\x0d"},
    };
    // The NUL, which stands before the digit 1, is shown as \x00, so the message reads 00\x001
    // there; the escape and carriage return become \x1b and \x0d.
    for (const auto &[value, shown] : cases) {
        const std::string text =
            edit(fixture("mini.tr"), "binary { \"000011\" }", "binary { \"" + value + "\" }");
        // Reaching the line after bodyOf means that the value was accepted, which has to fail the
        // test. An exception of another type is not caught here and fails it as well.
        try {
            bodyOf(text);
            ADD_FAILURE() << "no error for " << shown;
        } catch (const orvane::ToolError &error) {
            EXPECT_EQ(error.status(), 255);
            // what() is read as a C string, so a raw NUL in the message would cut the comparison
            // short; the shown form keeps it whole.
            EXPECT_EQ(std::string(error.what()),
                      "Fatal Error : QlnDescVisitor::VisitBitField : not a binary value: " +
                          std::string(shown) + "\n");
        }
    }
}

// The widest opcode field ordo-qln takes, as wide as the value it is written in (one bit more
// is refused: the error table's row).
TEST(QlnWriter, OpcodeFieldOf32BitsIsWrittenWhole) {
    // Both ends of a range count: 31 to 26 is 6 bits, and 57 to 26 is 57 - 26 + 1 = 32. The search
    // text runs on into the operand `rd` to pick the field that stands just before it, as edit
    // changes the first match only. The binary text stays "000011", so the value is still 3.
    const std::string text = edit(fixture("mini.tr"),
                                  "width { \"31\" , \"26\" } , addr_mode { none , none , none , "
                                  "none } } ,\n          Operand { name { \"rd\" }",
                                  "width { \"57\" , \"26\" } , addr_mode { none , none , none , "
                                  "none } } ,\n          Operand { name { \"rd\" }");
    TempDir dir;
    writeFile(dir.file("cpu.tr"), text);
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readFile(dir.file("cpu.xml"))
                  .find("<field type=\"opcode\" length=\"32\" value=\"3\">op_code3</field>"),
              std::string::npos);
}

TEST(QlnWriter, HelperTables) {
    // An empty text counts as zero and is no error.
    EXPECT_EQ(ordo::binaryToInt(""), 0);
    EXPECT_EQ(ordo::binaryToInt("000000"), 0);
    EXPECT_EQ(ordo::binaryToInt("0101"), 5);
    // 32 ones fill all bits of the int, which reads as -1 in two's complement.
    EXPECT_EQ(ordo::binaryToInt(std::string(32, '1')), -1);
    EXPECT_EQ(ordo::lowerCaseCopy("MiNi_9Z"), "mini_9z");
    EXPECT_STREQ(ordo::getFieldTypeName(3), "Don't care");
    // Entry 0 is an empty string and not a null pointer.
    EXPECT_STREQ(ordo::getElementName(0), "");
    EXPECT_STREQ(ordo::getElementName(5), "Symbol");
}

// ---- checked with xmllint against the schema

int xmllint(const std::string &schema, const std::string &document) {
    // The single quotes keep blanks in a path from splitting the argument. The tool's output is
    // discarded, so only the status tells the result. A status other than 0 also comes back when
    // xmllint cannot be started, so a test that expects a refusal must first see a valid document
    // pass.
    const std::string command =
        "xmllint --noout --schema '" + schema + "' '" + document + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

// The tests read the schema from the project tree, so they check against the same file that is
// kept there.
const std::string kSchema = std::string(PROJECT_DIR) + "/compilergen/processor.xsd";

TEST(QlnXml, BundledProcessorConvertsToAValidDescription) {
    TempDir dir;
    writeFile(dir.file("risc5.tr"),
              readFile(std::string(PROJECT_DIR) + "/examples/processor/risc5.tr"));
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("risc5.tr")});
    // Stops here on failure, since the checks below need the written file.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(xmllint(kSchema, dir.file("risc5.xml")), 0);
    const std::string xml = readFile(dir.file("risc5.xml"));
    // Looks for a choice of instructions by name; the schema alone would accept a description that
    // lacks some of them.
    for (const char *mnemonic : {"ADD", "SUB", "AND", "OR", "SLT", "ADDI", "LW", "SW", "MTSR"})
        EXPECT_NE(xml.find(std::string("<mnemonic>") + mnemonic + "</mnemonic>"), std::string::npos)
            << mnemonic;
    EXPECT_NE(xml.find("<regnum name=\"r31\">31</regnum>"), std::string::npos);
}

TEST(QlnXml, SpecialCharactersInNamesStayWellFormed) {
    // In the architecture file the name reads "A&B<C>'D\"E", with the quote escaped by a backslash
    // so that it does not end the string.
    std::string text = edit(fixture("mini.tr"), "\"Mini\"", "\"A&B<C>'D\\\"E\"");
    text = edit(text, "format { \"add\" rd", "format { \"a<d&\" rd");
    TempDir dir;
    writeFile(dir.file("cpu.tr"), text);
    ASSERT_EQ(runTool(ordo::runQln, {"-i", dir.file("cpu.tr")}).status, 0);
    EXPECT_EQ(xmllint(kSchema, dir.file("cpu.xml")), 0);
    const std::string xml = readFile(dir.file("cpu.xml"));
    // Each of the five special characters becomes its entity. The backslash before the quote is
    // kept as part of the name, so it appears in front of &quot;.
    EXPECT_NE(xml.find("<name>A&amp;B&lt;C&gt;&apos;D\\&quot;E</name>"), std::string::npos);
    EXPECT_NE(xml.find("<syntax>a&lt;d&amp; %rd"), std::string::npos);
}

// Every character an XML document carries passes into it; the booleans of the schema pass
// as void texts. ordo-asm, which writes no XML, takes any byte.
TEST(QlnXml, TextsAnXmlDocumentCarriesAreWrittenValid) {
    // Holds a two-byte and a four-byte UTF-8 character, a tab and a DEL, all of which XML 1.0
    // allows.
    std::string text =
        edit(fixture("mini.tr"), "\"Mini\"", "\"M\xc3\xa9n\xf0\x9f\x94\xa7i\t\x7f\"");
    // Each call changes the first match only. Once this one has become " true ", the same search
    // in the next call finds the following "false".
    text = edit(text, "void { \"false\" }", "void { \" true \" }");
    text = edit(text, "void { \"false\" }", "void { \"0\" }");
    TempDir dir;
    writeFile(dir.file("cpu.tr"), text);
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(xmllint(kSchema, dir.file("cpu.xml")), 0);
    // The blanks are written as they stand in the input; xs:boolean ignores them, so the document
    // is still valid.
    EXPECT_NE(readFile(dir.file("cpu.xml")).find("void_intrinsic=\" true \""), std::string::npos);

    // Puts in a control byte that XML 1.0 forbids and breaks the UTF-8 sequence. Only ordo-asm is
    // run on this text, and it must accept it.
    writeFile(dir.file("cpu.tr"), edit(text, "\"M\xc3", "\"M\x01\xe9"));
    EXPECT_EQ(runTool(ordo::runAsm, {"-i", dir.file("cpu.tr")}).status, 0);
}

// Holds every piece of text that the table of breaks below replaces. As edit changes the first
// match, a new element placed earlier must not repeat one of those texts, or the break would land
// in the wrong place.
const char *const kValidDocument =
    "<Processor xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<name>p</name><nickname>p</nickname>\n"
    "<register_type length=\"32\">GR</register_type>\n"
    "<register_bank type=\"GR\" size=\"32\" prefix=\"r\" letter=\"r\">GR</register_bank>\n"
    "<immediate_class type=\"signed\" length=\"16\" letter=\"I\">i</immediate_class>\n"
    "<insn_length>32</insn_length>\n"
    "<insn void_intrinsic=\"1\"><mnemonic>m</mnemonic><syntax>m</syntax>\n"
    "<field type=\"opcode\" length=\"32\" value=\"4\">op</field>\n"
    "<input/><output><memory width=\"32\"><base type=\"GR\">b</base></memory></output>\n"
    "<description>d</description></insn>\n"
    "<bypass><latency>1</latency><out_insn_mnemonics>m</out_insn_mnemonics>"
    "<in_insn_mnemonics>m</in_insn_mnemonics></bypass>\n"
    "<gdb><regnum name=\"r0\">0</regnum></gdb>\n"
    "</Processor>\n";

TEST(QlnXml, SchemaRefusesDocumentsThatBreakItsRules) {
    TempDir dir;
    writeFile(dir.file("ok.xml"), kValidDocument);
    // Without this check the refusals below would prove nothing, as a missing tool or an
    // unreadable schema gives a nonzero status too.
    ASSERT_EQ(xmllint(kSchema, dir.file("ok.xml")), 0);
    // Name, nickname and instruction length are enough, so registers, instructions and the gdb
    // table are optional.
    writeFile(dir.file("min.xml"), "<Processor><name>p</name><nickname>p</nickname>"
                                   "<insn_length>32</insn_length></Processor>");
    EXPECT_EQ(xmllint(kSchema, dir.file("min.xml")), 0);

    // Each pair makes one change: a wrong order, a missing or unknown part, or a value outside its
    // type. The blank in " opcode" is refused although " true " passes as a boolean, because the
    // field type is compared with its blanks.
    const std::pair<const char *, const char *> breaks[] = {
        {"<name>p</name><nickname>p</nickname>", "<nickname>p</nickname><name>p</name>"},
        {"<insn_length>32</insn_length>", ""},
        {"<insn_length>32</insn_length>", "<insn_length>3x</insn_length>"},
        {"<register_type length=\"32\">", "<register_type>"},
        {"prefix=\"r\" ", ""},
        {"letter=\"r\"", "letter=\"rr\""},
        {"void_intrinsic=\"1\"", "void_intrinsic=\"yes\""},
        {"type=\"opcode\"", "type=\"opcod\""},
        {"type=\"opcode\"", "type=\" opcode\""},
        {"length=\"32\" value", "value"},
        {"type=\"signed\"", "type=\"int\""},
        {"length=\"16\" letter", "length=\"-16\" letter"},
        {"<mnemonic>m</mnemonic>", "<mnemonic><b/></mnemonic>"},
        {"<description>d</description>", ""},
        {"<input/>", ""},
        {"<memory width=\"32\">", "<memory>"},
        {"<base type=\"GR\">b</base>", ""},
        {"<latency>1</latency>", ""},
        {"<gdb>", "<gdb><x/>"},
        {"<regnum name=\"r0\">0</regnum>", "<regnum>0</regnum>"},
        {"<regnum name=\"r0\">0</regnum>", "<regnum name=\"r0\">zero</regnum>"},
        {"</Processor>", "<extra/></Processor>"},
    };
    for (const auto &[from, to] : breaks) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        // Each case starts again from the valid document, so breaks do not add up. A search text
        // that is no longer present makes edit throw, which keeps a break from silently changing
        // nothing.
        writeFile(dir.file("bad.xml"), edit(kValidDocument, from, to));
        EXPECT_NE(xmllint(kSchema, dir.file("bad.xml")), 0);
    }
}

} // namespace
