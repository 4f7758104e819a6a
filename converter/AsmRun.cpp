/*
 * Supplies the assembler description back end, with its `.des` extension, head and body, to the
 * shared converter run.
 */
#include "common/notice.h"
#include "converter/archlang/ArchitectureFile.h"
#include "converter/AsmDescWriter.h"
#include "converter/ConverterDriver.h"

namespace ordo {

int runAsm(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    ConverterBackend backend;
    backend.extension = ".des";
    backend.writeHead = [](std::ostream &output) { output << orvane::noticeLines("//", ""); };
    backend.writeBody = [](std::ostream &output, ArchitectureFile &model) {
        AsmDescWriter writer(output, model.getStorages(), model.getInstructionTypes(),
                             model.getInstructions());
        // The constructor has already composed the whole description or thrown, so a refused model
        // puts no body text into the output.
        writer.flush();
    };
    return runConverter(argc, argv, backend, out, err);
}

} // namespace ordo
