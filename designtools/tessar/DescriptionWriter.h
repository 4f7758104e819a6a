// The processor description that tessar writes from a design record: the frame, the stage,
// resource, instruction type and port sections, and the exception and instruction sections.
// The writers refuse what they cannot write; what the generator needs beyond that is checked
// once the whole description is written (DescriptionChecks.h).
#ifndef ORVANE_DESIGNTOOLS_DESCRIPTIONWRITER_H
#define ORVANE_DESIGNTOOLS_DESCRIPTIONWRITER_H

#include "designtools/designfile/DesignRecord.h"
#include "designtools/tessar/ModelLookup.h"

#include <ostream>
#include <string>
#include <vector>

namespace dt {

// Throws ToolError when the first character of `name` is not an ASCII letter.
void check_initial_letter(const std::string &name, const char *what);
void check_field_initial_letter(const char *kindWord, const std::string &name,
                                const std::string &format);

// The first name made of `pattern` and the counter that no field of the format bears; every
// try advances the counter.
std::string find_free_field_name(const rw_instr_type &format, const char *pattern, int &counter);

// What the sections share while one description is written, and what the checks after the
// writing read of it.
struct DescriptionContext {
    const rw_design &design;
    ModelLookup &models;
    std::ostream &err;
    int decodeStage = 0;  // set by the stage section: the last decode stage
    int decodeStages = 0; // and how many stages it made decode stages
    // A port the port section wrote, with what it connected the port to.
    struct WrittenPort {
        const rw_entity_port *port;
        std::string target;
    };
    std::vector<WrittenPort> ports = {};
    // An instruction the instruction section wrote, with its encoding and format.
    struct WrittenInstruction {
        const rw_mot *entry;
        const rw_instruction *instruction;
        const rw_instr_type *format;
    };
    std::vector<WrittenInstruction> instructions = {};
};

void write_stage_section(std::ostream &out, DescriptionContext &ctx);
void write_resource_section(std::ostream &out, DescriptionContext &ctx);
void write_instruction_type_section(std::ostream &out, DescriptionContext &ctx);
void write_port_section(std::ostream &out, DescriptionContext &ctx);
void write_exception_section(std::ostream &out, DescriptionContext &ctx);
void write_instruction_section(std::ostream &out, DescriptionContext &ctx);

// The whole description of `processorName`, after the two notice lines.
void write_description(std::ostream &out, const std::string &processorName,
                       DescriptionContext &ctx);

// The texts of a behaviour, re-indented: every line end becomes a line end and `indent`.
std::string reindent(const std::string &text, const std::string &indent);
// Whether the text begins, after blanks and comments, with the word wire.
bool begins_with_wire(const std::string &text);

} // namespace dt

#endif
