// Any bytes as a processor description with its side files, written by every output mode but
// the compiler's, each output handed to what reads it next. The input is the description, then
// after a form feed the behaviour file it may name as "behavior.c" (in the working folder, the
// scratch folder during the run), then after another form feed the ArchC template. A mode that
// succeeds must give:
//   --binutils            a stream that m4 expands without a message or a leftover, and in
//                         which each macro, named by a template, gives back its text (a
//                         name macro: its own name behind the nickname and "_");
//   --behavior-template   skeletons whose every behaviour gets its init line when --binutils
//                         merges them, and which, named as the behaviour file, compile in the
//                         binutils stream (m4, then gcc with the test stub) unless a case of
//                         kNoC says why C cannot read them;
//   --html                a well-formed XML document;
//   --archc               formats whose fields, from the most significant bit, decode to the
//                         fixed bits the description encodes, and set_asm operands that are
//                         the fields the syntax names, in its order.
#include "common/tool_error.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/BinutilsWriter.h"
#include "compilergen/writers/Generators.h"
#include "compilergen/writers/OperandSyntax.h"
#include "compilergen/writers/RegisterClassModel.h"
#include "fuzz/compilergen/m4_expansion.h"
#include "fuzz/generator/scratch_folder.h"
#include "tests/compilergen/ArchcEncodings.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The name macros: a use of one stands for the nickname's function of that name.
bool nameMacro(const std::string &name) {
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const std::string family : {"is", "encode", "decode", "parse"})
            for (const std::string type :
                 {"opcode", "register", "immediate", "multiple02", "multiple04", "multiple08",
                  "multiple16", "multiple32", "power2", "unused"})
                if (family != "parse" || type != "opcode")
                    all.insert(family + "_" + type + "_field_type");
        return all;
    }();
    return names.count(name) > 0;
}

void checkBinutilsStream(const std::string &stream, const std::string &nick) {
    const std::string problem = qgfuzz::m4Problem(
        stream, scratch().root, [&](const std::string &name, const std::string &text) {
            return nameMacro(name) ? nick + "_" + name : text;
        });
    if (!problem.empty())
        std::fprintf(stderr, "oracle: %s\n", problem.c_str());
    check(problem.empty(), "m4 does not expand the binutils stream as written");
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

// What C sees of one behaviour skeleton: the names it declares (parameters, fields,
// operand values) and the names and widths its statements use, as the template writes them.
struct Skeleton {
    std::vector<std::string> declared{"insn", "operands"};
    std::vector<std::string> read;      // operand names read as fields
    std::vector<std::string> arguments; // bank names passed to the register macros
    std::vector<int> widths;            // of the register and memory accesses
    std::vector<std::string> comment;   // texts inside the skeleton's comment
};

Skeleton skeletonOf(const qg::ProcessorDescription &description, const insn_t &insn,
                    const qg::RegisterClassModel &model) {
    Skeleton skeleton;
    skeleton.comment.push_back(insn.syntax());
    for (const field_t &field : insn.field()) {
        if (qg::ProcessorDescription::is_opcode_field(field.type()))
            continue;
        skeleton.declared.push_back(field);
        skeleton.comment.insert(skeleton.comment.end(), {field, field.type(), field.subtype()});
    }
    const qg::OperandSyntax syntax(insn, model);
    int position = 0;
    for (const qg::InsnOperand &op : syntax.operands()) {
        const std::string &name = op.name();
        const bool bank =
            description.is_register_bank(op.type()) || description.is_register_group(op.type());
        if (bank || op.is_fixed() || op.is_memory())
            skeleton.widths.push_back(op.width());
        if (op.is_memory()) {
            skeleton.declared.insert(skeleton.declared.end(),
                                     {"addr", "val_mem" + std::to_string(position)});
        } else if (bank) {
            skeleton.declared.push_back("val_" + name);
            skeleton.read.push_back(name);
            skeleton.arguments.push_back(op.type());
        } else if (op.is_fixed()) {
            skeleton.declared.push_back("val_" + name);
            skeleton.arguments.push_back(model.find_register(name).bank);
        } else if (op.is_source()) {
            skeleton.declared.push_back("val_" + name);
            skeleton.read.push_back(name);
        }
        ++position;
    }
    return skeleton;
}

// A name C takes as a new variable: no keyword, no name of the stub, none reserved.
bool plainCName(const std::string &name) {
    static const std::set<std::string> taken{
        "asm",      "auto",    "break",   "case",    "char",     "const",      "continue",
        "default",  "do",      "double",  "else",    "enum",     "extern",     "float",
        "for",      "goto",    "if",      "inline",  "int",      "long",       "register",
        "restrict", "return",  "short",   "signed",  "sizeof",   "static",     "struct",
        "switch",   "typedef", "typeof",  "union",   "unsigned", "void",       "volatile",
        "while",    "int8_t",  "int16_t", "int32_t", "int64_t",  "insn_info_t"};
    return qg::is_c_identifier(name) && name[0] != '_' && name.find("m4_") == std::string::npos &&
           !taken.count(name);
}

template <class Range, class Predicate> bool any(const Range &range, Predicate predicate) {
    return std::any_of(range.begin(), range.end(), predicate);
}

bool hasRepeats(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// Why C cannot read a skeleton as written: each case holds for such a skeleton.
const struct {
    const char *why;
    bool (*holds)(const Skeleton &);
} kNoC[] = {
    {"a declared name that is no plain C name",
     [](const Skeleton &s) {
         return !std::all_of(s.declared.begin(), s.declared.end(), plainCName);
     }},
    // Two memory operands declare addr twice, as do an operand and a field of one name.
    {"a name declared twice", [](const Skeleton &s) { return hasRepeats(s.declared); }},
    {"an operand read by a name that no field declares",
     [](const Skeleton &s) {
         return any(s.read, [&](const std::string &name) {
             return std::find(s.declared.begin(), s.declared.end(), name) == s.declared.end();
         });
     }},
    {"a bank name that is no C identifier",
     [](const Skeleton &s) {
         return any(s.arguments,
                    [](const std::string &name) { return !qg::is_c_identifier(name); });
     }},
    {"an access width that no integer type has",
     [](const Skeleton &s) {
         return any(s.widths, [](int w) { return w != 8 && w != 16 && w != 32 && w != 64; });
     }},
    {"a comment mark or a line end in the comment",
     [](const Skeleton &s) {
         return any(s.comment, [](const std::string &text) {
             return text.find("*/") != std::string::npos || text.find("/*") != std::string::npos ||
                    text.find_first_of("\r\n") != std::string::npos;
         });
     }},
};

// The instructions' C names when every one is a distinct identifier; empty otherwise.
std::vector<std::string> cNames(const Processor_t &processor) {
    std::vector<std::string> names;
    for (const insn_t &insn : processor.insn())
        names.push_back(qg::BinutilsWriter::instruction_name(insn.mnemonic()));
    if (!std::all_of(names.begin(), names.end(), qg::is_c_identifier) || hasRepeats(names))
        return {};
    return names;
}

// The skeletons, as the description's behaviour file, compile in the binutils stream.
void checkSkeletonsCompile(qg::ProcessorDescription &description, const std::string &skeletons,
                           std::ostringstream &out) {
    const Processor_t &p = description.processor();
    if (!p.behavior() || std::string(*p.behavior()) != "behavior.c" || p.insn().empty() ||
        cNames(p).empty())
        return;
    std::ostringstream err;
    qg::RegisterClassModel model;
    model.build(description, false);
    model.finalize(err);
    for (const insn_t &insn : p.insn()) {
        const Skeleton skeleton = skeletonOf(description, insn, model);
        for (const auto &noC : kNoC)
            if (noC.holds(skeleton))
                return;
    }
    writeFile(file("behavior.c"), skeletons);
    out.str("");
    const bool checked = description.has_error();
    qg::generate_binutils(description);
    const bool merged = !description.has_error();
    description.set_error(checked);
    if (!merged)
        return;
    writeFile(file("unit.m4"), out.str() + "#include \"" QG_BEHAVIOR_STUB "\"\n"
                                           "__insn_exec_func_prototype__\n"
                                           "__insn_exec_funcs_init_params__\n"
                                           "__insn_exec_funcs_body__\n");
    const std::string command = "m4 -P " + file("unit.m4") + " >" + file("unit.c") +
                                " && gcc -std=gnu11 -fsyntax-only -Wall -Werror -Wno-unused "
                                "-Wno-uninitialized " +
                                file("unit.c") + " 2>" + file("gcc.err");
    const bool compiled = std::system(command.c_str()) == 0;
    if (!compiled)
        std::fprintf(stderr, "%s", readFile(file("gcc.err")).c_str());
    check(compiled, "the merged behaviour skeletons do not compile");
}

void checkBehaviorTemplate(qg::ProcessorDescription &description, const std::string &skeletons,
                           std::ostringstream &out) {
    const std::string merged = qg::BinutilsWriter::merge_behaviors(skeletons);
    for (const insn_t &insn : description.processor().insn()) {
        const std::string name = qg::BinutilsWriter::instruction_name(insn.mnemonic());
        if (!qg::is_c_identifier(name) ||
            std::string(insn.syntax()).find_first_of("\r\n") != std::string::npos)
            continue;
        check(merged.find("\nbehavior_INIT (" + name + ");") != std::string::npos,
              "a behaviour skeleton gets no init line");
    }
    checkSkeletonsCompile(description, skeletons, out);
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
    const plgfuzz::WorkingFolder inScratch(scratch().root);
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
            checkBinutilsStream(out.str(), description.processor().nickname());
        if (run(qg::generate_behavior_template))
            checkBehaviorTemplate(description, out.str(), out);
        if (run(qg::generate_html))
            checkWellFormed(out.str());
        description.set_error(checked);
        checkArchc(description);
    } catch (const xsd::cxx::tree::exception<char> &) {
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
