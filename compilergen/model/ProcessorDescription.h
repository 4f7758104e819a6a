// The root of one compiler-generator run: the loaded description, its consistency checks and
// the instruction format table. The writers (compilergen/writers) read the description through
// it and record their errors in it.
#ifndef ORVANE_COMPILERGEN_PROCESSORDESCRIPTION_H
#define ORVANE_COMPILERGEN_PROCESSORDESCRIPTION_H

#include "compilergen/model/InstructionFormatTable.h"
#include "processor.hxx"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace qg {

class ProcessorDescription {
public:
    // Loads `path` against `schemaPath` (the delivered schema by default) and checks it.
    // Parsing and validation errors go to `err` as they are found, then orvane::ToolError
    // (status 1, no text) ends the load; other loading errors pass through as the tree
    // mapping's exceptions. Messages go to `err`, the writers' output to `out`.
    ProcessorDescription(const std::string &path, std::ostream &out, std::ostream &err,
                         const std::string &schemaPath = "");
    ProcessorDescription(const ProcessorDescription &) = delete;
    ProcessorDescription &operator=(const ProcessorDescription &) = delete;

    const Processor_t &processor() const { return *model_; }
    const InstructionFormatTable &format_table() const { return formats_; }
    bool has_error() const { return error_; }
    void set_error(bool value) { error_ = value; }
    std::ostream &out() const { return out_; }
    std::ostream &err() const { return err_; }
    // The description document as given.
    const std::string &document_path() const { return path_; }

    bool is_register_bank(const std::string &name) const;
    bool is_register_group(const std::string &name) const;
    bool is_register_type(const std::string &name) const;
    static bool is_opcode_field(const std::string &type);
    static bool is_register_field(const std::string &type);
    static bool is_immediate_field(const std::string &type);
    int64_t register_width(const register_bank_t &bank) const;
    int64_t register_group_size(const std::string &name) const;

private:
    void index_registers();
    void check_register_banks();
    void check_instruction_fields();
    void check_syntax_parentheses();
    void check_unique_mnemonics();
    void report(const std::string &message);

    bool error_ = false;
    std::unique_ptr<Processor_t> model_;
    // The register types (with their lengths), banks and groups (with their member counts)
    // by name, the first of a name winning, so that the queries need no search.
    std::unordered_map<std::string, int64_t> typeLengths_;
    std::unordered_set<std::string> banks_;
    std::unordered_map<std::string, int64_t> groupSizes_;
    InstructionFormatTable formats_;
    std::ostream &out_;
    std::ostream &err_;
    std::string path_;
};

} // namespace qg

#endif
