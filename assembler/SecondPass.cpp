#include "assembler/SecondPass.h"

#include "assembler/InsnMatcher.h"
#include "assembler/NumberText.h"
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
    int64_t symbolValue(const std::string &name);
    int64_t evaluate(const Expression *root);
    int64_t apply(char op, int64_t left, int64_t right);
    void checkFit(int64_t value, uint64_t bits, const char *what) const;
    std::string encodeInsn(const Statement &statement);

    const DescTables &tables_;
    Program &program_;
    const Settings &settings_;
    std::ostream &warnings_;
    int line_ = 0;
};

int64_t Encoder::symbolValue(const std::string &name) {
    const Symbol *symbol = program_.defined.find(name);
    if (!symbol)
        fail(orvane::format("undefined symbol %s", orvane::excerpt(name).c_str()));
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
    struct Frame {
        const Expression *node;
        bool expanded;
    };
    std::vector<Frame> pending{{root, false}};
    std::vector<int64_t> values;
    while (!pending.empty()) {
        Frame frame = pending.back();
        pending.pop_back();
        const Expression *node = frame.node;
        if (!node->op) {
            values.push_back(node->symbol ? symbolValue(*node->symbol) : node->value);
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
        fail(orvane::format("value %lld of %s does not fit in %llu bits",
                            static_cast<long long>(value), what,
                            static_cast<unsigned long long>(bits)));
}

std::string Encoder::encodeInsn(const Statement &statement) {
    const InsnMatch match = matchInstruction(tables_, statement.mnemonic, statement.operands);
    if (!match.insn)
        throw orvane::ToolError(orvane::format("%s:%d %s is not a valid insn or directive.\n",
                                               settings_.srcFile.c_str(), line_,
                                               orvane::excerpt(statement.mnemonic).c_str()),
                                255);
    struct FieldCode {
        int64_t high;
        std::string text;
    };
    std::vector<FieldCode> codes;
    const std::string mnemonicText = orvane::excerpt(statement.mnemonic);
    const char *mnemonic = mnemonicText.c_str();
    for (std::size_t i = 0; i < statement.operands.size(); ++i) {
        const Operand &operand = statement.operands[i];
        const AddressingMode &mode = match.operandType->modes[i];
        if (mode.components.empty() || mode.components.front().field.empty())
            continue;
        forEachPair(mode, operand, [&](const Component &comp, const OperandPart &op) {
            const Component *component = &comp;
            const OperandPart *part = &op;
            const InsnField *field = match.insn->findOperandField(component->field);
            if (!field)
                failDesc(
                    orvane::format("In definition of %s, field_name %s is not found in instruction "
                                   "field definition",
                                   mnemonic, orvane::excerpt(component->field).c_str()));
            const uint64_t bits = uint64_t(field->high) - field->low + 1;
            std::string text;
            if (part->kind == kResource) {
                const std::string *code = nullptr;
                if (tables_.registerCode(component->table, *part->name, &code) !=
                    RegisterMatch::kFound)
                    failDesc(orvane::format(
                        "In definition of %s, register %s has no code: field_name %s "
                        "names no resource table",
                        mnemonic, orvane::excerpt(*part->name).c_str(),
                        orvane::excerpt(component->field).c_str()));
                text = *code;
            } else {
                int64_t value =
                    part->kind == kSymbol ? symbolValue(*part->name) : evaluate(part->expr);
                if (part->kind == kSymbol && operand.mode == kPCrelative)
                    value -= int64_t(statement.lc);
                checkFit(value, bits, ("field " + orvane::excerpt(field->value)).c_str());
                text = binaryDigits(value, bits);
            }
            if (text.size() != bits)
                failDesc(
                    orvane::format("In definition of %s, width specification is not consistent "
                                   "with resource table definition",
                                   mnemonic));
            codes.push_back({int64_t(field->high), std::move(text)});
        });
    }
    for (int kind : {kOpCode, kReserved})
        for (const InsnField &field : match.insn->fields[kind])
            codes.push_back({int64_t(field.high), field.value});
    // Highest position first; of equal positions the one entered first is copied last.
    std::vector<std::size_t> order(codes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&codes](std::size_t a, std::size_t b) {
        return codes[a].high != codes[b].high ? codes[a].high > codes[b].high : a > b;
    });
    const int64_t width = int64_t(match.type->high) - match.type->low + 1;
    std::string code(std::size_t(width), '0');
    for (std::size_t index : order) {
        const FieldCode &fc = codes[index];
        int64_t at = width - 1 - fc.high;
        for (char c : fc.text) {
            if (at >= 0 && at < width)
                code[std::size_t(at)] = c;
            ++at;
        }
    }
    return code;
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
    case kStringStatement:
        dump.code.digits.reserve(statement.text.size() * 8 + 8);
        for (unsigned char c : statement.text)
            dump.code.digits += binaryDigits(c, 8);
        if (statement.terminated)
            dump.code.digits += "00000000";
        break;
    case kDataStatement: {
        const int64_t value = evaluate(statement.expr);
        checkFit(value, statement.width, "data item");
        const uint64_t tail = std::min<uint64_t>(statement.width, 64);
        dump.code.fillCount = statement.width - tail;
        dump.code.fill = value < 0 ? '1' : '0';
        dump.code.setTail(binaryDigits(value, tail));
        break;
    }
    case kPaddingStatement:
        dump.count = statement.count;
        break;
    case kInsnStatement:
        dump.code.setTail(encodeInsn(statement));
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
