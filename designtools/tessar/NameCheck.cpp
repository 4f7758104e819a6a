/*
 * Refuses a design whose names are keywords of the description language or, for the entity and its
 * ports, reserved words of VHDL-93. check_reserved_words goes through the design's sections and
 * throws at the first bad name. For instruction types it hands a FieldNameCheck to
 * walk_format_fields, which visits the fields from the top bit down. That walk throws by itself
 * when the fields do not cover the word, so the name check also enforces the layout of each
 * format.
 */
#include "designtools/tessar/NameCheck.h"

#include "common/description_keywords.h"
#include "common/tool_error.h"
#include "common/vhdl_reserved_words.h"
#include "designtools/designfile/DesignText.h"

namespace dt {
namespace {

class FieldNameCheck : public FieldVisitor {
public:
    explicit FieldNameCheck(const std::string &format) : format_(format) {}
    void visit(int kind, const rw_instruction_field &field) override {
        if (!field.name || !is_description_keyword(*field.name))
            return;
        // Stays null for a reserved field, whose name is let through even when it is a keyword.
        const char *pattern = nullptr;
        if (kind == kFieldOpcode)
            pattern = "error: Opecode name '%s' in instruction type '%s' is a reserved word.\n";
        else if (kind == kFieldOperand)
            pattern = "error: Operand name '%s' in instruction type '%s' is a reserved word.\n";
        else if (kind == kFieldDontCare)
            pattern = "error: Field name '%s' in instruction type '%s' is a reserved word.\n";
        if (pattern)
            throw orvane::ToolError(orvane::format(pattern, field.name->c_str(), format_.c_str()),
                                    1);
    }

private:
    // A reference, not a copy: the string given to the constructor must outlive the visitor.
    const std::string &format_;
};

// The pattern must hold exactly one %s, which takes the name.
void refuse(const char *pattern, const std::string &name) {
    throw orvane::ToolError(orvane::format(pattern, name.c_str()), 1);
}

} // namespace

bool is_description_keyword(const std::string &name) { return orvane::isDescriptionKeyword(name); }

std::string stage_name(const std::string &text) {
    // For ",,IF,fetch" begin is 2 and end is 4, which gives "IF". A text that is empty or all
    // commas gives an empty name.
    const std::size_t begin = text.find_first_not_of(',');
    if (begin == std::string::npos)
        return "";
    const std::size_t end = text.find(',', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void walk_format_fields(const rw_instr_type &format, int topBit, FieldVisitor &visitor) {
    const std::vector<rw_instruction_field> *lists[] = {&format.opcode, &format.reserved,
                                                        &format.operand, &format.dont_care};
    const int kinds[] = {kFieldOpcode, kFieldReserved, kFieldOperand, kFieldDontCare};
    // The index of the next unvisited field in each list. Only these heads are compared with the
    // position, so each list must hold its fields from high bits to low.
    std::size_t heads[4] = {0, 0, 0, 0};
    auto remaining = [&] {
        for (int i = 0; i < 4; ++i)
            if (heads[i] < lists[i]->size())
                return true;
        return false;
    };
    int position = topBit;
    while (remaining() && position >= 0) {
        const int before = position;
        // The position moves within the pass, so one pass can take several fields. With an opcode
        // at 31 to 26 and an operand at 25 to 21, the opcode moves the position to 25 and the
        // operand is taken in the same pass, leaving 20.
        for (int i = 0; i < 4; ++i) {
            if (heads[i] < lists[i]->size() && (*lists[i])[heads[i]].msb == position) {
                const rw_instruction_field &field = (*lists[i])[heads[i]++];
                visitor.visit(kinds[i], field);
                position = field.lsb - 1;
            }
        }
        // No head starts here, because of a gap, an overlap or a list out of order. Another pass
        // would find the same heads, so without this throw the loop would not end.
        if (position == before)
            throw orvane::ToolError(
                orvane::format("error: No field of instruction type '%s' starts at bit %d.\n",
                               format.name ? format.name->c_str() : "", position),
                1);
    }
    // A last field that ends at bit 0 leaves the position at -1. Zero or more means that the
    // fields ran out before the bottom of the word; a format without fields fails here too.
    if (position >= 0)
        throw orvane::ToolError(
            orvane::format("error: No field of instruction type '%s' starts at bit %d.\n",
                           format.name ? format.name->c_str() : "", position),
            1);
}

void check_reserved_words(const rw_design &design) {
    if (design.arch)
        for (const rw_pipeline_stage &stage : design.arch->stages)
            if (stage.text && is_description_keyword(stage_name(*stage.text)))
                refuse("error: Stage name '%s' is a reserved word.\n", stage_name(*stage.text));
    if (design.resources)
        for (const rw_resource &resource : *design.resources)
            if (resource.name && is_description_keyword(*resource.name))
                refuse("error: Resource name '%s' is a reserved word.\n", *resource.name);
    if (design.instruction_type) {
        for (const rw_instr_type &type : design.instruction_type->types) {
            const std::string name = type.name.value_or("");
            if (type.name && is_description_keyword(name))
                refuse("error: Instruction type name '%s' is a reserved word.\n", name);
            // The check refers to this iteration's name, so both are made anew for each type.
            FieldNameCheck check(name);
            walk_format_fields(type, design.instruction_type->width.msb, check);
        }
    }
    if (design.entity) {
        // The name is compared without its quotes, since a quoted one would match no keyword. An
        // entity without a name is passed over here, but its ports are still checked.
        if (const Text name = rw_unquote(design.entity->name)) {
            if (is_description_keyword(*name))
                refuse("error: Entity name '%s' is a reserved word.\n", *name);
            // The entity and its ports are held to VHDL-93's words; the generator's VHDL
            // writer refuses the later ones itself.
            if (orvane::isVhdl93ReservedWord(*name))
                refuse("error: Entity name '%s' is VHDL a reserved word.\n", *name);
        }
        for (const rw_entity_port &port : design.entity->ports) {
            if (!port.name)
                continue;
            if (is_description_keyword(*port.name))
                refuse("error: Port name '%s' is a reserved word.\n", *port.name);
            if (orvane::isVhdl93ReservedWord(*port.name))
                refuse("error: Port name '%s' is VHDL a reserved word.\n", *port.name);
        }
    }
    if (design.exceptions)
        for (const rw_exception &exception : *design.exceptions)
            if (exception.name && is_description_keyword(*exception.name))
                refuse("error: Exception name '%s' is a reserved word.\n", *exception.name);
}

} // namespace dt
