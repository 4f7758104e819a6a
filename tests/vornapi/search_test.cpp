// Model search through the search path and the structure file, and the model listings.
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace vornapi_test;

namespace {

// Pairs the status of one search with the path it handed back. An empty path stands for "no path
// was given", so the tables below can expect "" next to a failing status.
struct SearchResult {
    int status;
    std::string path;
};

// The pointer starts as null, so a search that leaves it alone yields an empty path here and not a
// wild read. The caller owns the returned string: it is copied into the result first and freed
// afterwards, and freeing null does nothing, so success and failure share one way out.
SearchResult search(const char *name) {
    char *path = nullptr;
    const int rc = vorn_basic_search(&path, name);
    SearchResult result{rc, path ? path : ""};
    std::free(path);
    return result;
}

// Callback for vorn_basic_list_model_path. `user` must point to a vector of strings; paths are
// appended and the vector is not cleared, so a test that reuses one keeps the earlier entries.
// Returning 1 asks for the next path.
int collectPath(const char *, const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 1;
}

// The same collector in the two-argument shape that vorn_basic_list_models takes.
int collectModel(const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 1;
}

// Returns 0 to end the listing after the path it was just given. ModelListing relies on this: one
// path is collected and the listing still reports success.
int stopAtOnce(const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 0;
}

using SearchTest = DbTest;

// Runs one search per row with its own search path. The order of the elements decides first and
// the order of the structure file second: with ext before std the answer is ext/alu/adder,
// although std stands earlier in the file. The expected paths keep $VORNROOT unexpanded, even
// where the element was given as a plain directory.
TEST_F(SearchTest, SearchPathOrderThenStructureOrder) {
    const std::string rootDir = root().string();
    const struct {
        std::string searchPath;
        const char *model;
        int status;
        const char *path;
    } cases[] = {
        {"$VORNROOT/std:$VORNROOT/ext", "adder", 0, "$VORNROOT/std/alu/adder"},
        {"$VORNROOT/ext:$VORNROOT/std", "adder", 0, "$VORNROOT/ext/alu/adder"},
        // A plain prefix: std also matches std2, and std comes first in the file.
        {"$VORNROOT/std", "adder", 0, "$VORNROOT/std/alu/adder"},
        {"$VORNROOT/std2", "adder", 0, "$VORNROOT/std2/alu/adder"},
        {"$VORNROOT/std/reg", "regfile", 0, "$VORNROOT/std/reg/regfile"},
        {"$VORNROOT/std", "mult", 0, "$VORNROOT/std/alu/mult"},
        // The class in the comment does not count.
        {"$VORNROOT/ext", "regfile", 3, ""},
        {"$VORNROOT/nowhere", "adder", 3, ""},
        // A trailing ":" adds an empty element that matches every path.
        {"$VORNROOT/nowhere:", "adder", 0, "$VORNROOT/std/alu/adder"},
        {"", "adder", 0, "$VORNROOT/std/alu/adder"},
        {"$VORNROOT/nowhere::$VORNROOT/ext", "adder", 0, "$VORNROOT/std/alu/adder"},
        // Elements may be plain directories or name another variable, with or without a "/"
        // after it.
        {rootDir + "/ext", "adder", 0, "$VORNROOT/ext/alu/adder"},
        {"$VORNROOT/nowhere:$VORNROOT", "adder", 0, "$VORNROOT/std/alu/adder"},
        {"$VORNAPI_TEST_UNSET_VARIABLE/ext", "adder", 3, ""},
        {"$VORNROOT/std", "nosuch", 3, ""},
        {"$VORNROOT/std", "Adder", 3, ""},
    };
    // The variable changes between searches within one process, so an answer kept from an earlier
    // row would show up here as a wrong path.
    for (const auto &c : cases) {
        setEnv("VORN_SEARCH_PATH", c.searchPath);
        const SearchResult got = search(c.model);
        EXPECT_EQ(got.status, c.status) << c.searchPath << " " << c.model;
        EXPECT_EQ(got.path, c.path) << c.searchPath << " " << c.model;
    }
}

// The element expands to the alu folder under ext, one level deeper than a library, and still
// matches as a prefix. The answer is spelled with $VORNROOT and not with the variable that the
// element used.
TEST_F(SearchTest, ElementNamingAnotherVariable) {
    EnvGuard guard("VORNAPI_TEST_LIBDIR");
    setEnv("VORNAPI_TEST_LIBDIR", root().string() + "/ext");
    setEnv("VORN_SEARCH_PATH", "$VORNAPI_TEST_LIBDIR/alu");
    EXPECT_EQ(search("adder").path, "$VORNROOT/ext/alu/adder");
}

// Takes away one more thing a search needs at each stage, so the order of the steps matters: first
// the search path, then a sound structure file, then the file itself, then the root. An unset
// search path is an error, 22, whereas the empty one in the table above matches everything.
TEST_F(SearchTest, SearchFailures) {
    unsetEnv("VORN_SEARCH_PATH");
    EXPECT_EQ(search("adder").status, 22);
    setEnv("VORN_SEARCH_PATH", "$VORNROOT/std");
    // A failed search leaves nothing open: the next one runs normally.
    EXPECT_EQ(search("nosuch").status, 3);
    EXPECT_EQ(search("adder").status, 0);
    EXPECT_EQ(search(nullptr).status, 3);

    // Two kinds of damage give the same status: here a comment that is never closed, and next a
    // library element that is closed properly but has no name.
    writeFile(root() / "vorndbstruct", "<VORN_Structure>\n<library name=\"std\">\n<!-- \n");
    EXPECT_EQ(search("adder").status, 34);
    writeFile(root() / "vorndbstruct", "<VORN_Structure>\n<library>\n</library>\n");
    EXPECT_EQ(search("adder").status, 34);
    std::filesystem::remove(root() / "vorndbstruct");
    EXPECT_EQ(search("adder").status, 58);
    // The structure file is already gone at this point, so 62 in place of 58 shows that the
    // missing root is reported ahead of the missing file.
    unsetEnv("VORNROOT");
    EXPECT_EQ(search("adder").status, 62);
}

// Guards against fixed-size buffers. The 2000 elements that match nothing come to about 42,900
// characters and the one that matches stands last, so a search path cut short anywhere would lose
// the answer.
TEST_F(SearchTest, LongNamesAndSearchPaths) {
    const std::string longName(20000, 'm');
    EXPECT_EQ(search(longName.c_str()).status, 3);
    std::string searchPath;
    for (int i = 0; i < 2000; ++i)
        searchPath += "$VORNROOT/nowhere" + std::to_string(i) + ":";
    setEnv("VORN_SEARCH_PATH", searchPath + "$VORNROOT/ext");
    EXPECT_EQ(search("adder").path, "$VORNROOT/ext/alu/adder");
    // A variable name of 50,000 characters that is not set is treated like the short unset one in
    // the table: the element matches nothing and the status is 3.
    setEnv("VORN_SEARCH_PATH", "$" + std::string(50000, 'V') + "/x");
    EXPECT_EQ(search("adder").status, 3);
}

// A process that has looked models up answers from what the structure file holds now: after a
// change through the library, and after another writer's change that keeps the file's size,
// inode and modification time.
TEST_F(SearchTest, LookupsFollowTheStructureFile) {
    // Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which does not
    // compile in a lambda that returns a vector.
    const auto listing = [] {
        std::vector<std::string> paths;
        EXPECT_EQ(vorn_basic_list_models(collectModel, &paths), 0);
        return paths;
    };
    // The second round repeats a hit and a miss once both have been answered before, so anything
    // the process remembers is in place before the file changes.
    for (int lookup = 0; lookup < 2; ++lookup) {
        EXPECT_EQ(search("adder").path, "$VORNROOT/std/alu/adder");
        EXPECT_EQ(search("newm").status, 3);
    }
    // The model is added at the end of std/reg. The four entries of std come before it, so it
    // takes index 4, ahead of std2/alu/adder.
    ASSERT_EQ(vorn_basic_entry_model("newm", "std", "reg"), 0);
    EXPECT_EQ(search("newm").path, "$VORNROOT/std/reg/newm");
    EXPECT_EQ(listing().at(4), "std/reg/newm");
    ASSERT_EQ(vorn_basic_delete_model("newm", "std", "reg"), 0);
    EXPECT_EQ(search("newm").status, 3);

    const auto file = root() / "vorndbstruct";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string text = readFile(file);
    // Renames each adder listed ahead of std2. Both names have five letters, so neither the file
    // size nor the position of std2 moves while the loop runs. It ends when the next match lies
    // beyond std2 or there is none.
    for (size_t at = text.find("adder"); at < text.find("std2"); at = text.find("adder", at))
        text.replace(at, 5, "addex");
    writeFile(file, text);
    // Puts the old access and modification times back, since writing the file has moved them.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // These two checks hold up the premise of the test: with a new inode or another size, the
    // change could be noticed without looking at the content.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    // The plain prefix $VORNROOT/std now first matches the library std2.
    EXPECT_EQ(search("adder").path, "$VORNROOT/std2/alu/adder");
    EXPECT_EQ(search("addex").path, "$VORNROOT/std/alu/addex");
    EXPECT_EQ(listing().at(0), "std/alu/addex");
}

// Paths come in the order of the structure file and are relative to the root, without the
// $VORNROOT that a search puts in front.
TEST_F(SearchTest, ModelPathListing) {
    std::vector<std::string> paths;
    ASSERT_EQ(vorn_basic_list_model_path(collectPath, "adder", &paths), 0);
    // A class that lists the name twice contributes one path.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"std/alu/adder", "std2/alu/adder", "ext/alu/adder"}));
    EXPECT_EQ(vorn_basic_list_model_path(collectPath, "nosuch", &paths), 3);

    testing::internal::CaptureStdout();
    EXPECT_EQ(vorn_basic_list_model_path(vorn_basic_list_model_path_proc, "regfile", nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vorn_basic_list_model_path_proc : path = std/reg/regfile\n");
}

// Unlike the listing by name, this one keeps duplicates: std/alu/adder appears at positions 0 and
// 2 because its class lists it twice.
TEST_F(SearchTest, ModelListing) {
    std::vector<std::string> paths;
    ASSERT_EQ(vorn_basic_list_models(collectModel, &paths), 0);
    EXPECT_EQ(paths,
              (std::vector<std::string>{"std/alu/adder", "std/alu/mult", "std/alu/adder",
                                        "std/reg/regfile", "std2/alu/adder", "ext/alu/adder"}));
    std::vector<std::string> first;
    ASSERT_EQ(vorn_basic_list_models(stopAtOnce, &first), 0);
    EXPECT_EQ(first, (std::vector<std::string>{"std/alu/adder"}));

    // Cut down to a single model so that the library's own printing callback writes exactly one
    // line to compare.
    writeFile(root() / "vorndbstruct",
              "<VORN_Structure>\n\t<library name=\"ext\">\n\t\t<class name=\"alu\">\n"
              "\t\t\t<model> adder </model>\n\t\t</class>\n\t</library>\n</VORN_Structure>\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(vorn_basic_list_models(vorn_basic_list_models_proc, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vorn_basic_list_models_proc : ext/alu/adder\n");

    // A sound file whose class holds no model gives status 3, not an empty success.
    writeFile(root() / "vorndbstruct", "<VORN_Structure>\n\t<library name=\"ext\">\n"
                                       "\t\t<class name=\"alu\">\n\t\t</class>\n\t</library>\n"
                                       "</VORN_Structure>\n");
    EXPECT_EQ(vorn_basic_list_models(collectModel, &paths), 3);
}

// Needs no database, hence no fixture. The level starts at -7, which is none of the results 1 to
// 8, so finding it unchanged proves that a refused name writes nothing. Case is ignored but the
// name must match whole: "RT" gives 2, while "rtl" is refused with 4, as are the empty and the
// null name.
TEST(DesignLevelNames, ConvertIgnoringCase) {
    const struct {
        const char *name;
        int status;
        int level;
    } cases[] = {
        {"behavior", 0, 1},  {"RT", 0, 2},         {"Gate", 0, 3},     {"dataflow", 0, 4},
        {"structure", 0, 5}, {"SIMULATION", 0, 6}, {"cyclesim", 0, 7}, {"synthesis", 0, 8},
        {"", 4, -7},         {"rtl", 4, -7},       {nullptr, 4, -7},
    };
    for (const auto &c : cases) {
        int level = -7;
        EXPECT_EQ(vorn_basic_convert_design_level_str(&level, c.name), c.status);
        EXPECT_EQ(level, c.level) << (c.name ? c.name : "NULL");
    }
}

} // namespace
