/*
 * Holds the word lists of the language and answers two questions from them: which token a word
 * stands for, and whether a spelling counts as misplaced. Both answers come from hash tables built
 * out of the constant arrays on first use and unchanged afterwards. A row added to the keyword
 * array therefore reaches both tables at once, while operators enter only the second one.
 */
#include "converter/archlang/ArchKeywords.h"

#include "ArchGrammar.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ordo {
namespace {

// The spelling must stay valid for the whole run, since keywordTable keeps views of it and not
// copies; string literals meet this.
struct Keyword {
    const char *spelling;
    int token;
};

// Matching is exact and sensitive to case: "Instruction" and "instruction", or "Resource" and
// "resource", are separate words with separate tokens. A new word needs its token in the grammar,
// and it also becomes a misplaced spelling unless kNeverMisplaced lists it.
const Keyword kKeywords[] = {
    {"processor_name", ARCH_KW_PROCESSOR_NAME},
    {"processor_nickname", ARCH_KW_PROCESSOR_NICKNAME},
    {"sw_storage", ARCH_KW_SW_STORAGE},
    {"sw_regfile", ARCH_KW_SW_REGFILE},
    {"sw_reg", ARCH_KW_SW_REG},
    {"sw_i_memory", ARCH_KW_SW_I_MEMORY},
    {"sw_d_memory", ARCH_KW_SW_D_MEMORY},
    {"class", ARCH_KW_CLASS},
    {"resource", ARCH_KW_RESOURCE},
    {"number", ARCH_KW_NUMBER},
    {"width", ARCH_KW_WIDTH},
    {"usage", ARCH_KW_USAGE},
    {"location", ARCH_KW_LOCATION},
    {"binary", ARCH_KW_BINARY},
    {"access", ARCH_KW_ACCESS},
    {"reg", ARCH_KW_REG},
    {"zero_reg", ARCH_KW_ZERO_REG},
    {"return", ARCH_KW_RETURN},
    {"sp", ARCH_KW_SP},
    {"fp", ARCH_KW_FP},
    {"link", ARCH_KW_LINK},
    {"ireg", ARCH_KW_IREG},
    {"carry_flag", ARCH_KW_CARRY_FLAG},
    {"overflow_flag", ARCH_KW_OVERFLOW_FLAG},
    {"zero_flag", ARCH_KW_ZERO_FLAG},
    {"negative_flag", ARCH_KW_NEGATIVE_FLAG},
    {"pc", ARCH_KW_PC},
    {"label", ARCH_KW_LABEL},
    {"loopcnt", ARCH_KW_LOOPCNT},
    {"start_addr", ARCH_KW_START_ADDR},
    {"end_addr", ARCH_KW_END_ADDR},
    {"instnum", ARCH_KW_INSTNUM},
    {"d_memory", ARCH_KW_D_MEMORY},
    {"Instruction_type", ARCH_KW_INSTRUCTION_TYPE},
    {"sub_field_name", ARCH_KW_SUB_FIELD_NAME},
    {"NO_VLIW", ARCH_KW_NO_VLIW},
    {"type", ARCH_KW_TYPE},
    {"addr_mode", ARCH_KW_ADDR_MODE},
    {"OP-code", ARCH_KW_OP_CODE},
    {"Operand", ARCH_KW_OPERAND_FIELD},
    {"Reserved", ARCH_KW_RESERVED},
    {"Dont_care", ARCH_KW_DONT_CARE},
    {"name", ARCH_KW_NAME},
    {"none", ARCH_KW_NONE},
    {"RDirect", ARCH_KW_RDIRECT},
    {"Indirect", ARCH_KW_INDIRECT},
    {"RIndirect", ARCH_KW_RINDIRECT},
    {"RIwPreDec", ARCH_KW_RIWPREDEC},
    {"RIwPreInc", ARCH_KW_RIWPREINC},
    {"RIwPostDec", ARCH_KW_RIWPOSTDEC},
    {"RIwPostInc", ARCH_KW_RIWPOSTINC},
    {"RIwDisp", ARCH_KW_RIWDISP},
    {"RIwDisp_Up", ARCH_KW_RIWDISP_UP},
    {"RIwIndex", ARCH_KW_RIWINDEX},
    {"RIwIndex_Up", ARCH_KW_RIWINDEX_UP},
    {"RIwScaledIndex", ARCH_KW_RIWSCALEDINDEX},
    {"RIwDispScaledIndex", ARCH_KW_RIWDISPSCALEDINDEX},
    {"PCrelative_address", ARCH_KW_PCRELATIVE_ADDRESS},
    {"Absolute_address", ARCH_KW_ABSOLUTE_ADDRESS},
    {"Immediate_data", ARCH_KW_IMMEDIATE_DATA},
    {"Resource", ARCH_KW_RESOURCE_ELEMENT},
    {"Displacement", ARCH_KW_DISPLACEMENT},
    {"Immediate", ARCH_KW_IMMEDIATE},
    {"Scale", ARCH_KW_SCALE},
    {"Symbol", ARCH_KW_SYMBOL},
    {"disp", ARCH_KW_DISP},
    {"Instruction", ARCH_KW_INSTRUCTION},
    {"format", ARCH_KW_FORMAT},
    {"void", ARCH_KW_VOID},
    {"C_data_type", ARCH_KW_C_DATA_TYPE},
    {"char", ARCH_KW_CHAR},
    {"short", ARCH_KW_SHORT},
    {"short2", ARCH_KW_SHORT2},
    {"int", ARCH_KW_INT},
    {"long", ARCH_KW_LONG},
    {"long2", ARCH_KW_LONG2},
    {"float", ARCH_KW_FLOAT},
    {"double", ARCH_KW_DOUBLE},
    {"quad", ARCH_KW_QUAD},
    {"pointer", ARCH_KW_POINTER},
    {"struct", ARCH_KW_STRUCT},
    {"stack", ARCH_KW_STACK},
    {"data", ARCH_KW_DATA},
    {"C_struct_dec", ARCH_KW_C_STRUCT_DEC},
    {"member_name", ARCH_KW_MEMBER_NAME},
    {"yes", ARCH_KW_YES},
    {"no", ARCH_KW_NO},
    {"macro_data_type", ARCH_KW_MACRO_DATA_TYPE},
    {"sign", ARCH_KW_SIGN},
    {"s", ARCH_KW_S},
    {"u", ARCH_KW_U},
    {"su", ARCH_KW_SU},
    {"C_ckf_prototype", ARCH_KW_C_CKF_PROTOTYPE},
    {"instruction", ARCH_KW_INSTRUCTION_LC},
    {"input", ARCH_KW_INPUT},
    {"output", ARCH_KW_OUTPUT},
    {"return_type", ARCH_KW_RETURN_TYPE},
    {"parameter", ARCH_KW_PARAMETER},
    {"Instruction_behavior", ARCH_KW_INSTRUCTION_BEHAVIOR},
    {"operand", ARCH_KW_OPERAND},
    {"behavior", ARCH_KW_BEHAVIOR},
    {"register_class", ARCH_KW_REGISTER_CLASS},
    {"data_type", ARCH_KW_DATA_TYPE},
    {"Sign_extended", ARCH_KW_SIGN_EXTENDED},
    {"Next", ARCH_KW_NEXT},
    {"Compare", ARCH_KW_COMPARE},
    {"always", ARCH_KW_ALWAYS},
    {"if", ARCH_KW_IF},
    {"else", ARCH_KW_ELSE},
    {"loop_start", ARCH_KW_LOOP_START},
    {"start_set", ARCH_KW_START_SET},
    {"end_set", ARCH_KW_END_SET},
    {"iter_set", ARCH_KW_ITER_SET},
    {"inst_num_set", ARCH_KW_INST_NUM_SET},
};

// These spellings serve the syntax report only. keywordToken does not know them and returns 0 for
// each.
const char *const kOperators[] = {";", ":",  ",",  ".",   "(", ")",  "{",  "}",  "[",  "]", "=",
                                  "&", "|",  "~",  "?",   "^", "==", "!=", "*",  "/",  "+", "-",
                                  "%", "<<", ">>", ">>>", "<", ">",  "<=", ">=", "||", "&&"};

// Words that the report never calls misplaced.
const char *const kNeverMisplaced[] = {
    "processor_name", "processor_nickname", "instruction", "input", "output", "disp"};

// The initializer of a function-local static runs once, at the first call, and C++ makes that
// initialization thread-safe. With emplace, the first of two equal spellings would win.
const std::unordered_map<std::string_view, int> &keywordTable() {
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> built;
        for (const Keyword &keyword : kKeywords)
            built.emplace(keyword.spelling, keyword.token);
        return built;
    }();
    return table;
}

// The exceptions are erased after both insertions, as erasing them earlier would let the keyword
// loop put them back. The 114 keywords and 32 operators have no spelling in common, and all 6
// exceptions are keywords, which leaves 140 entries.
const std::unordered_set<std::string> &misplacedTable() {
    static const std::unordered_set<std::string> table = [] {
        std::unordered_set<std::string> built;
        for (const Keyword &keyword : kKeywords)
            built.insert(keyword.spelling);
        for (const char *spelling : kOperators)
            built.insert(spelling);
        for (const char *spelling : kNeverMisplaced)
            built.erase(spelling);
        return built;
    }();
    return table;
}

} // namespace

// The length is passed separately, so the text needs no terminating NUL, and the lookup makes no
// copy of it. The result 0 can mean "no keyword" only as long as no keyword token has that number.
int keywordToken(const char *text, std::size_t length) {
    auto found = keywordTable().find(std::string_view(text, length));
    return found == keywordTable().end() ? 0 : found->second;
}

// The whole text has to match: "sp" is found, while "sp1" is not.
bool isMisplacedSpelling(const std::string &text) { return misplacedTable().count(text) != 0; }

// Gives 140 with the present arrays, and changes with any spelling added to or removed from them.
std::size_t misplacedSpellingCount() { return misplacedTable().size(); }

} // namespace ordo
