#include "assembler/Driver.h"

#include "assembler/CommandLine.h"
#include "assembler/DebugDump.h"
#include "assembler/core/InputFile.h"
#include "assembler/Listing.h"
#include "assembler/core/RunStreams.h"
#include "assembler/SecondPass.h"
#include "assembler/desc/DescReader.h"
#include "assembler/source/SourceReader.h"
#include "common/same_file.h"
#include "common/tool_error.h"

#include <new>

namespace zorp {

namespace {

// The listing must never overwrite what it is made from.
void refuseListOverInput(const Settings &settings) {
    if (!settings.hasList)
        return;
    const auto found =
        orvane::findOutputOnInput({settings.listFile}, {settings.srcFile, settings.desFile});
    if (!found)
        return;
    const char *input = found->second == settings.srcFile ? "source" : "description";
    throw orvane::ToolError("zorp: the list file " + settings.listFile + " is the " + input +
                                " file; it would be overwritten\n",
                            255);
}

// Standard output that cannot be written fails the run.
void writeOut(std::ostream &out, std::string_view text) {
    if (const auto reason = writeFailure(out, text))
        throw orvane::ToolError("zorp: standard output: " + *reason + "\n", 255);
}

int assemble(Settings &settings, const RunStreams &streams) {
    refuseListOverInput(settings);
    DescTables tables;
    readDescriptionFile(settings.desFile, tables);
    // Read once: the listing shows the same text the passes assembled, and the program's
    // records view it.
    const InputText input = readInputFile(settings.srcFile);
    const std::string &source = input.text;
    Program program;
    readSource(source, settings.srcFile, tables, program, settings, streams, input.extent);
    const std::vector<DumpList> lists = makeDumpLists(tables, program, settings, streams.err);
    writeListing(program, lists, settings, source, streams);
    if (settings.debug)
        writeOut(streams.out, debugDumps(settings, tables, program, lists));
    return 0;
}

int run(const std::vector<std::string> &words, const RunStreams &streams) {
    Settings settings;
    int status = parseCommandLine(words, settings, streams);
    if (status == kContinueRun)
        status = assemble(settings, streams);
    writeOut(streams.out, {});
    return status;
}

constexpr const char *kOutOfMemory = "zorp: out of memory\n";

int runWithErrorBuffer(const std::vector<std::string> &words, std::ostream &out,
                       BufferedErrors &errors) {
    const RunStreams streams{out, errors.stream()};
    try {
        return run(words, streams);
    } catch (const orvane::ToolError &error) {
        out.flush();
        errors.stream() << error.what() << std::flush;
        return error.status();
    } catch (const std::bad_alloc &) {
        out.flush();
        errors.stream() << kOutOfMemory << std::flush;
        return 255;
    }
}

// The run on the words `makeWords` gives, its errors buffered. Memory that runs out before the
// buffer is made (the words too) or while an error is told in it is told straight on `err`.
template <class MakeWords>
int runGuarded(const MakeWords &makeWords, std::ostream &out, std::ostream &err) {
    try {
        BufferedErrors errors(out, err);
        return runWithErrorBuffer(makeWords(), out, errors);
    } catch (const std::bad_alloc &) {
        out.flush();
        err << kOutOfMemory << std::flush;
        return 255;
    }
}

} // namespace

int runAssembler(const std::vector<std::string> &words, std::ostream &out, std::ostream &err) {
    return runGuarded([&]() -> const std::vector<std::string> & { return words; }, out, err);
}

int runAssembler(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    return runGuarded([&] { return std::vector<std::string>(argv + 1, argv + argc); }, out, err);
}

} // namespace zorp
