/*
 * Loads a processor description, indexes its register names, checks its consistency and sorts its
 * instructions into formats, all within the constructor. The checks go through the name indexes,
 * so these are filled first. A failed check writes a message and sets a shared error flag but
 * stops nothing, so one run shows the faults of every check and the formats are built even then.
 * Only a failed load, which throws, prevents the object from being made.
 */
#include "compilergen/model/ProcessorDescription.h"

#include "compilergen/model/ProcessorDocument.h"

#include <algorithm>
#include <vector>

namespace qg {

ProcessorDescription::ProcessorDescription(const std::string &path, std::ostream &out,
                                           std::ostream &err, const std::string &schemaPath)
    : model_(read_processor_document(
          path, schemaPath.empty() ? delivered_schema_path() : schemaPath, err)),
      out_(out), err_(err), path_(path) {
    error_ = false;
    index_registers();
    check_register_banks();
    check_instruction_fields();
    check_syntax_parentheses();
    check_unique_mnemonics();
    // The table stores pointers to these instructions, which belong to model_; the model must not
    // be replaced or have its instructions moved afterwards.
    for (const insn_t &insn : model_->insn())
        formats_.add_instruction(insn);
}

void ProcessorDescription::report(const std::string &message) {
    err_ << message << std::endl;
    error_ = true;
}

void ProcessorDescription::index_registers() {
    for (const register_type_t &type : model_->register_type())
        typeLengths_.emplace(type, type.length());
    for (const register_bank_t &bank : model_->register_bank())
        banks_.insert(bank);
    // The members are counted by their commas: "R0,R1,R2" has two, which gives 3. A text without a
    // comma counts as 1, even when it is empty.
    for (const register_group_t &group : model_->register_group())
        groupSizes_.emplace(group.name(),
                            static_cast<int64_t>(std::count(group.begin(), group.end(), ',')) + 1);
}

bool ProcessorDescription::is_register_bank(const std::string &name) const {
    return banks_.count(name) != 0;
}

bool ProcessorDescription::is_register_group(const std::string &name) const {
    return groupSizes_.count(name) != 0;
}

bool ProcessorDescription::is_register_type(const std::string &name) const {
    return typeLengths_.count(name) != 0;
}

bool ProcessorDescription::is_opcode_field(const std::string &type) { return type == "opcode"; }

bool ProcessorDescription::is_register_field(const std::string &type) { return type == "register"; }

bool ProcessorDescription::is_immediate_field(const std::string &type) {
    static const char *const kinds[] = {"immediate",  "multiple02", "multiple04", "multiple08",
                                        "multiple16", "multiple32", "power2"};
    return std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
}

// A bank whose type is not declared has width 0; check_register_banks has reported it by then.
int64_t ProcessorDescription::register_width(const register_bank_t &bank) const {
    const auto found = typeLengths_.find(bank.type());
    return found == typeLengths_.end() ? 0 : found->second;
}

int64_t ProcessorDescription::register_group_size(const std::string &name) const {
    const auto found = groupSizes_.find(name);
    return found == groupSizes_.end() ? 0 : found->second;
}

void ProcessorDescription::check_register_banks() {
    for (const register_bank_t &bank : model_->register_bank())
        if (!is_register_type(bank.type()))
            report("Error: illegal register bank: " + std::string(bank) + bank.type());
}

void ProcessorDescription::check_instruction_fields() {
    for (const insn_t &insn : model_->insn()) {
        const std::string &mnemonic = insn.mnemonic();
        // An instruction's own length takes precedence over the processor-wide one.
        const int64_t expected = insn.length() ? *insn.length() : model_->insn_length();
        int64_t sum = 0;
        for (const field_t &field : insn.field()) {
            sum += field.length();
            if (!is_register_field(field.type()))
                continue;
            const std::string &subtype = field.subtype();
            // A bank is looked up before a group, so a name declared as both skips the size check
            // below.
            if (is_register_bank(subtype))
                continue;
            if (!is_register_group(subtype)) {
                report("Error: " + mnemonic + ": Illegal subtype.");
                continue;
            }
            // 2 to the power L against the member count, exact for every L.
            const int64_t length = field.length();
            const int64_t members = register_group_size(subtype);
            // A field of 2 bits reaches 4 registers, too few for a group of 5, while 3 bits reach
            // 8. A negative length is too short, and from 62 on the shift is skipped, as it would
            // leave the range of int64_t.
            const bool tooShort =
                length != 0 && (length < 0 || (length < 62 && (int64_t{1} << length) < members));
            if (tooShort)
                report("Error: " + mnemonic +
                       ": Miss match between field length and the register group.");
        }
        // The sum covers fields of every kind, since each length is added before the register
        // checks can skip ahead.
        if (sum != expected)
            report("Error: " + mnemonic + ": Illegal length: " + std::to_string(sum));
    }
}

void ProcessorDescription::check_syntax_parentheses() {
    for (const insn_t &insn : model_->insn()) {
        const std::string &syntax = insn.syntax();
        // Only the totals are compared, not order or nesting: "4(r2)" has one of each and passes.
        const auto open = std::count(syntax.begin(), syntax.end(), '(');
        const auto close = std::count(syntax.begin(), syntax.end(), ')');
        if (open != close)
            report("Error: " + std::string(insn.mnemonic()) +
                   ": Illegal syntax: Miss match in parentheses.");
    }
}

void ProcessorDescription::check_unique_mnemonics() {
    std::vector<std::string> mnemonics;
    for (const insn_t &insn : model_->insn())
        mnemonics.push_back(insn.mnemonic());
    // Sorting the copies brings equal names together and leaves the model's order alone. A name
    // used three times is reported twice, once for each adjacent pair.
    std::sort(mnemonics.begin(), mnemonics.end());
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < mnemonics.size(); ++i)
        if (mnemonics[i] == mnemonics[i + 1])
            report("Error: Mnemonic must be different: " + mnemonics[i]);
}

} // namespace qg
