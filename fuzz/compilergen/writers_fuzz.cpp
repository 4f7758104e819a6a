// Any bytes as a processor description with its side files, written by every output mode but
// the compiler's, each output handed to what reads it next. The input is the description, then
// after a form feed the behaviour file it may name as "behavior.c", then after another form
// feed the ArchC template. A mode that succeeds must give:
//   --binutils            a stream that m4 expands without a message or a leftover;
//   --behavior-template   skeletons whose every behaviour gets its init line when --binutils
//                         merges them;
//   --html                a well-formed XML document;
//   --archc               formats whose fields, from the most significant bit, decode to the
//                         fixed bits the description encodes.
#include "common/tool_error.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/BinutilsWriter.h"
#include "compilergen/writers/Generators.h"
#include "fuzz/generator/scratch_folder.h"
#include "tests/compilergen/ArchcEncodings.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const plgfuzz::ScratchFolder &scratch() {
    static const plgfuzz::ScratchFolder folder("quillon_writers_fuzz");
    return folder;
}

std::string file(const std::string &name) { return (scratch().root / name).string(); }

void writeFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "oracle: %s\n", what);
        std::abort();
    }
}

// m4 expands the stream with status 0, no message and nothing but line ends.
void checkM4(const std::string &stream) {
    writeFile(file("stream.m4"), stream);
    const std::string command = "m4 -P " + file("stream.m4") + " >" + file("expanded.txt") +
                                " 2>" + file("m4.err");
    check(std::system(command.c_str()) == 0, "m4 refused the binutils stream");
    check(readFile(file("m4.err")).empty(), "m4 complained about the binutils stream");
    check(readFile(file("expanded.txt")).find_first_not_of('\n') == std::string::npos,
          "m4 left text of the binutils stream");
}

class Fatal : public xercesc::HandlerBase {
public:
    bool failed = false;
    void error(const xercesc::SAXParseException &) override { failed = true; }
    void fatalError(const xercesc::SAXParseException &) override { failed = true; }
};

// The page parses as XML; its document type is not fetched.
void checkWellFormed(const std::string &page) {
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::SAXParser parser;
        parser.setValidationScheme(xercesc::SAXParser::Val_Never);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        Fatal handler;
        parser.setErrorHandler(&handler);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(page.data()),
                                                page.size(), "page.html");
        try {
            parser.parse(source);
        } catch (...) {
            handler.failed = true;
        }
        check(!handler.failed, "the HTML page is not well-formed XML");
    }
    xercesc::XMLPlatformUtils::Terminate();
}

bool plainWord(const std::string &text) {
    return !text.empty() && text.find_first_of(" \t\r\n,\"'=;()<>%{}:") == std::string::npos;
}

// The ArchC file can be read back only where names and values are plain words and the
// lower-case mnemonics are distinct; very long instructions are left out.
bool archcReadable(const Processor_t &p) {
    std::set<std::string> mnemonics;
    for (const insn_t &insn : p.insn()) {
        std::string mn = insn.mnemonic();
        qg::to_lower(mn);
        if (!plainWord(mn) || !mnemonics.insert(mn).second)
            return false;
        int64_t bits = 0;
        for (const field_t &field : insn.field()) {
            if (!plainWord(field) || field.length() < 0 || field.length() > 256)
                return false;
            if (qg::ProcessorDescription::is_opcode_field(field.type()) &&
                !plainWord(field.value()))
                return false;
            bits += field.length();
        }
        if (bits > 1024)
            return false;
    }
    return true;
}

void checkArchc(qg::ProcessorDescription &description) {
    const std::string nick = description.processor().nickname();
    qg::generate_archc(description, file("archc.tmpl"), scratch().root.string());
    const bool readable = !description.has_error() && archcReadable(description.processor());
    const std::string isa = readable ? readFile(file(nick + "_isa.ac")) : "";
    if (qg::is_c_identifier(nick)) {
        std::remove(file(nick + ".ac").c_str());
        std::remove(file(nick + "_isa.ac").c_str());
    }
    if (!readable)
        return;
    std::string problem;
    const auto decoded = qgtest::archcEncodings(description.processor(), isa, problem);
    if (!problem.empty())
        std::fprintf(stderr, "oracle: %s\n", problem.c_str());
    check(problem.empty(), "the ArchC file cannot be read back");
    check(decoded == qgtest::descriptionEncodings(description.processor()),
          "an ArchC format does not decode the description's encoding");
}

void checkBehaviorTemplate(const qg::ProcessorDescription &description,
                           const std::string &skeletons) {
    const std::string merged = qg::BinutilsWriter::merge_behaviors(skeletons);
    for (const insn_t &insn : description.processor().insn()) {
        std::string upper = insn.mnemonic();
        qg::to_upper(upper);
        if (!qg::is_c_identifier(upper) ||
            std::string(insn.syntax()).find_first_of("\r\n") != std::string::npos)
            continue;
        check(merged.find("\nbehavior_INIT (" + upper + ");") != std::string::npos,
              "a behaviour skeleton gets no init line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t first = input.find('\f');
    const std::size_t second = first == std::string::npos ? first : input.find('\f', first + 1);
    writeFile(file("desc.xml"), input.substr(0, first));
    writeFile(file("behavior.c"),
              first == std::string::npos ? "" : input.substr(first + 1, second - first - 1));
    writeFile(file("archc.tmpl"), second == std::string::npos ? "" : input.substr(second + 1));
    std::ostringstream out, err;
    try {
        qg::ProcessorDescription description(file("desc.xml"), out, err, QG_SCHEMA);
        const bool checked = description.has_error();
        auto run = [&](void (*mode)(qg::ProcessorDescription &)) {
            out.str("");
            description.set_error(checked);
            mode(description);
            return !description.has_error();
        };
        if (run(qg::generate_binutils))
            checkM4(out.str());
        if (run(qg::generate_behavior_template))
            checkBehaviorTemplate(description, out.str());
        if (run(qg::generate_html))
            checkWellFormed(out.str());
        description.set_error(checked);
        checkArchc(description);
    } catch (const xsd::cxx::tree::exception<char> &) {
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
