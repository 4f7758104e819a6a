/*
 * Turns the processor's immediate classes into GCC constraint texts. immediate_classes() copies
 * the description's elements into plain records, and the other functions work from those records
 * alone: one builds the CONST_OK_FOR_LETTER_P macro, another picks the letter for an operand.
 * Bounds are computed in unsigned 64-bit arithmetic and kept as decimal text.
 */
#include "compilergen/writers/ImmediateClass.h"

#include <cstdint>

namespace qg {
namespace {

// 2 to the power `bits`, minus `minus`, as decimal text; for bits up to 64.
std::string powerOfTwoMinus(int bits, unsigned minus) {
    // Shifting a 64-bit number by 64 is undefined, and 2^64 itself does not fit, so the result is
    // reached from the largest value downwards.
    if (bits >= 64)
        return std::to_string(UINT64_MAX - (minus - 1)); // 2^64 - minus, minus >= 1
    return std::to_string((uint64_t{1} << bits) - minus);
}

} // namespace

// A signed width of 8 gives -128. The minus sign is added as text because 2^63, needed for width
// 64, fits only an unsigned number.
std::string ImmediateClass::min_value() const {
    if (kind != Signed || width <= 0)
        return "0";
    if (width > 64)
        return "0";
    // -(2^(w-1)), written without overflow.
    return "-" + std::to_string(uint64_t{1} << (width - 1));
}

// A width of 8 gives 127 when signed and 255 otherwise; a signed width of 1 gives 0.
std::string ImmediateClass::max_value() const {
    if (width <= 0)
        return "0";
    if (width > 64)
        return powerOfTwoMinus(64, 1);
    if (kind == Signed)
        return powerOfTwoMinus(width - 1, 1);
    return powerOfTwoMinus(width, 1);
}

std::vector<ImmediateClass> immediate_classes(const Processor_t &processor) {
    std::vector<ImmediateClass> classes;
    for (const immediate_type_t &element : processor.immediate_class()) {
        ImmediateClass cls;
        const std::string kind = element.type();
        cls.kind = kind == "signed"  ? ImmediateClass::Signed
                   : kind == "const" ? ImmediateClass::Const
                                     : ImmediateClass::Unsigned;
        // Limited before the cast, so that a huge length cannot turn into a small or negative int.
        cls.width = element.length() > 1024 ? 1024 : static_cast<int>(element.length());
        cls.letter = element.letter();
        classes.push_back(cls);
    }
    return classes;
}

std::string immediate_class_condition(const ImmediateClass &cls) {
    std::string text = "(C) == '" + cls.letter + "' ? ";
    // A constant class accepts one value: at width 8 the test is (VALUE) == 255.
    if (cls.kind == ImmediateClass::Const)
        return text + "(VALUE) == " + cls.max_value();
    return text + "((VALUE) >= " + cls.min_value() + " && (VALUE) <= " + cls.max_value() + " )";
}

std::string gen_const_ok_for_letter_p_text(const std::vector<ImmediateClass> &classes) {
    // Without a class the chain would begin with a colon, which is not valid C, so no macro is
    // written.
    if (classes.empty())
        return "";
    std::string text = "#define CONST_OK_FOR_LETTER_P(VALUE, C) \\\n(";
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (i)
            text += " : ";
        text += immediate_class_condition(classes[i]) + "  \\\n";
    }
    return text + ": 0)\n";
}

std::string immediate_constraint_letter(const std::vector<ImmediateClass> &classes,
                                        const std::string &type, int width) {
    ImmediateClass::Kind kind;
    // "unsigned" contains "signed", so it has to be looked for first.
    if (type.find("unsigned") != std::string::npos)
        kind = ImmediateClass::Unsigned;
    else if (type.find("signed") != std::string::npos)
        kind = ImmediateClass::Signed;
    else
        return "n";
    // The kind is Unsigned or Signed here, so a constant class is never chosen. "n" is GCC's
    // constraint for any integer of known value.
    for (const ImmediateClass &cls : classes)
        if (cls.kind == kind && cls.width == width)
            return cls.letter;
    return "n";
}

} // namespace qg
