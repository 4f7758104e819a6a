/*
 * Carries out the first pass over a source: every construct the grammar completes becomes a call
 * here, which adds sections, statements, expressions and symbols to the shared Program. Statements
 * go to the current section and take its location counter, which then moves on by their size.
 * Operands are the exception, as they gather in two lists until instruction() matches and stores
 * them. After end() there is no current section, so the statement actions first ask ignored()
 * whether to do nothing. endStatement() closes each statement and keeps the line count. Errors are
 * thrown and end the pass, while warnings let it go on.
 */
#include "assembler/source/SourceContext.h"

#include "assembler/core/InsnMatcher.h"
#include "assembler/core/NumberText.h"
#include "common/scan_text.h"
#include "common/tool_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace zorp {

namespace {

// Bounds both the location counter and the integers read from the source.
constexpr uint64_t kLocationLimit = 0xffffffffu;
// Leaves room in a 64-bit value for the fraction and the one extra digit that fixedValue prints.
constexpr uint32_t kMaxFractionBits = 62;
// Indexed by size, the same 0 to 2 that fixedData derives from its word and that selects an entry
// of fixedSpecs.
const char *const kFixedSpecNames[3] = {".fixed_spec", ".short_fixed_spec", ".long_fixed_spec"};
const char *const kAccumSpecNames[3] = {".accum_spec", ".short_accum_spec", ".long_accum_spec"};

} // namespace

// The register's number is looked up at once, while the name is kept beside it in the part.
OperandBuilder &OperandBuilder::reg(std::string_view name) {
    ctx_.addPart({kResource, ctx_.tables_.registerNumber(name), name});
    return *this;
}

OperandBuilder &OperandBuilder::expression(ComponentKind kind, const Expression *expr) {
    ctx_.addPart({kind, expr});
    return *this;
}

// The part carries kNoRegister in place of a number, and the name is also noted as referenced, in
// case no definition has been seen yet.
OperandBuilder &OperandBuilder::symbol(std::string_view name) {
    ctx_.addPart({kSymbol, kNoRegister, name});
    ctx_.referenceSymbol(name);
    return *this;
}

SourceContext::SourceContext(const std::string &fileName, const DescTables &tables,
                             Program &program, Settings &settings, const RunStreams &streams)
    : fileName_(fileName), tables_(tables), program_(program), settings_(settings),
      streams_(streams) {
    // Source that names no section goes to .text. current_ points at an element of the program's
    // sections while more are added, so their container must not move its elements.
    current_ = program_.addSection(".text", kWritable);
    program_.addSection(".data", kData);
}

// The scanner may work on an altered copy of the source, so the view is taken from the original
// bytes. Without a scan text, the view is of the caller's own characters.
TokenText SourceContext::keep(const char *text, std::size_t length) const {
    const std::string_view kept =
        scanned_ ? scanned_->originalView(text, length) : std::string_view(text, length);
    return {kept.data(), kept.size()};
}

std::string SourceContext::lastToken() const {
    return scanned_ ? scanned_->original(lastToken_, lastTokenLength_)
                    : std::string(lastToken_, lastTokenLength_);
}

// Expects only digits valid in the base, as nothing else is rejected here. Setting bit 0x20 folds
// upper case to lower, so both 'A' and 'a' give 10. Testing the limit after each digit keeps the
// value below 2^32 before the next multiplication, so the 64-bit arithmetic cannot wrap however
// long the number is.
uint64_t SourceContext::integer(const char *digits, int base) const {
    uint64_t value = 0;
    for (const char *p = digits; *p; ++p) {
        const int digit = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        value = value * unsigned(base) + unsigned(digit);
        if (value > kLocationLimit)
            fail(orvane::format("number %s does not fit in 32 bits",
                                orvane::excerpt(lastToken()).c_str()));
    }
    return value;
}

void SourceContext::syntaxError(const std::string &message) const {
    throw orvane::ToolError(fileName_ + ":" + std::to_string(line_) + ": " + message + " at " +
                                orvane::excerpt(lastToken()) + "\n",
                            255);
}

void SourceContext::unexpectedCharacter(const char *at) const {
    const unsigned char c = scanned_ ? scanned_->originalByte(at) : static_cast<unsigned char>(*at);
    // The line of the byte itself: an unterminated string may have taken a line end.
    throw orvane::ToolError(fileName_ + ":" + std::to_string(line_ + extraLines_) +
                                ": syntax error, unexpected character " + shownCharacter(c) + "\n",
                            255);
}

void SourceContext::fail(const std::string &message) const {
    throw orvane::ToolError(fileName_ + ":" + std::to_string(line_) + ": " + message + "\n", 255);
}

// Has a side effect: it marks the statement as having content, which endStatement needs for its
// warning. It must run before anything uses current_, which is null after .end.
bool SourceContext::ignored() {
    content_ = true;
    return ended_;
}

// Blank lines after .end give no warning, because only ignored() sets content_. The line number
// moves only here, so messages and records name the line where the statement began. If a token
// took two line ends, the count grows by 3.
void SourceContext::endStatement() {
    if (ended_ && content_)
        warn(orvane::format("Warning:%s:%d: statement after .end is ignored\n", fileName_.c_str(),
                            line_));
    content_ = false;
    line_ += 1 + extraLines_;
    extraLines_ = 0;
}

// Records the location before the statement's own size is added, so callers must create the
// statement first and advance afterwards.
Statement &SourceContext::newStatement(StatementKind kind) {
    Statement &statement = program_.statementStore.emplace();
    statement.line = line_;
    statement.lc = current_->lc;
    statement.kind = kind;
    current_->statements.push_back(&statement);
    return statement;
}

void SourceContext::setLocation(uint64_t lc) {
    if (lc > kLocationLimit)
        fail("location counter overflows 32 bits");
    current_->lc = lc;
}

// Converts bits to address units: bytes, or words when addressing is 1. With 8-bit bytes and a
// word alignment of 4, 32 bits move the counter by 4 in byte addressing and by 1 in word
// addressing. The divisor is nonzero only because wordAlignment and bitsPerByte refuse 0.
void SourceContext::advance(uint64_t bits) {
    const uint64_t unit = current_->addressing == 1
                              ? uint64_t(current_->wordAlignment) * current_->bitsPerByte
                              : current_->bitsPerByte;
    setLocation(current_->lc + bits / unit);
}

// Names the line of the first definition, or 0 if the record holds no line.
void SourceContext::duplicate(std::string_view name, const Symbol &earlier) const {
    fail(orvane::format("symbol %s is already defined on line %d",
                        orvane::excerpt(std::string(name)).c_str(),
                        earlier.lines.empty() ? 0 : earlier.lines.front()));
}

// Reads current_ without a check, so it must not be called after .end.
Symbol SourceContext::symbolHere(std::string_view name, int64_t value, int kind) const {
    return {std::string(name), value, kind, current_->lc, current_->name, {line_}, false};
}

// A label's value is the counter before the statement that follows it. Any earlier definition of
// the name is an error, whether it came from a label, equ or equiv.
void SourceContext::defineLabel(std::string_view name) {
    if (ignored())
        return;
    if (const Symbol *earlier = program_.defined.find(name))
        duplicate(name, *earlier);
    program_.defined.add(symbolHere(name, int64_t(current_->lc), kLabel));
}

void SourceContext::instruction(std::string_view mnemonic) {
    // The accumulators keep their capacity; the statement's operands go to the arenas.
    if (ignored()) {
        // The grammar builds operands even after .end, so they must be dropped here or they would
        // pile up.
        operands_.clear();
        parts_.clear();
        return;
    }
    // All parts of the instruction are stored in one run, and each operand points at its own
    // stretch. With part counts 1 and 2, the first operand starts at part 0 and the second at part
    // 1.
    OperandPart *parts = parts_.empty() ? nullptr : program_.partStore.allocate(parts_.size());
    std::copy(parts_.begin(), parts_.end(), parts);
    Operand *kept = operands_.empty() ? nullptr : program_.operandStore.allocate(operands_.size());
    for (std::size_t i = 0; i < operands_.size(); ++i) {
        kept[i].mode = operands_[i].first;
        kept[i].firstPart = parts;
        kept[i].partCount = uint32_t(operands_[i].second);
        parts += operands_[i].second;
    }
    const OperandList operands(kept, operands_.size());
    operands_.clear();
    parts_.clear();
    // Matching comes before newStatement, so an instruction without a form adds no statement.
    const InsnForm *form = matchInstruction(tables_, mnemonic, operands);
    if (!form)
        throw orvane::ToolError(orvane::format("%s:%d %s is not a valid insn or directive.\n",
                                               fileName_.c_str(), line_,
                                               orvane::excerpt(std::string(mnemonic)).c_str()),
                                255);
    Statement &statement = newStatement(kInsnStatement);
    statement.mnemonic = mnemonic;
    statement.operands = operands;
    statement.form = form;
    // Both bit positions are inclusive: high 31 and low 0 make 32 bits. The size comes from the
    // matched form, which is why the counter can move only after matching.
    advance(uint64_t(form->type->high) - form->type->low + 1);
}

// The part count starts at 0 and is raised by addPart as the returned builder is used. The builder
// always adds to the newest operand, so one operand must be finished before the next is begun.
OperandBuilder SourceContext::operand(int mode) {
    operands_.push_back({mode, 0});
    return OperandBuilder(*this);
}

// Needs an operand opened by operand(), since back() on an empty list is undefined.
void SourceContext::addPart(OperandPart part) {
    parts_.push_back(part);
    ++operands_.back().second;
}

// Nodes live in the program's store, so the returned pointers stay usable after this context is
// gone.
const Expression *SourceContext::number(uint64_t value) {
    Expression &node = program_.expressionStore.emplace();
    node.value = int64_t(value);
    return &node;
}

// The counter is fixed as a plain number when the expression is read. The grammar can still reach
// this after .end, where no section is current and 0 is used.
const Expression *SourceContext::locationCounter() { return number(current_ ? current_->lc : 0); }

const Expression *SourceContext::symbolTerm(std::string_view name) {
    Expression &node = program_.expressionStore.emplace();
    node.setSymbol(name);
    referenceSymbol(name);
    return &node;
}

// A unary node holds its operand on the right; the left side is not set.
const Expression *SourceContext::unary(char op, const Expression *operand) {
    Expression &node = program_.expressionStore.emplace();
    node.op = op;
    node.right = operand;
    return &node;
}

const Expression *SourceContext::binary(char op, const Expression *left, const Expression *right) {
    Expression &node = program_.expressionStore.emplace();
    node.op = op;
    node.left = left;
    node.right = right;
    return &node;
}

// Notes a name that has no definition so far, which includes forward references: the defining
// actions touch only the table of defined symbols. After .end it must return early, as symbolHere
// needs a current section.
void SourceContext::referenceSymbol(std::string_view name) {
    if (ended_ || program_.defined.find(name))
        return;
    program_.undefined.add(symbolHere(name, 0, kUndefinedSymbol));
}

void SourceContext::section(std::string_view name, std::optional<std::string_view> attr) {
    if (ignored())
        return;
    // Used when no attribute is given.
    int code = kWritable;
    if (attr) {
        // The index of the matching name becomes the attribute code, so the order of this list
        // must agree with the values of the section codes.
        static const char *const names[] = {"Read_only", "Writable", "Data", "Unrelocatable"};
        code = -1;
        for (int i = 0; i < 4; ++i)
            if (*attr == names[i])
                code = i;
        if (code < 0)
            throw orvane::ToolError(
                orvane::format("%s:%d:.section : Unknown section attribute %s\n", fileName_.c_str(),
                               line_, orvane::excerpt(std::string(*attr)).c_str()),
                255);
    }
    const std::string sectionName(name);
    // Naming an existing section resumes it at its own location counter. An attribute given then
    // is still checked but does not change the section.
    Section *section = program_.findSection(sectionName);
    current_ = section ? section : program_.addSection(sectionName, code);
}

void SourceContext::org(uint64_t address) {
    if (ignored())
        return;
    const uint32_t width = current_->addrSpace;
    if (width < 32 && address > (uint64_t(1) << width))
        warn(
            orvane::format("Warning:%s:%d: .org: specified address is larger than the adress space "
                           "limit 2^%d.\n",
                           fileName_.c_str(), line_, int(width)));
    // Going forward by up to 65536 units leaves a padding statement, which is made before the
    // counter moves and so starts at the old location. From 0x10 to 0x40 its count is 48. A larger
    // gap, or a move backwards, only changes the counter.
    if (current_->lc < address) {
        const uint64_t gap = address - current_->lc;
        if (gap > 65536)
            warn(orvane::format("Warning:%s:%d: .org: Specified address gap is too large. Disable "
                                "emitting paddig zeros.\n",
                                fileName_.c_str(), line_));
        else
            newStatement(kPaddingStatement).count = gap;
    }
    setLocation(address);
}

void SourceContext::space(uint64_t bytes) {
    // ignored() is asked first so that even a zero-sized .space after .end counts as content.
    if (ignored() || bytes == 0)
        return;
    // The whole space is one data statement with value 0: 4 bytes become a single item 32 bits
    // wide.
    addData(bytes * 8, number(0));
}

void SourceContext::align(uint64_t alignment) {
    if (ignored())
        return;
    current_->alignment = uint32_t(alignment);
    // Testing for 0 first avoids a division by zero. With the counter at 10 and an alignment of 4,
    // the remainder is 2 and the counter becomes 12; a counter already at a multiple stays. No
    // statement is added for the skipped units.
    if (alignment > 0 && current_->lc % alignment != 0)
        setLocation(current_->lc + alignment - current_->lc % alignment);
}

void SourceContext::wordAlignment(uint64_t value) {
    if (ignored())
        return;
    // advance() divides by this value in word addressing.
    if (value == 0)
        fail(".word_alignment : a word must hold at least one byte");
    current_->wordAlignment = uint32_t(value);
}

void SourceContext::bitsPerByte(uint64_t value) {
    if (ignored())
        return;
    // advance() divides by this value in both addressing modes.
    if (value == 0)
        fail(".bits_per_byte : a byte must hold at least one bit");
    current_->bitsPerByte = uint32_t(value);
}

void SourceContext::addrSpace(uint64_t value) {
    if (ignored())
        return;
    // Only a warning: the value is stored all the same, and org() makes no range check once it is
    // 32 or more.
    if (value > 32)
        warn(orvane::format("Warning:%s:%d:.addr_space: Specified address space is too large %d\n",
                            fileName_.c_str(), line_, int(value)));
    current_->addrSpace = uint32_t(value);
}

// Applies to the current section only, and from here on, since it changes how advance() counts but
// not the locations already given.
void SourceContext::addressing(std::string_view word) {
    if (ignored())
        return;
    if (word == "Byte")
        current_->addressing = 0;
    else if (word == "Word")
        current_->addressing = 1;
    else
        throw orvane::ToolError(orvane::format("%s:%d:.addressing : Unknown addressing %s\n",
                                               fileName_.c_str(), line_,
                                               orvane::excerpt(std::string(word)).c_str()),
                                255);
}

// Unlike the addressing, this is a setting of the whole run, so the last .endian read decides for
// all sections.
void SourceContext::endian(std::string_view word) {
    if (ignored())
        return;
    if (word == "Big")
        settings_.littleEndian = false;
    else if (word == "Little")
        settings_.littleEndian = true;
    else
        throw orvane::ToolError(orvane::format("%s:%d:.endian : Unknown endian %s\n",
                                               fileName_.c_str(), line_,
                                               orvane::excerpt(std::string(word)).c_str()),
                                255);
}

// Gives the name a value once; a second definition of any kind is an error.
void SourceContext::equ(std::string_view name, uint64_t value) {
    if (ignored())
        return;
    if (const Symbol *earlier = program_.defined.find(name))
        duplicate(name, *earlier);
    program_.defined.add(symbolHere(name, int64_t(value), kEqu));
}

void SourceContext::equiv(std::string_view name, uint64_t value) {
    if (ignored())
        return;
    // Only a symbol itself made by equiv may be given a new value. The record is changed in place:
    // it gains the new line, but keeps the section and location of its first definition.
    if (Symbol *earlier = program_.defined.find(name)) {
        if (earlier->kind != kEquiv)
            duplicate(name, *earlier);
        earlier->value = int64_t(value);
        earlier->lines.push_back(line_);
        return;
    }
    program_.defined.add(symbolHere(name, int64_t(value), kEquiv));
}

// Reads decimal numbers, each followed by any one separator character, so "32,1,8" gives 32, 1 and
// 8. Reading stops at text that is not a number or at a value over 32 bits, and the count then
// comes out wrong and the specification is rejected. The caller must ask for at least one number.
std::vector<uint32_t> SourceContext::specNumbers(std::string_view view, std::size_t count,
                                                 const std::string &directive) const {
    const std::string text(view);
    std::vector<uint32_t> numbers;
    const char *p = text.c_str();
    while (*p) {
        char *end = nullptr;
        const unsigned long long value = std::strtoull(p, &end, 10);
        if (end == p || value > 0xffffffffu)
            break;
        numbers.push_back(uint32_t(value));
        p = *end ? end + 1 : end;
    }
    // The size test must come first, since numbers[0] does not exist when nothing was read.
    if (numbers.size() != count || numbers[0] == 0)
        throw orvane::ToolError(directive + ": bad specification " + orvane::excerpt(text) + "\n",
                                1);
    return numbers;
}

void SourceContext::realSpec(bool isDouble, std::string_view text) {
    if (ignored())
        return;
    bool &used = isDouble ? program_.doubleSpecUsed : program_.floatSpecUsed;
    // The first specification wins. A later one is dropped before its text is parsed, so even a
    // malformed one gives just the warning.
    if (used) {
        warn(isDouble ? "Warning: .dot_double_spec is already used, ignore it.\n"
                      : "Warning+: .dot_float_spec is already used, ignore it.\n");
        return;
    }
    const std::vector<uint32_t> n = specNumbers(text, 4, isDouble ? ".double_spec" : ".float_spec");
    used = true;
    (isDouble ? program_.doubleSpec : program_.floatSpec) = {n[0], n[1], n[2], n[3]};
}

void SourceContext::fixedSpec(int size, std::string_view text) {
    if (ignored())
        return;
    for (int i = 0; i < 3; ++i)
        if (program_.fixedSpecUses[i] > 1) {
            warn(orvane::format("Warning: %s is already used, ignore it.\n", kFixedSpecNames[i]));
            return;
        }
    const std::vector<uint32_t> n = specNumbers(text, 4, kFixedSpecNames[size]);
    // The second and fourth numbers are fraction lengths and the third is a width, which may not
    // be 0.
    if (n[1] > kMaxFractionBits || n[3] > kMaxFractionBits || n[2] == 0)
        throw orvane::ToolError(std::string(kFixedSpecNames[size]) + ": bad specification " +
                                    orvane::excerpt(std::string(text)) + "\n",
                                1);
    ++program_.fixedSpecUses[size];
    // The order differs from the text: "1,15,16,16" is stored as 16, 15, 16. The first number is
    // only required to be nonzero.
    program_.fixedSpecs[size] = {n[2], n[1], n[3]};
}

void SourceContext::accumSpec(int size, std::string_view text) {
    if (ignored())
        return;
    for (int i = 0; i < 3; ++i)
        if (program_.accumSpecUses[i] > 1) {
            warn(orvane::format("Warning: %s is already used, ignore it.\n", kAccumSpecNames[i]));
            return;
        }
    const std::vector<uint32_t> n = specNumbers(text, 6, kAccumSpecNames[size]);
    if (n[3] == 0)
        throw orvane::ToolError(std::string(kAccumSpecNames[size]) + ": bad specification " +
                                    orvane::excerpt(std::string(text)) + "\n",
                                1);
    ++program_.accumSpecUses[size];
    // The fourth number goes to the front because accumData takes numbers[0] as the width of its
    // items.
    program_.accumSpecs[size] = {{n[3], n[1], n[2], n[4], n[5]}};
}

void SourceContext::end() {
    if (ignored())
        return;
    // Each section gets its own closing statement at its final location, so current_ is pointed at
    // each in turn for newStatement.
    for (Section &section : program_.sections) {
        current_ = &section;
        newStatement(kInsnStatement).mnemonic = ".end";
    }
    current_ = nullptr;
    ended_ = true;
    // The .end itself set this through ignored(); clearing it keeps endStatement from warning
    // about the .end line.
    content_ = false;
}

// Does not ask ignored(), so callers must have done so. The statement is made before the counter
// advances and thus holds the item's start.
void SourceContext::addData(uint64_t width, const Expression *expr) {
    Statement &statement = newStatement(kDataStatement);
    statement.width = width;
    statement.expr = expr;
    advance(width);
}

void SourceContext::data(uint64_t width, const Expression *expr) {
    if (ignored())
        return;
    addData(width, expr);
}

// The width is the one in force now, so a specification read later does not resize earlier items.
void SourceContext::realData(bool isDouble, const Expression *expr) {
    if (ignored())
        return;
    addData((isDouble ? program_.doubleSpec : program_.floatSpec).width, expr);
}

const Expression *SourceContext::fixedValue(int size, bool isUnsigned, bool negative,
                                            std::string_view view) {
    const std::string text(view);
    const std::size_t point = text.find('.');
    // Zeros or nothing may stand before the point: "0.5" and ".5" pass, while "1.5" fails because
    // its first character other than 0 comes before the point.
    if (text.find_first_not_of('0') < point)
        fail(orvane::format("fixed-point constant %s does not fit: its integer part must be 0",
                            text.c_str()));
    if (isUnsigned && negative) {
        warn("Warning: minus sign specified for unsigned fixed constant. Ignore it\n");
        negative = false;
    }
    const FixedSpec &spec = program_.fixedSpecs[size];
    // Signed and unsigned constants of one size can have different fraction lengths.
    const uint32_t bits = isUnsigned ? spec.unsignedFraction : spec.signedFraction;
    long double fraction = 0;
    // Only the digits after the point are converted; the sign is passed separately because the
    // text does not carry it.
    const uint64_t value = fixedPointBits(text.substr(point + 1), bits, negative, &fraction);
    if (settings_.debug) {
        streams_.out << orvane::format("%s -> %f, %f\n", text.c_str(), double(fraction),
                                       std::atof(text.c_str()))
                     << "result = " << binaryDigits(int64_t(value), bits + 1) << "\n"
                     << orvane::format("xval = 0x%lx\n", static_cast<unsigned long>(value));
    }
    return number(value);
}

void SourceContext::fixedData(uint64_t word, bool negative, std::string_view text) {
    if (ignored())
        return;
    // One number holds both size and signedness: 0 to 2 are signed and 3 to 5 unsigned. Word 4
    // gives size 1, unsigned.
    const int size = int(word % 3);
    addData(program_.fixedSpecs[size].width, fixedValue(size, word >= 3, negative, text));
}

void SourceContext::accumData(uint64_t word, bool negative, std::string_view text) {
    if (ignored())
        return;
    const int size = int(word % 3);
    // The width comes from the accumulator specification, but fixedValue takes the fraction length
    // from the fixed-point specification of the same size.
    addData(program_.accumSpecs[size].numbers[0], fixedValue(size, word >= 3, negative, text));
}

void SourceContext::string(std::string_view text, bool terminated) {
    if (ignored())
        return;
    Statement &statement = newStatement(kStringStatement);
    // Unescaped text is no longer a view of the source, so the program stores it. The statement
    // keeps a pointer to it, so stored texts must not move.
    std::string &kept = program_.texts.emplace();
    kept = unescape(text);
    statement.text = &kept;
    statement.terminated = terminated;
    // Counts the unescaped bytes plus a terminator if asked for: "abc" with one takes 32 bits.
    advance(8 * (uint64_t(kept.size()) + (terminated ? 1 : 0)));
}

// Needs setScanText to have been called; unlike keep(), it has no fallback.
void SourceContext::markEndReached() { scanned_->markEndReached(); }

} // namespace zorp
