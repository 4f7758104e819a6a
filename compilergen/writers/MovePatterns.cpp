// The move patterns: one define_insn per machine mode, one alternative per move instruction.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/ImmediateClass.h"
#include "compilergen/writers/MovePatternTable.h"
#include "compilergen/writers/OperandSyntax.h"
#include "compilergen/writers/RegisterClassModel.h"

namespace qg {

namespace {

// The position in this list is the mode's index everywhere here: entries_[i] collects its
// alternatives and texts_[MOVQI_RTL + i] receives its text, so the order must match the
// enumerators that follow MOVQI_RTL.
const char *const kModes[] = {"QI", "HI", "SI", "DI", "TI", "SF", "DF"};

// Letter 0 must give an empty string; a direct conversion would put a NUL character into the
// constraint.
std::string letterText(int letter) {
    return letter ? std::string(1, static_cast<char>(letter)) : std::string();
}

} // namespace

// The three lists grow together, so the same position in each describes one alternative. A mode
// that is not in kModes, such as "VOID" or the empty mode of an instruction without a result, adds
// nothing.
void MovePatternTable::add_alternative(const std::string &mode, const std::string &source,
                                       const std::string &destination, const std::string &templ) {
    for (int i = 0; i < 7; ++i) {
        if (mode == kModes[i]) {
            entries_[i].sources.push_back(source);
            entries_[i].destinations.push_back(destination);
            entries_[i].templates.push_back(templ);
        }
    }
}

std::string MovePatternTable::pattern_text(int mode) const {
    return move_define_insn_text(entries_[mode], kModes[mode]);
}

// Constraints are joined by commas and templates by newlines, in the same order. Sources "m" and
// "a" with destinations "b" and "m" give "=b,m" and "m,a". GCC pairs the n-th constraint with the
// n-th line after "@". A mode without alternatives yields no pattern at all.
std::string move_define_insn_text(const MovePatternTable::Entry &entry, const std::string &mode) {
    if (entry.sources.empty() && entry.destinations.empty() && entry.templates.empty())
        return "";
    std::string lower = mode;
    to_lower(lower);
    std::string destinations, sources, templates;
    join(entry.destinations, destinations, ",");
    join(entry.sources, sources, ",");
    join(entry.templates, templates, "\n");
    return "(define_insn \"mov" + lower + "_general\"\n[(set (match_operand:" + mode +
           " 0 \"nonimmediate_operand\" \"=" + destinations + "\")\n(match_operand:" + mode +
           " 1 \"general_operand\" \"" + sources + "\"))]\n\"\"\n\"@\n" + templates + "\"\n[\n])\n";
}

void GccBackEndWriter::gen_move_patterns(const RegisterClassModel &model,
                                         const std::vector<ImmediateClass> &immediates) {
    MovePatternTable table;
    for (const insn_t &insn : description_.processor().insn()) {
        if (!insn.move_insn())
            continue;
        const OperandSyntax syntax(insn, model);
        std::string destination, mode;
        // A memory result ends the search and decides for "m" and SI; otherwise the last register
        // result supplies both the letter and the mode.
        for (const InsnOperand &op : syntax.operands()) {
            if (!op.is_result())
                continue;
            if (op.is_memory()) {
                destination = "m";
                mode = "SI";
                break;
            }
            const RegisterClass &cls = model.class_of_bank(op.type());
            destination = letterText(cls.letter);
            mode = model.mode_of_class(cls);
        }
        std::string source;
        // Only the first source in operand order counts. For a load from [ra] that is the base ra,
        // which order_operands places ahead of the memory operand, so a base has to mean "m" as
        // well.
        for (const InsnOperand &op : syntax.operands()) {
            if (!op.is_source())
                continue;
            if (op.is_address_base() || op.is_memory())
                source = "m";
            else if (op.type().find("immediate") != std::string::npos)
                source = immediate_constraint_letter(immediates, op.type(), op.width());
            else
                source = letterText(model.class_of_bank(op.type()).letter);
            break;
        }
        std::string templ = insn.syntax();
        syntax.rewrite_template(templ, description_.err());
        table.add_alternative(mode, source, destination, templ);
    }
    for (int i = 0; i < 7; ++i)
        texts_[MOVQI_RTL + i] = table.pattern_text(i);
}

void GccBackEndWriter::gen_const_ok_for_letter_p(const std::vector<ImmediateClass> &immediates) {
    texts_[CONST_OK_FOR_LETTER_P] = gen_const_ok_for_letter_p_text(immediates);
}

} // namespace qg
