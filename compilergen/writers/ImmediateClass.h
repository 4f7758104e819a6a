// Immediate classes: a constraint letter for the signed or unsigned numbers of a width, or
// for one constant with every bit of a width set.
#ifndef ORVANE_COMPILERGEN_IMMEDIATECLASS_H
#define ORVANE_COMPILERGEN_IMMEDIATECLASS_H

#include "processor.hxx"

#include <string>
#include <vector>

namespace qg {

struct ImmediateClass {
    enum Kind { Unsigned, Signed, Const };
    Kind kind = Unsigned;
    int width = 0;
    std::string letter;

    // The bounds in decimal, exact for widths up to 64.
    std::string min_value() const;
    std::string max_value() const;
};

std::vector<ImmediateClass> immediate_classes(const Processor_t &processor);
std::string immediate_class_condition(const ImmediateClass &cls);
std::string gen_const_ok_for_letter_p_text(const std::vector<ImmediateClass> &classes);
// The constraint of an immediate operand: the letter of the first class of its kind and
// width, else "n".
std::string immediate_constraint_letter(const std::vector<ImmediateClass> &classes,
                                        const std::string &type, int width);

} // namespace qg

#endif
