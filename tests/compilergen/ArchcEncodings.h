// The fixed bits and the operands of every instruction twice: as the description encodes it
// (its first field at bit 0) and as an ArchC reader decodes NICK_isa.ac (each ac_format from
// the most significant bit, the set_decoder values in the named fields, the set_asm operands
// by their fields). Each encoding is one character per bit from the top bit down: '0' or '1'
// for an opcode bit, '.' for any other; the field lengths follow, top field first; then the
// bits of each operand in the order the syntax names them, as its top bit counted from the
// top of the word and its length.
#ifndef TESTS_COMPILERGEN_ARCHCENCODINGS_H
#define TESTS_COMPILERGEN_ARCHCENCODINGS_H

#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qgtest {

struct Encoding {
    std::string bits;
    std::vector<int64_t> lengths;
    std::vector<std::pair<int64_t, int64_t>> operands;
    bool operator==(const Encoding &other) const {
        return bits == other.bits && lengths == other.lengths && operands == other.operands;
    }
};

// Shown by the test framework when two encodings differ.
inline void PrintTo(const Encoding &encoding, std::ostream *out) {
    *out << encoding.bits << " operands";
    for (const auto &[top, length] : encoding.operands)
        *out << " " << top << ":" << length;
}

// The register and immediate fields that the lower-cased syntax names, in the order it names
// them: behind each "%" the longest such field name that is not followed by a further letter,
// digit or "_" when it ends in one (the first field of equal names), as an assembler reads it.
inline std::vector<const field_t *> syntaxOperands(const insn_t &insn) {
    std::string syntax = insn.syntax();
    qg::to_lower(syntax);
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<const field_t *> named;
    for (std::size_t at = syntax.find('%'); at != std::string::npos; at = syntax.find('%', at)) {
        const field_t *longest = nullptr;
        for (const field_t &field : insn.field()) {
            const std::string &name = field;
            const std::size_t end = at + 1 + name.size();
            const bool operand = qg::ProcessorDescription::is_register_field(field.type()) ||
                                 qg::ProcessorDescription::is_immediate_field(field.type());
            if (!operand || name.empty() || syntax.compare(at + 1, name.size(), name) != 0 ||
                (word(name.back()) && end < syntax.size() && word(syntax[end])))
                continue;
            if (!longest || name.size() > std::string(*longest).size())
                longest = &field;
        }
        at += longest ? 1 + std::string(*longest).size() : 1;
        if (longest)
            named.push_back(longest);
    }
    return named;
}

// `length` bits of `value` from the top one down, as the reference page shows them.
inline std::string valueBits(const std::string &text, int64_t length) {
    int64_t value = 0;
    if (qg::evaluate_expression(text.c_str(), value) != qg::kExpressionOk)
        value = 0;
    std::string bits;
    for (int64_t k = length - 1; k >= 0; --k)
        bits += (k < 64 ? (value >> k) & 1 : value < 0) ? '1' : '0';
    return bits;
}

// The description's encodings, one per instruction in description order.
inline std::vector<Encoding> descriptionEncodings(const Processor_t &processor) {
    std::vector<Encoding> encodings;
    for (const insn_t &insn : processor.insn()) {
        Encoding encoding;
        std::map<const field_t *, int64_t> lowBit;
        for (const field_t &field : insn.field()) {
            const bool opcode = qg::ProcessorDescription::is_opcode_field(field.type());
            lowBit[&field] = static_cast<int64_t>(encoding.bits.size());
            encoding.bits.insert(0, opcode ? valueBits(field.value(), field.length())
                                           : std::string(field.length(), '.'));
            encoding.lengths.insert(encoding.lengths.begin(), field.length());
        }
        const int64_t width = static_cast<int64_t>(encoding.bits.size());
        for (const field_t *field : syntaxOperands(insn))
            encoding.operands.emplace_back(width - lowBit[field] - field->length(),
                                           field->length());
        encodings.push_back(std::move(encoding));
    }
    return encodings;
}

// The text between `open` and the next `close` behind `from`; "" when there is none.
inline std::string between(const std::string &text, std::size_t from, const std::string &open,
                           const std::string &close) {
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? ""
                                    : text.substr(start + open.size(), end - start - open.size());
}

// What an ArchC reader decodes from `isa` for each instruction of `processor`, in description
// order; `problem` names the first thing it cannot read. Mnemonics, field names and opcode
// values must be plain words (no blank, comma, quote or line end) for the file to be read.
inline std::vector<Encoding> archcEncodings(const Processor_t &processor, const std::string &isa,
                                            std::string &problem) {
    // Each format's fields from the top bit down: name, length.
    std::map<std::string, std::vector<std::pair<std::string, int64_t>>> formats;
    std::map<std::string, std::string> formatOf; // lower-case mnemonic -> format name
    for (std::size_t at = 0; (at = isa.find("\tac_format IType_", at)) != std::string::npos;) {
        const std::size_t line = isa.find('\n', at);
        const std::string name = between(isa, at, "ac_format ", " = ");
        std::vector<std::string> terms;
        qg::split(between(isa, at, "\"", "\";"), ' ', terms);
        for (const std::string &term : terms) {
            const std::size_t colon = term.rfind(':');
            if (term.empty() || term[0] != '%' || colon == std::string::npos) {
                problem = "term " + term + " of " + name;
                return {};
            }
            formats[name].emplace_back(term.substr(1, colon - 1),
                                       std::stoll(term.substr(colon + 1)));
        }
        at = line;
    }
    for (std::size_t at = 0; (at = isa.find("\tac_instr<IType_", at)) != std::string::npos;) {
        const std::string name = between(isa, at, "<", ">");
        std::vector<std::string> members;
        qg::split(between(isa, at, "> ", ";\n"), ',', members);
        for (std::string &member : members) {
            qg::trim(member);
            formatOf[member] = name;
        }
        at = isa.find('\n', at);
    }
    std::vector<Encoding> encodings;
    std::size_t at = isa.find("ISA_CTOR(");
    for (const insn_t &insn : processor.insn()) {
        std::string mn = insn.mnemonic();
        qg::to_lower(mn);
        const std::string head = "\t\t" + mn + ".set_decoder(";
        at = at == std::string::npos ? at : isa.find(head, at);
        const auto format = formats.find(formatOf[mn]);
        if (at == std::string::npos || format == formats.end()) {
            problem = "the decoder or format of " + mn;
            return {};
        }
        std::map<std::string, std::string> values;
        std::vector<std::string> terms;
        const std::string list = between(isa, at, head, ");\n");
        if (!list.empty())
            qg::split(list, ',', terms);
        for (std::string &term : terms) {
            qg::trim(term);
            const std::size_t equals = term.find('=');
            values[term.substr(0, equals)] =
                equals == std::string::npos ? "" : term.substr(equals + 1);
        }
        Encoding encoding;
        std::map<std::string, std::pair<int64_t, int64_t>> fieldBits; // the first of a name
        for (const auto &[name, length] : format->second) {
            const auto value = values.find(name);
            fieldBits.emplace(name, std::make_pair(int64_t(encoding.bits.size()), length));
            encoding.bits +=
                value == values.end() ? std::string(length, '.') : valueBits(value->second, length);
            encoding.lengths.push_back(length);
            if (value != values.end())
                values.erase(value);
        }
        if (!values.empty()) {
            problem = mn + " decodes " + values.begin()->first + ", which its format lacks";
            return {};
        }
        // The operands follow the closing quote of the set_asm text on the line before.
        const std::size_t asmAt = isa.rfind("\t\t" + mn + ".set_asm(\"", at);
        const std::size_t asmEnd = isa.rfind(");\n", at);
        const std::size_t quote = isa.rfind('"', asmEnd);
        if (asmAt == std::string::npos || asmEnd < asmAt || quote < asmAt) {
            problem = "the set_asm line of " + mn;
            return {};
        }
        std::vector<std::string> operands;
        const std::string named = isa.substr(quote + 1, asmEnd - quote - 1);
        if (!named.empty())
            qg::split(named.substr(named.rfind(", ", 0) == 0 ? 2 : 0), ',', operands);
        for (std::string &operand : operands) {
            qg::trim(operand);
            const auto bits = fieldBits.find(operand);
            if (bits == fieldBits.end()) {
                problem = mn + " names the operand " + operand + ", which its format lacks";
                return {};
            }
            encoding.operands.push_back(bits->second);
        }
        encodings.push_back(std::move(encoding));
        at += head.size();
    }
    return encodings;
}

} // namespace qgtest

#endif
