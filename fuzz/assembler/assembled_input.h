// One fuzz input assembled the way zorp assembles a source file, against tables read once: the
// first pass, the second, and the listing written to a text. Warnings are dropped.
#ifndef FUZZ_ASSEMBLER_ASSEMBLED_INPUT_H
#define FUZZ_ASSEMBLER_ASSEMBLED_INPUT_H

#include "assembler/SecondPass.h"
#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/core/RunStreams.h"
#include "assembler/core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace zorpfuzz {

class AssembledInput {
public:
    AssembledInput(const uint8_t *data, std::size_t size);
    AssembledInput(const AssembledInput &) = delete;
    AssembledInput &operator=(const AssembledInput &) = delete;

    // Both passes; false when the assembler refuses the input with its message.
    bool assemble(const zorp::DescTables &tables);
    // Writes the listing of what was assembled; false, with nothing written, when it is too
    // long to write for each input (see listingFitsInput). The assembler's error when it
    // cannot be written.
    bool list();

    const std::string &source() const { return source_; }
    const zorp::Program &program() const { return program_; }
    const std::vector<zorp::DumpList> &lists() const { return lists_; }
    const zorp::Settings &settings() const { return settings_; }
    std::string listing() const { return listing_.str(); }

private:
    const std::string source_; // the records view it: made first, gone last
    std::ostringstream discarded_;
    std::ostringstream listing_;
    const zorp::RunStreams streams_;
    zorp::Settings settings_;
    zorp::Program program_;
    std::vector<zorp::DumpList> lists_;
};

} // namespace zorpfuzz

#endif
