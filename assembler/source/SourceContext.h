// The first pass: the actions of the source grammar, run as each construct is completed.
// They build the sections, statements and symbol tables of the program.
#ifndef ASSEMBLER_SOURCE_SOURCECONTEXT_H
#define ASSEMBLER_SOURCE_SOURCECONTEXT_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/core/RunStreams.h"
#include "assembler/core/Settings.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane {
class ScanText;
}

namespace zorp {

class SourceContext;

// Adds the parts of one operand as the grammar reads them.
class OperandBuilder {
public:
    OperandBuilder(SourceContext &ctx) : ctx_(ctx) {}
    OperandBuilder &reg(const std::string &name);
    OperandBuilder &expression(ComponentKind kind, const Expression *expr);
    OperandBuilder &symbol(const std::string &name);

private:
    SourceContext &ctx_;
};

class SourceContext {
public:
    // Warnings go to streams.err, the -debug traces of fixed-point constants to streams.out.
    SourceContext(const std::string &fileName, const DescTables &tables, Program &program,
                  Settings &settings, const RunStreams &streams);

    // Scanner services.
    const std::string *keep(const char *text, std::size_t length);
    void setTokenText(const char *text, std::size_t length);
    // The text being scanned (see common/scan_text.h): the texts the scanner hands over get
    // their NULs back from it.
    void setScanText(const orvane::ScanText *scanned) { scanned_ = scanned; }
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
    void defineLabel(const std::string &name);
    // `mnemonic` is a text the scanner kept, which the statement points to.
    void instruction(const std::string *mnemonic);
    OperandBuilder operand(int mode);

    // Expressions.
    const Expression *number(uint64_t value);
    const Expression *locationCounter();
    const Expression *symbolTerm(const std::string &name);
    const Expression *unary(char op, const Expression *operand);
    const Expression *binary(char op, const Expression *left, const Expression *right);
    void referenceSymbol(const std::string &name);

    // Directives.
    void section(const std::string &name, const std::string *attr);
    void org(uint64_t address);
    void space(uint64_t bytes);
    void align(uint64_t alignment);
    void wordAlignment(uint64_t value);
    void bitsPerByte(uint64_t value);
    void addrSpace(uint64_t value);
    void addressing(const std::string &word);
    void endian(const std::string &word);
    void equ(const std::string &name, uint64_t value);
    void equiv(const std::string &name, uint64_t value);
    void realSpec(bool isDouble, const std::string &text);
    void fixedSpec(int size, const std::string &text);
    void accumSpec(int size, const std::string &text);
    void end();
    void data(uint64_t width, const Expression *expr);
    void realData(bool isDouble, const Expression *expr);
    void fixedData(uint64_t word, bool negative, const std::string &text);
    void accumData(uint64_t word, bool negative, const std::string &text);
    void string(const std::string &text, bool terminated);

    int line() const { return line_; }

private:
    void warn(const std::string &text) { streams_.err << text; }
    bool ignored(); // true after .end: the statement is dropped
    Statement &newStatement(StatementKind kind);
    void advance(uint64_t bits);
    void setLocation(uint64_t lc);
    void addData(uint64_t width, const Expression *expr);
    void duplicate(const std::string &name, const Symbol &earlier) const;
    const Expression *fixedValue(int size, bool isUnsigned, bool negative, const std::string &text);
    std::vector<uint32_t> specNumbers(const std::string &text, std::size_t count,
                                      const std::string &directive) const;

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
    std::string lastToken_;
    const orvane::ScanText *scanned_ = nullptr;
    friend class OperandBuilder;
    void addPart(OperandPart part);
    // The operands of the instruction being read: mode and part count, and all their parts.
    std::vector<std::pair<int, std::size_t>> operands_;
    std::vector<OperandPart> parts_;
    std::unordered_map<std::string_view, const std::string *> keptTexts_;
};

} // namespace zorp

#endif
