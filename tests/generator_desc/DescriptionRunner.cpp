/*
 * Turns a description text into a result that tests can compare, by writing it to a scratch file
 * and running the parser on that file. The option, parameter, model and error tables are global,
 * so each call wipes what the one before left, and a test that reads the tables sees its latest
 * parse. Edited texts come from applyEdits, whose result callers pass on to parseDescription.
 */
#include "DescriptionRunner.h"

#include "generator/core/DescriptionTables.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunState.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>


namespace PlgTest {

ParseOutcome parseDescription(const std::string &text, Plg::ModelDatabase &db,
                              const char *modelType) {
    // A scratch folder per test process (ctest runs the tests of this program side by side),
    // kept while the process runs and removed at its end.
    static const testing_support::TempDir scratch;
    // There is no current test outside a running one, and the file is then named with "none".
    // Calls within one test share a file name and overwrite it.
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string path =
        (scratch.path() / ("description_" + std::string(test ? test->name() : "none") + ".pd"))
            .string();
    {
        // The enclosing block closes the stream, so the text is on disk before the parser opens
        // it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    Plg::optionTable.clear();
    Plg::optionTable.insert(Plg::OPT_MODEL_TYPE, modelType);
    Plg::optionTable.insert(Plg::OPT_PROC_DESC_FILE, path.c_str());
    Plg::parameterTable.clear();
    Plg::parameterTable.insert(Plg::PARAM_NUM_DELAYED_SLOTS, "1");
    Plg::parameterTable.insert(Plg::PARAM_INSTRUCTION_WIDTH, "32");
    Plg::clearDescriptionModel();
    Plg::clearErrorState();

    ParseOutcome outcome;
    std::ostringstream messages;
    std::ostringstream output;
    Plg::Diagnostics diagnostics(messages, output);
    outcome.code = Plg::parseProcessorDescription(db, diagnostics);
    outcome.messages = messages.str();
    outcome.report = Plg::errorReportText(static_cast<unsigned>(outcome.code));
    outcome.path = path;
    return outcome;
}

// Each search starts at the beginning of the text as already edited, so listing the same edit
// twice changes the first two occurrences, provided the replacement does not contain the sought
// text. A missing text is a non-fatal failure, and the remaining edits still run.
std::string applyEdits(std::string text, const Edit *edits, int count) {
    for (int i = 0; i < count; ++i) {
        const std::size_t at = text.find(edits[i].from);
        EXPECT_NE(at, std::string::npos) << "edit text not found: " << edits[i].from;
        if (at != std::string::npos)
            text.replace(at, std::strlen(edits[i].from), edits[i].to);
    }
    return text;
}

} // namespace PlgTest
