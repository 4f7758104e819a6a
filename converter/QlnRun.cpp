/*
 * Sets up the XML backend and hands it to runConverter, with a notice comment as the head and the
 * processor description as the body. The body is composed, then checked, then flushed.
 */
#include "common/notice.h"
#include "converter/ConverterDriver.h"
#include "converter/QlnChecks.h"
#include "converter/QlnDescWriter.h"
#include "converter/archlang/ArchitectureFile.h"

namespace ordo {

int runQln(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    ConverterBackend backend;
    backend.extension = ".xml";
    backend.xmlTexts = true;
    backend.writeHead = [](std::ostream &output) {
        output << "<!--\n" << orvane::noticeLines("", "") << "-->\n";
    };
    // Flushing comes last because both earlier steps may throw, and the body must not be written
    // for a refused model.
    backend.writeBody = [](std::ostream &output, ArchitectureFile &model) {
        QlnDescWriter writer(output, model.getProcessorName(), model.getProcessorNickname(),
                             model.getStorages(), model.getCkfs());
        // After the writer's own refusals, which come first.
        requireCompilerReadable(describedFunctions(model.getCkfs()));
        writer.flush();
    };
    return runConverter(argc, argv, backend, out, err);
}

} // namespace ordo
