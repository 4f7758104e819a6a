#include "generator/core/SemanticChecks.h"

#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Plg {

namespace {

// The pattern of one instruction: 'X' where no opcode or reserved field fixes the bit.
std::string opcodePattern(const InstrBehavior &instr, int width) {
    std::string pattern(static_cast<std::size_t>(width > 0 ? width : 0), 'X');
    for (auto it = instr.opcodes().begin(); !it.atEnd(); it.next()) {
        const OpcodeValue &value = *it.value();
        const char *bits = value.bits.c_str();
        int bit = value.range.msb();
        for (const char *c = bits; *c && bit >= value.range.lsb(); ++c, --bit) {
            // The grammar keeps every field inside the word; the guard keeps a stray one out.
            if (bit >= 0 && bit < width)
                pattern[static_cast<std::size_t>(width - 1 - bit)] = *c;
        }
    }
    return pattern;
}

void printViolation(const std::string &head, const FuncExecInfo &x, const FuncExecInfo &y,
                    Diagnostics &diagnostics) {
    diagnostics.message(std::string("pilgo: error: violated function execution: ") + head +
                        ": \nerror functions: \n  " + x.resource.c_str() + "." +
                        x.function.c_str() + "()\n  " + y.resource.c_str() + "." +
                        y.function.c_str() + "()\n");
}

// Reports every conflicting pair of one execution list; true when there was none.
bool checkExecList(const FuncExecList &list, const std::string &head, Diagnostics &diagnostics) {
    bool ok = true;
    for (auto x = list.begin(); !x.atEnd(); x.next()) {
        auto y = x;
        for (y.next(); !y.atEnd(); y.next()) {
            if (functionsConflict(*x.get(), *y.get()) &&
                !conditionsExclusive(x.get()->condition, y.get()->condition)) {
                printViolation(head, *x.get(), *y.get(), diagnostics);
                ok = false;
            }
        }
    }
    return ok;
}

// The fixed bits of patterns of one width as words: a mask with a 1 where the pattern holds
// '0' or '1', and those bits. Two patterns overlap when they agree on the bits both fix, so
// patterns with the same mask are compared by a hash of their bits instead of pair by pair;
// the masks are few (one for each set of opcode and reserved fields, an instruction type's).
class FixedBitTable {
public:
    explicit FixedBitTable(int width)
        : width_(width > 0 ? static_cast<std::size_t>(width) : 0),
          words_((width_ + kWordBits - 1) / kWordBits) {}

    void add(const std::string &pattern) {
        Words mask(words_, 0);
        Words bits(words_, 0);
        bool comparable = true;
        for (std::size_t i = 0; i < pattern.size() && i < width_; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << (i % kWordBits);
            if (pattern[i] == '0' || pattern[i] == '1') {
                mask[i / kWordBits] |= bit;
                if (pattern[i] == '1')
                    bits[i / kWordBits] |= bit;
            } else if (pattern[i] != 'X') {
                comparable = false;
            }
        }
        groups_[mask].push_back(bits_.size());
        bits_.push_back(std::move(bits));
        comparable_.push_back(comparable);
    }

    // Every pair (i, j), i < j in the order added, of overlapping patterns, in that order. A
    // pattern with a character other than 0, 1 and X overlaps no later one, and such a character
    // in the later pattern fixes nothing.
    std::vector<std::pair<std::size_t, std::size_t>> overlappingPairs() const {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (auto a = groups_.begin(); a != groups_.end(); ++a)
            for (auto b = a; b != groups_.end(); ++b)
                addPairs(*a, *b, pairs);
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }

private:
    using Words = std::vector<std::uint64_t>;
    using Group = std::pair<const Words, std::vector<std::size_t>>;
    struct WordsHash {
        std::size_t operator()(const Words &words) const {
            std::size_t hash = words.size();
            for (const std::uint64_t word : words)
                hash = hash * 1000003u ^ std::hash<std::uint64_t>()(word);
            return hash;
        }
    };
    static constexpr std::size_t kWordBits = 64;

    // Groups this small are compared pair by pair, which costs less than a hash.
    static constexpr std::size_t kFewPairs = 64;

    Words commonBits(std::size_t pattern, const Words &common) const {
        Words key(common);
        for (std::size_t w = 0; w < words_; ++w)
            key[w] &= bits_[pattern][w];
        return key;
    }

    bool agree(std::size_t i, std::size_t j, const Words &common) const {
        for (std::size_t w = 0; w < words_; ++w)
            if ((bits_[i][w] ^ bits_[j][w]) & common[w])
                return false;
        return true;
    }

    // Records the pair of patterns i of group a and j of group b when they overlap (each pair
    // once when a is b).
    void addPair(bool sameGroup, std::size_t i, std::size_t j,
                 std::vector<std::pair<std::size_t, std::size_t>> &pairs) const {
        if (sameGroup && j <= i)
            return;
        const std::size_t first = std::min(i, j);
        if (comparable_[first])
            pairs.emplace_back(first, std::max(i, j));
    }

    // The overlapping pairs of one pattern of group a and one of group b (of two patterns of
    // a when a is b).
    void addPairs(const Group &a, const Group &b,
                  std::vector<std::pair<std::size_t, std::size_t>> &pairs) const {
        const bool sameGroup = &a == &b;
        Words common(a.first);
        for (std::size_t w = 0; w < words_; ++w)
            common[w] &= b.first[w];
        if (a.second.size() * b.second.size() <= kFewPairs) {
            for (const std::size_t i : a.second)
                for (const std::size_t j : b.second)
                    if (agree(i, j, common))
                        addPair(sameGroup, i, j, pairs);
            return;
        }
        std::unordered_map<Words, std::vector<std::size_t>, WordsHash> byBits;
        for (const std::size_t j : b.second)
            byBits[commonBits(j, common)].push_back(j);
        for (const std::size_t i : a.second) {
            const auto found = byBits.find(commonBits(i, common));
            if (found != byBits.end())
                for (const std::size_t j : found->second)
                    addPair(sameGroup, i, j, pairs);
        }
    }

    std::size_t width_;
    std::size_t words_;
    std::map<Words, std::vector<std::size_t>> groups_;
    std::vector<Words> bits_;
    std::vector<bool> comparable_;
};

void addPort(Set<String> &ports, const String &name) {
    if (!ports.insert(name))
        throw MemoryError();
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>>
overlappingOpcodePatterns(const std::vector<std::string> &patterns, int width) {
    FixedBitTable table(width);
    for (const std::string &pattern : patterns)
        table.add(pattern);
    return table.overlappingPairs();
}

bool checkOpcodes(const InstrMap &instructions, Diagnostics &diagnostics) {
    std::vector<const String *> names;
    std::vector<std::pair<std::size_t, std::size_t>> clashes;
    try {
        std::vector<std::string> patterns;
        for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
            patterns.push_back(opcodePattern(*it.value(), instructionWidth));
            names.push_back(it.get());
        }
        clashes = overlappingOpcodePatterns(patterns, instructionWidth);
    } catch (const std::bad_alloc &) {
        diagnostics.message("Out of memory.\n");
        return false;
    }
    for (const auto &[first, second] : clashes)
        diagnostics.message(std::string("pilgo: error: illegal opecode: cannot distinguish ") +
                            names[first]->c_str() + " from " + names[second]->c_str() + ".\n");
    return clashes.empty();
}

void collectFunctionPorts(const FunctionInfo &f, Set<String> &ports) {
    ports.clear();
    for (auto it = f.inputs().begin(); !it.atEnd(); it.next())
        addPort(ports, *it.get());
    const CtrlProtocol *protocol = f.protocol();
    const int kind = protocol ? protocol->kind() : 0;
    if (kind == 0)
        return;
    const auto *single = dynamic_cast<const SingleCycleProtocol *>(protocol);
    if (!single)
        throw InternalError("ExecFuncCheck", 290);
    for (auto it = single->controlSignals().begin(); !it.atEnd(); it.next())
        addPort(ports, *it.get());
    if (kind != 2)
        return;
    const auto *multi = dynamic_cast<const MultiCycleProtocol *>(protocol);
    if (!multi)
        throw InternalError("ExecFuncCheck", 305);
    // The fin signal is the resource's answer, not an input that two executions could share.
    addPort(ports, multi->startSignal().first());
    addPort(ports, multi->cancelSignal().first());
}

bool functionsConflict(const FuncExecInfo &x, const FuncExecInfo &y) {
    if (x.resource != y.resource)
        return false;
    auto resource = ResourceTable.find(x.resource);
    if (resource.atEnd())
        throw InternalError("ExecFuncCheck", 245);
    const FunctionInfoTable &functions = resource.value()->functions;
    auto fx = functions.find(x.function);
    auto fy = functions.find(y.function);
    if (fx.atEnd() || fy.atEnd())
        throw InternalError("ExecFuncCheck", 255);
    Set<String> portsX;
    Set<String> portsY;
    collectFunctionPorts(*fx.value(), portsX);
    collectFunctionPorts(*fy.value(), portsY);
    for (auto it = portsX.begin(); !it.atEnd(); it.next())
        if (!portsY.find(*it.get()).atEnd())
            return true;
    return false;
}

bool conditionsExclusive(const String &c1, const String &c2) {
    return c1.length() > 0 && c2.length() > 0 && c1 != c2;
}

bool checkFunctionExecution(const InstrMap &instructions, const InterruptBehaviorMap &handlers,
                            Diagnostics &diagnostics) {
    bool ok = true;
    for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
        const StageFuncExecTable &execs = it.value()->funcExecs();
        for (int k = 1; k <= numStages; ++k) {
            const FuncExecList *list = execs.get(k);
            if (!list)
                continue;
            const std::string head =
                std::string("instruction: ") + it.get()->c_str() + " stage: " + std::to_string(k);
            ok = checkExecList(*list, head, diagnostics) && ok;
        }
    }
    for (auto it = handlers.begin(); !it.atEnd(); it.next()) {
        const std::string head = std::string("interrupt: ") + it.get()->c_str() + " ";
        ok = checkExecList(it.value()->funcExecs, head, diagnostics) && ok;
    }
    return ok;
}

bool runSemanticChecks(Diagnostics &diagnostics) {
    return checkOpcodes(InstrTable, diagnostics) &&
           checkFunctionExecution(InstrTable, InterruptBehaviorTable, diagnostics) &&
           checkUnusedInterrupts(InterruptTable, diagnostics);
}

bool checkUnusedInterrupts(const InterruptMap &interrupts, Diagnostics &diagnostics) {
    bool ok = true;
    for (auto it = interrupts.begin(); !it.atEnd(); it.next()) {
        const InterruptInfo &info = *it.value();
        if (info.type() != INTR_INTERNAL)
            continue;
        const auto *internal = dynamic_cast<const InternalIntrSpecificInfo *>(info.specific());
        if (!internal)
            throw InternalError("InterruptCheck", 66);
        if (internal->causeType() == CAUSE_INSTR_SPECIFIC && internal->stage() < 0) {
            diagnostics.message(std::string("pilgo: error: unused interrupt: '") +
                                it.get()->c_str() + "' is not used in any instruction.\n");
            ok = false;
        }
    }
    return ok;
}

} // namespace Plg
