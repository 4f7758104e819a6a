// Item writing into existing model files: where the text lands, which elements are created,
// the result codes, and texts that would break the file.
#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <string>

using namespace vornapi_maint_test;
using vornapi_test::readFile;
using vornapi_test::setEnv;
using vornapi_test::unsetEnv;
using vornapi_test::writeFile;

namespace {

// The library is handed the literal $VORNROOT prefix. The adder model comes with the fixture
// database and has content at levels 1 and 2 but no level 3, which the result code rows rely on.
constexpr const char *kAdder = "$VORNROOT/std/alu/adder";
// Names the same file as scratchFile(), once through the library's path and once through the file
// system. Each test that uses it writes the file first.
constexpr const char *kScratch = "$VORNROOT/std/alu/scratch";

// A model file with one rt block holding what body says.
std::string modelText(const std::string &body) {
    // The body is pasted between complete lines, so it must bring its own indentation and end with
    // a line end. Otherwise the closing model tag would share its last line and the exact
    // comparisons would fail.
    return "<VORN>\n<model_name> scratch </model_name>\n\t<model>\n"
           "\t\t<design_level> rt </design_level>\n" +
           body + "\t</model>\n</VORN>\n";
}

class ItemWriteTest : public EmptyDbTest {
protected:
    // The two variables steer where items land: design items go to the block of the default
    // language, estimates to the library element of the default name. Tests change them freely
    // because this runs again before each test.
    void SetUp() override {
        DbTest::SetUp(); // the fixture database, not an empty one
        setEnv("VORN_DS_DEFAULT_LANG", "Verilog");
        setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    }
    std::filesystem::path scratchFile() const { return root() / "std/alu/scratch.vorn"; }
    void scratch(const std::string &body) { writeFile(scratchFile(), modelText(body)); }
    std::string scratchText() const { return readFile(scratchFile()); }
    // The entry functions take the path of a text file, not the text, so the text goes through
    // input.txt, written anew by each call. Level 2 is the default because modelText() builds an
    // rt block, and rt is level 2.
    int enter(int (*entry)(const char *, const char *, int), const std::string &text,
              const char *model = kScratch, int level = 2) {
        // The object returned by inputFile() lives until the end of this full expression, so the
        // pointer from c_str() stays valid during the call.
        return entry(inputFile("input.txt", text).c_str(), model, level);
    }
};

TEST_F(ItemWriteTest, TextLandsWhereTheLayoutSays) {
    // A new block: the version goes between the start tag and the blanks before the end tag;
    // a multi-line item starts at the line of the end tag.
    writeFile(scratchFile(), "<VORN>\n<model_name> scratch </model_name>\n</VORN>\n");
    // Level 3 is written as gate. The file has no model block yet, so this call has to build the
    // whole skeleton that the next two entries fill.
    ASSERT_EQ(vorn_basic_entry_design_level(3, kScratch), 0);
    // Single-line items are created with two blanks between their tags, multi-line items with the
    // end tag on a line of its own. Both count as empty, which is why the entries below are
    // accepted.
    EXPECT_EQ(scratchText(), "<VORN>\n<model_name> scratch </model_name>\n"
                             "\t<model>\n\t\t<design_level> gate </design_level>\n"
                             "\t\t<version>  </version>\n\t\t<author>  </author>\n"
                             "\t\t<affiliation>  </affiliation>\n"
                             "\t\t<model_info>  </model_info>\n\t\t<parameter>\n\t\t</parameter>\n"
                             "\t\t<function_description>\n\t\t</function_description>\n"
                             "\t\t<function_conv>\n\t\t</function_conv>\n\t\t<function_port>\n"
                             "\t\t</function_port>\n\t\t<estimation>\n\t\t  <estimation_data>\n"
                             "\t\t  </estimation_data>\n\t\t  <estimation_method>\n"
                             "\t\t  </estimation_method>\n\t\t</estimation>\n\t</model>\n\n"
                             "</VORN>\n");
    // The level must be 3 here, as the default of 2 would look for an rt block that this file
    // lacks.
    ASSERT_EQ(enter(vorn_basic_entry_version, "1.0", kScratch, 3), 0);
    ASSERT_EQ(enter(vorn_basic_entry_param_info, "a\nb", kScratch, 3), 0);
    const std::string text = scratchText();
    EXPECT_NE(text.find("\t\t<version>1.0  </version>\n"), std::string::npos) << text;
    // No line end is added after the text: "a\nb" is put before the two tabs that indent the end
    // tag, so these tabs follow the b directly. An element created together with its text, as in
    // the next test, does get that line end.
    EXPECT_NE(text.find("\t\t<parameter>\na\nb\t\t</parameter>\n"), std::string::npos) << text;
    EXPECT_TRUE(wellFormed(scratchFile()));
}

TEST_F(ItemWriteTest, MissingElementsAreCreatedAndRemovedAsWholeLines) {
    // A design block in another language than the default Verilog. The instance entry must leave
    // it alone and add a second block instead of filling or refusing this one.
    const std::string vhdlOnly = "\t\t<design>\n\t\t  <design_lang> vhdl </design_lang>\n"
                                 "\t\t  <instance> vhdl text </instance>\n\t\t</design>\n";
    const struct {
        int (*entry)(const char *, const char *, int);
        int (*remove)(const char *, int);
        std::string before;
        std::string added; // the text just before "\t</model>"
    } cases[] = {
        {vorn_basic_entry_author, vorn_basic_delete_author, "", "\t\t<author> X </author>\n"},
        {vorn_basic_entry_function_conv, vorn_basic_delete_function_conv, "",
         "\t\t<function_conv>\nX\n\t\t</function_conv>\n"},
        {vorn_basic_entry_instance, vorn_basic_delete_instance, vhdlOnly,
         "\t\t<design>\n\t\t  <design_lang> Verilog </design_lang>\n\t\t  <instance>\nX\n"
         "\t\t  </instance>\n\t\t</design>\n"},
        {vorn_basic_entry_synthesis_script, vorn_basic_delete_synthesis_script, "",
         "\t\t<design>\n\t\t  <design_lang> Verilog </design_lang>\n\t\t  <synthesis>\n"
         "\t\t    <synthesis_script>\nX\n\t\t    </synthesis_script>\n\t\t  </synthesis>\n"
         "\t\t</design>\n"},
        {vorn_basic_entry_timing, vorn_basic_delete_timing, "",
         "\t\t<estimation>\n\t\t  <estimation_data>\n\t\t    <library name=\"lib0\">\n"
         "\t\t      <est_type name=\"timing\">\nX\n\t\t      </est_type>\n\t\t    </library>\n"
         "\t\t  </estimation_data>\n\t\t</estimation>\n"},
        {vorn_basic_entry_power_method, vorn_basic_delete_power_method, "",
         "\t\t<estimation>\n\t\t  <estimation_method>\n\t\t    <est_type name=\"power\">\nX\n"
         "\t\t    </est_type>\n\t\t  </estimation_method>\n\t\t</estimation>\n"},
    };
    // Each row starts from a fresh file. Comparing the whole text shows both that the new lines
    // come last in the model block and that nothing else moved. The timing row creates the most
    // levels: estimation, estimation_data, the library lib0 and the est_type around X.
    for (const auto &c : cases) {
        scratch(c.before);
        ASSERT_EQ(enter(c.entry, "X"), 0) << c.added;
        EXPECT_EQ(scratchText(), modelText(c.before + c.added));
        EXPECT_TRUE(wellFormed(scratchFile())) << scratchText();
    }
    // The inner levels of estimates and designs are created inside what exists. Removing
    // an item cuts its lines: indentation, element and line end.
    scratch("\t\t<estimation>\n\t\t  <estimation_data>\n\t\t    <library name=\"lib0\">\n"
            "\t\t    </library>\n\t\t  </estimation_data>\n\t\t</estimation>\n"
            "\t\t<design>\n\t\t  <design_lang> Verilog </design_lang>\n\t\t</design>\n");
    const std::string base = scratchText();
    // The library lib0 and the Verilog design block already exist, so these three entries must
    // reuse them and add just the levels below.
    ASSERT_EQ(enter(vorn_basic_entry_shape, "S"), 0);
    ASSERT_EQ(enter(vorn_basic_entry_testvector, "T"), 0);
    ASSERT_EQ(enter(vorn_basic_entry_entityinfo, "E"), 0);
    const std::string grown = scratchText();
    EXPECT_NE(grown.find("\t\t    <library name=\"lib0\">\n\t\t      <est_type name=\"shape\">\nS\n"
                         "\t\t      </est_type>\n\t\t    </library>\n"),
              std::string::npos)
        << grown;
    // A new element goes right before the end tag of its parent, so the order follows the calls:
    // testvector was entered first and stands before entity.
    EXPECT_NE(grown.find("\t\t  <design_lang> Verilog </design_lang>\n\t\t  <testvector>\n"
                         "\t\t    <testvector_script>\nT\n\t\t    </testvector_script>\n"
                         "\t\t  </testvector>\n\t\t  <entity>\nE\n\t\t  </entity>\n\t\t</design>"),
              std::string::npos)
        << grown;
    ASSERT_EQ(vorn_basic_delete_shape(kScratch, 2), 0);
    ASSERT_EQ(vorn_basic_delete_entityinfo(kScratch, 2), 0);
    // The first removal takes out testvector_script but leaves the testvector element around it.
    // The second finds that element without a script and reports that there is no item.
    EXPECT_EQ(vorn_basic_delete_testvector(kScratch, 2), 0);
    EXPECT_EQ(vorn_basic_delete_testvector(kScratch, 2), VORN_E_NO_ITEM);
    const std::string after = scratchText();
    EXPECT_EQ(after.find("<est_type"), std::string::npos) << after;
    EXPECT_EQ(after.find("testvector_script"), std::string::npos) << after;
    EXPECT_NE(after.find("\t\t  <testvector>\n\t\t  </testvector>\n"), std::string::npos) << after;
}

TEST_F(ItemWriteTest, OneLanguageDoesNotBlockAnother) {
    scratch("\t\t<design>\n\t\t  <design_lang> vhdl </design_lang>\n"
            "\t\t  <instance> vhdl text </instance>\n\t\t</design>\n");
    ASSERT_EQ(enter(vorn_basic_entry_instance, "verilog text"), 0);
    // The last argument of readItem() counts design blocks in file order: 0 is the vhdl block the
    // file started with, 1 the Verilog block added by the entry. The line ends and blanks around
    // the stored text are not part of the value.
    EXPECT_EQ(readItem(kScratch, 2, VORN_ITEM_INSTANCE, 1).value, "verilog text");
    EXPECT_EQ(readItem(kScratch, 2, VORN_ITEM_INSTANCE, 0).value, "vhdl text");
    // The same entry function now aims at the first block, whose instance has content, so it is
    // refused. What the Verilog block holds plays no part.
    setEnv("VORN_DS_DEFAULT_LANG", "vhdl");
    EXPECT_EQ(enter(vorn_basic_entry_instance, "again"), VORN_E_ITEM_NOT_EMPTY);
    ASSERT_EQ(vorn_basic_delete_instance(kScratch, 2), 0);
    // Removing the instance leaves its design block in place, so index 0 still means vhdl and the
    // Verilog text is still found at index 1.
    EXPECT_EQ(readItem(kScratch, 2, VORN_ITEM_INSTANCE, 0).status, VORN_E_NO_INSTANCE);
    EXPECT_EQ(readItem(kScratch, 2, VORN_ITEM_INSTANCE, 1).value, "verilog text");
}

TEST_F(ItemWriteTest, ResultCodes) {
    // Kept to compare with the file at the end, after all the refused writes.
    const std::string before = readFile(root() / "std/alu/adder.vorn");
    int handle = -1;
    ASSERT_EQ(vorn_basic_opendb(&handle, kAdder, VORN_MODE_READ), 0);
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_VERSION, "x"), VORN_E_OPEN_FOR_READ);
    ASSERT_EQ(vorn_basic_closedb(handle), 0);
    // The handle opened for reading is closed by now, so neither -1 nor 5 names an open model.
    EXPECT_EQ(vorn_basic_writedb(-1, 2, VORN_ITEM_VERSION, "x"), VORN_E_BAD_HANDLE);
    EXPECT_EQ(vorn_basic_writedb(5, 2, VORN_ITEM_VERSION, "x"), VORN_E_BAD_HANDLE);

    // One handle serves all the writes below, so a refused write must also leave the opened model
    // usable for the next.
    ASSERT_EQ(vorn_basic_opendb(&handle, kAdder, VORN_MODE_WRITE), 0);
    // A null text asks for removal, any other text for entry. The affiliation rows aim at a blank
    // item, so their refusal comes from the text and not from existing content. Blanks inside an
    // end tag do not hide it, as in "</ model >", and neither does a CDATA section around it.
    const struct {
        int level;
        int kind;
        const char *text;
        int status;
    } cases[] = {
        {2, VORN_ITEM_MODEL_INFO, "x", 44},
        {2, VORN_ITEM_TESTVECTOR, "x", 44},
        {2, VORN_ITEM_SYNTHESIS, nullptr, 44},
        {2, VORN_ITEM_ESTIMATION, "x", 44},
        {2, 26, nullptr, 44},
        {2, -1, "x", 44},
        {3, VORN_ITEM_VERSION, "x", VORN_E_NO_DESIGN_LEVEL},
        {3, VORN_ITEM_VERSION, nullptr, VORN_E_NO_DESIGN_LEVEL},
        {2, VORN_ITEM_VERSION, "x", VORN_E_ITEM_NOT_EMPTY},
        {2, VORN_ITEM_INSTANCE, "x", VORN_E_ITEM_NOT_EMPTY},
        {2, VORN_ITEM_SHAPE, "x", VORN_E_ITEM_NOT_EMPTY},
        {2, VORN_ITEM_TIMING_METHOD, "x", VORN_E_ITEM_NOT_EMPTY},
        {1, VORN_ITEM_FUNCTION_CONV, nullptr, VORN_E_NO_ITEM},
        {1, VORN_ITEM_SHAPE, nullptr, VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_POWER_METHOD, nullptr, VORN_E_NO_ITEM},
        {2, VORN_ITEM_DESIGN_LEVEL,
         "\n\t<model>\n\t\t<design_level> rt </design_level>\n\t</model>\n", VORN_E_LEVEL_EXISTS},
        // Text that would end its element, or an enclosing one, early.
        {2, VORN_ITEM_AFFILIATION, "a </affiliation> b", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "a </ model > b", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "a </VORN>", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "<!-- never closed", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "<![CDATA[ never closed", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "stray ]]> end", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_AFFILIATION, "<![CDATA[ a ]]> b ]]>", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_ENTITY, "</design>", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_SHAPE_METHOD, "</estimation_method>", VORN_E_BROKEN_TAGS},
        {1, VORN_ITEM_FUNCTION_PORT, "<![CDATA[a </function_port>]]>", VORN_E_BROKEN_TAGS},
        // Text holding an element that another item is read from.
        {2, VORN_ITEM_AFFILIATION, "a <author> b", VORN_E_BROKEN_TAGS},
        {2, VORN_ITEM_POWER_METHOD, "<est_type name=\"shape\"> x", VORN_E_BROKEN_TAGS},
        {1, VORN_ITEM_FUNCTION_CONV, "<design_lang> vhdl", VORN_E_BROKEN_TAGS},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vorn_basic_writedb(handle, c.level, c.kind, c.text), c.status)
            << "level " << c.level << " kind " << c.kind << " text "
            << (c.text ? c.text : "(remove)");
    // Blank content counts as empty; comments and CDATA that close are fine.
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_AFFILIATION, "<!-- c --> <![CDATA[x]]>"), 0);

    // The handle was opened while the variable was set, yet the change takes effect: the language
    // is looked up at each write, for entry and removal alike.
    unsetEnv("VORN_DS_DEFAULT_LANG");
    EXPECT_EQ(vorn_basic_writedb(handle, 1, VORN_ITEM_INSTANCE, "x"), VORN_E_NO_ENV);
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_ENTITY, nullptr), VORN_E_NO_ENV);
    // An entry would create the block of a language not yet present, but a removal has nothing to
    // create and reports the missing language.
    setEnv("VORN_DS_DEFAULT_LANG", "SystemC");
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_ENTITY, nullptr), VORN_E_NO_DESIGN_LANG);
    // The language name would itself be written into the design_lang element of a new block, so
    // markup in it is refused just like markup in an item's text.
    setEnv("VORN_DS_DEFAULT_LANG", "Veri<log>");
    EXPECT_EQ(vorn_basic_writedb(handle, 1, VORN_ITEM_INSTANCE, "x"), VORN_E_BROKEN_TAGS);
    // Estimates have their own variable and their own code. The odd language still set above does
    // not matter to them.
    unsetEnv("VORN_EST_DEFAULT_LIBRARY");
    EXPECT_EQ(vorn_basic_writedb(handle, 1, VORN_ITEM_TIMING, "x"), VORN_E_NO_EST_LIBRARY_ENV);
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_TIMING, nullptr), VORN_E_NO_EST_LIBRARY_ENV);
    // As with the language, removing from a library that the model lacks is an error of its own,
    // distinct from a missing item.
    setEnv("VORN_EST_DEFAULT_LIBRARY", "nolib");
    EXPECT_EQ(vorn_basic_writedb(handle, 2, VORN_ITEM_TIMING, nullptr), VORN_E_NO_LIBRARY);
    ASSERT_EQ(vorn_basic_closedb(handle), 0);
    // Only the affiliation was written.
    std::string expected = before;
    const std::string blank = "<affiliation>  </affiliation>";
    // This replaces the first blank affiliation in the file, so that of level 2 must come first.
    // The two blanks stay behind the new text, as entries go right after the start tag. If the
    // fixture had no such element, replace() would throw.
    expected.replace(expected.find(blank), blank.size(),
                     "<affiliation><!-- c --> <![CDATA[x]]>  </affiliation>");
    EXPECT_EQ(readFile(root() / "std/alu/adder.vorn"), expected);
}

// Covers failures of the input file, the item, the model file and the level. The NUL text is built
// with an explicit length of 3, because a plain literal would end at the NUL and enter just "a".
TEST_F(ItemWriteTest, FailedEntriesLeaveTheFileAlone) {
    const auto adderFile = root() / "std/alu/adder.vorn";
    const std::string before = readFile(adderFile);
    EXPECT_EQ(vorn_basic_entry_author((root() / "missing.txt").c_str(), kAdder, 2),
              VORN_E_CANT_READ);
    EXPECT_EQ(enter(vorn_basic_entry_author, "again", kAdder), VORN_E_ITEM_NOT_EMPTY);
    // A file with a NUL byte is no item text: nothing of it is entered.
    EXPECT_EQ(enter(vorn_basic_entry_affiliation, std::string("a\0b", 3), kAdder),
              VORN_E_CANT_READ);
    // The input file is readable here, so the code must come from the missing model file.
    EXPECT_EQ(enter(vorn_basic_entry_author, "x", "$VORNROOT/std/alu/none"), VORN_E_NO_FILE);
    EXPECT_EQ(vorn_basic_delete_author("$VORNROOT/std/alu/none", 2), VORN_E_NO_FILE);
    EXPECT_EQ(vorn_basic_delete_version(kAdder, 3), VORN_E_NO_DESIGN_LEVEL);
    // One comparison at the end covers all the calls above, since a change by any of them would
    // still show.
    EXPECT_EQ(readFile(adderFile), before);
}

} // namespace
