#include "compilergen/writers/GccBackEndWriter.h"

#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/ImmediateClass.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <cctype>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace qg {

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

namespace {

bool isWordStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

// The first parameter reference of a text ("$" and a digit, "#", "*" or "@"), or "": m4
// replaces it when the macro is expanded, "$0" by the macro's own name, so that the expansion
// never ends.
std::string parameterReference(const std::string &text) {
    static const std::string kinds = "0123456789#*@";
    for (std::size_t at = text.find('$'); at != std::string::npos && at + 1 < text.size();
         at = text.find('$', at + 1))
        if (kinds.find(text[at + 1]) != std::string::npos)
            return text.substr(at, 2);
    return "";
}

// The first word of a text, as m4 reads words, that is the name of a macro of the stream, or
// "": m4 would expand it in place when the macro holding the text is expanded.
std::string macroName(const std::string &text, const std::unordered_set<std::string> &names) {
    for (std::size_t at = 0; at < text.size();) {
        if (!isWordStart(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        const std::string word = text.substr(at, end - at);
        if (names.count(word))
            return word;
        at = end;
    }
    return "";
}

} // namespace

bool GccBackEndWriter::safe_for_m4() {
    std::unordered_set<std::string> names;
    for (int i = 0; i < kMacroCount; ++i)
        names.insert(macro_name(static_cast<Macro>(i)));
    bool safe = true;
    for (int i = 0; i < kMacroCount; ++i) {
        const std::string &text = texts_[i];
        std::vector<std::string> dangers;
        for (const std::string &danger : {std::string("m4_"), openQuote_, closeQuote_})
            if (text.find(danger) != std::string::npos)
                dangers.push_back(danger);
        for (const std::string &danger : {parameterReference(text), macroName(text, names)})
            if (!danger.empty())
                dangers.push_back(danger);
        for (const std::string &danger : dangers) {
            description_.err() << "Error: the description puts \"" << danger << "\" into "
                               << macro_name(static_cast<Macro>(i))
                               << ", which m4 would not copy as text." << std::endl;
            safe = false;
        }
    }
    return safe;
}

void GccBackEndWriter::generate() {
    // A model that cannot be built (failGeneration) ends the run before any output.
    RegisterClassModel model;
    model.build(description_, true);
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

    if (!safe_for_m4()) {
        description_.set_error(true);
        return;
    }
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

void GccBackEndWriter::refuse_builtin(const std::string &mnemonic, const std::string &reason) {
    description_.err() << "Error: " << mnemonic << ": " << reason
                       << ", so the instruction gets no built-in function." << std::endl;
    description_.set_error(true);
}

void GccBackEndWriter::print_m4_changequote() {
    description_.out() << "m4_changequote(" << openQuote_ << ", " << closeQuote_ << ")" << std::endl
                       << std::endl;
}

void GccBackEndWriter::print_m4_define(const char *name, const std::string &text) {
    description_.out() << "m4_define(" << openQuote_ << name << closeQuote_ << "," << openQuote_
                       << text << closeQuote_ << ")" << std::endl
                       << std::endl;
}

} // namespace qg
