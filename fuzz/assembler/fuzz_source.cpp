// Feeds arbitrary bytes to the assembly-source parser and the second pass, against a small
// fixed description.
#include "assembler/SecondPass.h"
#include "assembler/desc/DescReader.h"
#include "assembler/source/SourceReader.h"
#include "common/tool_error.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace {

const char kDescription[] = R"(Resource_tbl { "GR" { {"r0","00"}, {"r1","01"} } }
Instruction_type { type { "T" { width{"15","0"}, otype {
  "RR" { "RDirect" {"Resource"{"rd","GR"}}, "RIwDisp" {"Displacement"{"d",""},"Resource"{"rs","GR"}} },
  "PC" { "PCrelative_address" {"Symbol"{"d",""}} },
  "IM" { "Immediate_data" {"Immediate"{"d",""}} } } } } }
Instruction {
  "mv" { type{"T"{otype{"RR"}}}, "OP-code" {"binary"{"000000"},width{"15","10"}},
    "Operand" {"name"{"rd"},width{"9","8"}}, "Operand" {"name"{"rs"},width{"7","6"}},
    "Operand" {"name"{"d"},width{"5","0"}} },
  "br" { type{"T"{otype{"PC"}}}, "OP-code" {"binary"{"0001"},width{"15","12"}},
    "Operand" {"name"{"d"},width{"11","0"}} },
  "li" { type{"T"{otype{"IM"}}}, "OP-code" {"binary"{"0010"},width{"15","12"}},
    "Operand" {"name"{"d"},width{"11","0"}} }
}
)";

const zorp::DescTables &tables() {
    static const zorp::DescTables *loaded = [] {
        auto *t = new zorp::DescTables;
        zorp::readDescription(kDescription, "fuzz.des", *t);
        return t;
    }();
    return *loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // Warnings and traces are dropped: the stream has no buffer.
    std::ostream discard(nullptr);
    const zorp::RunStreams streams{discard, discard};
    zorp::Program program;
    zorp::Settings settings;
    settings.srcFile = "fuzz.s";
    try {
        zorp::readSource(std::string(reinterpret_cast<const char *>(data), size), "fuzz.s",
                         tables(), program, settings, streams);
        zorp::makeDumpLists(tables(), program, settings, discard);
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
