// Any bytes as an ArchC template: the prefixes are words of at most 4 characters, and the
// sections are whole lines of the template, each beginning at a "/*" line, that follow one
// another without a gap.
#include "compilergen/writers/ArchcTemplate.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool isPrefix(const std::string &prefix) {
    if (prefix == " ")
        return true;
    if (prefix.empty() || prefix.size() > 4)
        return false;
    for (char c : prefix)
        if (std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const qg::ArchcTemplate read = qg::read_archc_template(text);
    if (!isPrefix(read.register_prefix) || !isPrefix(read.immediate_prefix))
        std::abort();
    std::string copied;
    for (const auto &section : read.sections) {
        for (std::size_t i = 0; i < section.size(); ++i) {
            const bool opens = section[i].compare(0, 2, "/*") == 0;
            if (opens != (i == 0) || section[i].find('\n') != std::string::npos)
                std::abort();
            copied += section[i] + "\n";
        }
    }
    if (copied.empty())
        return 0;
    // The copied lines stand in the template as one run of whole lines.
    if (("\n" + text).find("\n" + copied) == std::string::npos)
        std::abort();
    return 0;
}
