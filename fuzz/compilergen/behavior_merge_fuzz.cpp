// Any bytes as a behaviour file: the merge only inserts init lines, each right behind the
// brace of a header, so removing them gives the file back.
#include "compilergen/writers/BinutilsWriter.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    // An init line already in the file could not be told from an inserted one.
    static const std::string kInit = "\nbehavior_INIT (";
    if (text.find("behavior_INIT") != std::string::npos)
        return 0;
    const std::string merged = qg::BinutilsWriter::merge_behaviors(text);
    std::string restored;
    std::size_t at = 0;
    for (std::size_t found; (found = merged.find(kInit, at)) != std::string::npos;) {
        if (found == 0 || merged[found - 1] != '{')
            std::abort();
        std::size_t end = found + kInit.size();
        while (end < merged.size() &&
               (std::isalnum(static_cast<unsigned char>(merged[end])) || merged[end] == '_'))
            ++end;
        if (merged.compare(end, 3, ");\n") != 0)
            std::abort();
        restored.append(merged, at, found - at);
        at = end + 3;
    }
    restored.append(merged, at, std::string::npos);
    if (restored != text)
        std::abort();
    return 0;
}
