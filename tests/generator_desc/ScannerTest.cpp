// The tokens of the description language: longest match, first rule on ties, comments, stray
// characters and line counting.
#include "FakeModelDatabase.h"

#include "generator/core/RunState.h"
#include "generator/core/desclang/ParseContext.h"
#include "tests/support/ProcessorTimeLimit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace PlgTest {
namespace {

// Each token as code, then "=value" for valued tokens, then "@line" of the token.
std::vector<std::string> scan(const std::string &text) {
    // Nothing from an earlier scan reaches this one through the database, since every call builds
    // its own.
    FakeModelDatabase db;
    // The line counter is a global that outlives the context, so without this reset a scan would
    // go on counting from where the previous one stopped and every "@line" would shift.
    Plg::lineNumber = 1;
    std::ostringstream messages;
    // Both output streams are one local buffer that nobody reads, so a message from the scanner
    // could not show up in the token list.
    Plg::Diagnostics diagnostics(messages, messages);
    // The length is passed beside the pointer, so a NUL in the text is input like any other byte
    // and does not end the scan.
    Plg::ParseContext ctx(db, diagnostics, text.data(), text.size());
    std::vector<std::string> tokens;
    // The cap turns a scanner that never reports the end into a failed comparison instead of a
    // hang. It also cuts the list at 1000 tokens, so a longer text would need a higher cap.
    for (int guard = 0; guard < 1000; ++guard) {
        const int code = Plg::nextDescriptionToken(ctx);
        if (code == 0)
            break;
        std::string token = std::to_string(code);
        // Only code 335 is read as a number, so "0123" becomes "335=0" and "335=123". Codes 336 to
        // 339 are read as text, and other codes stand alone, as in "258@1".
        if (code == 335)
            token += "=" + std::to_string(ctx.tokenNumber);
        else if (code >= 336 && code <= 339)
            token += "=" + std::string(ctx.tokenValue);
        // The counter is read after the token has been scanned, so a token that follows a newline
        // carries the new line: "x" in "a\nx" would be "338=x@2".
        tokens.push_back(token + "@" + std::to_string(Plg::lineNumber));
    }
    return tokens;
}

using Tokens = std::vector<std::string>;

// Every byte of 0x80 to 0xff once.
std::string highBytes() {
    std::string bytes;
    // The counter is an int because a char could not hold a value above 0xff, and the loop would
    // then have no way to end.
    for (int byte = 0x80; byte <= 0xff; ++byte)
        bytes += char(byte);
    return bytes;
}

// A block comment and a line comment, each of every high byte and 100,000 NULs.
std::string nulComments() {
    // The count constructor is needed here, as a string built from a literal would stop at its
    // first NUL.
    const std::string nuls(100000, '\0');
    return "/* " + highBytes() + nuls + " */ // " + highBytes() + nuls + "\n";
}

TEST(DescriptionScanner, TokensOfEachKind) {
    // Its NUL bytes are scanned in linear time, far within the bound.
    const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const std::vector<Case> cases = {
        {"modx Mod model2 mod model",
         {"338=modx@1", "338=Mod@1", "338=model2@1", "258@1", "269@1"}},
        {"in in_a opecode opcode throw", {"293@1", "338=in_a@1", "284@1", "338=opcode@1", "315@1"}},
        {"0123", {"335=0@1", "335=123@1"}},
        {"99999999999", {"335=2147483647@1"}},
        {"_reg", {"95@1", "338=reg@1"}},
        {"'0' '1'", {"336=0@1", "336=1@1"}},
        {"'2'", {"39@1", "335=2@1", "39@1"}},
        {"''", {"39@1", "39@1"}},
        {"\"0101\"", {"337=0101@1"}},
        {"\"01a\"", {"339=01a@1"}},
        {"\"\"", {"34@1", "34@1"}},
        {"model \"a\"; parameter \"b\";", {"269@1", "339=a\"; parameter \"b@1", "316@1"}},
        {"\"0101\" \"1\"", {"339=0101\" \"1@1"}},
        {"\"a\" // b\"\nx", {"339=a\" // b@1", "338=x@2"}},
        {"a\r\n", {"338=a@1", "13@1"}},
        {"a==b a=!b", {"338=a@1", "333@1", "338=b@1", "338=a@1", "328@1", "33@1", "338=b@1"}},
        {"; : , . ( ) { } [ ] < > = & | ~ ? == !=",
         {"316@1", "317@1", "318@1", "319@1", "320@1", "321@1", "322@1", "323@1", "324@1", "325@1",
          "326@1", "327@1", "328@1", "329@1", "330@1", "331@1", "332@1", "333@1", "334@1"}},
        {"/* a // */ b\n */ c", {"338=c@2"}},
        {"/* a /* b */ c", {"338=c@1"}},
        {"x /* open", {"338=x@1"}},
        {"x\n// last", {"338=x@1", "47@2", "47@2", "338=last@2"}},
        {"// one\n\n/* two\n three */\n\tfive", {"338=five@5"}},
        {std::string("a\0b", 3), {"338=a@1", "257@1", "338=b@1"}},
        // Many NULs in comments beside every high byte: NUL and 0x80 stay apart, and a string
        // keeps its NUL (its value ends there).
        {nulComments() + "a" + '\0' + "\x80" + "b", {"338=a@2", "257@2", "128@2", "338=b@2"}},
        {nulComments() + "\"" + highBytes() + '\0' + "x\"", {"339=" + highBytes() + "@2"}},
    };
    // The input is added to the failure message because a row has no other label.
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

// The array order is the contract: the keyword at index i must have code 258 + i. A keyword put in
// the middle shifts the expected code of all that follow it.
TEST(DescriptionScanner, EveryKeywordHasItsCode) {
    const char *const keywords[] = {"mod",
                                    "num_stages",
                                    "stage",
                                    "fetch_stage",
                                    "decode_stage",
                                    "exec_stage",
                                    "register_read_stage",
                                    "register_write_stage",
                                    "memory_read_stage",
                                    "memory_write_stage",
                                    "resource",
                                    "model",
                                    "for_simulation",
                                    "for_synthesis",
                                    "program_counter",
                                    "instr_memory",
                                    "data_memory",
                                    "register_file",
                                    "status_register",
                                    "instr_register",
                                    "flag_register",
                                    "plain_register",
                                    "mask_register",
                                    "design_level",
                                    "parameter",
                                    "instr_type",
                                    "opecode",
                                    "operand",
                                    "reserved",
                                    "dont_care",
                                    "top_module",
                                    "clock_port",
                                    "reset_port",
                                    "port",
                                    "direction",
                                    "in",
                                    "out",
                                    "inout",
                                    "connect_to",
                                    "internal_controller",
                                    "saved_pc",
                                    "ds_offset",
                                    "instruction",
                                    "wire",
                                    "null",
                                    "reset_interrupt",
                                    "nonmaskable_interrupt",
                                    "external_interrupt",
                                    "internal_interrupt",
                                    "cause_condition",
                                    "cause_condition_type",
                                    "decode_error",
                                    "instr_specific",
                                    "mask_condition",
                                    "mask_bitpos",
                                    "active_value",
                                    "catch_interrupt",
                                    "throw"};
    std::string text;
    Tokens expected;
    int code = 258;
    for (const char *k : keywords) {
        // One keyword per line makes the line number equal the keyword's position, so a single
        // scan checks the codes and the line counting together.
        text += std::string(k) + "\n";
        ++code;
        // The code has already moved on to the next keyword here, hence the minus one. For "mod"
        // it is 259, which gives "258@1".
        expected.push_back(std::to_string(code - 1) + "@" + std::to_string(code - 258));
    }
    // The expected list is built from the same array as the text, so a keyword dropped from the
    // end would go unnoticed there. This pins the count at 58, and 316 is the code of the
    // semicolon in the test above.
    EXPECT_EQ(code, 316);
    EXPECT_EQ(scan(text), expected);
}

// The limit is inclusive: a name of exactly kTokenTextMax characters is still an identifier, and
// one more character makes it code 257.
TEST(DescriptionScanner, OverlongTextTokensAreRefused) {
    const std::string name(Plg::kTokenTextMax, 'a');
    EXPECT_EQ(scan(name), Tokens{"338=" + name + "@1"});
    EXPECT_EQ(scan(name + "a"), Tokens{"257@1"});
    // The limit holds for quoted text too. The single 257 shows that the whole string is consumed
    // as one token, with no rest scanned afterwards.
    EXPECT_EQ(scan("\"" + std::string(600, 'x') + "\""), Tokens{"257@1"});
}

} // namespace
} // namespace PlgTest
