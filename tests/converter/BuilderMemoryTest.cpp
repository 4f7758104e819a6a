// Memory the architecture-file model cannot have: each allocation of an ordo-qln run is made to
// fail in turn. A builder that cannot have its model object reports its own line before
// "Memory Allocation Failed."; any other allocation reports that line alone; the status is 255.
//
// The allocations are counted by this program's own operator new, so the program is a test of
// its own and no other test runs with it.
#include "ConverterTestSupport.h"

#include "converter/ConverterDriver.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace ordotest;

// ordo-qln on file with the nth allocation of the run failing.
RunResult runFailing(long n, const std::string &file) {
    const char *argv[] = {"ordo-qln", "-i", file.c_str()};
    testing_support::FixedStream out, err;
    testing_support::failAllocation(n);
    const int status = ordo::runQln(3, argv, out, err);
    testing_support::failAllocation(0);
    return {status, out.text(), err.text()};
}

TEST(BuilderMemoryTest, EachBuilderReportsItsOwnLine) {
    // Every section of the language, and a behaviour that calls a built-in and a compiler-known
    // function.
    TempDir dir;
    writeFile(dir.file("m.tr"),
              edit(fixture("mini.tr"), "behavior { rd = rd + rs { rd , rs } ; }",
                   "behavior { rd = Next ( rs ) + mini_add ( rd , rs ) { rd , rs } ; }"));
    // A folder where the output would go ends every run just after the parse and the checks.
    std::filesystem::create_directory(dir.file("m.xml"));
    const char *const builders[] = {
        "Fatal Error: BuildStorage",         "Fatal Error: BuildInstructionType",
        "Fatal Error: BuildBitField",        "Fatal Error: BuildInstruction",
        "Fatal Error: BuildDataType",        "Fatal Error: BuildDataStructure",
        "Fatal Error: BuildStructureMember", "Fatal Error: BuildCkf",
        "Fatal Error: BuildOperand",         "Fatal Error: BuildExpVar",
        "Fatal Error: BuildExpConst",        "Fatal Error: BuildExpOpe",
        "Fatal Error: BuildExpFunc",         "Fatal Error: BuildExpStmt",
        "Fatal Error: BuildBehavior",
    };
    const std::string memoryLine = "Memory Allocation Failed.\n";
    // A first run builds what lives as long as the process (the keyword table), so that the
    // runs below make the same allocations and the sweep reaches each of them.
    ASSERT_EQ(runFailing(0, dir.file("m.tr")).status, 255);
    std::set<std::string> seen; // what comes before the second line in each report
    for (long n = 1;; ++n) {
        const RunResult run = runFailing(n, dir.file("m.tr"));
        if (testing_support::allocationsCounted() < n) { // the nth allocation was never made
            ASSERT_EQ(run.err.find(" cannot be opend."), 0u) << run.err;
            break;
        }
        ASSERT_EQ(run.status, 255) << n << ": " << run.err;
        ASSERT_GE(run.err.size(), memoryLine.size()) << n << ": " << run.err;
        ASSERT_EQ(run.err.substr(run.err.size() - memoryLine.size()), memoryLine) << n;
        seen.insert(run.err.substr(0, run.err.size() - memoryLine.size()));
    }
    std::set<std::string> expected{""}; // "": an allocation of no builder, the second line alone
    for (const char *builder : builders)
        expected.insert(std::string(builder) + "\n");
    EXPECT_EQ(seen, expected);
}

} // namespace
