// The first pass: the actions of the source grammar, run as each construct is completed.
// They build the sections, statements and symbol tables of the program.
#ifndef ASSEMBLER_SOURCE_SOURCECONTEXT_H
#define ASSEMBLER_SOURCE_SOURCECONTEXT_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/core/RunStreams.h"
#include "assembler/core/Settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {
class ScanText;
}

namespace zorp {

class SourceContext;

// A text of the source as the scanner hands it to the grammar: a view of the source's own
// bytes, kept as a plain pair so that it fits the parser's value union.
struct TokenText {
    const char *data;
    std::size_t size;
    operator std::string_view() const { return {data, size}; }
};

// Adds the parts of one operand as the grammar reads them.
class OperandBuilder {
public:
    OperandBuilder(SourceContext &ctx) : ctx_(ctx) {}
    OperandBuilder &reg(std::string_view name);
    OperandBuilder &expression(ComponentKind kind, const Expression *expr);
    OperandBuilder &symbol(std::string_view name);

private:
    SourceContext &ctx_;
};

class SourceContext {
public:
    // Warnings go to streams.err, the -debug traces of fixed-point constants to streams.out.
    SourceContext(const std::string &fileName, const DescTables &tables, Program &program,
                  Settings &settings, const RunStreams &streams);

    // Scanner services. The records keep views of the source text, which must outlive them.
    TokenText keep(const char *text, std::size_t length) const;
    // The last token, for messages: where it lies in the scanner's text.
    void setTokenText(const char *text, std::size_t length) {
        lastToken_ = text;
        lastTokenLength_ = length;
    }
    // The text being scanned (see common/scan_text.h): the texts the scanner hands over are
    // views of its original, NUL bytes and all.
    void setScanText(orvane::ScanText *scanned) { scanned_ = scanned; }
    // The scanner needed the text past its end (see common/scan_text.h).
    void markEndReached();
    uint64_t integer(const char *digits, int base) const;
    uint64_t decimal(const char *digits) const { return integer(digits, 10); }
    void swallowedLineEnd() { ++extraLines_; }

    [[noreturn]] void syntaxError(const std::string &message) const;
    // A byte that no token takes.
    // The character at `at` in the scanner's text.
    [[noreturn]] void unexpectedCharacter(const char *at) const;
    [[noreturn]] void fail(const std::string &message) const; // "file:line: message\n"

    // Statements.
    void endStatement();
    void defineLabel(std::string_view name);
    // `mnemonic` is a text the scanner kept, which the statement keeps.
    void instruction(std::string_view mnemonic);
    OperandBuilder operand(int mode);

    // Expressions.
    const Expression *number(uint64_t value);
    const Expression *locationCounter();
    const Expression *symbolTerm(std::string_view name);
    const Expression *unary(char op, const Expression *operand);
    const Expression *binary(char op, const Expression *left, const Expression *right);
    void referenceSymbol(std::string_view name);

    // Directives.
    void section(std::string_view name, std::optional<std::string_view> attr);
    void org(uint64_t address);
    void space(uint64_t bytes);
    void align(uint64_t alignment);
    void wordAlignment(uint64_t value);
    void bitsPerByte(uint64_t value);
    void addrSpace(uint64_t value);
    void addressing(std::string_view word);
    void endian(std::string_view word);
    void equ(std::string_view name, uint64_t value);
    void equiv(std::string_view name, uint64_t value);
    void realSpec(bool isDouble, std::string_view text);
    void fixedSpec(int size, std::string_view text);
    void accumSpec(int size, std::string_view text);
    void end();
    void data(uint64_t width, const Expression *expr);
    void realData(bool isDouble, const Expression *expr);
    void fixedData(uint64_t word, bool negative, std::string_view text);
    void accumData(uint64_t word, bool negative, std::string_view text);
    void string(std::string_view text, bool terminated);

    int line() const { return line_; }

private:
    void warn(const std::string &text) { streams_.err << text; }
    bool ignored(); // true after .end: the statement is dropped
    Statement &newStatement(StatementKind kind);
    void advance(uint64_t bits);
    void setLocation(uint64_t lc);
    void addData(uint64_t width, const Expression *expr);
    void duplicate(std::string_view name, const Symbol &earlier) const;
    // A symbol record at the current location and section, on the current line.
    Symbol symbolHere(std::string_view name, int64_t value, int kind) const;
    const Expression *fixedValue(int size, bool isUnsigned, bool negative, std::string_view text);
    std::vector<uint32_t> specNumbers(std::string_view text, std::size_t count,
                                      const std::string &directive) const;
    // The last token's original bytes.
    std::string lastToken() const;

    std::string fileName_;
    const DescTables &tables_;
    Program &program_;
    Settings &settings_;
    RunStreams streams_;
    Section *current_ = nullptr;
    bool ended_ = false;
    bool content_ = false;
    int line_ = 1;
    int extraLines_ = 0;
    const char *lastToken_ = "";
    std::size_t lastTokenLength_ = 0;
    orvane::ScanText *scanned_ = nullptr;
    friend class OperandBuilder;
    void addPart(OperandPart part);
    // The operands of the instruction being read: mode and part count, and all their parts.
    std::vector<std::pair<int, std::size_t>> operands_;
    std::vector<OperandPart> parts_;
};

} // namespace zorp

#endif
