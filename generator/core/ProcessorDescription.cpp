/*
 * Loads the processor description into memory and runs the grammar over it, after taking the model
 * type, file path and instruction width from the option and parameter tables. Those tables must be
 * filled first, since a missing entry ends the call with 26. The call also sets the shared
 * synthesisModel, instructionWidth and lineNumber.
 */
#include "generator/core/ProcessorDescription.h"

#include "common/file_handle.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"
#include "generator/core/desclang/ParseContext.h"

#include <new>

namespace Plg {

int readDescriptionInput(const char *path, DescriptionInput &input) {
    const orvane::ReadStatus status = orvane::readTextFile(path, input.text);
    if (status == orvane::ReadStatus::OpenFailed || status == orvane::ReadStatus::ReadFailed) {
        errorArguments[0] = path;
        return 24;
    }
    // A failed close does not stop the parse; it is kept here and becomes code 25 only once the
    // text has parsed without error.
    input.closeFailed = status == orvane::ReadStatus::CloseFailed;
    input.extent = orvane::InputExtent(status);
    input.start = skipCommentHeader(input.text, 0, "//");
    return 0;
}

int parseProcessorDescription(ModelDatabase &db, Diagnostics &diagnostics) {
    lineNumber = 1;
    const String *modelType = findOption(OPT_MODEL_TYPE);
    if (!modelType)
        return 26;
    // Any text other than exactly "syn" selects the simulation model.
    synthesisModel = *modelType == "syn";
    const String *pathOption = findOption(OPT_PROC_DESC_FILE);
    if (!pathOption)
        return 26;
    const String path(*pathOption);
    const String *width = findParameter(PARAM_INSTRUCTION_WIDTH);
    if (!width)
        return 26;
    instructionWidth = decimalValue(width->c_str());

    DescriptionInput input;
    if (int code = readDescriptionInput(path.c_str(), input))
        return code;

    try {
        // Pointer and length both move by start, so the scan still stops at the end of the text:
        // 100 characters with a header of 20 leave 80 to parse.
        ParseContext ctx(db, diagnostics, input.text.data() + input.start,
                         input.text.size() - input.start);
        int result = 0;
        // An input cut short whose first lines hold no error: what follows them is unread.
        if (!input.extent.parseDecides(ctx.scanText(),
                                       [&] { result = parseDescriptionText(ctx); })) {
            errorArguments[0] = path;
            return 24;
        }
        // The result only tells that the parse failed; the code handed back is the shared
        // errorCode.
        if (result != 0)
            return errorCode;
    } catch (const std::bad_alloc &) {
        // Standard containers of the parse report exhaustion the generator's way.
        throw MemoryError();
    }

    if (input.closeFailed) {
        errorArguments[0] = path;
        return 25;
    }
    return 0;
}

int parseProcessorDescription(Diagnostics &diagnostics) {
    return parseProcessorDescription(defaultModelDatabase(), diagnostics);
}

} // namespace Plg
