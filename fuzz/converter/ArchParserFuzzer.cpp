// Fuzz target: any bytes as an architecture file, through the parser, the checks and both
// description writers. Every outcome must be a model or a FatalError, never a crash or a leak.
#include "converter/ArchitectureFile.h"
#include "converter/AsmDescWriter.h"
#include "converter/CheckVisitor.h"
#include "converter/FatalError.h"
#include "converter/QlnDescWriter.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ordo::ArchitectureFile model;
    std::ostringstream stray;
    try {
        model.parseText(text, stray);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
        std::ostringstream out;
        ordo::QlnDescWriter writer(out, model.getProcessorName(), model.getProcessorNickname(),
                                   model.getStorages(), model.getCkfs());
        writer.flush();
        ordo::AsmDescWriter asmWriter(out, model.getStorages(), model.getInstructionTypes(),
                                      model.getInstructions());
        asmWriter.flush();
    } catch (const ordo::FatalError &) {
    }
    return 0;
}
