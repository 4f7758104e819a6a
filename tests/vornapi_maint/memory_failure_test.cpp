// Memory the library's calls cannot have: each allocation a call makes is made to fail in turn.
// The call then ends with its code for memory it cannot have, never the process; a named file it
// writes keeps its older text or holds the whole new one, a change to the database is made
// whole or not at all and is made by the next call, no file of the table stays open, and an
// out-parameter is written only on success.
//
// The allocations are counted by this program's own operator new, which the shared library's
// calls reach too; the program is a test of its own so that no other test runs with it.
#include "maint_helpers.h"
#include "tests/support/FailingAllocations.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vornapi_maint_test;
using vornapi_test::readFile;
using vornapi_test::setEnv;
using vornapi_test::writeFile;
namespace fs = std::filesystem;

constexpr const char *kAdder = "$VORNROOT/std/alu/adder";
constexpr const char *kScripted = "$VORNROOT/std/alu/scripted";
constexpr const char *kOlder = "OLDER";

// call() with its nth allocation failing; false when it made fewer than n.
bool failsAt(long n, const std::function<int()> &call, int *rc) {
    testing_support::failAllocation(n);
    *rc = call();
    testing_support::failAllocation(0);
    return testing_support::allocationsCounted() >= n;
}

// The entries of folder.
std::vector<std::string> entries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class MemoryFailureTest : public vornapi_test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        setEnv("VORN_DS_DEFAULT_LANG", "vhdl");
        setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    }
};

TEST_F(MemoryFailureTest, NamedFileCallsKeepTheOlderFile) {
    // Port information made by a script, so that a script run is swept too.
    writeFile(root() / "std/alu/scripted.vorn", R"(<VORN>
<model_name> scripted </model_name>
	<model>
		<design_level> rt </design_level>
		<parameter> </parameter>
		<function_port> <script> <![CDATA[print "a in 8\n";]]> </script> </function_port>
	</model>
</VORN>
)");
    const int area = 0;
    const struct {
        const char *name;
        std::function<int(const char *)> call;
    } calls[] = {
        {"script method",
         [](const char *out) { return vorn_basic_fportinfo(out, kScripted, 2, ""); }},
        {"verbatim method",
         [](const char *out) {
             return vorn_basic_finstance(out, kAdder, 2, 0, "width=8 bit_width=8");
         }},
        {"item", [](const char *out) { return vorn_basic_get_portinfo(out, kAdder, 2); }},
        {"unit", [&](const char *out) { return vorn_basic_fget_unit(out, 0, &area, kAdder, 2); }},
        {"parameters", [](const char *out) { return vorn_flist_all_param(out, kAdder, 2); }},
        {"cell libraries", [](const char *out) { return vorn_flist_celllibraries(out); }},
        {"design language", [](const char *out) { return vorn_basic_fget_design_lang(out); }},
    };
    const fs::path folder = root() / "out";
    fs::create_directory(folder);
    const std::string out = (folder / "o").string();
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        writeFile(out, kOlder);
        ASSERT_EQ(c.call(out.c_str()), 0);
        const std::string whole = readFile(out);
        for (long n = 1;; ++n) {
            writeFile(out, kOlder);
            int rc = 0;
            const bool failed = failsAt(
                n, [&] { return c.call(out.c_str()); }, &rc);
            const std::string text = readFile(out);
            if (!failed) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(text, whole);
                break;
            }
            EXPECT_TRUE((rc == VORN_E_MEMORY && text == kOlder) || (rc == 0 && text == whole))
                << "allocation " << n << ": " << rc << ", " << text;
            EXPECT_EQ(entries(folder), std::vector<std::string>{"o"}) << "allocation " << n;
            EXPECT_EQ(vornapi_test::takenSlots(), 0) << "allocation " << n;
        }
    }
}

TEST_F(MemoryFailureTest, ChangeIsWholeOrNoneAndTheNextCallMakesIt) {
    writeFile(root() / "std/alu/scratch.vorn",
              "<VORN>\n<model_name> scratch </model_name>\n\t<model>\n"
              "\t\t<design_level> rt </design_level>\n\t\t<version>  </version>\n\t</model>\n"
              "</VORN>\n");
    const std::string input = (root() / "version.txt").string();
    writeFile(input, "1.0");
    const auto enter = [&] {
        return vorn_basic_entry_version(input.c_str(), "$VORNROOT/std/alu/scratch", 2);
    };
    const auto before = databaseState(root());
    const std::string older = readFile(root() / "std/alu/scratch.vorn");
    ASSERT_EQ(enter(), 0);
    const auto after = databaseState(root());
    for (long n = 1;; ++n) {
        writeFile(root() / "std/alu/scratch.vorn", older);
        int rc = 0;
        const bool failed = failsAt(n, enter, &rc);
        if (!failed) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(databaseState(root()), after);
            break;
        }
        if (rc == 0) {
            EXPECT_EQ(databaseState(root()), after) << "allocation " << n;
            continue;
        }
        EXPECT_EQ(rc, VORN_E_MEMORY) << "allocation " << n;
        EXPECT_EQ(databaseState(root()), before) << "allocation " << n;
        EXPECT_EQ(enter(), 0) << "allocation " << n;
        EXPECT_EQ(databaseState(root()), after) << "allocation " << n;
    }
}

TEST_F(MemoryFailureTest, ScannerCallsFailAsTheyDoWithoutMemory) {
    // The tag scanner gives 1 for memory it cannot have and leaves the out-parameters alone.
    // A value too long to be kept inside a string object, so that reading it allocates.
    const std::string text = "<library name=\"a_library_of_long_name\"> </library>";
    const int library = 43;
    for (long n = 1;; ++n) {
        char *key = nullptr;
        char *value = nullptr;
        int rc = 0;
        const bool failed = failsAt(
            n,
            [&] {
                return vorn_parse_tag_attr(library, text.c_str(), text.c_str() + text.size(), &key,
                                           &value);
            },
            &rc);
        if (!failed || rc == 0) {
            EXPECT_EQ(rc, 0);
            EXPECT_STREQ(key, "name");
            EXPECT_STREQ(value, "a_library_of_long_name");
            std::free(key);
            std::free(value);
            if (!failed)
                break;
            continue;
        }
        EXPECT_EQ(rc, 1) << "allocation " << n;
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(value, nullptr);
    }
}

} // namespace
