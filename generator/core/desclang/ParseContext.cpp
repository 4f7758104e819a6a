/*
 * Keeps what the grammar actions share during a parse: token texts, error state and the work
 * tables of one behaviour block. Actions fail through raise, which records line and code and hands
 * the code back. Parser messages enter through reportParseError, which picks an interrupt form or
 * a statement form. Both give lines relative to a keyword or block start that the actions keep
 * current. makeWorkTables must run before a block's wires and calls are stored, and freeWorkTables
 * once they have been copied out.
 */
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/Allocate.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"

#include <cstring>

namespace Plg {

ParseContext::ParseContext(ModelDatabase &db, Diagnostics &diagnostics, const char *text,
                           std::size_t length)
    : db_(db), diagnostics_(diagnostics), scanned_(text, length), scanner_(this) {
    startDescriptionScan(scanner_.get(), scanned_);
}

ParseContext::~ParseContext() = default;

const char *ParseContext::keepText(const char *text, std::size_t length) {
    // Growing a deque at its end leaves the existing strings in place, so pointers returned
    // earlier stay valid as long as this object lives.
    texts_.push_back(scanned_.original(text, length));
    return texts_.back().c_str();
}

void ParseContext::setTokenText(const char *text, std::size_t length) {
    // The error token of a message is at most one text buffer long.
    if (length > static_cast<std::size_t>(kTokenTextMax))
        length = kTokenTextMax;
    tokenText_ = scanned_.original(text, length);
}

int ParseContext::raise(int code) {
    errorLine = lineNumber;
    errorCode = code;
    return code;
}

int ParseContext::raise(int code, std::initializer_list<String> arguments) {
    // Slots beyond the given arguments keep their former values.
    int index = 0;
    for (const String &argument : arguments)
        errorArguments[index++] = argument;
    return raise(code);
}

String ParseContext::relativeLine() const { return intToString(lineNumber - blockStartLine + 1); }

void ParseContext::setBlockArguments() {
    errorArguments[0] = inInterruptBehavior ? currentInterruptName : currentInstrName;
    errorArguments[1] = intToString(currentStage);
    errorArguments[2] = relativeLine();
}

int ParseContext::raiseInterruptSyntax(int code, const char *what) {
    errorArguments[0] = "interrupt";
    errorArguments[1] =
        currentInterruptName.length() != 0 ? currentInterruptName : interruptKeyword;
    errorArguments[3] = intToString(lineNumber - interruptKeywordLine + 1);
    errorArguments[4] = tokenText_.c_str();
    errorArguments[5] = what;
    return raise(code);
}

void ParseContext::reportParseError(const char *message) {
    // Only these two texts count as syntax errors, code 27; other parser messages get code 28 and
    // are passed on in the arguments.
    const bool syntax =
        std::strcmp(message, "syntax error") == 0 || std::strcmp(message, "parse error") == 0;
    // From the first interrupt keyword to the first instruction, outside the handling blocks.
    if (interruptKeyword.length() != 0 && !inInterruptBehavior) {
        const std::string token = std::string("error token: ") + tokenText_;
        raiseInterruptSyntax(syntax ? 27 : 28, syntax ? token.c_str() : message);
        return;
    }
    errorLine = lineNumber;
    errorCode = syntax ? 27 : 28;
    errorArguments[0] = inInterruptBehavior ? "exception" : "instruction";
    errorArguments[1] = inInterruptBehavior ? currentInterruptName : currentInstrName;
    // Past the last stage declaration (the sections after the stage section) the header names
    // stage 1, as it does before the stage section.
    errorArguments[2] = intToString(currentStage > numStages ? 1 : currentStage);
    errorArguments[3] = relativeLine();
    errorArguments[4] = tokenText_.c_str();
    if (!syntax)
        errorArguments[5] = message;
}

void ParseContext::makeWorkTables(int stageCount) {
    workVariables = makeOwned<InstrVariableTable>(stageCount);
    globalWires.clear();
    // Index 0 is unused: stages are numbered from 1.
    stageWires.assign(static_cast<std::size_t>(stageCount) + 1, VariableTable());
    stageExecs.assign(static_cast<std::size_t>(stageCount) + 1, FuncExecList());
}

// Leaves workVariables null and the stage vectors empty, so no stage index is valid until
// makeWorkTables runs again.
void ParseContext::freeWorkTables() {
    workVariables.reset();
    globalWires.clear();
    stageWires.clear();
    stageExecs.clear();
}

} // namespace Plg
