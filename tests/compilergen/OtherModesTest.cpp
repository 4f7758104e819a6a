// The binutils fragments, the behaviour merge, the ArchC files and the HTML reference on
// small descriptions.
#include "ArchcEncodings.h"
#include "QuillonTestSupport.h"

#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/ArchcTemplate.h"
#include "compilergen/writers/BinutilsWriter.h"
#include "compilergen/writers/Generators.h"
#include "compilergen/writers/HtmlWriter.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using qgtest::document;
using qgtest::runQuillon;
using qgtest::runQuillonOnFile;

// Takes the text between the line end behind the opening quotes and the first closing quotes at a
// line's end. A macro that isn't defined, or whose text doesn't start on a new line, gives
// "<missing>", so a test can also assert that a macro is absent.
std::string body(const std::string &stream, const std::string &name) {
    const std::string head = "m4_define(<<<<" + name + ">>>>,<<<<\n";
    const std::size_t begin = stream.find(head);
    if (begin == std::string::npos)
        return "<missing>";
    const std::size_t start = begin + head.size();
    return stream.substr(start, stream.find(">>>>)\n", start) - start);
}

// The mnemonic serves as the syntax too, and there are no operands. The description carries
// escaped markup, which the HTML test expects to find escaped again on the page.
std::string insn(const std::string &mnemonic, const std::string &fields) {
    return "<insn><mnemonic>" + mnemonic + "</mnemonic><syntax>" + mnemonic + "</syntax>" + fields +
           "<input/><output/><description>a &lt;b&gt; &amp; c</description></insn>";
}

// The blank behind the comma in the group matters: the second member is read as " r1", and the
// debugger number table shows it that way in its comment.
const std::string kRegisters =
    "<register_type length=\"32\">W</register_type>"
    "<register_bank type=\"W\" size=\"2\" prefix=\"r\">GR</register_bank>"
    "<register_bank type=\"W\" size=\"1\" prefix=\"sp\">SP</register_bank>"
    "<register_group name=\"pair\">r0, r1</register_group>";

TEST(QuillonBinutils, TablesOrderAndMessages) {
    // Both instructions fill the 16 bits, as 6 + 10 and 11 + 5, so field lengths raise no message.
    // The faults are planted elsewhere: 0x1G is no number, nosuch names no bank, and r0 has no
    // debugger number while sp0 and r1 have one.
    const std::string xml = document(
        "<name>A&lt;B</name><nickname>t</nickname>" + kRegisters + "<insn_length>16</insn_length>" +
        insn("short", "<field type=\"opcode\" length=\"6\" value=\"0x2a\">op</field>"
                      "<field type=\"register\" subtype=\"GR\" length=\"10\">r</field>") +
        insn("long", "<field type=\"opcode\" length=\"11\" value=\"0x1G\">op</field>"
                     "<field type=\"register\" subtype=\"nosuch\" length=\"5\">r</field>") +
        "<gdb><regnum name=\"sp0\">40</regnum><regnum name=\"r1\">7</regnum></gdb>");
    const auto run = runQuillon(xml, {"--binutils"});
    EXPECT_EQ(run.status, 1);
    // The consistency check comes first; a group member without a debugger number is an
    // error; the member " r1" is looked up as R1.
    EXPECT_EQ(run.err, "Error: long: Illegal subtype.\n"
                       "Error: register group pair: r0 has no debugger register number.\n"
                       "Error: long: Illegal expression in the field \"op\".0x1G\n"
                       "Error: long: Illegal subtype: nosuch\n");
    // Longer opcodes decode first.
    EXPECT_EQ(body(run.out, "__insn_decoding_order_content__"), "1, 0, \n");
    // A missing number shows differently by table: R0 becomes 0 in its bank's array, but -1 in the
    // group's. Only the group's case is reported as an error.
    EXPECT_EQ(body(run.out, "__gdb_regnum_table__"),
              "static const int gdb_regnum_regbank__GR[] = { 0 /*R0*/, 7 /*R1*/, };\n"
              "static const int gdb_regnum_regbank__SP[] = { 40 /*SP0*/, };\n"
              "static const int gdb_regnum_reggroup__PAIR[] = { -1 /*r0*/, 7 /* r1*/, };\n");
    EXPECT_EQ(body(run.out, "__register_width_as_enum__"),
              "enum register_width_as_enum\n{\nE_REGISTER_WIDTH__GR__0 = 32,\n"
              "E_REGISTER_WIDTH__GR__1 = 32,\nE_REGISTER_WIDTH__SP__0 = 32,\n"
              "E_REGISTER_WIDTH__PAIR__0 = 32,\nE_REGISTER_WIDTH__PAIR__1 = 0,\n};\n");
    // The value that could not be evaluated still reaches the table as its text "0x1G". The second
    // field starts at 11, the length of the first, so offsets add up in the order of the
    // description. The searched text stops inside the field type's name and leaves the rest of
    // that row open.
    EXPECT_NE(body(run.out, "__insn_info_content__")
                  .find("    { \"op\", 0, 11, 0, \"0x1G\", \"\", E_INSN_FIELD_TYPE__OPCODE, "
                        "t_encode_opcode_field_type, t_decode_opcode_field_type, 0},\n"
                        "    { \"r\", 11, 5, 0, \"0\", \"\", E_INSN_FIELD_TYPE__, "),
              std::string::npos);
    EXPECT_EQ(body(run.out, "__insn_exec_funcs_body__"), "<missing>"); // no behavior element
}

// A refused field value is quoted in an excerpt, whatever its length, by every mode that
// evaluates it.
TEST(QuillonFieldValues, ARefusedValueIsQuotedInAnExcerpt) {
    // Far more than the 80 characters a message quotes, so the expected text is the first 80 and
    // then "...".
    const std::string value(100000, '(');
    const std::string xml = document(
        "<name>n</name><nickname>t</nickname><insn_length>16</insn_length>" +
        insn("big", "<field type=\"opcode\" length=\"16\" value=\"" + value + "\">op</field>"));
    // The whole error text is compared, so each mode must report the value once and add nothing of
    // its own.
    for (const char *mode : {"--binutils", "--html"}) {
        const auto run = runQuillon(xml, {mode});
        EXPECT_EQ(run.status, 1) << mode;
        EXPECT_EQ(run.err, "Error: big: Illegal expression in the field \"op\"." +
                               value.substr(0, 80) + "...\n")
            << mode;
    }
}

// The table fixes what counts as a header: the word in either case, a plain name in parentheses
// and a brace, with line ends or a comment allowed between them. A longer word ending in behavior,
// a header inside a comment and the name A-1 are left alone. Of two headers on one line, the first
// alone gets its line.
TEST(QuillonBinutils, BehaviorHeadersGetTheirInitLine) {
    const struct {
        const char *text;
        const char *merged;
    } cases[] = {
        {"behavior (ADD) {\n  x;\n}\n", "behavior (ADD) {\nbehavior_INIT (ADD);\n\n  x;\n}\n"},
        {"  Behavior\n(SUB)\n{\n", "  Behavior\n(SUB)\n{\nbehavior_INIT (SUB);\n\n"},
        {"mybehavior (x) {\n", "mybehavior (x) {\n"},
        {"/* behavior (x) { */\n", "/* behavior (x) { */\n"},
        {"behavior (A) { } behavior (B) {\n",
         "behavior (A) {\nbehavior_INIT (A);\n } behavior (B) {\n"},
        {"behavior (A-1) {\n", "behavior (A-1) {\n"},
        {"behavior (A) /* c */ {", "behavior (A) /* c */ {\nbehavior_INIT (A);\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qg::BinutilsWriter::merge_behaviors(c.text), c.merged) << c.text;
    // A line longer than a piece is cut, not lost.
    const std::string longLine(5000, 'x');
    // With no header in it, the line must come back byte for byte, so a cut may not add a line
    // break.
    EXPECT_EQ(qg::BinutilsWriter::merge_behaviors(longLine + "\n"), longLine + "\n");
}

// The behaviour file is read from the folder quillon runs in, as the bypass file is.
TEST(QuillonBinutils, BehaviorFileIsReadFromTheCurrentFolder) {
    const std::string base = "<name>n</name><nickname>n</nickname><insn_length>8</insn_length>";
    // Here the side file lies beside the description and quillon runs in that same folder, so this
    // run can't tell which of the two is searched. The next one separates them.
    const auto found = runQuillon(document(base + "<behavior>b.c</behavior>"), {"--binutils"},
                                  {{"b.c", "behavior (X) {\n}\n"}});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(body(found.out, "__insn_exec_funcs_body__"),
              "behavior (X) {\nbehavior_INIT (X);\n\n}\n");
    // Beside the description, but not in the folder quillon runs in.
    const testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "run");
    testing_support::writeFile(dir.path() / "desc.xml",
                               document(base + "<behavior>b.c</behavior>"));
    testing_support::writeFile(dir.path() / "b.c", "behavior (X) {\n}\n");
    // The last argument makes quillon run in the empty subfolder, one level below both desc.xml
    // and b.c.
    const auto missing = runQuillonOnFile((dir.path() / "desc.xml").string(), {"--binutils"},
                                          (dir.path() / "run").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Error: behavior file not found: b.c\n");
    // m4 would drop the rest of the body from the NUL on.
    const auto nul = runQuillon(document(base + "<behavior>b.c</behavior>"), {"--binutils"},
                                {{"b.c", std::string("behavior (X) {\n\n}\0\n", 18)}});
    EXPECT_EQ(nul.status, 1);
    EXPECT_EQ(nul.err, "Error: behavior file refused (a NUL byte on line 3): b.c\n");
}

// The nickname becomes the start of the output file names, as in risc5_isa.ac, so "../x" would
// place them outside the target folder.
TEST(QuillonArchc, NicknameMustBeAnIdentifier) {
    const auto run = runQuillon(document("<name>n</name><nickname>../x</nickname>"
                                         "<insn_length>8</insn_length>"),
                                {"--archc"}, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: the nickname \"../x\" is no C identifier and cannot name the "
                       "ArchC files.\n");
}

// A prefix that isn't given, or is empty, reads as one blank. The first case also shows that
// blanks around the colon are optional and that a fourth section is dropped. The fifth shows that
// a last line without a line end is not taken.
TEST(QuillonArchc, TemplatePrefixesAndSections) {
    const struct {
        const char *text;
        const char *registerPrefix;
        const char *immediatePrefix;
        const char *sections; // each section's lines joined by "|", sections by "#"
    } cases[] = {
        {"register : $\nimmediate:#\nskipped\n/* a\nx\n/* b\n/* c\ny\n/* d\n", "$", "#",
         "/* a|x#/* b#/* c|y"},
        // The line current before the skip is passed over unexamined, a section's opener too.
        {"/* lost\nx\n/* a\n", " ", " ", "/* a##"},
        {"register : $\n/* lost\n/* a\n", "$", " ", "/* a##"},
        // A register line behind an immediate line is passed over.
        {"immediate : longword\nregister : $\n/* a\n", " ", "long", "/* a##"},
        {"register:\n\n/* a\nlast without line end", " ", " ", "/* a##"},
        {"no sections\nat all\n", " ", " ", "##"},
    };
    for (const auto &c : cases) {
        const qg::ArchcTemplate read = qg::read_archc_template(c.text);
        std::string sections;
        for (int k = 0; k < 3; ++k) {
            for (std::size_t i = 0; i < read.sections[k].size(); ++i)
                sections += (i ? "|" : "") + read.sections[k][i];
            sections += k < 2 ? "#" : "";
        }
        EXPECT_EQ(read.register_prefix, c.registerPrefix) << c.text;
        EXPECT_EQ(read.immediate_prefix, c.immediatePrefix) << c.text;
        EXPECT_EQ(sections, c.sections) << c.text;
    }
}

// Every risc5 instruction decodes, as an ArchC reader takes its format from the most
// significant bit, to the fixed bits its description encodes.
TEST(QuillonArchc, EveryRisc5FormatDecodesTheDescriptionsEncodings) {
    std::ostringstream out, err;
    qg::ProcessorDescription risc5(QG_RISC5_XML, out, err, QG_SCHEMA);
    const testing_support::TempDir dir;
    // A template without sections leaves both prefixes blank and adds no text of its own to the
    // result.
    testing_support::writeFile(dir.path() / "plain.tmpl", "no sections\n");
    qg::generate_archc(risc5, (dir.path() / "plain.tmpl").string(), dir.path().string());
    const std::string isa = testing_support::readFile(dir.path() / "risc5_isa.ac");
    // Checked after generation, so errors from loading the description and from writing the files
    // both stop the test here.
    ASSERT_FALSE(risc5.has_error()) << err.str();
    std::string problem;
    // The two lists come from separate sources, the generated text and the description, so
    // agreement shows that the writer kept the bits.
    const auto decoded = qgtest::archcEncodings(risc5.processor(), isa, problem);
    const auto encoded = qgtest::descriptionEncodings(risc5.processor());
    ASSERT_EQ(problem, "");
    // The loop indexes both lists and the instructions by the same position, so the sizes must
    // agree first. The check for an empty list keeps the test from passing without comparing
    // anything.
    ASSERT_EQ(decoded.size(), encoded.size());
    ASSERT_FALSE(encoded.empty());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const std::string mn = risc5.processor().insn()[i].mnemonic();
        EXPECT_EQ(decoded[i].bits, encoded[i].bits) << mn;
        EXPECT_EQ(decoded[i].lengths, encoded[i].lengths) << mn;
    }
}

TEST(QuillonHtml, EscapedWellFormedAndBitExact) {
    const auto run = runQuillon(
        document("<name>A&lt;B</name><nickname>t</nickname>" + kRegisters +
                 "<insn_length>6</insn_length>" +
                 insn("x&amp;y", "<field type=\"opcode\" length=\"6\" value=\"0x2a\">op</field>")),
        {"--html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<title>Instruction Specification of the A&lt;B</title>"),
              std::string::npos);
    // 0x2a is 101010 in binary, and the cells show it from the top bit down.
    EXPECT_NE(run.out.find("<td>1</td><td>0</td><td>1</td><td>0</td><td>1</td><td>0</td>"),
              std::string::npos);
    EXPECT_NE(run.out.find("<p>\na &lt;b&gt; &amp; c</p>"), std::string::npos);
    EXPECT_NE(run.out.find("<td>r0,r1</td>"), std::string::npos);
    EXPECT_EQ(qg::escape_markup("<a href='x'>&\"</a>"),
              "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
}

// The cells of the table row headed `header` that follows `from`, each with its column span.
std::vector<std::pair<std::string, int>> rowCells(const std::string &html, std::size_t from,
                                                  const std::string &header) {
    // Starting at `from` picks the row of the wanted instruction, since each section has rows with
    // the same headers. The row is read up to the line end, so it must stand on one line of the
    // page.
    const std::size_t head = html.find("<th>" + header + "</th>", from);
    const std::size_t end = html.find('\n', head);
    const std::string row = head == std::string::npos ? "" : html.substr(head, end - head);
    // Cells are <td>, <th> or <td colspan="N">, each closed on the same row.
    std::vector<std::pair<std::string, int>> cells;
    const std::string colspan = " colspan=\"";
    // Closing tags contain "</t" and not "<t", so the search stops at opening tags alone.
    for (std::size_t at = row.find("<t"); at != std::string::npos; at = row.find("<t", at)) {
        const std::size_t open = row.find('>', at);
        if (open == std::string::npos)
            break;
        const std::string tag = row.substr(at, open - at);
        const std::size_t span = tag.find(colspan);
        // std::stoi stops at the closing quote, so colspan="7" gives 7. A cell without the
        // attribute covers one column.
        const int columns =
            span == std::string::npos ? 1 : std::stoi(tag.substr(span + colspan.size()));
        const std::size_t close = row.find("</t", open);
        if (close == std::string::npos)
            break;
        cells.emplace_back(row.substr(open + 1, close - open - 1), columns);
        at = close + 3;
    }
    cells.erase(cells.begin()); // the row's header
    return cells;
}

// The first field starts at bit 0 and the bit row runs from the top bit down: every named
// cell must span exactly its field's columns, and an opcode's value bits stand under them.
TEST(QuillonHtml, EveryRisc5FieldStandsUnderItsOwnBits) {
    const auto run = runQuillonOnFile(QG_RISC5_XML, {"--html"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ostringstream out, err;
    const qg::ProcessorDescription risc5(QG_RISC5_XML, out, err, QG_SCHEMA);
    ASSERT_FALSE(risc5.processor().insn().empty());
    for (const auto &insn : risc5.processor().insn()) {
        const std::string mn = insn.mnemonic();
        // An instruction's own length takes precedence over the processor's common one.
        const int64_t length = insn.length() ? *insn.length() : risc5.processor().insn_length();
        const std::size_t section = run.out.find("<h5><a name=\"" + mn + "_SPEC\">");
        ASSERT_NE(section, std::string::npos) << mn;
        // The lowest bit of every field by name, and the value bit each column shows.
        std::map<std::string, std::pair<int64_t, int64_t>> bitsOf;
        int64_t low = 0;
        for (const auto &field : insn.field()) {
            // Lengths of 7 and 5 give the ranges 0 to 6 and 7 to 11. The map is keyed by name, so
            // the field names of an instruction must differ.
            bitsOf[field] = {low, low + field.length() - 1};
            low += field.length();
        }
        const auto bitRow = rowCells(run.out, section, "Bin");
        // The columns are indexed up to `length` below, so a row of another size has to end the
        // test.
        ASSERT_EQ(static_cast<int64_t>(bitRow.size()), length) << mn;
        for (int64_t column = 0; column < length; ++column)
            EXPECT_EQ(bitRow[column].first, std::to_string(length - 1 - column)) << mn;
        const auto values = rowCells(run.out, section, "Value");
        int64_t column = 0;
        std::size_t named = 0;
        // `column` counts the bits already passed from the left. In 32 bits, a first cell spanning
        // 7 covers bits 31 (32 - 1 - 0) down to 25 (32 - 0 - 7).
        for (const auto &[name, span] : rowCells(run.out, section, "Name")) {
            const auto field = bitsOf.find(name);
            ASSERT_NE(field, bitsOf.end()) << mn << ": " << name;
            EXPECT_EQ(length - 1 - column, field->second.second) << mn << ": top bit of " << name;
            EXPECT_EQ(length - column - span, field->second.first) << mn << ": bit 0 of " << name;
            column += span;
            ++named;
        }
        // The loop above finds cells without a field; this count finds fields without a cell.
        EXPECT_EQ(named, insn.field().size()) << mn;
        for (const auto &field : insn.field()) {
            if (!qg::ProcessorDescription::is_opcode_field(field.type()))
                continue;
            int64_t value = 0;
            ASSERT_EQ(qg::evaluate_expression(std::string(field.value()).c_str(), value), 0);
            // The value row is read with one cell per bit. For a field whose lowest bit is 25 in
            // 32 bits, bit 25 stands in column 6 and shows the value shifted by 0. at() throws if
            // the row is too short.
            for (int64_t bit = bitsOf[field].first; bit <= bitsOf[field].second; ++bit)
                EXPECT_EQ(values.at(length - 1 - bit).first,
                          std::to_string((value >> (bit - bitsOf[field].first)) & 1))
                    << mn << ": bit " << bit << " of " << std::string(field);
        }
    }
}

} // namespace
