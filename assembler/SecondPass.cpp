#include "assembler/SecondPass.h"

#include "assembler/core/InsnMatcher.h"
#include "assembler/core/NumberText.h"
#include "common/tool_error.h"

#include <algorithm>

namespace zorp {

namespace {

constexpr int64_t kValueMin = -(int64_t(1) << 31);
constexpr int64_t kValueMax = (int64_t(1) << 32) - 1;

// A value fits a field of `bits` bits when it is a signed or an unsigned number of that width.
bool fitsBits(int64_t value, uint64_t bits) {
    if (bits == 0)
        return false;
    if (bits >= 63)
        return true;
    return value >= -(int64_t(1) << (bits - 1)) && value <= (int64_t(1) << bits) - 1;
}

int64_t asSigned32(uint64_t bits) { return int64_t(int32_t(uint32_t(bits))); }

// A statement's mnemonic as a message quotes it.
std::string mnemonicText(const Statement &statement) {
    return orvane::excerpt(std::string(statement.mnemonic));
}

// The digits of an instruction's code as its fields are copied in: packed bits for a code of
// up to 64 digits, text beyond. A field covers its bits `low` to `high` (bit 0 is the code's
// last digit); digits outside the code are dropped. A digit is '1' or stands for 0, as the
// packed form keeps it.
class CodeImage {
public:
    explicit CodeImage(int64_t width) : width_(width) {
        if (width_ > 64)
            text_.assign(std::size_t(width_), '0');
    }
    bool packed() const { return width_ <= 64; }
    // A packed code: the field's low bits from `bits`, the field's value with its last digit
    // in bit 0 (no more than 64 bits can lie within the code).
    void copyBits(int64_t high, uint64_t width, uint64_t bits) {
        const int64_t low = high - int64_t(width) + 1;
        const int64_t top = std::min(high, width_ - 1);
        if (low >= width_ || top < low)
            return;
        const int64_t count = top - low + 1;
        const uint64_t mask = (count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1) << low;
        packed_ = (packed_ & ~mask) | (bits << low & mask);
    }
    // A code of text: digits from position `at` (0 is the most significant) on.
    void copy(int64_t at, const std::string &digits) {
        for (char c : digits)
            put(at++, c);
    }
    // A code of text: the low `bits` bits of `value` from position `at` on, most significant
    // first.
    void copy(int64_t at, int64_t value, uint64_t bits) {
        for (uint64_t i = bits; i-- > 0;)
            put(at++, (i < 64 ? uint64_t(value) >> i & 1 : value < 0) ? '1' : '0');
    }
    void finish(Code &code) {
        if (width_ > 64)
            code.setTail(std::move(text_));
        else if (width_ > 0)
            code.setBits(packed_, uint32_t(width_));
        else
            code.setTail(std::string());
    }

private:
    void put(int64_t at, char c) {
        if (at >= 0 && at < width_)
            text_[std::size_t(at)] = c;
    }

    int64_t width_;
    uint64_t packed_ = 0;
    std::string text_;
};

class Encoder {
public:
    Encoder(const DescTables &tables, Program &program, const Settings &settings,
            std::ostream &warnings)
        : tables_(tables), program_(program), settings_(settings), warnings_(warnings) {}

    Dump encode(const Statement &statement, const Section &section);

private:
    [[noreturn]] void fail(const std::string &message) const {
        throw orvane::ToolError(
            orvane::format("%s:%d: %s\n", settings_.srcFile.c_str(), line_, message.c_str()), 255);
    }
    [[noreturn]] void failDesc(const std::string &message) const {
        throw orvane::ToolError(orvane::format("%s:%d: %s.\n", tables_.fileName.c_str(),
                                               tables_.lastLine, message.c_str()),
                                255);
    }
    int64_t symbolValue(std::string_view name);
    int64_t evaluate(const Expression *root);
    int64_t apply(char op, int64_t left, int64_t right);
    void checkFit(int64_t value, uint64_t bits, const char *what) const;
    [[noreturn]] void failFit(int64_t value, uint64_t bits, const std::string &what) const;
    // A source operand of the statement being encoded, with the mode it matched and the
    // instruction field of each of the mode's components (null where there is none).
    struct OperandInForm {
        const Statement &statement;
        const Operand &operand;
        const AddressingMode &mode;
        const std::vector<const InsnField *> &fields;
    };
    // A component of an operand's mode paired with a part of the source operand (forEachPair).
    // The fields of a value split over several components are all filled when the first of
    // them is met, and their pairs marked placed.
    struct Pair {
        const Component *component;
        const OperandPart *part;
        bool placed;
    };

    void encodeInsn(const Statement &statement, Code &code);
    const InsnForm &matchedForm(const Statement &statement) const;
    void encodeOperand(const Statement &statement, const InsnForm &form, std::size_t index);
    const InsnField &fieldOf(const OperandInForm &operand, const Component &component) const;
    void encodeRegister(const OperandInForm &operand, const Pair &pair);
    void encodeValue(const OperandInForm &operand, std::size_t first);
    void addFixedFields(const Instruction &insn);
    void composeCode(const InsnType &type, Code &code);

    // One field's digits for the instruction being encoded: a text (its value in `value` as
    // lowDigitsValue gives it), or the low `bits` bits of a value (extended by its sign
    // beyond 64).
    struct FieldCode {
        int64_t high;
        const std::string *text;
        int64_t value;
        uint64_t bits;
    };

    const DescTables &tables_;
    Program &program_;
    const Settings &settings_;
    std::ostream &warnings_;
    int line_ = 0;
    // Kept between statements for their capacity.
    std::vector<FieldCode> fields_;
    std::vector<std::size_t> order_;
    // The pairs of the operand being encoded, in component order.
    std::vector<Pair> pairs_;
    std::vector<const InsnField *> slices_;
    struct Frame {
        const Expression *node;
        bool expanded;
    };
    std::vector<Frame> pending_;
    std::vector<int64_t> values_;
};

int64_t Encoder::symbolValue(std::string_view name) {
    const Symbol *symbol = program_.defined.find(name);
    if (!symbol)
        fail(orvane::format("undefined symbol %s", orvane::excerpt(std::string(name)).c_str()));
    program_.undefined.removeNewest(name);
    return symbol->value;
}

int64_t Encoder::apply(char op, int64_t left, int64_t right) {
    int64_t result = 0;
    switch (op) {
    case '+':
        result = left + right;
        break;
    case '-':
        result = left - right;
        break;
    case '*':
        result = left * right;
        break;
    case '/':
    case '%':
        if (right == 0)
            fail("division by zero");
        result = op == '/' ? left / right : left % right;
        break;
    case '&':
        return asSigned32(uint64_t(left) & uint64_t(right));
    case '|':
        return asSigned32(uint64_t(left) | uint64_t(right));
    case '^':
        return asSigned32(uint64_t(left) ^ uint64_t(right));
    case '~':
        return asSigned32(~uint64_t(right));
    }
    if (result < kValueMin || result > kValueMax)
        fail("expression overflows 32 bits");
    return result;
}

// Evaluates without recursion, so that long operator chains cannot exhaust the stack.
int64_t Encoder::evaluate(const Expression *root) {
    std::vector<Frame> &pending = pending_;
    std::vector<int64_t> &values = values_;
    pending.assign(1, {root, false});
    values.clear();
    while (!pending.empty()) {
        Frame frame = pending.back();
        pending.pop_back();
        const Expression *node = frame.node;
        if (!node->op) {
            values.push_back(!node->symbol().empty() ? symbolValue(node->symbol()) : node->value);
            continue;
        }
        if (!frame.expanded) {
            pending.push_back({node, true});
            pending.push_back({node->right, false});
            if (node->left)
                pending.push_back({node->left, false});
            continue;
        }
        const int64_t right = values.back();
        values.pop_back();
        int64_t left = 0;
        if (node->left) {
            left = values.back();
            values.pop_back();
        }
        values.push_back(node->left || node->op == '~' ? apply(node->op, left, right)
                                                       : apply('-', 0, right));
    }
    return values.back();
}

void Encoder::checkFit(int64_t value, uint64_t bits, const char *what) const {
    if (!fitsBits(value, bits))
        failFit(value, bits, what);
}

void Encoder::failFit(int64_t value, uint64_t bits, const std::string &what) const {
    fail(orvane::format("value %lld of %s does not fit in %llu bits", static_cast<long long>(value),
                        what.c_str(), static_cast<unsigned long long>(bits)));
}

// The instruction's code: the fields of every operand, then its opcode and reserved fields,
// copied into a code of its type's width.
void Encoder::encodeInsn(const Statement &statement, Code &code) {
    const InsnForm &form = matchedForm(statement);
    fields_.clear();
    for (std::size_t i = 0; i < statement.operands.size(); ++i)
        encodeOperand(statement, form, i);
    addFixedFields(*form.insn);
    composeCode(*form.type, code);
}

const InsnForm &Encoder::matchedForm(const Statement &statement) const {
    if (!statement.form)
        throw orvane::ToolError(orvane::format("%s:%d %s is not a valid insn or directive.\n",
                                               settings_.srcFile.c_str(), line_,
                                               mnemonicText(statement).c_str()),
                                255);
    return *statement.form;
}

// The fields of the source operand `index`, its parts placed in component order. An operand
// whose mode has no component, or whose first component names no field, places nothing.
void Encoder::encodeOperand(const Statement &statement, const InsnForm &form, std::size_t index) {
    const AddressingMode &mode = form.operandType->modes[index];
    if (mode.components.empty() || mode.components.front().field.empty())
        return;
    const OperandInForm operand{statement, statement.operands[index], mode,
                                form.componentFields[index]};
    pairs_.clear();
    forEachPair(mode, operand.operand, [this](const Component &component, const OperandPart &part) {
        pairs_.push_back({&component, &part, false});
    });
    for (std::size_t p = 0; p < pairs_.size(); ++p) {
        if (pairs_[p].placed)
            continue;
        if (pairs_[p].part->kind == kResource)
            encodeRegister(operand, pairs_[p]);
        else
            encodeValue(operand, p);
    }
}

const InsnField &Encoder::fieldOf(const OperandInForm &operand, const Component &component) const {
    const InsnField *field =
        operand.fields[std::size_t(&component - operand.mode.components.data())];
    if (!field)
        failDesc(orvane::format("In definition of %s, field_name %s is not found in instruction "
                                "field definition",
                                mnemonicText(operand.statement).c_str(),
                                orvane::excerpt(component.field).c_str()));
    return *field;
}

// The register's code from the component's resource table, which must be as wide as its field.
void Encoder::encodeRegister(const OperandInForm &operand, const Pair &pair) {
    const InsnField &field = fieldOf(operand, *pair.component);
    const uint64_t bits = uint64_t(field.high) - field.low + 1;
    const Resource *resource = nullptr;
    if (tables_.registerCode(*pair.component, pair.part->reg, &resource) != RegisterMatch::kFound)
        failDesc(orvane::format("In definition of %s, register %s has no code: field_name %s "
                                "names no resource table",
                                mnemonicText(operand.statement).c_str(),
                                orvane::excerpt(std::string(pair.part->name())).c_str(),
                                orvane::excerpt(pair.component->field).c_str()));
    if (resource->code.size() != bits)
        failDesc(orvane::format("In definition of %s, width specification is not consistent "
                                "with resource table definition",
                                mnemonicText(operand.statement).c_str()));
    fields_.push_back({int64_t(field.high), &resource->code, int64_t(resource->codeBits), bits});
}

// The value of the pair `first` of `pairs_` placed into its field, together with every later
// pair that takes the same part: those fields hold slices of the one value, the first field
// its most significant bits, and the value must fit their joined width.
void Encoder::encodeValue(const OperandInForm &operand, std::size_t first) {
    const OperandPart &part = *pairs_[first].part;
    slices_.clear();
    uint64_t bits = 0;
    std::string names;
    for (std::size_t q = first; q < pairs_.size(); ++q) {
        if (pairs_[q].placed || pairs_[q].part != &part)
            continue;
        const InsnField &field = fieldOf(operand, *pairs_[q].component);
        slices_.push_back(&field);
        bits += uint64_t(field.high) - field.low + 1;
        names += (names.empty() ? "" : ", ") + orvane::excerpt(field.value);
        pairs_[q].placed = true;
    }
    int64_t value = part.kind == kSymbol ? symbolValue(part.name()) : evaluate(part.expr());
    if (part.kind == kSymbol && operand.operand.mode == kPCrelative)
        value -= int64_t(operand.statement.lc);
    if (!fitsBits(value, bits))
        failFit(value, bits, (slices_.size() == 1 ? "field " : "fields ") + names);
    uint64_t below = bits;
    for (const InsnField *field : slices_) {
        const uint64_t width = uint64_t(field->high) - field->low + 1;
        below -= width;
        const int64_t slice = below >= 64 ? (value < 0 ? -1 : 0) : value >> below;
        fields_.push_back({int64_t(field->high), nullptr, slice, width});
    }
}

void Encoder::addFixedFields(const Instruction &insn) {
    for (int kind : {kOpCode, kReserved})
        for (const InsnField &field : insn.fields[kind])
            fields_.push_back(
                {int64_t(field.high), &field.value, int64_t(field.valueBits), field.value.size()});
}

// Every field copied in at its position, highest position first; of equal positions the one
// entered first is copied last. Digits outside the code are dropped.
void Encoder::composeCode(const InsnType &type, Code &code) {
    // The position and then the order of entry decide, so the order is total.
    order_.resize(fields_.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        return fields_[a].high != fields_[b].high ? fields_[a].high > fields_[b].high : a > b;
    });
    const int64_t width = int64_t(type.high) - type.low + 1;
    CodeImage image(width);
    for (std::size_t index : order_) {
        const FieldCode &field = fields_[index];
        if (image.packed())
            image.copyBits(field.high, field.bits, uint64_t(field.value));
        else if (field.text)
            image.copy(width - 1 - field.high, *field.text);
        else
            image.copy(width - 1 - field.high, field.value, field.bits);
    }
    image.finish(code);
}

Dump Encoder::encode(const Statement &statement, const Section &section) {
    line_ = statement.line;
    Dump dump;
    dump.line = statement.line;
    dump.lc = statement.lc;
    dump.addrWidth = section.addrSpace;
    dump.kind = statement.kind;
    if (section.addrSpace < 32 && statement.lc >> section.addrSpace)
        baseInteger(statement.lc, 2, section.addrSpace,
                    warnings_); // warns, as the digits lose bits
    switch (statement.kind) {
    case kStringStatement: {
        std::string digits;
        digits.reserve(statement.text->size() * 8 + 8);
        for (unsigned char c : *statement.text)
            digits += binaryDigits(c, 8);
        if (statement.terminated)
            digits += "00000000";
        dump.code.setTail(std::move(digits));
        break;
    }
    case kDataStatement: {
        const int64_t value = evaluate(statement.expr);
        checkFit(value, statement.width, "data item");
        const uint64_t tail = std::min<uint64_t>(statement.width, 64);
        dump.code.fillCount = statement.width - tail;
        dump.code.fill = value < 0 ? '1' : '0';
        dump.code.setBits(uint64_t(value), uint32_t(tail));
        break;
    }
    case kPaddingStatement:
        dump.count = statement.count;
        break;
    case kInsnStatement:
        encodeInsn(statement, dump.code);
        break;
    }
    return dump;
}

} // namespace

std::string Dump::locationDigits() const {
    if (addrWidth == 0)
        return baseDigits(lc, 2);
    std::string text(addrWidth, '0');
    for (uint32_t i = 0; i < addrWidth && i < 64; ++i)
        if (lc >> i & 1)
            text[addrWidth - 1 - i] = '1';
    return text;
}

std::vector<DumpList> makeDumpLists(const DescTables &tables, Program &program,
                                    const Settings &settings, std::ostream &warnings) {
    Encoder encoder(tables, program, settings, warnings);
    std::vector<DumpList> lists(program.sections.size());
    std::size_t index = 0;
    for (const Section &section : program.sections) {
        DumpList &list = lists[index++];
        list.section = &section;
        list.dumps.reserve(section.statements.size());
        for (const Statement *statement : section.statements) {
            if (statement->kind == kInsnStatement && statement->mnemonic == ".end")
                break;
            list.dumps.push_back(encoder.encode(*statement, section));
            list.dumps.back().list = &list;
        }
    }
    return lists;
}

} // namespace zorp
