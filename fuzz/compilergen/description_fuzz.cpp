// Any bytes as an XML processor description: loaded, checked and written as the GCC stream,
// or refused with a message.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/Generators.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The scratch file goes where the tools put theirs: $TMPDIR, else /tmp.
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-fuzz-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        unlink(path.c_str());
        return 0;
    }
    close(fd);
    std::ostringstream out, err;
    try {
        qg::ProcessorDescription description(path, out, err, QG_SCHEMA);
        qg::generate_compiler(description);
    } catch (const xsd::cxx::tree::exception<char> &) {
    } catch (const orvane::ToolError &) {
    }
    unlink(path.c_str());
    return 0;
}
