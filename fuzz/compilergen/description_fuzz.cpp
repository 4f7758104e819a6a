// Any bytes as an XML processor description, loaded, checked and written as the GCC stream.
// What quillon accepts, a validating DOM builder of its own must accept too and read to an
// equal tree; in a stream that quillon writes, m4 must give back each macro's text where a
// template names it.
#include "common/tool_error.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/Generators.h"
#include "fuzz/compilergen/m4_expansion.h"
#include "fuzz/generator/scratch_folder.h"
#include "tests/compilergen/ValidatedReading.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const plgfuzz::ScratchFolder &scratch() {
    static const plgfuzz::ScratchFolder folder("quillon_description_fuzz");
    return folder;
}

void check(bool holds, const std::string &what) {
    if (!holds) {
        std::fprintf(stderr, "oracle: %s\n", what.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = (scratch().root / "desc.xml").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    try {
        qg::ProcessorDescription description(path, out, err, QG_SCHEMA);
        const auto validated = qgtest::validatedReading(path, QG_SCHEMA);
        check(validated != nullptr, "a validating DOM builder refuses what quillon accepted");
        check(*validated == description.processor(),
              "quillon's tree differs from the validated document's");
        qg::generate_compiler(description);
        // Written in full or not at all, whatever the checks found.
        if (!out.str().empty()) {
            const std::string problem = qgfuzz::m4Problem(out.str(), scratch().root);
            check(problem.empty(), problem);
        }
    } catch (const xsd::cxx::tree::exception<char> &) {
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
