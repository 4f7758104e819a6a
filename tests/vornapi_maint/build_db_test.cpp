// A database built from nothing through the entry functions alone reads back, through the
// readers and the search, exactly what was entered; the delete functions take it apart again.
#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace vornapi_maint_test;
using vornapi_test::readFile;
using vornapi_test::setEnv;

namespace {

// Doubles as the argument for the entry, read and delete calls and as the exact text the search
// must return, so $VORNROOT stays unexpanded. It names nothing until buildStructure has entered
// the library, the class and the model.
constexpr const char *kModel = "$VORNROOT/core/alu/adder";

// One row drives the whole life of an item: enter, read back, delete, read again. The two function
// types take their arguments differently: `entry` wants the path of an input file, then the model
// and the level, while `remove` wants just the model and the level.
struct ItemEntry {
    int kind;
    int (*entry)(const char *, const char *, int);
    int (*remove)(const char *, int);
    const char *text;
    int missing; // reading it back after the delete
};

// Every writable item kind with a text of the shape it holds in real models.
const std::vector<ItemEntry> &allItems() {
    // Built once and returned by reference, so the loops walk the same rows in the same order. A
    // text must be well-formed as element content, because it ends up inside the model file that
    // wellFormed checks; scripts and free text with special characters therefore sit in CDATA. The
    // wrapper is part of the text and is expected back on reading. `missing` differs by kind: 63
    // for the version, for instance, but 27 for the estimation items and their methods.
    static const std::vector<ItemEntry> items = {
        {VORN_ITEM_VERSION, vorn_basic_entry_version, vorn_basic_delete_version, "2.1", 63},
        {VORN_ITEM_AUTHOR, vorn_basic_entry_author, vorn_basic_delete_author, "R. Tester", 64},
        {VORN_ITEM_AFFILIATION, vorn_basic_entry_affiliation, vorn_basic_delete_affiliation,
         "Orvane Lab", 65},
        {VORN_ITEM_PARAMETER, vorn_basic_entry_param_info, vorn_basic_delete_param_info,
         "<parameter_value name=\"width\">\n<value> 8 </value>\n<value> 16 </value>\n"
         "</parameter_value>",
         66},
        {VORN_ITEM_INSTANCE, vorn_basic_entry_instance, vorn_basic_delete_instance,
         "<![CDATA[adder #(.W(8)) u0 (a, b, s);]]>", 9},
        {VORN_ITEM_TESTVECTOR_SCRIPT, vorn_basic_entry_testvector, vorn_basic_delete_testvector,
         "<![CDATA[print \"vectors\\n\";]]>", 73},
        {VORN_ITEM_SYNTHESIS_SCRIPT, vorn_basic_entry_synthesis_script,
         vorn_basic_delete_synthesis_script, "<![CDATA[compile -map_effort high]]>", 74},
        {VORN_ITEM_FUNCTION_DESCRIPTION, vorn_basic_entry_function_description,
         vorn_basic_delete_function_description, "<![CDATA[add(a, b) -> s]]>", 67},
        {VORN_ITEM_FUNCTION_CONV, vorn_basic_entry_function_conv, vorn_basic_delete_function_conv,
         "<![CDATA[add : s = a + b]]>", 76},
        {VORN_ITEM_FUNCTION_PORT, vorn_basic_entry_portinfo, vorn_basic_delete_portinfo,
         "<![CDATA[a in 8\nb in 8\ns out 8]]>", 68},
        {VORN_ITEM_ENTITY, vorn_basic_entry_entityinfo, vorn_basic_delete_entityinfo,
         "<![CDATA[module adder;]]>", 71},
        {VORN_ITEM_SHAPE, vorn_basic_entry_shape, vorn_basic_delete_shape,
         "<est_index name=\"area\"> <unit> um2 </unit> </est_index>", 27},
        {VORN_ITEM_TIMING, vorn_basic_entry_timing, vorn_basic_delete_timing,
         "<est_index name=\"delay\"> <max> 2.5 </max> </est_index>", 27},
        {VORN_ITEM_POWER, vorn_basic_entry_power, vorn_basic_delete_power,
         "<est_index name=\"static_power\"> <typ> 1 </typ> </est_index>", 27},
        {VORN_ITEM_FUNCTION_CYCLE, vorn_basic_entry_function_cycle,
         vorn_basic_delete_function_cycle, "<est_index name=\"latency\"> add </est_index>", 27},
        {VORN_ITEM_FUNCTION_POWER, vorn_basic_entry_function_power,
         vorn_basic_delete_function_power, "<est_index name=\"power\"> add </est_index>", 27},
        {VORN_ITEM_SHAPE_METHOD, vorn_basic_entry_shape_method, vorn_basic_delete_shape_method,
         "<est_index name=\"area\"> <![CDATA[print \"1\\n\";]]> </est_index>", 27},
        {VORN_ITEM_TIMING_METHOD, vorn_basic_entry_timing_method, vorn_basic_delete_timing_method,
         "timing method", 27},
        {VORN_ITEM_POWER_METHOD, vorn_basic_entry_power_method, vorn_basic_delete_power_method,
         "power method", 27},
        {VORN_ITEM_FUNCTION_CYCLE_METHOD, vorn_basic_entry_function_cycle_method,
         vorn_basic_delete_function_cycle_method, "cycle method", 27},
        {VORN_ITEM_FUNCTION_POWER_METHOD, vorn_basic_entry_function_power_method,
         vorn_basic_delete_function_power_method, "function power method", 27},
    };
    return items;
}

constexpr int kVerilog = 1;

// Starts from the empty database and prepares just the environment. The structure is not built in
// SetUp, so a test has to call buildStructure before it uses kModel.
class BuildDbTest : public EmptyDbTest {
protected:
    // The base class goes first, so the values set here are the ones in force when the test body
    // starts. The search path covers core, the library that buildStructure makes, which lets a
    // search for "adder" find kModel.
    void SetUp() override {
        EmptyDbTest::SetUp();
        setEnv("VORN_SEARCH_PATH", "$VORNROOT/core");
        setEnv("VORN_DS_DEFAULT_LANG", "Verilog");
        setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    }

    // Parents come before children, since an entry names the library or class it goes into. Level
    // 2 is entered before level 1, so the tests also cover levels that do not arrive in ascending
    // order. Just adder gets levels; regfile stays a bare model, which
    // DeletesRemoveExactlyWhatTheyName compares byte for byte.
    void buildStructure() {
        ASSERT_EQ(vorn_basic_entry_library("core"), 0);
        ASSERT_EQ(vorn_basic_entry_class("alu", "core"), 0);
        ASSERT_EQ(vorn_basic_entry_class("reg", "core"), 0);
        ASSERT_EQ(vorn_basic_entry_model("adder", "core", "alu"), 0);
        ASSERT_EQ(vorn_basic_entry_model("regfile", "core", "reg"), 0);
        ASSERT_EQ(vorn_basic_entry_design_level(2, kModel), 0);
        ASSERT_EQ(vorn_basic_entry_design_level(1, kModel), 0);
    }

    // The file on disk behind kModel, which is written without the .vorn ending.
    const std::filesystem::path modelFile() const { return root() / "core/alu/adder.vorn"; }
};

// Fills the two levels of one model with each item kind, reads them back, then empties level 2
// while level 1 serves as the control. The stages build on each other: the refusal to overwrite
// needs filled items, and the deletes need them still there.
TEST_F(BuildDbTest, WhatIsEnteredIsWhatIsRead) {
    buildStructure();

    // The search hands over a string that the caller has to free.
    char *found = nullptr;
    ASSERT_EQ(vorn_basic_search(&found, "adder"), 0);
    EXPECT_STREQ(found, kModel);
    std::free(found);
    std::vector<std::string> models;
    // A lambda without captures converts to the plain function pointer the library takes, so the
    // vector has to travel through `user`. Returning 1 keeps the listing going.
    ASSERT_EQ(vorn_basic_list_models(
                  [](const char *path, void *user) {
                      static_cast<std::vector<std::string> *>(user)->push_back(path);
                      return 1;
                  },
                  &models),
              0);
    EXPECT_EQ(models, (std::vector<std::string>{"core/alu/adder", "core/reg/regfile"}));
    // Entering a level a second time is refused and does not count as success, although
    // buildStructure made the same call with status 0.
    EXPECT_EQ(vorn_basic_entry_design_level(2, kModel), VORN_E_LEVEL_EXISTS);

    // Uses ASSERT because the stages below assume filled items. Level 2 gets the text as it stands
    // and level 1 gets it with a newline at the end; the next loop expects the same value from
    // both, so the final newline must not reach the reader.
    for (const ItemEntry &item : allItems()) {
        const std::string input = inputFile("item.txt", item.text);
        ASSERT_EQ(item.entry(input.c_str(), kModel, 2), 0) << "kind " << item.kind;
        // Level 1 gets its own copy, with the text read from a file that ends in a newline.
        const std::string line = inputFile("line.txt", std::string(item.text) + "\n");
        ASSERT_EQ(item.entry(line.c_str(), kModel, 1), 0) << "kind " << item.kind;
    }
    // A separate pass, run after the last entry: reading each item straight after entering it
    // would miss a later entry that damaged an earlier one. With 21 kinds and two levels this
    // makes 42 reads.
    for (const ItemEntry &item : allItems()) {
        for (const int level : {1, 2}) {
            const ReadResult got = readItem(kModel, level, item.kind, kVerilog);
            EXPECT_EQ(got.status, 0) << "kind " << item.kind << " level " << level;
            EXPECT_EQ(got.value, item.text) << "kind " << item.kind << " level " << level;
        }
    }
    // A filled item is never overwritten.
    const std::string again = inputFile("again.txt", "other");
    for (const ItemEntry &item : allItems())
        EXPECT_EQ(item.entry(again.c_str(), kModel, 2), VORN_E_ITEM_NOT_EMPTY) << item.kind;

    // The items were put in as raw text, so the model file is parsed as a whole to show that they
    // did not break the markup around them. The structure file and the untouched regfile are
    // checked as well.
    EXPECT_TRUE(wellFormed(modelFile())) << readFile(modelFile());
    EXPECT_TRUE(wellFormed(root() / "vorndbstruct")) << readFile(root() / "vorndbstruct");
    EXPECT_TRUE(wellFormed(root() / "core/reg/regfile.vorn"));

    // Taking the items out again: each delete removes its own item and nothing else.
    for (const ItemEntry &item : allItems()) {
        // Four steps for each kind: the delete succeeds, level 2 then reports the item as missing,
        // level 1 still holds its copy, and a second delete finds nothing. Reading and deleting
        // report absence differently: for the version, reading gives 63 while the second delete
        // gives VORN_E_NO_ITEM.
        ASSERT_EQ(item.remove(kModel, 2), 0) << "kind " << item.kind;
        EXPECT_EQ(readItem(kModel, 2, item.kind, kVerilog).status, item.missing)
            << "kind " << item.kind;
        EXPECT_EQ(readItem(kModel, 1, item.kind, kVerilog).value, item.text)
            << "kind " << item.kind;
        EXPECT_EQ(item.remove(kModel, 2), VORN_E_NO_ITEM) << "kind " << item.kind;
    }
    EXPECT_TRUE(wellFormed(modelFile())) << readFile(modelFile());

    // Level 1 still holds its items here, so a level can be deleted without being emptied first.
    ASSERT_EQ(vorn_basic_delete_design_level(kModel, 1), 0);
    EXPECT_EQ(readItem(kModel, 1, VORN_ITEM_VERSION).status, VORN_E_NO_DESIGN_LEVEL);
    // The complaint about level 2 concerns the item kind and not a missing level, which sets it
    // apart from the answer for level 1 just above.
    EXPECT_EQ(readItem(kModel, 2, VORN_ITEM_MODEL_INFO).status, VORN_E_BAD_ITEM_KIND);
    EXPECT_EQ(vorn_basic_delete_design_level(kModel, 1), VORN_E_NO_DESIGN_LEVEL);
    EXPECT_TRUE(wellFormed(modelFile())) << readFile(modelFile());
}

// Works from the inside out, from model to class to library, and after each delete compares the
// folders on disk and the full text of the structure file, since the two have to change together.
TEST_F(BuildDbTest, DeletesRemoveExactlyWhatTheyName) {
    buildStructure();
    // The whole text is compared, so the tabs, one per nesting depth, and the blanks around a
    // model name count too. The two design levels of adder leave no trace here; they belong to the
    // model file.
    const std::string fresh = readFile(root() / "vorndbstruct");
    EXPECT_EQ(fresh, "<VORN_Structure>\n"
                     "\t<library name=\"core\">\n"
                     "\t\t<class name=\"alu\">\n"
                     "\t\t\t<model> adder </model>\n"
                     "\t\t</class>\n"
                     "\t\t<class name=\"reg\">\n"
                     "\t\t\t<model> regfile </model>\n"
                     "\t\t</class>\n"
                     "\t</library>\n"
                     "</VORN_Structure>\n");
    // A model without levels consists of its name alone.
    EXPECT_EQ(readFile(root() / "core/reg/regfile.vorn"),
              "<VORN>\n<model_name> regfile </model_name>\n</VORN>\n");

    // Deleting the last model of a class leaves the class in place, both as a folder and as an
    // element with nothing in it.
    ASSERT_EQ(vorn_basic_delete_model("adder", "core", "alu"), 0);
    EXPECT_FALSE(std::filesystem::exists(modelFile()));
    EXPECT_TRUE(std::filesystem::is_directory(root() / "core/alu"));
    EXPECT_TRUE(std::filesystem::exists(root() / "core/reg/regfile.vorn"));
    EXPECT_EQ(readFile(root() / "vorndbstruct"),
              "<VORN_Structure>\n\t<library name=\"core\">\n\t\t<class name=\"alu\">\n"
              "\t\t</class>\n\t\t<class name=\"reg\">\n\t\t\t<model> regfile </model>\n"
              "\t\t</class>\n\t</library>\n</VORN_Structure>\n");

    // The class still holds regfile, so its folder goes together with the model file inside, and
    // its lines leave the structure file without a separate model delete.
    ASSERT_EQ(vorn_basic_delete_class("reg", "core"), 0);
    EXPECT_FALSE(std::filesystem::exists(root() / "core/reg"));
    EXPECT_TRUE(std::filesystem::is_directory(root() / "core/alu"));
    EXPECT_EQ(readFile(root() / "vorndbstruct"),
              "<VORN_Structure>\n\t<library name=\"core\">\n\t\t<class name=\"alu\">\n"
              "\t\t</class>\n\t</library>\n</VORN_Structure>\n");

    // The library still contains the empty class alu, which goes with it. What remains is a root
    // element with no content, not an empty or absent file.
    ASSERT_EQ(vorn_basic_delete_library("core"), 0);
    EXPECT_FALSE(std::filesystem::exists(root() / "core"));
    EXPECT_EQ(readFile(root() / "vorndbstruct"), "<VORN_Structure>\n</VORN_Structure>\n");
    // None of the entry or delete calls in this test names vorncell, so deleting the last library
    // must leave it where it is.
    EXPECT_TRUE(std::filesystem::exists(root() / "vorncell"));
}

} // namespace
