// The whole text a generator run prints for an error, as the tests expect it, and the text
// of the error a call stops with.
#ifndef TESTS_SUPPORT_GENERATORMESSAGES_H
#define TESTS_SUPPORT_GENERATORMESSAGES_H

#include "common/tool_error.h"
#include "generator/core/GeneratorErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A generation error: the message after "pilgo: error: ", on its own line.
inline std::string pilgoError(const std::string &message) {
    return "pilgo: error: " + message + "\n";
}

// A description error with its own wording, printed as it is on its own line.
inline std::string reportedLine(const std::string &line) { return line + "\n"; }

// The whole text of the error that `run` stops with; a test failure, and no text, when it
// returns instead.
template <class Run> std::string errorTextOf(Run run) {
    try {
        run();
    } catch (const orvane::ToolError &error) {
        return error.what();
    }
    ADD_FAILURE() << "no error";
    return "";
}

// The two lines of a module file that `run` cannot open: the line for standard output, then the
// reason for standard error; a test failure, and no text, when it returns or stops otherwise.
template <class Run> std::string cannotOpenLinesOf(Run run) {
    try {
        run();
    } catch (const Plg::OutputNotOpened &error) {
        return error.outputLine() + error.what();
    } catch (const orvane::ToolError &error) {
        ADD_FAILURE() << error.what();
        return "";
    }
    ADD_FAILURE() << "no error";
    return "";
}

} // namespace testing_support

#endif
