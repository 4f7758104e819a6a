// Fuzz target: any bytes as an architecture file, through the parser, the checks and both
// description writers. A refusal must be an orvane::ToolError, never a crash or a leak; an
// assembler description that ordo-asm writes must read in the assembler and write back to the
// same text; and an XML description that ordo-qln writes must be read by the compiler generator
// without a message, each instruction with the fields the architecture file gives it.
#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"
#include "common/tool_error.h"
#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"
#include "converter/AsmDescWriter.h"
#include "converter/CheckVisitor.h"
#include "converter/QlnChecks.h"
#include "converter/QlnDescWriter.h"
#include "converter/archlang/ArchitectureFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The body that ordo-asm writes after its comment lines, or empty when it refuses the model.
std::string assemblerDescription(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    try {
        ordo::AsmDescWriter writer(out, model.getStorages(), model.getInstructionTypes(),
                                   model.getInstructions());
        writer.flush();
    } catch (const orvane::ToolError &) {
        return {};
    }
    return out.str();
}

[[noreturn]] void fault(const char *what, const std::string &detail) {
    std::fprintf(stderr, "%s%s\n", what, detail.c_str());
    std::abort();
}

void checkAssemblerReadsBack(const std::string &description) {
    zorp::DescTables tables;
    try {
        zorp::readDescription(description, "fuzz.des", tables);
    } catch (const std::exception &error) {
        fault("the assembler refuses what ordo-asm wrote: ", error.what());
    }
    const std::string again = zorp::writeDescription(tables);
    if (again != description)
        fault("the assembler writes the description back differently:\n", again);
}

// A file of the document for the compiler generator, which reads from a path; readable by its
// owner only, removed when done.
class ScratchDocument {
public:
    explicit ScratchDocument(const std::string &text) {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ordo-fuzz-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0)
            fault("cannot make a scratch file in ", path_);
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        if (!written)
            fault("cannot write the scratch file ", path_);
    }
    ~ScratchDocument() { unlink(path_.c_str()); }
    ScratchDocument(const ScratchDocument &) = delete;
    ScratchDocument &operator=(const ScratchDocument &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// The document with each described instruction's length set to its type's width, the edit the
// guide has the user make where the instructions are not 32 bits wide (the document always
// says 32).
std::string withTypeWidths(std::string document, const std::vector<ordo::Ckf *> &described) {
    const std::string endOfSyntax = "</syntax>\n";
    std::size_t at = 0;
    for (const ordo::Ckf *ckf : described) {
        const auto &fields = ckf->getInstruction()->getType()->getBitFields();
        const long long width =
            static_cast<long long>(fields.front()->getHighBit()) - fields.back()->getLowBit() + 1;
        at = document.find(endOfSyntax, at);
        if (at == std::string::npos)
            fault("an instruction of the document has no syntax:\n", document);
        at += endOfSyntax.size();
        const std::string length = "    <length>" + std::to_string(width) + "</length>\n";
        document.insert(at, length);
        at += length.size();
    }
    return document;
}

// The value the compiler generator reads from a field's text, in the field's bits.
uint64_t lowBits(uint64_t value, long long length) {
    return length >= 64 ? value : value & ((uint64_t(1) << length) - 1);
}

// Each instruction as the architecture file gives it: its mnemonic, and its fields from the
// lowest bit up with the length of each, and the value of each opcode field.
void compareInstructions(const qg::ProcessorDescription &read,
                         const std::vector<ordo::Ckf *> &described, const std::string &document) {
    const auto &insns = read.processor().insn();
    if (insns.size() != described.size())
        fault("the compiler generator reads another number of instructions:\n", document);
    for (std::size_t i = 0; i < insns.size(); ++i) {
        const ordo::Instruction &instruction = *described[i]->getInstruction();
        const auto &fields = instruction.getType()->getBitFields();
        const auto &readFields = insns[i].field();
        if (std::string(insns[i].mnemonic()) != instruction.getName() ||
            readFields.size() != fields.size())
            fault("the compiler generator reads another instruction:\n", document);
        for (std::size_t j = 0; j < fields.size(); ++j) {
            const ordo::BitField &field = *fields[fields.size() - 1 - j];
            const long long length =
                static_cast<long long>(field.getHighBit()) - field.getLowBit() + 1;
            if (readFields[j].length() != length)
                fault("the compiler generator reads another field length:\n", document);
            if (field.getKind() != ordo::kFieldOpCode)
                continue;
            int64_t value = 0;
            if (qg::evaluate_expression(std::string(readFields[j].value()).c_str(), value) !=
                qg::kExpressionOk)
                fault("the compiler generator cannot evaluate an opcode:\n", document);
            uint64_t expected = 0;
            for (char bit : *instruction.findFieldValue(&field))
                expected = expected << 1 | uint64_t(bit == '1');
            if (lowBits(uint64_t(value), length) != lowBits(expected, length))
                fault("the compiler generator reads another opcode value:\n", document);
        }
    }
}

// What ordo-qln writes, read by the compiler generator with its schema and checks.
void checkCompilerGeneratorReads(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    out << "<!--\n notice \n-->\n";
    const std::vector<ordo::Ckf *> described = ordo::describedFunctions(model.getCkfs());
    try {
        ordo::QlnDescWriter writer(out, model.getProcessorName(), model.getProcessorNickname(),
                                   model.getStorages(), model.getCkfs());
        ordo::requireCompilerReadable(described);
        writer.flush();
    } catch (const orvane::ToolError &) {
        return;
    }
    const std::string document = withTypeWidths(out.str(), described);
    const ScratchDocument file(document);
    std::ostringstream messages;
    try {
        const qg::ProcessorDescription read(file.path(), messages, messages, QG_SCHEMA);
        if (read.has_error())
            fault("the compiler generator refuses what ordo-qln wrote:\n",
                  messages.str() + document);
        compareInstructions(read, described, document);
    } catch (const orvane::ToolError &) {
        fault("the compiler generator refuses what ordo-qln wrote:\n", messages.str() + document);
    } catch (const std::exception &error) {
        fault("the compiler generator cannot read what ordo-qln wrote: ",
              error.what() + ("\n" + document));
    }
}

// ordo-qln's own reading: the quoted texts under the XML rule.
void checkQlnOutput(const std::string &text) {
    ordo::ArchitectureFile model;
    try {
        model.parseText(text, ordo::QuotedTexts::Xml);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
    } catch (const orvane::ToolError &) {
        return;
    }
    checkCompilerGeneratorReads(model);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ordo::ArchitectureFile model;
    try {
        model.parseText(text);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
    } catch (const orvane::ToolError &) {
        return 0;
    }
    checkQlnOutput(text);
    std::string description = assemblerDescription(model);
    if (!description.empty())
        checkAssemblerReadsBack(std::move(description));
    return 0;
}
