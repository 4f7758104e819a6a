// The design-language and cell-library lists and the two variables that select among them.
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vornapi_test;

namespace {

using DesignEnvTest = DbTest;

// Carries the collected names and the stopping point through the callback's user pointer. The
// lists in these tests are far shorter than 1000, so a walk is cut short only where a test lowers
// stopAfter.
struct Names {
    std::vector<std::string> items;
    size_t stopAfter = 1000;
};

int collect(const char *name, void *user) {
    auto *n = static_cast<Names *>(user);
    n->items.push_back(name);
    // Zero ends the walk. With stopAfter at 1, the first call compares 1 < 1, returns 0 and leaves
    // a single name.
    return n->items.size() < n->stopAfter;
}

TEST_F(DesignEnvTest, Lists) {
    Names langs;
    EXPECT_EQ(vorn_basic_list_design_langs(collect, &langs), 0);
    EXPECT_EQ(langs.items, (std::vector<std::string>{"vhdl", "Verilog"}));
    Names cells;
    cells.stopAfter = 1;
    // A walk ended by the callback still reports 0, the same as one that ran to the end.
    EXPECT_EQ(vorn_basic_list_celllibraries(collect, &cells), 0);
    EXPECT_EQ(cells.items, (std::vector<std::string>{"lib0"}));

    // A block with no entries is a success with no names, unlike the damaged and removed files
    // below.
    writeFile(root() / "vorncell", "<VORN_CELL>\n</VORN_CELL>\n");
    Names none;
    EXPECT_EQ(vorn_basic_list_celllibraries(collect, &none), 0);
    EXPECT_TRUE(none.items.empty());

    // The first text never closes its celllibrary tag; the second has a well-formed entry but no
    // block around it.
    struct Broken {
        const char *file;
        const char *text;
        int status;
    } broken[] = {
        {"vorncell", "<VORN_CELL>\n\t<celllibrary> lib0\n</VORN_CELL>\n", VORN_E_BROKEN_TAGS},
        {"vornlang", "<design_lang> vhdl </design_lang>\n", VORN_E_BROKEN_TAGS},
    };
    for (const Broken &b : broken) {
        writeFile(root() / b.file, b.text);
        Names n;
        const int rc = std::string(b.file) == "vorncell"
                           ? vorn_basic_list_celllibraries(collect, &n)
                           : vorn_basic_list_design_langs(collect, &n);
        EXPECT_EQ(rc, b.status) << b.text;
        // A damaged file must be reported before any name reaches the callback.
        EXPECT_TRUE(n.items.empty());
    }
    std::filesystem::remove(root() / "vornlang");
    std::filesystem::remove(root() / "vorncell");
    EXPECT_EQ(vorn_basic_list_design_langs(collect, &langs), VORN_E_NO_DBLANG);
    EXPECT_EQ(vorn_basic_list_celllibraries(collect, &cells), VORN_E_NO_DBCELL);
}

TEST_F(DesignEnvTest, GetFileGetAndSet) {
    // Both variables go through the same steps; only the code for an unset variable differs
    // between the rows. The first checks rely on SetUp having unset them.
    struct Variable {
        const char *name;
        int (*get)(char *);
        int (*getSized)(char *, int);
        int (*fget)(const char *);
        int (*set)(const char *);
        int unset;
    } variables[] = {
        {"VORN_DS_DEFAULT_LANG", vorn_basic_get_design_lang, vorn_basic_get_design_lang_sized,
         vorn_basic_fget_design_lang, vorn_basic_set_design_lang, VORN_E_NO_DEFAULT_LANG},
        {"VORN_EST_DEFAULT_LIBRARY", vorn_basic_get_celllibrary, vorn_basic_get_celllibrary_sized,
         vorn_basic_fget_celllibrary, vorn_basic_set_celllibrary, VORN_E_NO_EST_LIBRARY_ENV},
    };
    const std::string out = (root() / "value").string();
    for (const Variable &v : variables) {
        char buf[16] = "untouched";
        EXPECT_EQ(v.get(buf), v.unset) << v.name;
        EXPECT_EQ(v.getSized(buf, sizeof buf), v.unset) << v.name;
        EXPECT_STREQ(buf, "untouched");
        EXPECT_EQ(v.fget(out.c_str()), v.unset) << v.name;
        EXPECT_FALSE(std::filesystem::exists(out));

        EXPECT_EQ(v.set("Verilog"), 0);
        EXPECT_STREQ(std::getenv(v.name), "Verilog");
        EXPECT_EQ(v.get(buf), 0);
        EXPECT_STREQ(buf, "Verilog");
        EXPECT_EQ(v.get(nullptr), VORN_E_BUFFER_SIZE);
        std::strcpy(buf, "untouched");
        EXPECT_EQ(v.getSized(buf, sizeof buf), 0);
        EXPECT_STREQ(buf, "Verilog");
        // "Verilog" has 7 characters and needs 8 bytes with its terminator, so 7 is one byte
        // short.
        EXPECT_EQ(v.getSized(buf, 7), VORN_E_BUFFER_SIZE);
        EXPECT_EQ(v.fget(out.c_str()), 0);
        EXPECT_EQ(readFile(out), "Verilog");
        // The parent directory does not exist, so the file cannot be created.
        EXPECT_EQ(v.fget((root() / "missing" / "x").string().c_str()), VORN_E_CANT_WRITE);
        EXPECT_EQ(v.set(nullptr), VORN_E_SETENV);
        // The next variable's pass expects no file after its failed fget, so this one must not
        // leave its output behind.
        std::filesystem::remove(out);
    }
}

} // namespace
