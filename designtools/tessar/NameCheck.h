// Names of a design that would collide with words of the description language or of VHDL.
#ifndef ORVANE_DESIGNTOOLS_NAMECHECK_H
#define ORVANE_DESIGNTOOLS_NAMECHECK_H

#include "designtools/designfile/DesignRecord.h"

#include <string>

namespace dt {

bool is_description_keyword(const std::string &name); // case-sensitive

// Throws ToolError with the message of the first offending name.
void check_reserved_words(const rw_design &design);

// A format's fields in bit order, from the top bit of the instruction word down: at each
// position the heads of the opcode, reserved, operand and dont_care lists are tried in that
// order. Throws ToolError where no remaining field starts at the position reached.
struct FieldVisitor {
    virtual ~FieldVisitor() = default;
    virtual void visit(int kind, const rw_instruction_field &field) = 0;
};
void walk_format_fields(const rw_instr_type &format, int topBit, FieldVisitor &visitor);

// The stage name: the stage text up to its first comma, leading commas passed over.
std::string stage_name(const std::string &text);

} // namespace dt

#endif
