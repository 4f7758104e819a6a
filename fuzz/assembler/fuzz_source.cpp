// Feeds arbitrary bytes to the assembly-source parser and the second pass, against a small
// fixed description. What is accepted is read back twice: each instruction's code through the
// description (its fixed fields hold their values, its register fields a code of their table),
// and the listing as zorp-readmemh.sh reads it (see listing_image.h).
#include "assembler/SecondPass.h"
#include "assembler/desc/DescReader.h"
#include "common/tool_error.h"
#include "fuzz/assembler/assembled_input.h"
#include "fuzz/assembler/listing_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

[[noreturn]] void fault(const std::string &what, const std::string &source) {
    std::fprintf(stderr, "%s\n--- source ---\n%s\n", what.c_str(), source.c_str());
    std::abort();
}

// The digits of a field in an instruction's code, which begins at the type's high bit.
std::string fieldDigits(const zorp::Code &code, const zorp::InsnType &type, uint32_t high,
                        uint32_t low) {
    std::string digits;
    for (uint32_t bit = high + 1; bit-- > low;)
        digits += code.at(type.high - bit);
    return digits;
}

// The code of one instruction read through the description.
void checkInstructionCode(const zorp::Statement &statement, const zorp::Code &code,
                          const std::string &source) {
    const zorp::InsnMatch &match = *statement.form;
    if (code.size() != uint64_t(match.type->high) - match.type->low + 1)
        fault("an instruction's code is not as wide as its type", source);
    for (int kind : {zorp::kOpCode, zorp::kReserved})
        for (const zorp::InsnField &field : match.insn->fields[kind])
            if (fieldDigits(code, *match.type, field.high, field.low) != field.value)
                fault("a fixed field does not hold its value", source);
    if (!match.operandType)
        return;
    for (const zorp::AddressingMode &mode : match.operandType->modes)
        for (const zorp::Component &component : mode.components) {
            if (component.kind != zorp::kResource)
                continue;
            const zorp::InsnField *field = match.insn->findOperandField(component.field);
            const zorp::ResourceTable *table = tables().findTable(component.table);
            if (!field || !table)
                fault("the description lost a register field", source);
            const std::string digits = fieldDigits(code, *match.type, field->high, field->low);
            bool known = false;
            for (const zorp::Resource &resource : table->resources)
                known |= resource.code == digits;
            if (!known)
                fault("a register field holds no code of its table: " + digits, source);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    zorpfuzz::AssembledInput input(data, size);
    if (!input.assemble(tables()))
        return 0;
    const std::string &source = input.source();
    // One dump per statement of a section, in order, up to a closing .end.
    for (const zorp::DumpList &list : input.lists()) {
        const auto &statements = list.section->statements;
        for (std::size_t i = 0; i < list.dumps.size(); ++i)
            if (statements[i]->kind == zorp::kInsnStatement)
                checkInstructionCode(*statements[i], list.dumps[i].code, source);
    }
    try {
        if (!input.list())
            return 0;
    } catch (const orvane::ToolError &) {
        fault("the listing of an assembled program cannot be written", source);
    }
    const auto encoded = zorpfuzz::encodedImage(input.lists(), input.settings());
    if (encoded && zorpfuzz::readmemh(input.listing()) != *encoded)
        fault("the listing does not give the encoded bytes:\n" + input.listing(), source);
    return 0;
}
