// Operand predicates: the RTL text of one operand, and the C predicate functions for
// immediates and register classes with their prototypes and table entries.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/ImmediateClass.h"
#include "compilergen/writers/OperandSyntax.h"
#include "compilergen/writers/RegisterClassModel.h"

namespace qg {

// Overwrites name. With the nickname foo, a second part GPR gives foo_gpr_operand whatever the
// first part is; first unsigned_immediate_8 with an empty second gives foo_unsigned_immediate_8.
void GccBackEndWriter::predicate_name(const std::string &first, const std::string &second,
                                      std::string &name) const {
    name = std::string(description_.processor().nickname()) + "_" +
           (second.empty() ? first : second + "_operand");
    to_lower(name);
}

// Chooses among four forms: a fixed register, a register operand, memory, or an immediate. The
// text is appended, so the caller can build up a pattern around it.
void GccBackEndWriter::gen_match_operand_RTX_string(const InsnOperand &operand, bool asResult,
                                                    const RegisterClassModel &model,
                                                    const std::vector<ImmediateClass> &immediates,
                                                    std::string &text) const {
    const bool registerType = description_.is_register_bank(operand.type()) ||
                              description_.is_register_group(operand.type());
    if (operand.is_fixed()) {
        // Only a register can be fixed, since the text below needs a register number; anything
        // else ends the generation.
        if (!registerType)
            failGeneration("Error: gen_match_operand_RTX_string(): 403: Illegal operand " +
                           operand.name());
        // A fixed register is written by its number, as in (reg:SI 5). It takes no operand number,
        // predicate or constraint.
        text += "(reg:" + model.mode_of_register(operand.name()) + " " +
                std::to_string(model.find_register(operand.name()).number) + ")";
    } else {
        const RegisterClass &cls = model.class_of_bank(operand.type());
        std::string predicate;
        predicate_name(operand.type(), cls.name, predicate);
        // An operand that is both read and written has two numbers, one for each side; a negative
        // result number means that it is no result.
        const int number = asResult ? operand.result_number() : operand.source_number();
        if (registerType) {
            std::string constraint;
            // The tie to a result goes before the class letter. With result number 0, source
            // number 2 and letter r, the result side gets constraint "=r" and the source side "0",
            // which makes GCC use the same register for both.
            if (!asResult && operand.result_number() >= 0)
                constraint = std::to_string(operand.result_number()); // matches that result
            else if (cls.letter != 0)
                constraint = std::string(1, static_cast<char>(cls.letter));
            text += "(match_operand:" + model.mode_of_class(cls) + " " + std::to_string(number) +
                    " \"" + predicate + "\" \"" + (asResult ? "=" : "") + constraint + "\")";
        } else if (operand.is_memory()) {
            text += "(mem:BLK (const_int 0))";
        } else {
            // Immediates are written in SI mode whatever their width; the width only helps to
            // choose the constraint letter.
            text += "(match_operand:SI " + std::to_string(number) + " \"" + predicate + "\" \"" +
                    immediate_constraint_letter(immediates, operand.type(), operand.width()) +
                    "\")";
        }
    }
    // A source gets its newline from gen_rtl_templates, behind the name comment. A pure result has
    // no such comment and ends its line here.
    if (!operand.is_source())
        text += "\n";
}

void GccBackEndWriter::gen_support_func_for_immediate() {
    std::string &text = texts_[SUPPORT_FUNC_FOR_IMMEDIATE];
    // The signed test shifts the range up so that one unsigned comparison checks both ends. For N
    // = 8, -128 becomes 0 and 127 becomes 255, both below 256, while 128 becomes 256 and -129
    // wraps to a huge value. In the unsigned test a negative value turns huge in the same way and
    // fails.
    text = "#define IS_N_BIT_SIGNED_IMMEDIATE32(VALUE,N) \\\n"
           "  (((uint32_t)(VALUE) + (((uint32_t)1)<<((N)-1))) < (((uint32_t)1) << (N)))\n"
           "#define IS_N_BIT_SIGNED_IMMEDIATE64(VALUE,N) \\\n"
           "  (((uint64_t)(VALUE) + (((uint64_t)1)<<((N)-1))) < (((uint64_t)1) << (N)))\n"
           "#define IS_N_BIT_UNSIGNED_IMMEDIATE32(VALUE,N) \\\n"
           "  (((uint32_t)(VALUE)) < (((uint32_t)1) << (N)))\n"
           "#define IS_N_BIT_UNSIGNED_IMMEDIATE64(VALUE,N) \\\n"
           "  (((uint64_t)(VALUE)) < (((uint64_t)1) << (N)))\n";
    const std::string nick = description_.processor().nickname();
    for (int n = 1; n <= 63; ++n) {
        // A shift by the full width of the type is undefined in C, so the 32-bit macros serve only
        // up to 31 bits and the loop ends at 63 for the 64-bit ones.
        const std::string bits = n <= 31 ? "32" : "64";
        for (const char *kind : {"signed", "unsigned"}) {
            const std::string name = nick + "_" + kind + "_immediate_" + std::to_string(n);
            const std::string macro = std::string(kind) == "signed" ? "IS_N_BIT_SIGNED_IMMEDIATE"
                                                                    : "IS_N_BIT_UNSIGNED_IMMEDIATE";
            text += "int\n" + name + " (rtx op, enum machine_mode mode ATTRIBUTE_UNUSED)\n{\n" +
                    "  return ((GET_CODE (op) == CONST_INT)\n          && " + macro + bits +
                    " (INTVAL (op)," + std::to_string(n) + "));\n}\n";
            texts_[FUNC_PROTOTYPES] +=
                "extern int " + name + " (rtx op, enum machine_mode mode);\n";
            // Each entry ends in a comma and a backslash, so that the entries continue one macro
            // definition over many lines. Entries are appended to what is there, so a second call
            // would repeat them.
            texts_[EXTRA_PREDICATE_CODES] += "{ \"" + name + "\", { CONST_INT }},\\\n";
        }
    }
}

void GccBackEndWriter::gen_support_func_for_regclass(const RegisterClassModel &model) {
    std::string &text = texts_[SUPPORT_FUNC_FOR_REGCLASS];
    text.clear();
    for (const RegisterClass &cls : model.classes().list()) {
        // These two are the classes GCC itself requires, all registers and none; they get no
        // predicate of their own.
        if (cls.name == "ALL_REGS" || cls.name == "NO_REGS")
            continue;
        std::string p;
        // Gives the same name that gen_match_operand_RTX_string writes for an operand of this
        // class; the two have to agree, or a pattern would refer to a function that does not
        // exist.
        predicate_name(cls.name, cls.name, p);
        // While reg_renumber is not set, the generated function accepts what register_operand
        // accepts. Afterwards it looks up the hard register assigned to the operand and tests
        // whether it lies in the class. A negative entry means none is assigned: a pseudo register
        // is still accepted then, a number below FIRST_PSEUDO_REGISTER is not.
        text += "int\n" + p + " (rtx op, enum machine_mode mode)\n{\n  if (!op)\n    return 0;\n" +
                "  if (REG_P (op) && reg_renumber)\n  {\n    int regno = REGNO (op);\n" +
                "    int regno_renum = reg_renumber[regno];\n    if (0 <= regno_renum)\n" +
                "      return TEST_HARD_REG_BIT (reg_class_contents[(int)" + cls.name +
                "], regno_renum);\n    else if (FIRST_PSEUDO_REGISTER <= regno)\n" +
                "      return 1;\n    else\n      return 0;\n  }\n  else\n  {\n" +
                "    return register_operand (op, mode);\n  }\n}\n";
        texts_[FUNC_PROTOTYPES] += "extern int " + p + " (rtx op, enum machine_mode mode);\n";
        texts_[EXTRA_PREDICATE_CODES] += "{ \"" + p + "\", { REG }},\\\n";
    }
}

} // namespace qg
