/*
 * Fills one text per GCC back end macro and prints them as a stream of m4 definitions. generate()
 * builds the register class model, has the gen_ methods put their fragments into texts_, and
 * prints only after the whole set has passed the m4 check. The shared state is texts_, indexed by
 * Macro, and builtin_instructions_, which has to be filled before the generators that loop over
 * it. Messages go to the description's error stream and set its error flag, apart from the
 * definitions on its output stream.
 */
#include "compilergen/writers/GccBackEndWriter.h"

#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/ImmediateClass.h"
#include "compilergen/writers/M4Texts.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <cctype>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace qg {

// The table is indexed by the enumerator's value, so it has to keep the order of Macro:
// HARD_REGNO_MODE_OK is 0 and gives the first string. A forgotten entry still compiles and leaves
// a null pointer at the end of the array. kMacroCount itself is no valid argument.
const char *GccBackEndWriter::macro_name(Macro macro) {
    static const char *const names[kMacroCount] = {"__HARD_REGNO_MODE_OK__",
                                                   "__FIRST_PSEUDO_REGISTER__",
                                                   "__FIXED_REGISTERS__",
                                                   "__CALL_USED_REGISTERS__",
                                                   "__enum_reg_class__",
                                                   "__REGISTER_NAMES__",
                                                   "__REG_CLASS_NAMES__",
                                                   "__REG_CLASS_CONTENTS__",
                                                   "__REG_CLASS_FROM_LETTER__",
                                                   "__RTL_TEMPLATES__",
                                                   "__INIT_BUILTINS__",
                                                   "__MD_CONSTANTS__",
                                                   "__SCHEDULING__",
                                                   "__BYPASS_FUNCTION__",
                                                   "__SUPPORT_FUNC_FOR_IMMEDIATE__",
                                                   "__SUPPORT_FUNC_FOR_REGCLASS__",
                                                   "__REGNO_REG_CLASS__",
                                                   "__ENUM_REGNO_REG_CLASS__",
                                                   "__FUNC_PROTOTYPES__",
                                                   "__EXTRA_PREDICATE_CODES__",
                                                   "__MOVQI_RTL__",
                                                   "__MOVHI_RTL__",
                                                   "__MOVSI_RTL__",
                                                   "__MOVDI_RTL__",
                                                   "__MOVTI_RTL__",
                                                   "__MOVSF_RTL__",
                                                   "__MOVDF_RTL__",
                                                   "__CONST_OK_FOR_LETTER_P__"};
    return names[macro];
}

GccBackEndWriter::GccBackEndWriter(ProcessorDescription &description) : description_(description) {}

bool GccBackEndWriter::safe_for_m4() {
    std::vector<M4Text> texts;
    for (int i = 0; i < kMacroCount; ++i)
        texts.emplace_back(macro_name(static_cast<Macro>(i)), texts_[i]);
    return texts_safe_for_m4(texts, openQuote_, closeQuote_, description_.err());
}

void GccBackEndWriter::generate() {
    // A model that cannot be built (failGeneration) ends the run before any output.
    RegisterClassModel model;
    model.build(description_, true);
    // Problems found here mark the run as failed but do not stop it: the texts are still generated
    // and, if m4 can take them, printed.
    if (model.finalize(description_.err()) > 0)
        description_.set_error(true);

    gen_enum_reg_class(model);
    gen_register_names(model);
    gen_reg_class_names(model);
    gen_reg_class_contents(model);
    gen_reg_class_from_letter(model);
    gen_enum_regno_reg_class(model);
    gen_regno_reg_class();
    gen_first_pseudo_register();
    gen_fixed_registers();
    gen_call_used_registers();
    gen_hard_regno_mode_ok();
    const std::vector<ImmediateClass> immediates = immediate_classes(description_.processor());
    // Has to come before gen_rtl_templates and gen_init_builtins, which loop over this list and
    // would otherwise write no instruction. It holds pointers into the processor's instruction
    // list, which must not change until both are done.
    builtin_instructions_ = builtin_instructions();
    gen_rtl_templates(model, immediates);
    gen_move_patterns(model, immediates);
    gen_const_ok_for_letter_p(immediates);
    gen_init_builtins(model);
    gen_md_constants();
    gen_scheduling();
    gen_bypass_function();
    gen_support_func_for_immediate();
    gen_support_func_for_regclass(model);

    // Checked once all texts are complete and before the first one is printed, so a refused text
    // leaves the output empty rather than cut off in the middle.
    if (!safe_for_m4()) {
        description_.set_error(true);
        return;
    }
    // Has to precede the definitions: m4 knows <<<< and >>>> as quotes only from here on. With its
    // default quotes an apostrophe in a C fragment would end the text early.
    print_m4_changequote();
    for (int i = 0; i < kMacroCount; ++i)
        print_m4_define(macro_name(static_cast<Macro>(i)), texts_[i]);
}

std::vector<const insn_t *> GccBackEndWriter::builtin_instructions() {
    std::vector<const insn_t *> result;
    std::unordered_set<std::string> seen;
    for (const insn_t &insn : description_.processor().insn()) {
        if (insn.move_insn())
            continue;
        const std::string &mnemonic = insn.mnemonic();
        if (!is_c_identifier(mnemonic)) {
            if (seen.insert(mnemonic).second)
                refuse_builtin(mnemonic, "the mnemonic is no C identifier");
            continue;
        }
        // A repeated mnemonic is reported by the checks; its built-in is declared once.
        if (seen.insert(mnemonic).second)
            result.push_back(&insn);
    }
    return result;
}

// The reason lands in the middle of a sentence, so it has to be a clause without a full stop. The
// caller still has to skip the instruction itself.
void GccBackEndWriter::refuse_builtin(const std::string &mnemonic, const std::string &reason) {
    description_.err() << "Error: " << mnemonic << ": " << reason
                       << ", so the instruction gets no built-in function." << std::endl;
    description_.set_error(true);
}

void GccBackEndWriter::print_m4_changequote() {
    description_.out() << "m4_changequote(" << openQuote_ << ", " << closeQuote_ << ")" << std::endl
                       << std::endl;
}

// Quoting the text keeps its commas and parentheses from splitting the arguments, and its words
// from being expanded while the macro is being defined. An empty text still defines its macro,
// which then expands to nothing.
void GccBackEndWriter::print_m4_define(const char *name, const std::string &text) {
    description_.out() << "m4_define(" << openQuote_ << name << closeQuote_ << "," << openQuote_
                       << text << closeQuote_ << ")" << std::endl
                       << std::endl;
}

} // namespace qg
