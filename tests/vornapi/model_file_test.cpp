// Reading model files: every item kind, the missing-item codes and the get family.
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <string>

using namespace vornapi_test;

namespace {

// Reads single items out of model files and compares the status and text of each read with tables
// of expected results. readItem runs one open, read and close cycle, and checkItems feeds table
// rows through it; the later tests call the get functions, which do the whole cycle in one call
// and write the item into a file. Two environment variables steer the results: the default library
// selects the estimation data, and the default language selects the design for the get functions,
// so the tests set them before they read such items.
constexpr const char *kAdder = "$VORNROOT/std/alu/adder";
constexpr const char *kRegfile = "$VORNROOT/std/reg/regfile";
// Has to differ from the language codes used in the tables, -1 included, because readItem turns
// this value into a null pointer and passes the others on by address.
constexpr int kNoLang = -100; // stands for a NULL language pointer

// Holds the outcome of one readItem call. A status of 1000 or more means that the open failed, and
// a smaller one is the code of the read itself.
struct ReadResult {
    int status;
    std::string value;
};

// Opens the model for reading, reads one item and closes it again, so that each call stands on its
// own. A failed open is reported as 1000 plus its code: a missing model gives 1018, which cannot
// be mistaken for a read that answers 18.
ReadResult readItem(const char *model, int level, int kind, int lang) {
    int handle = -1;
    const int opened = vorn_basic_opendb(&handle, model, VORN_MODE_READ);
    if (opened != 0)
        return {1000 + opened, ""};
    // Starts as null so that a read that sets nothing gives an empty string below, and free has
    // nothing to release.
    char *value = nullptr;
    const int rc =
        vorn_basic_readdb(&value, handle, level, kind, lang == kNoLang ? nullptr : &lang);
    // The text is copied before it is freed, since the caller of the read owns the returned block.
    ReadResult result{rc, value ? value : ""};
    std::free(value);
    // A model left open would make the next readItem on it fail with 14, so the close is checked
    // as well.
    EXPECT_EQ(vorn_basic_closedb(handle), 0);
    return result;
}

// One row of a read table: what to ask for and what must come back. For rows whose open fails,
// status carries the 1000 that readItem adds.
struct ItemCase {
    const char *model;
    int level;
    int kind;
    int lang;
    int status;
    const char *value; // exact value, or its beginning when prefix is set
    bool prefix;
};

// Runs the rows in order and goes on after a mismatch, so one run shows all the rows that differ.
void checkItems(const ItemCase *begin, const ItemCase *end) {
    for (const ItemCase *c = begin; c != end; ++c) {
        const ReadResult got = readItem(c->model, c->level, c->kind, c->lang);
        // The rows share the same expectation lines, so the message has to name the model, level,
        // kind and language of the failing one.
        const std::string where = std::string(c->model) + " level " + std::to_string(c->level) +
                                  " kind " + std::to_string(c->kind) + " lang " +
                                  std::to_string(c->lang);
        EXPECT_EQ(got.status, c->status) << where;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the text begins with the expected value. Rows without the prefix flag compare
        // the whole text, which also makes the failing rows insist on an empty value.
        if (c->prefix)
            EXPECT_EQ(got.value.rfind(c->value, 0), 0u) << where << ": " << got.value;
        else
            EXPECT_EQ(got.value, c->value) << where;
    }
}

using ModelFileTest = DbTest;

TEST_F(ModelFileTest, ReadsEveryItemKind) {
    // Without a default library, kind 8 would answer 75 instead of its text.
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    const ItemCase cases[] = {
        {kAdder, 2, 0, 0, 0, "1.0", false},
        {kAdder, 2, 1, 0, 0, "R. Tester", false},
        {kAdder, 2, 2, 0, 0, "", false},
        {kAdder, 2, 3, 0, 0, "<parameter_value name=\"width\">\n\t\t\t\t<value> 8 </value>", true},
        {kAdder, 2, 5, 0, 0, "<![CDATA[-- vhdl adder instance]]>", false},
        {kAdder, 2, 5, 1, 0, "<![CDATA[// verilog adder instance]]>", false},
        {kAdder, 2, 6, 0, 0, "<testvector_script>\n<![CDATA[vhdl vectors]]>", true},
        {kAdder, 2, 7, 0, 0, "<![CDATA[vhdl vectors]]>", false},
        {kAdder, 2, 7, 1, 0, "<![CDATA[verilog vectors]]>", false},
        {kAdder, 2, 8, 0, 0, "<est_index name=\"area\"> <unit> um2 </unit> </est_index>", false},
        {kAdder, 2, 9, 0, 0, "<est_index name=\"delay\"> <unit> ns </unit> </est_index>", false},
        {kAdder, 2, 10, 0, 0, "<est_index name=\"static_power\"> <unit> mW </unit> </est_index>",
         false},
        {kAdder, 2, 11, 0, 0, "<est_index name=\"latency\"> add </est_index>", false},
        {kAdder, 2, 12, 0, 0, "<est_index name=\"power\"> add </est_index>", false},
        {kAdder, 2, 13, 0, 0, "<![CDATA[add(a, b) -> s]]>", false},
        {kAdder, 2, 14, 0, 0, "<![CDATA[add : s = a + b]]>", false},
        {kAdder, 2, 15, 0, 0, "<synthesis_script>\n<![CDATA[vhdl synthesis]]>", true},
        {kAdder, 2, 16, 0, 0, "<![CDATA[vhdl synthesis]]>", false},
        {kAdder, 2, 17, 0, 0, "<![CDATA[a in 8\nb in 8\ns out 8]]>", false},
        {kAdder, 2, 18, 0, 0, "<![CDATA[entity adder]]>", false},
        {kAdder, 2, 19, 0, 0, "<est_index name=\"area\"> <![CDATA[print \"1\\n\";]]> </est_index>",
         false},
        {kAdder, 2, 20, 0, 0, "timing method", false},
        {kAdder, 2, 25, 0, 0, "<estimation_data>", true},
        {kAdder, 1, 0, 0, 0, "0.9", false},
        {kAdder, 1, 2, 0, 0, "Orvane Lab", false},
        {kAdder, 1, 3, 0, 0, "", false},
        {kRegfile, 2, 6, 1, 0, "<![CDATA[regfile vectors]]>", false},
        {kRegfile, 2, 21, 0, 0, "power method", false},
        {"$VORNROOT/ext/alu/adder", 2, 0, 0, 0, "ext-1.0", false},
    };
    checkItems(std::begin(cases), std::end(cases));
}

// The codes are compared exactly, so two causes that fall together into one code fail a row. Kind
// 8 alone has three: 69 for the adder at level 1, 70 for the regfile at level 2 and 1 for the
// regfile at level 3. The last two rows fail at the open, hence their 1000 + 18.
TEST_F(ModelFileTest, MissingItemsHaveTheirOwnCodes) {
    // Rules out 75, the answer for an unset library, so that the estimation rows show what the
    // model itself lacks.
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    const ItemCase cases[] = {
        // Design levels: no block, unknown code, codes outside the table.
        {kAdder, 3, 0, 0, 4, "", false},
        {kAdder, 0, 0, 0, 4, "", false},
        {kAdder, 9, 0, 0, 4, "", false},
        {kAdder, -1, 0, 0, 4, "", false},
        // Item kinds that cannot be read.
        {kAdder, 2, 4, 0, 44, "", false},
        {kAdder, 2, 24, 0, 44, "", false},
        {kAdder, 2, 26, 0, 44, "", false},
        {kAdder, 2, -1, 0, 44, "", false},
        // Plain items missing from the behavior block.
        {kAdder, 1, 13, 0, 67, "", false},
        {kAdder, 1, 14, 0, 76, "", false},
        {kAdder, 1, 17, 0, 68, "", false},
        {kAdder, 1, 25, 0, 69, "", false},
        {kAdder, 1, 8, 0, 69, "", false},
        {kAdder, 1, 19, 0, 69, "", false},
        {"$VORNROOT/ext/alu/adder", 2, 1 + 0, 0, 0, "E. Xternal", false},
        {"$VORNROOT/ext/alu/adder", 2, 13, 0, 67, "", false},
        // Designs: the other block's design is never consulted; languages without a design,
        // outside the table or not given.
        {kAdder, 1, 5, 1, 26, "", false},
        {kAdder, 2, 5, 2, 26, "", false},
        {kAdder, 2, 5, 7, 26, "", false},
        {kAdder, 2, 5, -1, 26, "", false},
        {kAdder, 2, 5, kNoLang, 26, "", false},
        // Empty or missing design items.
        {kAdder, 2, 18, 1, 71, "", false},
        {kAdder, 2, 16, 1, 74, "", false},
        {kRegfile, 2, 5, 1, 9, "", false},
        {kRegfile, 2, 7, 1, 73, "", false},
        {kRegfile, 2, 15, 1, 72, "", false},
        {kRegfile, 2, 16, 1, 72, "", false},
        {kRegfile, 2, 18, 1, 71, "", false},
        // Estimation parts.
        {kAdder, 2, 21, 0, 27, "", false},
        {kRegfile, 2, 8, 0, 70, "", false},
        {kRegfile, 2, 19, 0, 27, "", false},
        {kRegfile, 3, 19, 0, 7, "", false},
        {kRegfile, 3, 8, 0, 1, "", false},
        // Models that do not exist.
        {"$VORNROOT/nolib/alu/adder", 2, 0, 0, 1000 + 18, "", false},
        {"$VORNROOT/std/alu/mult", 2, 0, 0, 1000 + 18, "", false},
    };
    checkItems(std::begin(cases), std::end(cases));
}

// Walks one model through the states of the variable: unset, set to a name the model does not
// have, and set to a library that has only some of the parts.
TEST_F(ModelFileTest, EstimateDataFollowsTheDefaultLibrary) {
    // The variable has not been set yet at this point, which has a code of its own, different from
    // the one for an unknown library.
    EXPECT_EQ(readItem(kAdder, 2, 8, 0).status, 75);
    setEnv("VORN_EST_DEFAULT_LIBRARY", "nolib");
    EXPECT_EQ(readItem(kAdder, 2, 8, 0).status, 1);
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib1");
    EXPECT_EQ(readItem(kAdder, 2, 8, 0).value, "lib1 shape");
    // lib1 was found for the shape just above, so 27 means that this part is missing in it, not
    // the library.
    EXPECT_EQ(readItem(kAdder, 2, 9, 0).status, 27);
    // The methods do not depend on the library.
    unsetEnv("VORN_EST_DEFAULT_LIBRARY");
    // Kind 20 reads with the variable unset, where kind 8 gave 75 at the start.
    EXPECT_EQ(readItem(kAdder, 2, 20, 0).value, "timing method");
}

// The expected codes come without the 1000 of a failed open, so a model with broken tags still
// opens and the damage shows when an item is read. A missing outer tag, a missing design level and
// a comment that is not closed give 34, while an item without its closing tag gives 63.
TEST_F(ModelFileTest, BrokenTagsAreReported) {
    const struct {
        const char *text;
        int status;
    } cases[] = {
        {"<VORN>\n<model>\n<design_level> rt </design_level>\n<version> 1 </version>\n"
         "</model>\n</VORN>\n",
         0},
        {"<VORN>\n<model>\n<design_level> rt </design_level>\n", 34},
        {"<model>\n<design_level> rt </design_level>\n</model>\n", 34},
        {"<VORN>\n<model>\n<version> 1 </version>\n</model>\n</VORN>\n", 34},
        {"<VORN>\n<model>\n<design_level> rt </design_level>\n<!-- <version> 1 </version>\n"
         "</model>\n</VORN>\n",
         34},
        {"<VORN>\n<model>\n<design_level> rt </design_level>\n<version> 1 \n</model>\n</VORN>\n",
         63},
    };
    for (const auto &c : cases) {
        // Each round replaces the whole model file, so no row builds on the damage of the one
        // before. This works because readItem has closed the model by then.
        writeFile(root() / "std/alu/adder.vorn", c.text);
        EXPECT_EQ(readItem(kAdder, 2, 0, 0).status, c.status) << c.text;
    }
}

// Here the design language comes by name from the environment and not as a code. Unset gives 22,
// while a name for which the adder has no design, such as SystemC, gives 26, the same code that
// reading with language 2 gives.
TEST_F(ModelFileTest, GetFamilyWritesOneItemIntoAFile) {
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    using GetFn = int (*)(const char *, const char *, int);
    const struct {
        GetFn get;
        const char *lang; // VORN_DS_DEFAULT_LANG, nullptr for unset
        int status;
        // A null pointer skips the comparison. The failing rows use it because they leave no file
        // to read, and some successful rows use it to check just the status and that the file
        // exists.
        const char *content;
    } cases[] = {
        {vorn_basic_get_version, nullptr, 0, "1.0"},
        {vorn_basic_get_author, nullptr, 0, "R. Tester"},
        {vorn_basic_get_affiliation, nullptr, 0, ""},
        {vorn_basic_get_param_info, nullptr, 0, nullptr},
        {vorn_basic_get_instance, "Verilog", 0, "<![CDATA[// verilog adder instance]]>"},
        {vorn_basic_get_instance, "vhdl", 0, "<![CDATA[-- vhdl adder instance]]>"},
        {vorn_basic_get_instance, nullptr, 22, nullptr},
        {vorn_basic_get_instance, "SystemC", 26, nullptr},
        {vorn_basic_get_testvector, "Verilog", 0, "<![CDATA[verilog vectors]]>"},
        {vorn_basic_get_synthesis_script, "vhdl", 0, "<![CDATA[vhdl synthesis]]>"},
        {vorn_basic_get_synthesis_script, "Verilog", 74, nullptr},
        {vorn_basic_get_function_description, nullptr, 0, "<![CDATA[add(a, b) -> s]]>"},
        {vorn_basic_get_function_conv, nullptr, 0, "<![CDATA[add : s = a + b]]>"},
        {vorn_basic_get_portinfo, nullptr, 0, "<![CDATA[a in 8\nb in 8\ns out 8]]>"},
        {vorn_basic_get_entityinfo, "vhdl", 0, "<![CDATA[entity adder]]>"},
        {vorn_basic_get_shape, nullptr, 0,
         "<est_index name=\"area\"> <unit> um2 </unit> </est_index>"},
        {vorn_basic_get_timing, nullptr, 0,
         "<est_index name=\"delay\"> <unit> ns </unit> </est_index>"},
        {vorn_basic_get_power, nullptr, 0, nullptr},
        {vorn_basic_get_function_cycle, nullptr, 0,
         "<est_index name=\"latency\"> add </est_index>"},
        {vorn_basic_get_function_power, nullptr, 0, "<est_index name=\"power\"> add </est_index>"},
        {vorn_basic_get_shape_method, nullptr, 0, nullptr},
        {vorn_basic_get_timing_method, nullptr, 0, "timing method"},
        {vorn_basic_get_power_method, nullptr, 27, nullptr},
        {vorn_basic_get_function_cycle_method, nullptr, 27, nullptr},
        {vorn_basic_get_function_power_method, nullptr, 27, nullptr},
    };
    const auto out = root() / "item.out";
    // Names the failing row in the messages, since a function pointer would not tell which get
    // function it was.
    int index = 0;
    for (const auto &c : cases) {
        // The file of an earlier successful row would otherwise still be there and make the
        // existence check of a failing row wrong.
        std::filesystem::remove(out);
        // Both branches are needed: the variable outlives a round, so a row without a language has
        // to clear what the row before it set.
        if (c.lang)
            setEnv("VORN_DS_DEFAULT_LANG", c.lang);
        else
            unsetEnv("VORN_DS_DEFAULT_LANG");
        EXPECT_EQ(c.get(out.c_str(), kAdder, 2), c.status) << "case " << index;
        // The output file appears exactly when the call succeeds; a failed get must not leave an
        // empty or partial one behind.
        EXPECT_EQ(std::filesystem::exists(out), c.status == 0) << "case " << index;
        if (c.content) {
            EXPECT_EQ(readFile(out), c.content) << "case " << index;
        }
        ++index;
    }
}

TEST_F(ModelFileTest, GetFamilyFailures) {
    const auto out = root() / "item.out";
    // The get functions open the model themselves and return the plain code, so a missing model is
    // 18 here and not 1018 as from readItem.
    EXPECT_EQ(vorn_basic_get_version(out.c_str(), "$VORNROOT/std/alu/mult", 2), 18);
    EXPECT_EQ(vorn_basic_get_version(out.c_str(), kAdder, 5), 4);
    // Covers both calls above: neither a missing model nor a missing level may create the output.
    EXPECT_FALSE(std::filesystem::exists(out));
    // The model is fine in this call and the next; it is the output that cannot be written, and a
    // null output path gets the same code as a missing directory.
    EXPECT_EQ(vorn_basic_get_version((root() / "no/dir/out").c_str(), kAdder, 2), 17);
    EXPECT_EQ(vorn_basic_get_version(nullptr, kAdder, 2), 17);
    // The model path's variable must be set.
    unsetEnv("VORNROOT");
    EXPECT_EQ(vorn_basic_get_version(out.c_str(), kAdder, 2), 62);
}

// The lengths are far beyond any usual fixed buffer, so a text or name that is cut on the way
// shows up as a wrong value or code.
TEST_F(ModelFileTest, LongTextsAndNamesAreHandledWhole) {
    const std::string longText(200000, 'v');
    writeFile(root() / "std/alu/adder.vorn",
              "<VORN>\n<model>\n<design_level> rt </design_level>\n<version> " + longText +
                  " </version>\n</model>\n</VORN>\n");
    // The file has a blank on each side of the text, and the value comes back without them.
    EXPECT_EQ(readItem(kAdder, 2, 0, 0).value, longText);
    const auto out = root() / "version.out";
    ASSERT_EQ(vorn_basic_get_version(out.c_str(), kAdder, 2), 0);
    EXPECT_EQ(readFile(out), longText);
    // The rewritten model holds just a level and a version, with no design and no estimation data.
    // The huge language and library names must therefore end in the ordinary codes 26 and 69.
    setEnv("VORN_DS_DEFAULT_LANG", std::string(100000, 'L'));
    EXPECT_EQ(vorn_basic_get_instance(out.c_str(), kAdder, 2), 26);
    setEnv("VORN_EST_DEFAULT_LIBRARY", std::string(100000, 'E'));
    EXPECT_EQ(vorn_basic_get_shape(out.c_str(), kAdder, 2), 69);
}

// The size comes back through the pointer and the return value is the status, so a size can never
// be taken for an error code.
TEST_F(ModelFileTest, FileSize) {
    int size = -1;
    EXPECT_EQ(vorn_basic_fsize(&size, (root() / "std/alu/adder.vorn").c_str()), 0);
    EXPECT_EQ(size, static_cast<int>(std::filesystem::file_size(root() / "std/alu/adder.vorn")));
    EXPECT_EQ(vorn_basic_fsize(&size, (root() / "missing").c_str()), 18);
    // The path is used as given, without expansion.
    EXPECT_EQ(vorn_basic_fsize(&size, "$VORNROOT/vorncell"), 18);
}

} // namespace
