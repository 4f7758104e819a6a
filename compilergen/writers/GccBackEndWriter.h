// The compiler mode: a stream of m4 definitions, one per fragment of a GCC back end.
#ifndef ORVANE_COMPILERGEN_GCCBACKENDWRITER_H
#define ORVANE_COMPILERGEN_GCCBACKENDWRITER_H

#include <array>
#include <string>
#include <vector>

class insn_t;

namespace qg {

class ProcessorDescription;
class RegisterClassModel;
class InsnOperand;
struct ImmediateClass;

class GccBackEndWriter {
public:
    // The macros in print order.
    enum Macro {
        HARD_REGNO_MODE_OK,
        FIRST_PSEUDO_REGISTER,
        FIXED_REGISTERS,
        CALL_USED_REGISTERS,
        ENUM_REG_CLASS,
        REGISTER_NAMES,
        REG_CLASS_NAMES,
        REG_CLASS_CONTENTS,
        REG_CLASS_FROM_LETTER,
        RTL_TEMPLATES,
        INIT_BUILTINS,
        MD_CONSTANTS,
        SCHEDULING,
        BYPASS_FUNCTION,
        SUPPORT_FUNC_FOR_IMMEDIATE,
        SUPPORT_FUNC_FOR_REGCLASS,
        REGNO_REG_CLASS,
        ENUM_REGNO_REG_CLASS,
        FUNC_PROTOTYPES,
        EXTRA_PREDICATE_CODES,
        MOVQI_RTL,
        MOVHI_RTL,
        MOVSI_RTL,
        MOVDI_RTL,
        MOVTI_RTL,
        MOVSF_RTL,
        MOVDF_RTL,
        CONST_OK_FOR_LETTER_P,
        kMacroCount
    };
    static const char *macro_name(Macro macro);

    explicit GccBackEndWriter(ProcessorDescription &description);
    void generate();
    const std::string &text(Macro macro) const { return texts_[macro]; }

    void gen_enum_reg_class(const RegisterClassModel &model);
    void gen_register_names(const RegisterClassModel &model);
    void gen_reg_class_names(const RegisterClassModel &model);
    void gen_reg_class_contents(const RegisterClassModel &model);
    void gen_reg_class_from_letter(const RegisterClassModel &model);
    void gen_enum_regno_reg_class(const RegisterClassModel &model);
    void gen_regno_reg_class();
    void gen_first_pseudo_register();
    void gen_fixed_registers();
    void gen_call_used_registers();
    void gen_hard_regno_mode_ok();
    void gen_rtl_templates(const RegisterClassModel &model,
                           const std::vector<ImmediateClass> &immediates);
    void gen_move_patterns(const RegisterClassModel &model,
                           const std::vector<ImmediateClass> &immediates);
    void gen_const_ok_for_letter_p(const std::vector<ImmediateClass> &immediates);
    void gen_init_builtins(const RegisterClassModel &model);
    void gen_md_constants();
    void gen_scheduling();
    void gen_bypass_function();
    void gen_support_func_for_immediate();
    void gen_support_func_for_regclass(const RegisterClassModel &model);

    // NICK_<second>_operand, or NICK_<first> when the second is empty; lower case.
    void predicate_name(const std::string &first, const std::string &second,
                        std::string &name) const;
    // Appends the operand's RTL text, as a result or as a source.
    void gen_match_operand_RTX_string(const InsnOperand &operand, bool asResult,
                                      const RegisterClassModel &model,
                                      const std::vector<ImmediateClass> &immediates,
                                      std::string &text) const;

    void print_m4_changequote();
    void print_m4_define(const char *name, const std::string &text);

private:
    // False (with a message) when a text would reach m4 as a macro call or a quote.
    bool safe_for_m4();
    // Instructions that get a built-in function: no moves, C-identifier mnemonics, each
    // mnemonic once (the others are reported once).
    std::vector<const insn_t *> builtin_instructions();
    // Reports that the instruction gets no built-in function, and why.
    void refuse_builtin(const std::string &mnemonic, const std::string &reason);

    ProcessorDescription &description_;
    std::array<std::string, kMacroCount> texts_;
    std::vector<const insn_t *> builtin_instructions_;
    const std::string openQuote_ = "<<<<";
    const std::string closeQuote_ = ">>>>";
};

} // namespace qg

#endif
