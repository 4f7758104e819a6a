// The assembled program as the first pass builds it: sections with their statements, the
// symbol tables and the number specifications.
#ifndef ASSEMBLER_PROGRAM_H
#define ASSEMBLER_PROGRAM_H

#include "assembler/core/DescTables.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zorp {

// Raw memory for arena blocks and long arrays: a block of over 1 MiB is 2 MiB aligned, so
// that the kernel can back it with huge pages instead of faulting in 512 small ones.
void *allocateBlock(std::size_t bytes);
void freeBlock(void *block);

// A standard allocator on allocateBlock, for arrays as long as the program.
template <class T> struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U> BlockAllocator(const BlockAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(allocateBlock(n * sizeof(T))); }
    void deallocate(T *block, std::size_t) { freeBlock(block); }
    friend bool operator==(const BlockAllocator &, const BlockAllocator &) { return true; }
    friend bool operator!=(const BlockAllocator &, const BlockAllocator &) { return false; }
};

// Records that live for the whole run, allocated in blocks so that their addresses stay fixed
// and a program of many statements costs few allocations. Blocks start at 4 KiB and double up
// to 64 KiB, so that a short program does not pay for (and fault in) memory it never uses; a
// longer one goes on in 2 MiB blocks, which huge pages back.
template <class T> class Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena() {
        for (Block &block : blocks_)
            for (std::size_t i = 0; i < block.used; ++i)
                block.at(i)->~T();
    }

    T &emplace() { return *allocate(1); }

    // `count` consecutive records, default-constructed.
    T *allocate(std::size_t count) {
        if (blocks_.empty() || blocks_.back().used + count > blocks_.back().capacity) {
            const std::size_t doubled = blocks_.empty() ? kFirstBlock : 2 * blocks_.back().capacity;
            const std::size_t next = doubled <= kLastSmallBlock ? doubled : kBlock;
            blocks_.emplace_back(std::max(count, next));
        }
        Block &block = blocks_.back();
        T *first = block.at(block.used);
        for (std::size_t i = 0; i < count; ++i) {
            new (block.at(block.used)) T();
            ++block.used;
        }
        return first;
    }

private:
    static constexpr std::size_t kBlock =
        std::max<std::size_t>(1, (std::size_t(2) << 20) / sizeof(T));
    static constexpr std::size_t kFirstBlock =
        std::min(kBlock, std::max<std::size_t>(1, std::size_t(4096) / sizeof(T)));
    static constexpr std::size_t kLastSmallBlock =
        std::min(kBlock, std::max<std::size_t>(1, (std::size_t(64) << 10) / sizeof(T)));
    struct Deleter {
        void operator()(void *block) const { freeBlock(block); }
    };
    // Records are constructed only when handed out.
    struct Block {
        explicit Block(std::size_t n) : storage(allocateBlock(n * sizeof(T))), capacity(n) {}
        T *at(std::size_t i) { return static_cast<T *>(storage.get()) + i; }
        std::unique_ptr<void, Deleter> storage;
        std::size_t capacity;
        std::size_t used = 0;
    };
    std::vector<Block> blocks_;
};

// An expression node; a leaf has no operator. Values are kept wide so that arithmetic can
// detect overflow instead of wrapping. Kept in 40 bytes: a long program has a few per
// statement.
struct Expression {
    int64_t value = 0;
    const Expression *left = nullptr;
    const Expression *right = nullptr;
    // A leaf's symbol, a view of the source text; empty for a number.
    std::string_view symbol() const { return {symbolText_, symbolSize_}; }
    void setSymbol(std::string_view name) {
        symbolText_ = name.data();
        symbolSize_ = uint32_t(name.size());
    }
    char op = 0;

private:
    uint32_t symbolSize_ = 0; // a source text is shorter than 2 GiB
    const char *symbolText_ = nullptr;
};

// One part of a source operand: a register or symbol name, a view of the source text, or the
// expression of a displacement, immediate or scale. Kept in 24 bytes: a long program has
// about three per statement.
struct OperandPart {
    OperandPart() = default;
    OperandPart(ComponentKind kind, RegisterNumber reg, std::string_view name)
        : kind(kind), reg(reg), nameSize_(uint32_t(name.size())), nameText_(name.data()) {}
    OperandPart(ComponentKind kind, const Expression *expr) : kind(kind), expr_(expr) {}

    // A register's or symbol's name (kResource, kSymbol).
    std::string_view name() const { return {nameText_, nameSize_}; }
    // The expression of any other kind.
    const Expression *expr() const { return expr_; }

    ComponentKind kind = kResource;
    RegisterNumber reg = kNoRegister; // a register's number in the description's tables

private:
    uint32_t nameSize_ = 0; // a source text is shorter than 2 GiB
    union {
        const char *nameText_ = nullptr;
        const Expression *expr_;
    };
};

// A view of consecutive records kept in one of the program's arenas.
template <class T> class ArenaSpan {
public:
    ArenaSpan() = default;
    ArenaSpan(const T *first, std::size_t count) : first_(first), count_(count) {}
    std::size_t size() const { return count_; }
    const T &operator[](std::size_t i) const { return first_[i]; }
    const T *begin() const { return first_; }
    const T *end() const { return first_ + count_; }

private:
    const T *first_ = nullptr;
    std::size_t count_ = 0;
};

// A source operand has at most four parts (a displacement, two registers and a scale).
constexpr std::size_t kMaxOperandParts = 4;

// Kept in 16 bytes: a long program has one per operand.
struct Operand {
    const OperandPart *firstPart = nullptr;
    uint32_t partCount = 0;
    int mode = 0;
    ArenaSpan<OperandPart> parts() const { return {firstPart, partCount}; }
};

using OperandList = ArenaSpan<Operand>;

enum StatementKind : uint8_t {
    kInsnStatement = 0,
    kStringStatement,
    kDataStatement,
    kPaddingStatement
};

// One record per statement of a long program: names are views of the source text, a string's
// text after escapes is kept in the program's text arena, and an instruction keeps the
// description entry the first pass matched, so that the second pass need not search again.
struct Statement {
    int line = 0;
    StatementKind kind = kInsnStatement;
    bool terminated = false; // .asciz
    uint64_t lc = 0;
    std::string_view mnemonic;             // instruction
    OperandList operands;                  // instruction
    const InsnForm *form = nullptr;        // instruction; none for the closing .end
    const std::string *text = nullptr;     // string, after escapes
    uint64_t width = 0;                    // data, in bits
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
    std::vector<Statement *, BlockAllocator<Statement *>> statements;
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
    Symbol *older = nullptr; // the next older live record of the same name
};

// A table of 101 buckets, each listed newest first, with an index by name for look-ups: the
// newest live record of each name, which links to the older ones.
class SymbolTable {
public:
    Symbol *add(Symbol symbol);
    // The newest live record of a name, or null.
    Symbol *find(std::string_view name) const;
    // Removes the newest live record of a name; false when there is none.
    bool removeNewest(std::string_view name);
    // Live records in listing order: bucket 0 to 100, newest first within a bucket.
    std::vector<const Symbol *> inOrder() const;

private:
    Arena<Symbol> records_;
    std::vector<Symbol *> buckets_[kBucketCount];
    std::unordered_map<std::string_view, Symbol *> byName_; // keys are the records' names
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
    Arena<OperandPart> partStore;
    Arena<std::string> texts; // strings after escapes, which the records point to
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
