// Fuzz target: any bytes as an architecture file, through the parser, the checks and both
// description writers. A refusal must be an orvane::ToolError, never a crash or a leak; and
// an assembler description that ordo-asm writes must read in the assembler and write back to
// the same text.
#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"
#include "common/tool_error.h"
#include "converter/archlang/ArchitectureFile.h"
#include "converter/AsmDescWriter.h"
#include "converter/CheckVisitor.h"
#include "converter/QlnDescWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

// The body that ordo-asm writes after its comment lines, or empty when it refuses the model.
std::string assemblerDescription(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    try {
        ordo::AsmDescWriter writer(out, model.getStorages(), model.getInstructionTypes(),
                                   model.getInstructions());
        writer.flush();
    } catch (const orvane::ToolError &) {
        return {};
    }
    return out.str();
}

void writeXml(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    try {
        ordo::QlnDescWriter writer(out, model.getProcessorName(), model.getProcessorNickname(),
                                   model.getStorages(), model.getCkfs());
        writer.flush();
    } catch (const orvane::ToolError &) {
    }
}

[[noreturn]] void fault(const char *what, const std::string &detail) {
    std::fprintf(stderr, "%s%s\n", what, detail.c_str());
    std::abort();
}

void checkAssemblerReadsBack(const std::string &description) {
    zorp::DescTables tables;
    try {
        zorp::readDescription(description, "fuzz.des", tables);
    } catch (const std::exception &error) {
        fault("the assembler refuses what ordo-asm wrote: ", error.what());
    }
    const std::string again = zorp::writeDescription(tables);
    if (again != description)
        fault("the assembler writes the description back differently:\n", again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ordo::ArchitectureFile model;
    try {
        model.parseText(text);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
    } catch (const orvane::ToolError &) {
        return 0;
    }
    writeXml(model);
    std::string description = assemblerDescription(model);
    if (!description.empty())
        checkAssemblerReadsBack(std::move(description));
    return 0;
}
