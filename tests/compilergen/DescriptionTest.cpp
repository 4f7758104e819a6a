// Loading, schema refusals and the consistency checks of a description.
#include "QuillonTestSupport.h"
#include "ValidatedReading.h"

#include "common/tool_error.h"
#include "compilergen/model/ProcessorDocument.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using qgtest::description;
using qgtest::document;
using qgtest::runQuillon;

const std::string kRegisters =
    "<register_type length=\"32\">W</register_type>"
    "<register_bank type=\"W\" size=\"4\" prefix=\"r\">GR</register_bank>"
    "<register_group name=\"pair\">r0,r1</register_group>";

std::string insn(const std::string &mnemonic, const std::string &fields,
                 const std::string &syntax = "x", const std::string &extra = "") {
    return "<insn><mnemonic>" + mnemonic + "</mnemonic><syntax>" + syntax + "</syntax>" + extra +
           fields + "<input/><output/><description>d</description></insn>";
}

TEST(QuillonDescription, MinimalDocumentWritesEveryMacro) {
    const auto run = runQuillon(document("<name>n</name><nickname>n</nickname>"
                                         "<insn_length>32</insn_length>"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("m4_changequote(<<<<, >>>>)\n\n", 0), 0u);
    std::size_t defines = 0;
    for (std::size_t at = 0; (at = run.out.find("m4_define(", at)) != std::string::npos; ++at)
        ++defines;
    EXPECT_EQ(defines, 28u);
    EXPECT_NE(run.out.find("m4_define(<<<<__BYPASS_FUNCTION__>>>>,<<<<>>>>)\n\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("{ \\\n{  }, /* NO_REGS */ \\\n}"), std::string::npos);
}

std::string nested(std::size_t levels) {
    std::string open, close;
    for (std::size_t i = 0; i < levels; ++i) {
        open += "\n<a>";
        close += "</a>";
    }
    return open + close;
}

std::string manyAttributes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"v\"";
    return text;
}

// Entity aN holds an element around entity aN-1.
std::string nestingEntities(std::size_t count) {
    std::string text;
    for (std::size_t i = 1; i <= count; ++i)
        text += "<!ENTITY a" + std::to_string(i) + " '<a>&a" + std::to_string(i - 1) + ";</a>'>";
    return text;
}

TEST(QuillonDescription, RefusedDocuments) {
    const struct {
        std::string xml;
        const char *err; // a part of standard error
    } cases[] = {
        // The delivered schema knows no other root element.
        {"<?xml version=\"1.0\"?><Other/>",
         "desc.xml:1:30 error: no declaration found for element 'Other'"},
        {document("<name>n</name><insn_length>32</insn_length>"), "desc.xml:"},
        {description(kRegisters, insn("a", "<field type=\"opcode \" length=\"16\">f</field>")),
         "opcode "},
        {"<?xml version=\"1.0\"?><Processor><name>", "desc.xml:1:"},
        // A fault the parser raises instead of reporting it.
        {"<?xml version=\"1.'\"?><Processor/>", "desc.xml:0:0 error: "},
        // An external entity is never opened, whatever it names.
        {"<?xml version=\"1.0\"?><!DOCTYPE Processor [<!ENTITY x SYSTEM \"/etc/hostname\">]>"
         "<Processor><name>&x;</name><nickname>n</nickname><insn_length>1</insn_length>"
         "</Processor>",
         "desc.xml:"},
        // Beyond the bounds the parser would take quadratic time: refused before any tree.
        {document(nested(64) + "<name>n</name>"),
         "desc.xml:67:1 error: elements nest deeper than 64 levels\n"},
        {"<?xml version=\"1.0\"?>\n<Processor" + manyAttributes(65) + "/>",
         "desc.xml:2:1 error: an element has more than 64 attributes\n"},
        // Entities can nest what the scan of the text does not see.
        // (The root and 64 levels below it; the empty element before them ends where it
        // begins.)
        {"<?xml version=\"1.0\"?><!DOCTYPE Processor [<!ENTITY a0 'x'>" + nestingEntities(64) +
             "]><Processor><b/>&a64;</Processor>",
         "desc.xml:0:0 error: elements nest deeper than 64 levels\n"},
    };
    for (const auto &c : cases) {
        const auto run = runQuillon(c.xml);
        EXPECT_EQ(run.status, 1) << c.xml;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.xml;
    }
}

// Each error is written the moment the parser reports it and none is kept: the read ends
// with a bare status, its errors already on the stream, one line each.
TEST(QuillonDescription, ErrorsAreWrittenAsTheyAreFound) {
    const testing_support::TempDir dir;
    const std::string path = (dir.path() / "desc.xml").string();
    testing_support::writeFile(path, document("<x/><y/><z/>"));
    std::ostringstream err;
    try {
        qg::read_processor_document(path, QG_SCHEMA, err);
        ADD_FAILURE() << "the document was accepted";
    } catch (const orvane::ToolError &e) {
        EXPECT_EQ(e.status(), 1);
        EXPECT_STREQ(e.what(), "");
    }
    const std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text; // and the content model
    for (const char *element : {"'x'", "'y'", "'z'"})
        EXPECT_NE(text.find(element), std::string::npos) << text;
    EXPECT_EQ(text.rfind(path + ":3:", 0), 0u) << text;
}

TEST(QuillonDescription, AFileThatCannotBeReadIsNamedInItsLines) {
    // The runner shows the path given as desc.xml.
    for (const char *path : {"nothere.xml", "/nonexistent/desc.xml"}) {
        const auto run = qgtest::runQuillonOnFile(path);
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_EQ(run.err.rfind("desc.xml:0:0 error: ", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "") << path;
    }
}

// The tree is built without validating again: it must equal the tree of one validating DOM
// builder, whose document holds the schema's default attributes and normalised numbers.
TEST(QuillonDescription, TheTreeIsTheValidatedOne) {
    const std::string head = "<?xml version=\"1.0\"?>\n";
    const std::string root = "<Processor xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation=\"./processor.xsd\">";
    const std::string insns =
        "<insn><mnemonic>add</mnemonic><syntax><![CDATA[add <%a>]]></syntax>"
        "<field type=\"opcode\" length=\" 8&#9;\">op</field>"
        "<field type=\"register\" subtype=\"GR\" length=\"8\">a</field>"
        "<input><operand type=\"GR\" width=\"&#10;32\">a</operand></input><output/>"
        "<description>a<!-- b -->c<?pi d?></description></insn>\n  ";
    const std::string xmls[] = {
        // Every defaulted attribute left out.
        description(kRegisters, insns),
        // Whitespace around numbers and booleans, as text and character references.
        document("<name>n</name><nickname>n</nickname>"
                 "<register_type length=\"&#9;32 \">W</register_type>\n"
                 "<register_bank type=\"W\" size=\" 4\" prefix=\"r\" base=\" true&#13;\" "
                 "letter=\"q\">GR</register_bank>\n"
                 "<insn_length>\n 16&#9;</insn_length>\n" +
                 insns),
        // Entities and attribute defaults of the document's own type declaration.
        head +
            "<!DOCTYPE Processor [<!ENTITY nm \"Ti&amp;ny\"><!ENTITY w \"32\">"
            "<!ATTLIST register_bank letter CDATA \"z\" base CDATA \"true\">"
            "<!ATTLIST field value CDATA \"7\">]>\n" +
            root +
            "<name>&nm;</name><nickname>n&nm;</nickname>"
            "<register_type length=\"&w;\">W</register_type>"
            "<register_bank type=\"W\" size=\"4\" prefix=\"r\">GR</register_bank>"
            "<insn_length>&w;</insn_length>" +
            insns + "</Processor>\n",
    };
    for (const std::string &xml : xmls) {
        const testing_support::TempDir dir;
        const std::string path = (dir.path() / "desc.xml").string();
        testing_support::writeFile(path, xml);
        std::ostringstream err;
        std::unique_ptr<Processor_t> tree;
        try {
            tree = qg::read_processor_document(path, QG_SCHEMA, err);
        } catch (const orvane::ToolError &) {
        }
        ASSERT_TRUE(tree) << err.str();
        const auto validated = qgtest::validatedReading(path, QG_SCHEMA);
        ASSERT_TRUE(validated) << xml;
        EXPECT_EQ(*tree, *validated) << xml;
    }
}

TEST(QuillonDescription, TheDeliveredSchemaValidatesWhateverTheDocumentNames) {
    std::string xml =
        description(kRegisters, insn("a", "<field type=\"wrong\" length=\"16\">f</field>"));
    const std::string named = "./processor.xsd";
    xml.replace(xml.find(named), named.size(), "/nonexistent/lenient.xsd");
    const auto run = runQuillon(xml);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("wrong"), std::string::npos) << run.err;
}

TEST(QuillonDescription, ConsistencyChecksReportEveryFailureAndStillWrite) {
    const std::string registers =
        "<register_type length=\"32\">W</register_type>"
        "<register_bank type=\"W\" size=\"4\" prefix=\"r\">GR</register_bank>"
        "<register_bank type=\"GX\" size=\"1\" prefix=\"s\">R</register_bank>"
        "<register_group name=\"five\">r0,r1,r2,r3,r0</register_group>"
        // The first group of a name gives the member count.
        "<register_group name=\"five\">r0</register_group>";
    const std::string insns =
        insn("add", "<field type=\"register\" subtype=\"five\" length=\"2\">a</field>"
                    "<field type=\"opcode\" length=\"14\">o</field>") +
        insn("add",
             "<field type=\"register\" subtype=\"five\" length=\"3\">a</field>"
             "<field type=\"opcode\" length=\"13\">o</field>",
             "((x)") +
        insn("sub",
             "<field type=\"register\" length=\"8\">a</field>"
             "<field type=\"opcode\" length=\"4\">o</field>",
             ")(", "<length>16</length>") +
        insn("add", "<field type=\"register\" subtype=\"five\" length=\"0\">a</field>"
                    "<field type=\"opcode\" length=\"16\">o</field>");
    const auto run = runQuillon(description(registers, insns));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: illegal register bank: RGX\n"
                       "Error: add: Miss match between field length and the register group.\n"
                       "Error: sub: Illegal subtype.\n"
                       "Error: sub: Illegal length: 12\n"
                       "Error: add: Illegal syntax: Miss match in parentheses.\n"
                       "Error: Mnemonic must be different: add\n"
                       "Error: Mnemonic must be different: add\n");
    EXPECT_NE(run.out.find("__CONST_OK_FOR_LETTER_P__"), std::string::npos);
}

// A text that m4 would not copy as it stands when a template expands the macro holding it, in
// either stream: nothing is written.
TEST(QuillonDescription, TextsThatM4WouldReadAreRefused) {
    auto bank = [](const std::string &prefix) {
        return "<register_type length=\"32\">W</register_type><register_bank type=\"W\" "
               "size=\"2\" prefix=\"" +
               prefix + "\">GR</register_bank>";
    };
    auto mnemonic = [](const std::string &name, const std::string &syntax = "x") {
        return insn(name, "<field type=\"opcode\" length=\"16\">o</field>", syntax);
    };
    const struct {
        const char *mode;
        std::string xml;
        const char *err; // a part of standard error; "" for a stream that is written
    } cases[] = {
        {"-C", description(kRegisters, "", "m4_undefine"), "\"m4_\""},
        {"-C", description(bank("a&gt;&gt;&gt;&gt;"), ""), "\">>>>\""},
        // $0 stands for the macro's own name: its expansion would never end.
        {"-C", description(bank("$"), ""), "\"$0\" into __REGISTER_NAMES__"},
        {"-C", description(bank("r"), mnemonic("__FIXED_REGISTERS__")),
         "\"__FIXED_REGISTERS__\" into __RTL_TEMPLATES__"},
        // Neither a parameter nor a word of its own.
        {"-C", description(bank("$r"), mnemonic("x__FIXED_REGISTERS__")), ""},
        {"-B", description(bank("r"), mnemonic("add", "add $0, %a")),
         "\"$0\" into __insn_info_content__"},
        {"-B", description(kRegisters, "", "m4_undefine"), "\"m4_\" into __opcode_xxxcpu_h__"},
        {"-B", description(bank("a&gt;&gt;&gt;&gt;"), ""),
         "\">>>>\" into __register_bank_info_content__"},
        // The name macros' own parameters are the writer's; the nickname before them is not.
        {"-B", description(kRegisters, "", "t$1"), "\"$1\" into is_opcode_field_type"},
        {"-B", description(bank("r"), mnemonic("encode_register_field_type")),
         "\"encode_register_field_type\" into __insn_info_content__"},
        // After the writer's own messages.
        {"-B",
         description(bank("$"), insn("add", "<field type=\"opcode\" length=\"16\" "
                                            "value=\"0x1G\">o</field>")),
         "Error: add: Illegal expression in the field \"o\".0x1G\nError: the description puts "
         "\"$0\" into __register_group__, which m4 would not copy as text.\n"},
        {"-B", description(bank("$r"), mnemonic("x__insn_id__", "$ x__insn_id__")), ""},
    };
    for (const auto &c : cases) {
        const auto run = runQuillon(c.xml, {c.mode});
        EXPECT_EQ(run.status, *c.err ? 1 : 0) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out.empty(), *c.err != '\0') << c.xml;
    }
}

} // namespace
