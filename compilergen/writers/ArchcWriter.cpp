/*
 * Turns a processor description and an ArchC template into two model files, one for the
 * architecture and one for the instruction set. The public entry checks the nickname, the paths
 * and the template first, then builds both texts in memory and commits them as one set. The
 * instruction-set text interleaves the template's three sections with formats, instruction lists,
 * register maps and per-instruction lines. Fields go by the names the format table gives them, so
 * that formats, assembler operands and decoder terms agree.
 */
#include "compilergen/writers/ArchcWriter.h"

#include "common/pending_file.h"
#include "common/same_file.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/SideFile.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/ArchcTemplate.h"
#include "compilergen/writers/SyntaxReferences.h"

#include <vector>

namespace qg {
namespace {

// The output path of `name` in `directory`; the current directory's files go by their names.
std::string outputPath(const std::string &directory, const std::string &name) {
    return directory == "." ? name : directory + "/" + name;
}

} // namespace

// Only the nickname, the register banks and the instruction length come from the description; the
// memory size and the big-endian setting are fixed text. The constructor names NICK_isa.ac, so
// this name must stay the same as the one write() gives the second file.
std::string ArchcWriter::architecture_text() const {
    const Processor_t &p = description_.processor();
    const std::string nick = p.nickname();
    std::string text = "AC_ARCH(" + nick + ") {\n\tac_mem DM:5M;\n";
    for (const register_bank_t &bank : p.register_bank())
        text += "\tac_regbank REG_" + std::string(bank.prefix()) + ":" +
                std::to_string(bank.size()) + ";\n";
    text += "\tac_wordsize " + std::to_string(p.insn_length()) + ";\n\tARCH_CTOR(" + nick +
            ") {\n\t\tac_isa(\"" + nick + "_isa.ac\");\n\t\tset_endian(\"big\");\n\t};\n};\n";
    return text;
}

// Walks the instruction's own fields beside those of its format, sorting them into decoder terms
// and operands, and then rewrites the syntax with the operands filled in.
std::string ArchcWriter::instruction_lines(const insn_t &insn, const ArchcTemplate &tmpl) const {
    const InstructionFormatTable &formats = description_.format_table();
    const int k = formats.find_format(insn);
    const auto &copies = formats.format_fields(k);
    const auto &own = insn.field();
    // The operand fields, each searched by the instruction's own name and named in set_asm by
    // its format's field at the same place (same type, subtype and length).
    struct Operand {
        std::string generated, plain, prefixed;
    };
    std::vector<std::string> names;
    std::vector<Operand> operands;
    std::vector<std::string> decoder;
    for (std::size_t i = 0; i < copies.size() && i < own.size(); ++i) {
        const field_t &field = *copies[i];
        const std::string type = field.type();
        const std::string generated = formats.format_field_name(k, field);
        if (ProcessorDescription::is_opcode_field(type)) {
            // The value goes out as the description spells it and is not evaluated here.
            decoder.push_back(generated + "=" + std::string(own[i].value()));
            continue;
        }
        const bool isRegister = ProcessorDescription::is_register_field(type);
        if (!isRegister && !ProcessorDescription::is_immediate_field(type))
            continue;
        const std::string plain = isRegister ? "%" + std::string(field.subtype()) : "%exp";
        // Both lists grow together, since a reference found in the syntax carries an index into
        // names that is used on operands below.
        names.push_back(own[i]);
        operands.push_back({generated, plain,
                            (isRegister ? tmpl.register_prefix : tmpl.immediate_prefix) + plain});
    }
    std::string mn = insn.mnemonic();
    to_lower(mn);
    std::string syn = insn.syntax();
    to_lower(syn);
    // The syntax with each reference replaced, its operands in the order they stand.
    std::string asmText;
    std::vector<std::string> asmNames;
    // End of the syntax text already carried over; what lies between it and the next reference is
    // literal text.
    std::size_t copied = 0;
    for (const SyntaxReferences::Reference &reference : SyntaxReferences(names).find(syn)) {
        const Operand &operand = operands[reference.name];
        asmText.append(syn, copied, reference.at - copied);
        copied = reference.at + reference.length;
        // A ".c" right behind a reference asks for the operand without the template's prefix and
        // is itself dropped. With the prefix "r" and the subtype GPR, a reference gives "r%GPR",
        // and the same reference with ".c" gives "%GPR". The syntax is lower case by now, so ".C"
        // counts too.
        const bool bare = syn.compare(copied, 2, ".c") == 0;
        asmText += bare ? operand.plain : operand.prefixed;
        copied += bare ? 2 : 0;
        // Added in the order of the syntax, not of the fields, because set_asm matches its
        // arguments to the placeholders by place. A field referred to twice is listed twice.
        asmNames.push_back(operand.generated);
    }
    asmText.append(syn, copied, std::string::npos);
    std::string nameList, decoderList;
    join(asmNames, nameList, ", ");
    join(decoder, decoderList, ", ");
    // An instruction without operands gets set_asm with the text alone, with no comma behind it.
    return "\t\t" + mn + ".set_asm(\"" + asmText + "\"" +
           (asmNames.empty() ? "" : ", " + nameList) + ");\n\t\t" + mn + ".set_decoder(" +
           decoderList + ");\n\n";
}

// Template section 0 stands before the formats, section 1 before the instruction lists, and
// section 2 opens the constructor ahead of the set_asm and set_decoder lines.
std::string ArchcWriter::isa_text(const ArchcTemplate &tmpl) const {
    const Processor_t &p = description_.processor();
    const InstructionFormatTable &formats = description_.format_table();
    const std::string nick = p.nickname();
    auto section = [&](int index, const std::string &indent) {
        std::string copied;
        for (const std::string &line : tmpl.sections[index])
            copied += indent + line + "\n";
        return copied;
    };

    std::string formatLines, instrLines;
    for (int k = 0; k < formats.format_count(); ++k) {
        // The description's first field starts at bit 0, and an ArchC format lists its fields
        // from the most significant bit: the terms go from the last field to the first.
        std::vector<std::string> terms;
        const auto &fields = formats.format_fields(k);
        for (auto field = fields.rbegin(); field != fields.rend(); ++field)
            terms.push_back("%" + formats.format_field_name(k, **field) + ":" +
                            std::to_string((*field)->length()));
        std::string joined;
        join(terms, joined, " ");
        // The format's index k makes the type name, and the ac_instr line below uses the same one
        // to tie its instructions to this format.
        formatLines += "\tac_format IType_" + std::to_string(k) + " = \"" + joined + "\";\n";
        std::vector<const insn_t *> members;
        formats.format_instructions(k, members);
        std::vector<std::string> names;
        for (const insn_t *insn : members) {
            // Lower case here and in instruction_lines, so that the declared instruction and the
            // calls on it have one spelling.
            std::string name = insn->mnemonic();
            to_lower(name);
            names.push_back(name);
        }
        join(names, joined, ", ");
        instrLines += "\tac_instr<IType_" + std::to_string(k) + "> " + joined + ";\n";
    }

    std::string text = "AC_ISA(" + nick + ") {\n";
    text += section(0, "\t");
    text += formatLines + "\n";
    text += section(1, "\t");
    text += instrLines + "\n";
    for (const register_bank_t &bank : p.register_bank()) {
        // The range includes both ends: a bank of 16 registers with the prefix r gives "r"[0..15]
        // = [0..15].
        const std::string last = std::to_string(bank.size() - 1);
        text += "\tac_asm_map " + std::string(bank) + "{\n\t\t\"" + std::string(bank.prefix()) +
                "\"[0.." + last + "] = [0.." + last + "];\n\t}\n\n";
    }
    text += "\tISA_CTOR(" + nick + ") {\n";
    text += section(2, "\t\t");
    for (const insn_t &insn : p.insn())
        text += instruction_lines(insn, tmpl);
    text += "\t};\n};\n";
    return text;
}

// Each refusal reports on the description's error stream, sets its error flag and returns before
// an output file is opened.
void ArchcWriter::write(const std::string &templatePath, const std::string &directory) {
    const std::string nick = description_.processor().nickname();
    std::ostream &err = description_.err();
    // The nickname names the files: only a C identifier may, so that no path is made of it.
    if (!is_c_identifier(nick)) {
        err << "Error: the nickname \"" << nick
            << "\" is no C identifier and cannot name the ArchC files." << std::endl;
        description_.set_error(true);
        return;
    }
    const std::string architecturePath = outputPath(directory, nick + ".ac");
    const std::string isaPath = outputPath(directory, nick + "_isa.ac");
    // Both outputs are held against both inputs, as a template may itself be called NICK_isa.ac
    // and lie in the output directory.
    if (const auto clash = orvane::findOutputOnInput(
            {architecturePath, isaPath}, {description_.document_path(), templatePath})) {
        err << "Error: the output file " << clash->first << " is the input " << clash->second
            << "; it would be overwritten." << std::endl;
        description_.set_error(true);
        return;
    }
    // The template is read before anything is written: a missing one leaves both older
    // files as they were.
    std::string templateText;
    // An empty result means that the template was read; otherwise it holds the reason.
    const std::string problem = read_side_file(templatePath, templateText);
    if (!problem.empty()) {
        err << "File is not opend !!" << std::endl;
        // A template that is there but refused or unreadable says why.
        if (problem != "not found")
            err << "Error: ArchC template " << problem << ": " << templatePath << std::endl;
        description_.set_error(true);
        return;
    }
    // Both files are opened in one set and reach their places through the single commit, so a
    // failure on the second does not leave a new first file beside an old second one.
    orvane::PendingFiles files;
    files.open(architecturePath).write(architecture_text());
    files.open(isaPath).write(isa_text(read_archc_template(templateText)));
    if (!files.commit()) {
        const orvane::PendingFile &failed = *files.failed();
        err << "Error: cannot write " << failed.path() << ": " << failed.reason() << std::endl;
        description_.set_error(true);
    }
}

} // namespace qg
