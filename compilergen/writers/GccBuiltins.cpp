// One built-in function per instruction: its UNSPEC code, its define_insn and the C code
// that declares it to the compiler.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/OperandSyntax.h"
#include "compilergen/writers/RegisterClassModel.h"

namespace qg {
namespace {

// The call with every match_operand turned into a match_dup of the same number, for the
// second and later results of one instruction.
std::string matchDuplicates(std::string text) {
    // Traced on (match_operand:SI 1 "foo_gpr_operand" "r"): cutting from the first quote to the
    // parenthesis leaves (match_operand:SI 1 ), dropping the mode leaves (match_operand: 1 ), and
    // the new word gives (match_dup 1 ). Fixed registers and memory do not contain the word and
    // stay as they are.
    const std::string word = "match_operand:";
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos;) {
        const std::size_t after = at + word.size();
        const std::size_t quote = text.find('"', after);
        const std::size_t close = text.find(')', after);
        // The quote has to lie before the closing parenthesis; otherwise it belongs to a later
        // operand, and erasing from it would be wrong.
        if (quote != std::string::npos && close != std::string::npos && quote < close)
            text.erase(quote, close - quote);
        const std::size_t blank = text.find(' ', after);
        if (blank != std::string::npos)
            text.erase(after, blank - after);
        text.replace(at, word.size(), "match_dup");
        // Nine is the length of "match_dup", so the search goes on right behind the replacement.
        at += 9;
    }
    return text;
}

// The instruction's own length wins over the processor's default. Only the low 32 bits count, read
// as a signed number: 4294967328 (2^32 + 32) gives 32.
int64_t lengthInBits(const insn_t &insn, const Processor_t &processor) {
    const int64_t bits = insn.length() ? *insn.length() : processor.insn_length();
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(bits)));
}

} // namespace

void GccBackEndWriter::gen_md_constants() {
    std::string &text = texts_[MD_CONSTANTS];
    text = ";; Constants used in RTL templates.\n(define_constants\n[\n";
    int index = 0;
    for (const insn_t &insn : description_.processor().insn()) {
        if (!insn.move_insn())
            text += "(UNSPEC_BUILTIN_" + std::string(insn.mnemonic()) + " " +
                    std::to_string(10000 + index) + ")\n";
        // Moves get no constant but still use up a number, so the value follows from the position
        // in the description: with a move first and add second, add gets 10001.
        ++index;
    }
    text += "]\n)\n";
}

// Writes one define_insn per listed instruction. The unspec over the sources is built once and
// becomes the right side of a set for each result. The UNSPEC_BUILTIN_ name has to match the one
// gen_md_constants defines, and the pattern name the CODE_FOR_ name used in gen_init_builtins.
void GccBackEndWriter::gen_rtl_templates(const RegisterClassModel &model,
                                         const std::vector<ImmediateClass> &immediates) {
    std::string &text = texts_[RTL_TEMPLATES];
    text.clear();
    const std::string nick = description_.processor().nickname();
    for (const insn_t *insn : builtin_instructions_) {
        const std::string mnemonic = insn->mnemonic();
        const OperandSyntax syntax(*insn, model);
        std::string call = "  (unspec:VOID [\n";
        for (const InsnOperand &op : syntax.operands()) {
            if (!op.is_source())
                continue;
            call += "    ";
            gen_match_operand_RTX_string(op, false, model, immediates, call);
            // The operand's name follows as a comment that runs to the end of the line, so the
            // newline is needed to keep the next operand out of it.
            call += " ;; " + op.name() + "\n";
        }
        call += "    ]  UNSPEC_BUILTIN_" + mnemonic + ")";
        const std::string duplicate = matchDuplicates(call);

        std::string body = "[\n";
        int results = 0;
        for (const InsnOperand &op : syntax.operands()) {
            if (!op.is_result())
                continue;
            body += "(set ";
            gen_match_operand_RTX_string(op, true, model, immediates, body);
            // GCC wants only one match_operand for each operand number in a pattern. With two
            // results the first set therefore carries the full call and the second the match_dup
            // form.
            body += (results++ == 0 ? call : duplicate) + ")\n";
        }
        // Without a result there is nothing to set, and the bare unspec is the whole pattern.
        if (results == 0)
            body += call;
        body += "]\n";

        // The template starts as the quoted assembler syntax and is rewritten in place. The length
        // attribute below is in bytes, so 32 bits give 4.
        std::string output = "\"" + std::string(insn->syntax()) + "\"\n";
        syntax.rewrite_template(output, description_.err());
        text += "(define_insn \"builtin_" + nick + "_" + mnemonic + "\"\n" + body + "\"\"\n" +
                output + "[(set_attr \"length\" \"" +
                std::to_string(lengthInBits(*insn, description_.processor()) / 8) + "\")\n" +
                " (set_attr \"insn_mnemonic\" \"" + mnemonic + "\")]\n)\n\n";
    }
}

// Collects declarations and registrations separately, because each builtin_function call uses an
// ftype_ variable that has to be declared before the first statement.
void GccBackEndWriter::gen_init_builtins(const RegisterClassModel &model) {
    std::string declarations;
    std::string registrations;
    const std::string nick = description_.processor().nickname();
    for (const insn_t *insn : builtin_instructions_) {
        const std::string mnemonic = insn->mnemonic();
        const OperandSyntax syntax(*insn, model);
        std::vector<std::string> results;
        std::vector<std::string> sources;
        const InsnOperand *untyped = nullptr;
        for (const InsnOperand &op : syntax.operands()) {
            if (!op.is_function_argument())
                continue;
            // Only the first operand without a C type is kept for the message. The lists filled
            // after it do no harm, since the instruction is dropped below.
            if (op.type_node_name().empty() && !untyped)
                untyped = &op;
            if (op.is_result())
                results.push_back(op.type_node_name());
            if (op.is_source())
                sources.push_back(op.type_node_name());
        }
        if (untyped) {
            refuse_builtin(mnemonic, "the operand " + untyped->name() + " is " +
                                         std::to_string(untyped->width()) +
                                         " bits wide, more than the " +
                                         std::to_string(InsnOperand::kWidestTyped) +
                                         " bits of the widest C type");
            // Leaves before either text has been extended, so neither mentions the refused
            // instruction.
            continue;
        }
        // Ends the variable argument list of build_function_type_list. It also means that the
        // source list is never empty, so a separator in front of it is always followed by
        // something.
        sources.push_back("NULL_TREE");
        // Without a result the function returns nothing, as a void built-in does.
        const bool returnsVoid = insn->void_intrinsic() || results.empty();
        std::string resultList, sourceList;
        join(results, resultList, ", ");
        join(sources, sourceList, ", ");
        // The first type in the list is the return type. One result R with sources A and B gives
        // "R, A, B, NULL_TREE". Two results R and S cannot both be returned, so they become
        // leading parameters: "void_type_node, R, S, A, B, NULL_TREE". No result gives
        // "void_type_node, A, B, NULL_TREE".
        declarations += "tree ftype_" + mnemonic + " = build_function_type_list (" +
                        (results.size() > 1 || returnsVoid ? "void_type_node, " : "") + resultList +
                        (returnsVoid || results.empty() ? "" : ", ") + sourceList + ");\n";
        registrations += "builtin_function (\"__builtin_" + nick + "_" + mnemonic + "\", ftype_" +
                         mnemonic + ", CODE_FOR_builtin_" + nick + "_" + mnemonic +
                         ", BUILT_IN_MD, NULL, NULL_TREE);\n";
    }
    texts_[INIT_BUILTINS] = declarations + "\n" + registrations;
}

} // namespace qg
