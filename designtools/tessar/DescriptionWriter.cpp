/*
 * Writes a processor description as text from a design record, section by section, onto one output
 * stream. write_description first makes sure that the parts of the record the sections dereference
 * are present, then runs the sections in a fixed order over one shared DescriptionContext. The
 * stage section leaves the decode stage and the number of decode stages there, and the port
 * section adds the connections it wrote. Input that cannot be written raises a ToolError and
 * leaves on the stream what was written before it, while an unknown resource usage only puts a
 * message on ctx.err.
 */
#include "designtools/tessar/DescriptionWriter.h"

#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/tessar/NameCheck.h"
#include "designtools/tessar/ResourceParameters.h"

#include <unordered_set>

namespace dt {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct StageWord {
    const char *word;
    const char *attribute;
};
// stageAttributes looks for the words in this order and moves its search position forward as it
// goes, so moving a row changes which stage texts are accepted.
constexpr StageWord kStageWords[] = {
    {"fetch", "fetch_stage"},
    {"decode", "decode_stage"},
    {"register_read", "register_read_stage"},
    {"exec", "exec_stage"},
    {"memory_read", "memory_read_stage"},
    {"memory_write", "memory_write_stage"},
    {"register_write", "register_write_stage"},
};

// The words are taken from behind the last comma and looked for in table order, not text order.
// "fetch&decode" becomes "fetch_stage,decode_stage". For "decode&fetch" the word fetch is found
// first, the search then moves past the "&" and misses decode, and the result "fetch_stage," is
// refused by isAttributeList. A text without a comma gives an empty list, which is refused as
// well.
std::string stageAttributes(const std::string &text, int position, int &decodeStage) {
    const std::size_t comma = text.rfind(',');
    const std::string attributes = comma == std::string::npos ? "" : text.substr(comma + 1);
    std::string list;
    std::size_t search = 0;
    for (const StageWord &entry : kStageWords) {
        if (attributes.find(entry.word, search) == std::string::npos)
            continue;
        list += entry.attribute;
        // decodeStage keeps its old value unless this stage decodes; write_stage_section relies on
        // that to count the decode stages.
        if (std::string(entry.word) == "decode")
            decodeStage = position;
        const std::size_t amp = attributes.find('&', search);
        if (amp != std::string::npos) {
            list += ",";
            // register_write is the last row, so no later search needs the position; the comma
            // already added marks the leftover "&" for isAttributeList.
            if (std::string(entry.word) != "register_write")
                search = amp + 1;
        }
    }
    return list;
}

// Whether the list holds attributes apart by single commas: words found without a "&" between
// them run together, and a "&" after the last one leaves a comma at the end.
bool isAttributeList(const std::string &list) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is still huge and substr cuts it to the rest of the
        // text. An empty list therefore yields one empty attribute, which matches no row and is
        // refused.
        const std::string attribute = list.substr(start, comma - start);
        bool known = false;
        for (const StageWord &entry : kStageWords)
            known = known || attribute == entry.attribute;
        if (!known)
            return false;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

struct ResourceKind {
    const char *usage;
    const char *kind;
};
// Usages are compared as whole strings, with case and full stops. A usage that is not listed gives
// a null kind, and the resource is then written without one.
constexpr ResourceKind kResourceKinds[] = {
    {"Inst. Register", "instr_register"}, {"Register File", "register_file"},
    {"Plain Register", "plain_register"}, {"Prog. Counter", "program_counter"},
    {"Inst. Memory", "instr_memory"},     {"Data Memory", "data_memory"},
    {"Mask Register", "mask_register"},   {"Status Register", "status_register"},
};

const char *resourceKind(const std::string &usage) {
    for (const ResourceKind &entry : kResourceKinds)
        if (usage == entry.usage)
            return entry.kind;
    return nullptr;
}

void writeLevelBlock(std::ostream &out, const char *block, const char *levelName,
                     const std::string &parameters) {
    out << "    " << block << "\n    {\n";
    out << "      design_level \"" << levelName << "\";\n";
    out << "      parameter \"" << parameters << "\";\n";
    out << "    };\n";
}

struct Memories {
    std::string instruction;
    std::string data;
};

// One walk over the resources: a second memory of a kind ends the run where it stands, and
// only then does a missing one.
Memories findMemories(const std::vector<rw_resource> &resources) {
    const rw_resource *instruction = nullptr;
    const rw_resource *data = nullptr;
    for (const rw_resource &resource : resources) {
        if (resource.use == "Inst. Memory") {
            if (instruction)
                throw orvane::ToolError("Instruction memory must be one.\n", 1);
            instruction = &resource;
        } else if (resource.use == "Data Memory") {
            if (data)
                throw orvane::ToolError("Data memory must be one.\n", 1);
            data = &resource;
        }
    }
    if (!instruction)
        throw orvane::ToolError("Instruction memory is not defined.\n", 1);
    if (!data)
        throw orvane::ToolError("Data memory is not defined.\n", 1);
    return {textOr(instruction->name), textOr(data->name)};
}

struct PortConnection {
    const char *attribute;
    bool dataMemory;
    const char *suffix;
};
// The first text follows "instruction_memory_" or "data_memory_" in a port's attribute; the second
// is appended to the name of that memory. With a data memory named DMEM, "data_memory_rw_bus"
// connects to "DMEM.rw2mem".
constexpr const char *kMemoryPorts[][2] = {
    {"address_bus", ".addr2mem"},    {"data_in_bus", ".data2cpu"},
    {"data_out_bus", ".data2mem"},   {"request_bus", ".req2mem"},
    {"acknowledge_bus", ".ack2cpu"}, {"write_mode_bus", ".mode2mem"},
    {"cancel_bus", ".cancel2mem"},   {"address_error_bus", ".aderr2cpu"},
    {"rw_bus", ".rw2mem"},           {"ext_mode_bus", ".ext2mem"},
};

// The attribute is dereferenced, so the caller has to skip ports without one. The fixed attributes
// are compared first, and what is left must contain a "." to be accepted.
std::string connection(const rw_entity_port &port, const std::string &im, const std::string &dm,
                       const std::unordered_set<std::string> &resourceNames) {
    const std::string &attribute = *port.attribute;
    const std::string name = textOr(port.name);
    for (const auto &entry : kMemoryPorts) {
        if (attribute == std::string("instruction_memory_") + entry[0])
            return im + entry[1];
        if (attribute == std::string("data_memory_") + entry[0])
            return dm + entry[1];
    }
    if (attribute == "interrupt")
        return "internal_controller";
    // Here the port's own name picks the target: it must equal a resource name, and a port named
    // UART0 connects to "UART0.ext_port".
    if (attribute == "unspecified") {
        if (!resourceNames.count(name))
            throw orvane::ToolError(
                orvane::format("Port name \"%s\" was not declared as VORN instance.\n",
                               name.c_str()),
                1);
        return name + ".ext_port";
    }
    // An attribute with a "." is taken as a finished connection target and written as it stands;
    // whether that target exists is not looked up here.
    if (attribute.find('.') != std::string::npos)
        return attribute;
    throw orvane::ToolError(orvane::format("Unexpected attribute in port \"%s\".\n", name.c_str()),
                            1);
}

} // namespace

// An empty name is refused too, and that test has to come before name[0] is read. Only the first
// character is judged; `what` just fills the message.
void check_initial_letter(const std::string &name, const char *what) {
    if (name.empty() || !isAsciiLetter(name[0]))
        throw orvane::ToolError(
            orvane::format("%s : First character of %s name must be alphabet.\n", name.c_str(),
                           what),
            1);
}

void check_field_initial_letter(const char *kindWord, const std::string &name,
                                const std::string &format) {
    if (name.empty() || !isAsciiLetter(name[0]))
        throw orvane::ToolError(
            orvane::format(
                "%s %s in instruction type %s : First character of %s name must be alphabet.\n",
                kindWord, name.c_str(), format.c_str(), kindWord),
            1);
}

// The names in use are collected from all four field lists, because a generated name must not meet
// an operand or don't-care name either. If a field is already called bin000, the pattern "bin%03d"
// with counter 0 gives bin001 and leaves the counter at 2.
std::string find_free_field_name(const rw_instr_type &format, const char *pattern, int &counter) {
    std::unordered_set<std::string> taken;
    for (const auto *list : {&format.opcode, &format.operand, &format.reserved, &format.dont_care})
        for (const rw_instruction_field &field : *list)
            if (field.name)
                taken.insert(*field.name);
    // Names handed out earlier are not in `taken`; they stay unique only because the counter moves
    // on with each try and the caller keeps it between calls.
    for (;;) {
        const std::string name = orvane::format(pattern, counter++);
        if (!taken.count(name))
            return name;
    }
}

void write_stage_section(std::ostream &out, DescriptionContext &ctx) {
    out << "  num_stages " << ctx.design.stage_count << ";\n";
    int position = 0;
    for (const rw_pipeline_stage &stage : ctx.design.arch->stages) {
        ++position;
        const std::string text = textOr(stage.text);
        const std::string name = stage_name(text);
        const int decodeBefore = ctx.decodeStage;
        const std::string attributes = stageAttributes(text, position, ctx.decodeStage);
        // Positions start at 1 and rise while decodeStage starts at 0, so the value changes
        // exactly when this stage is a decode stage. With stages 2 and 3 both decoding,
        // decodeStage ends as 3 and decodeStages as 2.
        ctx.decodeStages += ctx.decodeStage != decodeBefore;
        if (!isAttributeList(attributes) || name.empty())
            throw orvane::ToolError(
                orvane::format("Unexpected stage attributes in stage %d\n", position), 1);
        out << "  stage " << name << " : " << attributes << ";\n";
    }
}

void write_resource_section(std::ostream &out, DescriptionContext &ctx) {
    for (const rw_resource &resource : *ctx.design.resources) {
        const std::string name = textOr(resource.name);
        if (resource.name)
            check_initial_letter(name, "resource");
        const char *kind = resource.use ? resourceKind(*resource.use) : nullptr;
        // An unknown usage is not fatal: the message goes to ctx.err and the resource is written
        // without a kind. "(unspecified)" takes the same path without a message.
        if (resource.use && !kind && *resource.use != "(unspecified)")
            ctx.err << "Unexpected resource usage : " << *resource.use << "\n";
        if (kind)
            out << "  resource " << name << " : " << kind << "\n";
        else
            out << "  resource " << name << "\n";
        out << "  {\n    model \"" << textOr(resource.model) << "\";\n";
        // The path is needed for both parameter lines below, so a model that the search does not
        // find ends the writing here.
        const std::optional<std::string> path = ctx.models.search(textOr(resource.model));
        if (!path)
            throw orvane::ToolError(
                orvane::format("error: Model '%s' of resource '%s' is not in the model "
                               "database.\n",
                               textOr(resource.model), name.c_str()),
                1);
        // The simulation and synthesis levels are converted separately, and each block pairs its
        // own level name with the parameters for its own database level. Mixing `sim` and `syn`
        // would describe one level with the values of the other.
        const LevelText sim = level_text(resource.sim_level, resource);
        const LevelText syn = level_text(resource.syn_level, resource);
        writeLevelBlock(out, "for_simulation", sim.simulation,
                        parameter_line(resource, *path, sim.databaseLevel, ctx.models));
        writeLevelBlock(out, "for_synthesis", syn.synthesis,
                        parameter_line(resource, *path, syn.databaseLevel, ctx.models));
        out << "  };\n";
    }
}

namespace {

// Turns the fields that walk_format_fields visits into lines of one instruction type. The counters
// for generated names belong to the object, so it serves a single format. It holds references to
// the stream and the format, which must both outlive it.
class FieldLineWriter : public FieldVisitor {
public:
    FieldLineWriter(std::ostream &out, const rw_instr_type &format) : out_(out), format_(format) {}
    void visit(int kind, const rw_instruction_field &field) override {
        const std::string formatName = textOr(format_.name);
        const std::string range =
            "[" + std::to_string(field.msb) + ":" + std::to_string(field.lsb) + "] ";
        switch (kind) {
        case kFieldOpcode:
            if (field.name) {
                check_field_initial_letter("opecode", *field.name, formatName);
                out_ << "    opecode " << range << *field.name << ";\n";
            } else if (field.binary) {
                // An opcode field with a fixed value and no name needs a generated one: bits 31 to
                // 26 with "000000" become opecode [31:26] bin000="000000". A field with neither
                // name nor value gets no line.
                out_ << "    opecode " << range << find_free_field_name(format_, "bin%03d", bin_)
                     << "=\"" << *field.binary << "\";\n";
            }
            break;
        case kFieldReserved:
            // Reserved fields get a generated name even when they have one of their own, and count
            // separately from the opcode fields.
            out_ << "    reserved " << range << find_free_field_name(format_, "res%03d", res_)
                 << "=\"" << textOr(field.binary) << "\";\n";
            break;
        case kFieldOperand:
            if (field.name) {
                check_field_initial_letter("operand", *field.name, formatName);
                out_ << "    operand " << range << *field.name << ";\n";
            }
            break;
        case kFieldDontCare:
            if (field.name) {
                check_field_initial_letter("dont_care", *field.name, formatName);
                out_ << "    dont_care " << range << *field.name << ";\n";
            }
            break;
        }
    }

private:
    std::ostream &out_;
    const rw_instr_type &format_;
    int bin_ = 0;
    int res_ = 0;
};

} // namespace

void write_instruction_type_section(std::ostream &out, DescriptionContext &ctx) {
    const rw_instruction_type &types = *ctx.design.instruction_type;
    for (const rw_instr_type &format : types.types) {
        if (format.name)
            check_initial_letter(*format.name, "instruction type");
        out << "  instr_type " << textOr(format.name) << "\n  {\n";
        // A new writer for each format restarts the numbering, so bin000 and res000 can occur in
        // more than one instruction type.
        FieldLineWriter writer(out, format);
        walk_format_fields(format, types.width.msb, writer);
        out << "  };\n";
    }
}

void write_port_section(std::ostream &out, DescriptionContext &ctx) {
    const std::vector<rw_resource> &resources = *ctx.design.resources;
    // Both memories are settled before any port text is written, since their names are needed to
    // build the connection targets.
    const Memories memories = findMemories(resources);
    const std::string &im = memories.instruction;
    const std::string &dm = memories.data;
    const rw_entity &entity = *ctx.design.entity;
    out << "  top_module " << textOr(rw_unquote(entity.name)) << ";\n";
    const rw_entity_port *clock = nullptr;
    const rw_entity_port *reset = nullptr;
    // A first pass finds clock and reset, whose lines come before the general ports wherever they
    // stand in the list. If several ports carry the same one of these attributes, the last is
    // used, though the names of all of them are checked.
    for (const rw_entity_port &port : entity.ports) {
        if (port.attribute == "clock") {
            check_initial_letter(textOr(port.name), "clock port");
            clock = &port;
        } else if (port.attribute == "reset") {
            check_initial_letter(textOr(port.name), "reset port");
            reset = &port;
        }
    }
    if (!clock)
        throw orvane::ToolError("Clock port is not defined.\n", 1);
    out << "  clock_port " << textOr(clock->name) << ";\n";
    if (!reset)
        throw orvane::ToolError("Reset port is not defined.\n", 1);
    out << "  reset_port " << textOr(reset->name) << ";\n";

    std::unordered_set<std::string> resourceNames;
    for (const rw_resource &resource : resources)
        if (resource.name)
            resourceNames.insert(*resource.name);
    for (const rw_entity_port &port : entity.ports) {
        const std::string name = textOr(port.name);
        if (port.name)
            check_initial_letter(name, "I/0 port");
        // Clock and reset already have their lines. A port without an attribute gets no line,
        // though its name was checked above, and this test must stay ahead of connection, which
        // dereferences the attribute.
        if (!port.attribute || *port.attribute == "clock" || *port.attribute == "reset")
            continue;
        // The range is written only when the high bit is not 0, so a port with bits 31 to 0 gets
        // "[31:0]" and one with msb 0 is written as a single line.
        if (port.msb != 0)
            out << "  port [" << port.msb << ":" << port.lsb << "] " << name << " {\n";
        else
            out << "  port " << name << " {\n";
        // port.io is the index, so the order must follow the values of the direction constants; a
        // value outside kDirIn to kDirInout is written as "undefined".
        static const char *const kDirections[] = {"undefined", "in", "out", "inout"};
        const bool known = port.io >= kDirIn && port.io <= kDirInout;
        out << "    direction " << kDirections[known ? port.io : kDirUndefined] << ";\n";
        const std::string target = connection(port, im, dm, resourceNames);
        // The record is made only after connection has returned, so a refused port is never
        // listed. It keeps a pointer into the design's port list, which must stay unchanged while
        // the context is in use.
        ctx.ports.push_back({&port, target});
        out << "    connect_to " << target << ";\n";
        out << "  };\n";
    }
}

void write_description(std::ostream &out, const std::string &processorName,
                       DescriptionContext &ctx) {
    const rw_design &design = ctx.design;
    // The section writers dereference these four without testing them, so the check has to come
    // before the first of them and before any output.
    if (!design.arch || !design.entity || !design.instruction_type || !design.resources)
        throw orvane::ToolError("error: The design lacks a section that the description needs.\n",
                                1);
    out << "mod \"" << processorName << "\"\n{\n";
    out << "/* Architecture Parameter */\n";
    // The stage section goes first and sets the decode stage in the context, so that the sections
    // after it and the later checks can read it.
    write_stage_section(out, ctx);
    out << "\n/* Resource */\n";
    write_resource_section(out, ctx);
    out << "\n/* Instruction Type */\n";
    write_instruction_type_section(out, ctx);
    out << "\n/* I/O Port */\n";
    write_port_section(out, ctx);
    out << "\n/* Exception */\n";
    write_exception_section(out, ctx);
    out << "\n/* Instruction */\n";
    write_instruction_section(out, ctx);
    out << "}\n";
}

} // namespace dt
