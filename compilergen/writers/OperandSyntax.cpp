/*
 * Collects the operands of an instruction from its outputs, inputs and memory accesses, and
 * replaces their names in the assembler syntax by operand numbers. The constructor does all the
 * collecting: it merges repeated operands, orders them and only then numbers them, because the
 * numbers follow the final order. rewrite_template later relies on that order to get from a found
 * name back to its operand.
 */
#include "compilergen/writers/OperandSyntax.h"

#include "compilergen/writers/RegisterClassModel.h"
#include "compilergen/writers/SyntaxReferences.h"

namespace qg {

// An address base is a pointer whatever its width. Other widths round up to the next type, so 12
// bits give the short type and 33 bits the long long type.
std::string InsnOperand::type_node_name() const {
    if (is_address_base())
        return "ptr_type_node";
    if (width_ <= 8)
        return "char_type_node";
    if (width_ <= 16)
        return "short_integer_type_node";
    if (width_ <= 32)
        return "integer_type_node";
    if (width_ <= kWidestTyped)
        return "long_long_integer_type_node";
    return "";
}

// find_register answers an unknown name with a register whose name is empty, so a nonempty name
// means that the operand is itself a hard register.
bool OperandSyntax::fixed(const std::string &name) const {
    return !model_.find_register(name).name.empty();
}

OperandSyntax::OperandSyntax(const insn_t &insn, const RegisterClassModel &model) : model_(model) {
    // A void intrinsic returns nothing, so its register outputs are listed as sources.
    const int outputFlags = insn.void_intrinsic() ? InsnOperand::kSource : InsnOperand::kResult;
    for (const inout_operand_t &op : insn.output().operand())
        add_operand({op, op.type(), op.width(), outputFlags, fixed(op)});
    for (const inout_operand_t &op : insn.input().operand())
        add_operand({op, op.type(), op.width(), InsnOperand::kSource, fixed(op)});
    add_memory_operands(insn.input().memory(), InsnOperand::kSource);
    add_memory_operands(insn.output().memory(), InsnOperand::kResult);
    order_operands();
    for (const InsnOperand &op : operands_)
        if (op.is_result() && !op.is_memory() && !op.is_fixed())
            ++result_count_;
    int next = 0;
    for (InsnOperand &op : operands_)
        if (op.is_result())
            op.result_number_ = next++;
    // Sources continue after the counted results: with result rd and sources ra and rb, the
    // numbers are rd 0, ra 1, rb 2. An operand that is both gets a number of each kind.
    next = result_count_;
    for (InsnOperand &op : operands_)
        if (op.is_source())
            op.source_number_ = next++;
}

// An operand that is read and written stays one entry, at its first position, with both flags set.
// Name, type and width must all agree; otherwise a second entry is made.
void OperandSyntax::add_operand(const InsnOperand &operand) {
    for (InsnOperand &listed : operands_) {
        if (listed.name_ == operand.name_ && listed.type_ == operand.type_ &&
            listed.width_ == operand.width_) {
            listed.merge_flags(operand.flags_);
            return;
        }
    }
    operands_.push_back(operand);
}

void OperandSyntax::add_memory_operands(const inout_t::memory_sequence &memories, int flags) {
    for (const inout_memory_with_attributes_t &memory : memories) {
        const inout_memory_base_t &base = memory.base();
        // The address text becomes the memory operand's name: base ra and offset imm give
        // "[ra+imm]". The syntax must spell the address the same way behind its "%" to be matched.
        std::string address = "[" + std::string(base);
        add_operand(
            {base, base.type(), 32, InsnOperand::kSource | InsnOperand::kAddressBase, fixed(base)});
        for (const inout_memory_offset_t &offset : memory.offset()) {
            // An offset without a width of its own counts as 32 bits, like the base and the
            // modifiers.
            const int64_t width = offset.width() == 0 ? 32 : int64_t{offset.width()};
            add_operand({offset, offset.type(), width, InsnOperand::kSource, fixed(offset)});
            address += "+" + std::string(offset);
        }
        for (const inout_memory_modifier_t &modifier : memory.modifier()) {
            add_operand({modifier, modifier.type(), 32, InsnOperand::kSource, fixed(modifier)});
            address += "+" + std::string(modifier);
        }
        address += "]";
        add_operand({address, "memory_operand", memory.width(), flags, false});
    }
}

// The order is results, other operands, memory, hard registers, and the order inside a group is
// kept. The hard register test comes first, so a fixed result also goes to the last group.
void OperandSyntax::order_operands() {
    std::vector<InsnOperand> groups[4];
    for (const InsnOperand &op : operands_) {
        if (op.is_fixed())
            groups[3].push_back(op);
        else if (op.is_memory())
            groups[2].push_back(op);
        else if (op.is_result())
            groups[0].push_back(op);
        else
            groups[1].push_back(op);
    }
    operands_.clear();
    for (const std::vector<InsnOperand> &group : groups)
        operands_.insert(operands_.end(), group.begin(), group.end());
}

void OperandSyntax::rewrite_template(std::string &text, std::ostream &err) const {
    // The names are listed in the order of operands_, so that a reference's name index is also an
    // operand index.
    std::vector<std::string> names;
    for (const InsnOperand &op : operands_)
        names.push_back(op.name());
    std::string rewritten;
    // Everything before this position is already in the output. A skipped hard register leaves it
    // unchanged, and its text is then copied with the next piece.
    std::size_t copied = 0;
    for (const SyntaxReferences::Reference &reference : SyntaxReferences(names).find(text)) {
        const InsnOperand &op = operands_[reference.name];
        // A hard register stands in the template as it is written.
        if (op.is_fixed())
            continue;
        rewritten.append(text, copied, reference.at - copied);
        copied = reference.at + reference.length;
        const std::string number =
            std::to_string(op.is_result() ? op.result_number() : op.source_number());
        if (copied < text.size() && text[copied] == '.') {
            const std::size_t letter = copied + 1;
            // A modifier is one letter with a blank, comma or quote behind it: "%rd.h," becomes
            // "%h0," when rd is operand 0. Anything else is reported, and the reference then gets
            // its plain number with the dot left in the text.
            if (letter + 1 < text.size() &&
                (text[letter + 1] == ' ' || text[letter + 1] == ',' || text[letter + 1] == '"')) {
                rewritten += "%" + std::string(1, text[letter]) + number;
                copied = letter + 1;
                continue;
            }
            err << "Error: illegal letter: " << rewritten << text.substr(reference.at) << std::endl;
        }
        rewritten += "%" + number;
    }
    text = rewritten + text.substr(copied);
}

} // namespace qg
