/*
 * Builds the SystemC text for types, ports and literal values, and works out the width of
 * expressions. Digit strings are read most significant digit first, and binaryToUInt64 turns them
 * into numbers. Since its result holds 64 bits, wider values are either cut into chunks or kept as
 * strings. The limit of 64 bits between sc_uint and sc_biguint is tested separately in several
 * functions, so a change to it must reach them all. Nothing is kept between calls.
 */
#include "generator/writers/systemc/SystemCTypes.h"

namespace Plg {

namespace {

// A number with the suffix that keeps it unsigned and, above 32 bits, 64 bits wide.
std::string unsignedLiteral(std::uint64_t value) {
    // 4294967296 is 2 to the power of 32, so 4294967295 still gets U and the next value gets ULL.
    return std::to_string(value) + (value >= 4294967296ULL ? "ULL" : "U");
}

std::string sizedType(const char *name, int width) {
    return std::string("sc_dt::") + name + "<" + std::to_string(width) + ">";
}

} // namespace

std::uint64_t binaryToUInt64(const std::string &digits) {
    // For "1011" the value runs through 1, 2, 5 and 11. Beyond 64 digits the shift pushes the
    // leading ones out.
    std::uint64_t value = 0;
    for (char c : digits)
        value = (value << 1) | (c == '1' ? 1u : 0u);
    return value;
}

// Recurses through the expression tree. Bitwise operations take the width of their left operand
// and a select that of its then value, so the other side is assumed to be equally wide. A kind not
// listed gives 0, just like a null expression.
int expressionWidth(const HDLExpression *e) {
    if (!e)
        return 0;
    if (auto *literal = dynamic_cast<const HDLLiteral *>(e))
        return literal->literal().type().width();
    if (auto *identifier = dynamic_cast<const HDLIdentifier *>(e))
        return identifier->object() ? identifier->object()->type().width() : 0;
    if (auto *part = dynamic_cast<const HDLPartSelect *>(e))
        return part->range().width();
    if (dynamic_cast<const HDLBitSelect *>(e))
        return 1;
    if (auto *bitNot = dynamic_cast<const HDLBitwiseNOT *>(e))
        return expressionWidth(bitNot->operand());
    if (auto *a = dynamic_cast<const HDLBitwiseAND *>(e))
        return expressionWidth(a->lhs());
    if (auto *o = dynamic_cast<const HDLBitwiseOR *>(e))
        return expressionWidth(o->lhs());
    if (auto *x = dynamic_cast<const HDLBitwiseXOR *>(e))
        return expressionWidth(x->lhs());
    if (auto *select = dynamic_cast<const HDLAlternativeSelect *>(e))
        return expressionWidth(select->thenValue());
    if (auto *concat = dynamic_cast<const HDLConcatenation *>(e)) {
        // An 8-bit identifier joined with a bit select gives 9. An operand of unknown width adds
        // 0, so the sum can be too small without any sign of it.
        int width = 0;
        for (auto it = concat->operands().begin(); !it.atEnd(); it.next())
            width += expressionWidth(*it.get());
        return width;
    }
    return 0;
}

std::string systemCTypeName(const Type &type) {
    if (type.kind() == SIG_BIT)
        return "bool";
    const int width = type.width();
    return sizedType(width <= 64 ? "sc_uint" : "sc_biguint", width);
}

std::string systemCPortType(const HDLPort &port) {
    const char *head = port.direction() == DIR_IN    ? "sc_core::sc_in< "
                       : port.direction() == DIR_OUT ? "sc_core::sc_out< "
                                                     : "sc_core::sc_inout< ";
    // The generated sensitivity lists call pos() on the clock, which sc_in offers for bool but not
    // for sc_uint, so the port's own type is ignored here.
    const std::string value =
        port.attribute() == PORT_CLOCK ? std::string("bool") : systemCTypeName(port.type());
    return head + value + " >";
}

std::string systemCAllOnes(const Type &type) {
    // There is no bool case as in systemCTypeName: a single bit is also written as an inverted
    // sized zero.
    const int width = type.width();
    return "~ " + sizedType(width <= 64 ? "sc_uint" : "sc_biguint", width) + "(0)";
}

std::string systemCLiteralText(const Type &type, const std::string &digits,
                               SystemCValueShape *shape) {
    SystemCValueShape result;
    result.width = type.kind() == SIG_BITVECTOR ? type.width() : 1;
    std::string text;
    if (type.kind() == SIG_BIT) {
        text = digits == "1" ? "true" : "false";
    } else if (result.width <= 64) {
        text = unsignedLiteral(binaryToUInt64(digits));
    } else {
        // Chunks of 64 digits from the least significant end; the leading chunk takes the
        // rest. Leading zero chunks are left out.
        const int width = result.width;
        const int leading = width % 64;
        // Padding or cutting at the front makes the text exactly width digits long, so the substr
        // calls below always get full chunks. Width 130 is read as chunks of 2, 64 and 64 digits.
        std::string padded = digits;
        if (static_cast<int>(padded.size()) < width)
            padded.insert(0, width - padded.size(), '0');
        else if (static_cast<int>(padded.size()) > width)
            padded.erase(0, padded.size() - width);
        struct Chunk {
            int width;
            std::uint64_t value;
        };
        std::string listed;
        int collected = 0;
        std::uint64_t single = 0;
        for (int at = 0; at < width;) {
            const int size = at == 0 && leading > 0 ? leading : 64;
            const Chunk chunk{size, binaryToUInt64(padded.substr(at, size))};
            at += size;
            // Only zeros before the first non-zero chunk may go. A later zero chunk holds a
            // position: at width 128, the value 2 to the power of 64 needs both chunks, 1 and 0.
            if (collected == 0 && chunk.value == 0)
                continue;
            // SystemC concatenates with the comma operator and needs sized operands. The outer
            // parentheses keep a write() call from taking the chunks as separate arguments.
            listed += (collected == 0 ? "( " : ", ") + sizedType("sc_biguint", chunk.width) + "(" +
                      unsignedLiteral(chunk.value) + ")";
            single = chunk.value;
            ++collected;
        }
        // Nothing is skipped once a chunk is collected, so a single collected chunk is always the
        // lowest one and its number is the whole value.
        if (collected == 0) {
            text = "0";
        } else if (collected == 1) {
            // A plain number; one beyond the signed 64-bit range needs its suffix to be valid.
            text = std::to_string(single) + (single > 0x7fffffffffffffffULL ? "ULL" : "");
        } else {
            text = listed + " )";
            result.kind = VALUE_BIGUINT;
        }
    }
    if (shape)
        *shape = result;
    return text;
}

std::string systemCConstantValue(const Type &type, const std::string &digits) {
    if (type.kind() == SIG_BIT)
        return digits == "1" ? "true" : "false";
    if (type.width() <= 64)
        return unsignedLiteral(binaryToUInt64(digits));
    // The digits go out as they are, neither padded nor cut to the width as systemCLiteralText
    // does.
    return "\"0bus" + digits + "\"";
}

} // namespace Plg
