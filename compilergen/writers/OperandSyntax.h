// The operands of one instruction as a GCC pattern numbers them (results first), and the
// rewriting of its assembler syntax into an output template.
#ifndef ORVANE_COMPILERGEN_OPERANDSYNTAX_H
#define ORVANE_COMPILERGEN_OPERANDSYNTAX_H

#include "processor.hxx"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qg {

class RegisterClassModel;

class InsnOperand {
public:
    enum Flag { kSource = 1, kResult = 2, kAddressBase = 4 };
    InsnOperand(std::string name, std::string type, int64_t width, int flags, bool fixed)
        : name_(std::move(name)), type_(std::move(type)), width_(width), flags_(flags),
          fixed_(fixed) {}

    const std::string &name() const { return name_; }
    const std::string &type() const { return type_; }
    int64_t width() const { return width_; }
    int source_number() const { return source_number_; }
    int result_number() const { return result_number_; }
    bool is_source() const { return flags_ & kSource; }
    bool is_result() const { return flags_ & kResult; }
    bool is_address_base() const { return flags_ & kAddressBase; }
    bool is_memory() const { return type_ == "memory_operand"; }
    bool is_fixed() const { return fixed_; }
    // Listed in the type of the instruction's built-in function.
    bool is_function_argument() const { return !is_memory() && !is_fixed(); }
    // The widest operand that a GCC tree type holds.
    static constexpr int kWidestTyped = 64;
    // The GCC tree type of the operand's width; empty above kWidestTyped bits.
    std::string type_node_name() const;
    void merge_flags(int flags) { flags_ |= flags; }

private:
    friend class OperandSyntax;
    std::string name_;
    std::string type_;
    int64_t width_; // as the description gives it, so that no width wraps into a small one
    int flags_;
    bool fixed_;
    int source_number_ = -1;
    int result_number_ = -1;
};

class OperandSyntax {
public:
    OperandSyntax(const insn_t &insn, const RegisterClassModel &model);
    const std::vector<InsnOperand> &operands() const { return operands_; }
    int result_count() const { return result_count_; }
    // Replaces every reference %NAME (and %NAME.x with a modifier letter) by the operand's
    // number, each NAME the longest operand name that stands whole there; a bad modifier is
    // reported on `err`.
    void rewrite_template(std::string &text, std::ostream &err) const;

private:
    void add_operand(const InsnOperand &operand);
    void add_memory_operands(const inout_t::memory_sequence &memories, int flags);
    void order_operands();
    bool fixed(const std::string &name) const;

    const RegisterClassModel &model_;
    std::vector<InsnOperand> operands_;
    int result_count_ = 0;
};

} // namespace qg

#endif
