// The fixed bits of every instruction twice: as the description encodes it (its first field at
// bit 0) and as an ArchC reader decodes NICK_isa.ac (each ac_format from the most significant
// bit, the set_decoder values in the named fields). Each encoding is one character per bit from
// the top bit down: '0' or '1' for an opcode bit, '.' for any other; the field lengths follow,
// top field first.
#ifndef TESTS_COMPILERGEN_ARCHCENCODINGS_H
#define TESTS_COMPILERGEN_ARCHCENCODINGS_H

#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qgtest {

struct Encoding {
    std::string bits;
    std::vector<int64_t> lengths;
    bool operator==(const Encoding &other) const {
        return bits == other.bits && lengths == other.lengths;
    }
};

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
        for (const field_t &field : insn.field()) {
            const bool opcode = qg::ProcessorDescription::is_opcode_field(field.type());
            encoding.bits.insert(0, opcode ? valueBits(field.value(), field.length())
                                           : std::string(field.length(), '.'));
            encoding.lengths.insert(encoding.lengths.begin(), field.length());
        }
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
    return end == std::string::npos ? "" : text.substr(start + open.size(),
                                                       end - start - open.size());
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
        for (const auto &[name, length] : format->second) {
            const auto value = values.find(name);
            encoding.bits += value == values.end() ? std::string(length, '.')
                                                   : valueBits(value->second, length);
            encoding.lengths.push_back(length);
            if (value != values.end())
                values.erase(value);
        }
        if (!values.empty()) {
            problem = mn + " decodes " + values.begin()->first + ", which its format lacks";
            return {};
        }
        encodings.push_back(std::move(encoding));
        at += head.size();
    }
    return encodings;
}

} // namespace qgtest

#endif
