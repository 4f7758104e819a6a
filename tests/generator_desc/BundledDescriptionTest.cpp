// The bundled processor description loads against the bundled model database without a message
// and passes the semantic checks.
#include "DescriptionRunner.h"

#include "generator/core/DescriptionTables.h"
#include "generator/core/ModelDatabase.h"
#include "generator/core/SemanticChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace PlgTest {
namespace {

using namespace Plg;

// Joins the entries in iteration order with single spaces, so comparing against one string checks
// the order and the absence of extras as well as the names. An empty table gives an empty string.
std::string names(const InstrMap &table) {
    std::string out;
    for (auto it = table.begin(); !it.atEnd(); it.next())
        out += std::string(out.empty() ? "" : " ") + it.get()->c_str();
    return out;
}

TEST(BundledDescription, LoadsAndPassesTheChecks) {
    std::ifstream in(std::string(EXAMPLE_PROCESSOR) + "/processor.desc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened yields no text, so the test stops here instead of failing later
    // with a parse error.
    ASSERT_FALSE(text.str().empty());

    const ParseOutcome outcome = parseDescription(text.str(), defaultModelDatabase());
    std::ostringstream checks;
    // Both channels go to one stream, so a message on either one breaks the comparison with ""
    // below.
    Diagnostics diagnostics(checks, checks);
    // The checks work on the tables the parse filled, so they run only after a parse that returned
    // 0.
    const bool checked = outcome.code == 0 && runSemanticChecks(diagnostics);
    const std::string messages = outcome.messages + checks.str();
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    EXPECT_TRUE(checked);
    EXPECT_EQ(messages, "");

    EXPECT_EQ(numStages, 5);
    EXPECT_EQ(names(InstrTable), "ADD SUB AND OR SLT ADDI LW SW BEQ J MTSR");
    EXPECT_EQ(ResourceTable.size(), 10);
    EXPECT_EQ(InterruptBehaviorTable.size(), 3);
    // The branch resolves in the decode stage under its comparator's zero output.
    const FuncExecList &decode = *InstrTable.find("BEQ").value()->funcExecs().get(2);
    // The guarded calls are joined without a separator, so the expected text matches only if the
    // stage has exactly one.
    std::string guarded;
    for (auto it = decode.begin(); !it.atEnd(); it.next())
        if (it.get()->condition.length() > 0)
            guarded += std::string(it.get()->resource.c_str()) + "." + it.get()->function.c_str() +
                       " if " + it.get()->condition.c_str();
    EXPECT_EQ(guarded, "PC.write if eq");
}

} // namespace
} // namespace PlgTest
