#include "assembler/Driver.h"

#include "assembler/AsmError.h"
#include "assembler/CommandLine.h"
#include "assembler/DebugDump.h"
#include "assembler/Listing.h"
#include "assembler/SecondPass.h"
#include "assembler/desc/DescReader.h"
#include "assembler/source/SourceReader.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace zorp {

namespace {

// The listing must never overwrite the program it lists.
void refuseListOverSource(const Settings &settings) {
    if (!settings.hasList)
        return;
    std::error_code error;
    const bool same = settings.listFile == settings.srcFile ||
                      std::filesystem::equivalent(settings.listFile, settings.srcFile, error);
    if (same)
        throw AsmError("zorp: the list file " + settings.listFile +
                           " is the source file; it would be overwritten\n",
                       255);
}

int assemble(Settings &settings) {
    refuseListOverSource(settings);
    DescTables tables;
    readDescriptionFile(settings.desFile, tables);
    Program program;
    readSourceFile(tables, program, settings);
    const std::vector<DumpList> lists = makeDumpLists(tables, program, settings);
    writeListing(program, lists, settings);
    if (settings.debug) {
        const std::string text = debugDumps(settings, tables, program, lists);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

} // namespace

int runAssembler(const std::vector<std::string> &words) {
    Settings settings;
    const int status = parseCommandLine(words, settings);
    if (status != kContinueRun)
        return status;
    try {
        return assemble(settings);
    } catch (const AsmError &error) {
        std::fflush(stdout);
        std::fputs(error.what(), stderr);
        return error.status();
    } catch (const std::bad_alloc &) {
        std::fflush(stdout);
        std::fputs("zorp: out of memory\n", stderr);
        return 255;
    }
}

} // namespace zorp
