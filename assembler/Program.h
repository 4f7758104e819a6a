// The assembled program as the first pass builds it: sections with their statements, the
// symbol tables and the number specifications.
#ifndef ASSEMBLER_PROGRAM_H
#define ASSEMBLER_PROGRAM_H

#include "assembler/DescTables.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorp {

// Records that live for the whole run, allocated in large blocks so that their addresses stay
// fixed and a program of many statements costs few allocations.
template <class T> class Arena {
public:
    T &emplace() { return *allocate(1); }

    // `count` consecutive records.
    T *allocate(std::size_t count) {
        if (count > kBlock) {
            oversized_.push_back(std::make_unique<T[]>(count));
            return oversized_.back().get();
        }
        if (blocks_.empty() || used_ + count > kBlock) {
            blocks_.push_back(std::make_unique<T[]>(kBlock));
            used_ = 0;
        }
        T *first = &blocks_.back()[used_];
        used_ += count;
        return first;
    }

private:
    static constexpr std::size_t kBlock = 1024;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::vector<std::unique_ptr<T[]>> oversized_;
    std::size_t used_ = 0;
};

// An expression node; a leaf has no operator. Values are kept wide so that arithmetic can
// detect overflow instead of wrapping.
struct Expression {
    int64_t value = 0;
    const std::string *symbol = nullptr; // kept in the program's text arena
    char op = 0;
    const Expression *left = nullptr;
    const Expression *right = nullptr;
};

struct OperandPart {
    ComponentKind kind = kResource;
    const std::string *name = nullptr; // register or symbol name
    const Expression *expr = nullptr;  // displacement, immediate or scale
};

// The parts of one operand, kept inline: a source operand has at most four (a displacement,
// two registers and a scale).
class PartList {
public:
    static constexpr std::size_t kCapacity = 4;
    void push_back(OperandPart part) {
        if (count_ == kCapacity)
            throw std::logic_error("operand with more than four parts");
        parts_[count_++] = std::move(part);
    }
    std::size_t size() const { return count_; }
    const OperandPart &operator[](std::size_t i) const { return parts_[i]; }
    const OperandPart *begin() const { return parts_; }
    const OperandPart *end() const { return parts_ + count_; }

private:
    OperandPart parts_[kCapacity];
    std::size_t count_ = 0;
};

struct Operand {
    int mode;
    PartList parts;
};

// A view of consecutive operands kept in the program's arena.
class OperandList {
public:
    OperandList() = default;
    OperandList(const Operand *first, std::size_t count) : first_(first), count_(count) {}
    std::size_t size() const { return count_; }
    const Operand &operator[](std::size_t i) const { return first_[i]; }
    const Operand *begin() const { return first_; }
    const Operand *end() const { return first_ + count_; }

private:
    const Operand *first_ = nullptr;
    std::size_t count_ = 0;
};

enum StatementKind { kInsnStatement = 0, kStringStatement, kDataStatement, kPaddingStatement };

struct Statement {
    int line = 0;
    uint64_t lc = 0;
    StatementKind kind = kInsnStatement;
    std::string mnemonic;    // instruction
    OperandList operands;    // instruction
    std::string text;        // string, after escapes
    bool terminated = false; // .asciz
    uint64_t width = 0;      // data, in bits
    const Expression *expr = nullptr;
    uint64_t count = 0; // padding, in address units
};

enum SectionAttr { kReadOnly = 0, kWritable, kData, kUnrelocatable };

struct Section {
    std::string name;
    int attr = kWritable;
    uint64_t lc = 0;
    uint32_t addrSpace = 16;
    int addressing = 0; // 0 Byte, 1 Word
    uint32_t bitsPerByte = 8;
    uint32_t wordAlignment = 4;
    uint32_t alignment = 4;
    std::vector<Statement *> statements;
};

enum SymbolKind { kLabel = 0, kEqu, kEquiv, kUndefinedSymbol, kMultipleDefined };

struct Symbol {
    std::string name;
    int64_t value = 0;
    int kind = kLabel;
    uint64_t lc = 0;
    std::string section;
    std::vector<int> lines;
    bool removed = false;
};

// A table of 101 buckets, each listed newest first, with an index by name for look-ups.
class SymbolTable {
public:
    Symbol *add(Symbol symbol);
    // The newest live record of a name, or null.
    Symbol *find(const std::string &name) const;
    // Removes the newest live record of a name; false when there is none.
    bool removeNewest(const std::string &name);
    // Live records in listing order: bucket 0 to 100, newest first within a bucket.
    std::vector<const Symbol *> inOrder() const;

private:
    Arena<Symbol> records_;
    std::vector<Symbol *> buckets_[kBucketCount];
    std::unordered_map<std::string, std::vector<Symbol *>> byName_;
};

struct RealSpec {
    uint32_t width, sign, exponent, mantissa;
};
struct FixedSpec {
    uint32_t width, unsignedFraction, signedFraction;
};
struct AccumSpec {
    uint32_t numbers[5];
};

struct Program {
    std::deque<Section> sections;
    std::unordered_map<std::string, Section *> sectionIndex;
    Arena<Statement> statementStore;
    Arena<Expression> expressionStore;
    Arena<Operand> operandStore;
    Arena<std::string> texts; // token texts that the records point to
    SymbolTable defined, undefined, multiple;

    RealSpec floatSpec{32, 1, 8, 23}, doubleSpec{64, 1, 11, 52};
    bool floatSpecUsed = false, doubleSpecUsed = false;
    FixedSpec fixedSpecs[3] = {{16, 15, 15}, {8, 7, 7}, {32, 31, 31}}; // normal, short, long
    AccumSpec accumSpecs[3] = {{{20, 4, 15, 4, 15}}, {{12, 4, 7, 4, 7}}, {{36, 4, 31, 4, 31}}};
    int fixedSpecUses[3] = {0, 0, 0};
    int accumSpecUses[3] = {0, 0, 0};

    Section *findSection(const std::string &name) const;
    Section *addSection(const std::string &name, int attr);
};

} // namespace zorp

#endif
