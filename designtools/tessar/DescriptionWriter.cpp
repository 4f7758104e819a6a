#include "designtools/tessar/DescriptionWriter.h"

#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/tessar/EncodingCheck.h"
#include "designtools/tessar/ModelPorts.h"
#include "designtools/tessar/NameCheck.h"
#include "vornapi/vornapi_core.h"

#include <unordered_map>
#include <unordered_set>

namespace dt {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

const char *textOr(const Text &text, const char *fallback = "") {
    return text ? text->c_str() : fallback;
}

struct StageWord {
    const char *word;
    const char *attribute;
};
constexpr StageWord kStageWords[] = {
    {"fetch", "fetch_stage"},
    {"decode", "decode_stage"},
    {"register_read", "register_read_stage"},
    {"exec", "exec_stage"},
    {"memory_read", "memory_read_stage"},
    {"memory_write", "memory_write_stage"},
    {"register_write", "register_write_stage"},
};

std::string stageAttributes(const std::string &text, int position, int &decodeStage) {
    const std::size_t comma = text.rfind(',');
    const std::string attributes = comma == std::string::npos ? "" : text.substr(comma + 1);
    std::string list;
    std::size_t search = 0;
    for (const StageWord &entry : kStageWords) {
        if (attributes.find(entry.word, search) == std::string::npos)
            continue;
        list += entry.attribute;
        if (std::string(entry.word) == "decode")
            decodeStage = position;
        const std::size_t amp = attributes.find('&', search);
        if (amp != std::string::npos) {
            list += ",";
            if (std::string(entry.word) != "register_write")
                search = amp + 1;
        }
    }
    return list;
}

struct ResourceKind {
    const char *usage;
    const char *kind;
};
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

struct LevelText {
    const char *simulation;
    const char *synthesis;
    int databaseLevel;
};

LevelText levelText(int code, const rw_resource &resource) {
    switch (code) {
    case kBehavior:
        return {"Behavior", "Behavior", 1};
    case kRT:
        return {"RT", "RT", 2};
    case kGate:
        return {"Synthesis", "Synthesis", 8};
    default:
        break;
    }
    throw orvane::ToolError(
        orvane::format("error: Resource '%s' asks for the Netlist level, which the "
                       "generator cannot read.\n",
                       textOr(resource.name)),
        1);
}

std::string parameterLine(const rw_resource &resource, const std::string &modelPath,
                          int databaseLevel, ModelLookup &models) {
    std::string line;
    bool any = false;
    for (std::size_t i = 0; i < resource.parameters.size(); ++i) {
        const rw_parameter &parameter = resource.parameters[i];
        if (!models.acceptsParameter(modelPath, databaseLevel, textOr(parameter.name),
                                     textOr(parameter.value)))
            continue;
        any = true;
        line += textOr(parameter.name);
        line += "=";
        line += textOr(parameter.value);
        if (i + 1 < resource.parameters.size())
            line += " ";
    }
    if (!any)
        throw orvane::ToolError(
            orvane::format("error: Resource '%s' has no parameter that model '%s' "
                           "accepts.\n",
                           textOr(resource.name), textOr(resource.model)),
            1);
    return line;
}

// The model's texts for one level's parameter string, as the generator reads them; a parameter
// set the model database refuses is the design's fault, any other failure leaves no texts.
std::optional<ModelTexts> modelTexts(const rw_resource &resource, const std::string &modelPath,
                                     const LevelText &level, const std::string &parameters,
                                     ModelLookup &models) {
    ModelTexts texts = models.modelTexts(modelPath, level.databaseLevel, parameters);
    switch (texts.result) {
    case 0:
        return texts;
    case VORN_E_NO_DESIGN_LEVEL:
    case VORN_E_NO_PARAM_KEY:
    case VORN_E_NO_PARAM_VALUE:
    case VORN_E_PARAM_SHORT:
    case VORN_E_PARAM_SURPLUS:
        throw orvane::ToolError(
            orvane::format("error: Model '%s' of resource '%s' refuses the parameters \"%s\" at "
                           "the %s level.\n",
                           textOr(resource.model), textOr(resource.name), parameters.c_str(),
                           level.synthesis),
            1);
    default:
        return std::nullopt;
    }
}

// The output port of the model's read() function, when the function has one output and the
// model has that port.
std::optional<ModelPort> readPort(const ModelTexts &texts) {
    const std::optional<std::string> output = sole_function_output(texts.functions, "read");
    return output ? find_model_port(texts.ports, *output) : std::nullopt;
}

// The mask bit of an exception held to the bits of its mask register's read() output, at the
// level whose texts are given.
void checkMaskBit(const rw_exception &exception, const ModelTexts &texts, const char *level) {
    const rw_exception_mask &mask = *exception.mask;
    const std::string registerName = textOr(mask.register_name);
    const std::string name = textOr(exception.name);
    const std::optional<ModelPort> port = readPort(texts);
    if (!port)
        throw orvane::ToolError(
            orvane::format("error: The mask register '%s' of exception '%s' has no read() "
                           "function with one output port %s.\n",
                           registerName.c_str(), name.c_str(), level),
            1);
    if (port->vector && (mask.position < port->lsb || mask.position > port->msb))
        throw orvane::ToolError(
            orvane::format("error: Mask bit %d of exception '%s' is outside bits %d to %d of "
                           "the mask register '%s' %s.\n",
                           mask.position, name.c_str(), port->lsb, port->msb,
                           registerName.c_str(), level),
            1);
    if (!port->vector && mask.position != 0 && mask.position != -1)
        throw orvane::ToolError(
            orvane::format("error: Mask bit %d of exception '%s' is no bit of the one-bit mask "
                           "register '%s' %s.\n",
                           mask.position, name.c_str(), registerName.c_str(), level),
            1);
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
constexpr const char *kMemoryPorts[][2] = {
    {"address_bus", ".addr2mem"},    {"data_in_bus", ".data2cpu"},
    {"data_out_bus", ".data2mem"},   {"request_bus", ".req2mem"},
    {"acknowledge_bus", ".ack2cpu"}, {"write_mode_bus", ".mode2mem"},
    {"cancel_bus", ".cancel2mem"},   {"address_error_bus", ".aderr2cpu"},
    {"rw_bus", ".rw2mem"},           {"ext_mode_bus", ".ext2mem"},
};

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
    if (attribute == "unspecified") {
        if (!resourceNames.count(name))
            throw orvane::ToolError(
                orvane::format("Port name \"%s\" was not declared as VORN instance.\n",
                               name.c_str()),
                1);
        return name + ".ext_port";
    }
    const std::size_t dot = attribute.find('.');
    if (dot != std::string::npos) {
        if (!resourceNames.count(attribute.substr(0, dot)))
            throw orvane::ToolError(
                orvane::format("error: Port '%s' is connected to resource '%s', which the design "
                               "does not have.\n",
                               name.c_str(), attribute.substr(0, dot).c_str()),
                1);
        return attribute;
    }
    throw orvane::ToolError(orvane::format("Unexpected attribute in port \"%s\".\n", name.c_str()),
                            1);
}

// A resource port that a processor port is connected to is a port of the resource's model.
void checkConnectedPort(
    const std::string &name, const std::string &target,
    const std::unordered_map<std::string, DescriptionContext::ResourceTexts> &resourceTexts) {
    const std::size_t dot = target.find('.');
    if (dot == std::string::npos)
        return;
    const auto found = resourceTexts.find(target.substr(0, dot));
    if (found == resourceTexts.end())
        return;
    const std::string port = target.substr(dot + 1);
    for (const auto &[texts, level] : {std::pair{&found->second.simulation, "for simulation"},
                                       std::pair{&found->second.synthesis, "for synthesis"}})
        if (*texts && !find_model_port((*texts)->ports, port))
            throw orvane::ToolError(orvane::format("error: Port '%s' is connected to %s, which "
                                                   "the resource's model does not have %s.\n",
                                                   name.c_str(), target.c_str(), level),
                                    1);
}

} // namespace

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

std::string find_free_field_name(const rw_instr_type &format, const char *pattern, int &counter) {
    std::unordered_set<std::string> taken;
    for (const auto *list : {&format.opcode, &format.operand, &format.reserved, &format.dont_care})
        for (const rw_instruction_field &field : *list)
            if (field.name)
                taken.insert(*field.name);
    for (;;) {
        const std::string name = orvane::format(pattern, counter++);
        if (!taken.count(name))
            return name;
    }
}

void write_stage_section(std::ostream &out, DescriptionContext &ctx) {
    const std::vector<rw_pipeline_stage> &stages = ctx.design.arch->stages;
    // The generator's pipelines have 1 to 20 stages, each listed, one of them the decode stage.
    if (ctx.design.stage_count < 1 || ctx.design.stage_count > 20)
        throw orvane::ToolError(orvane::format("error: The design has %d pipeline stages; the "
                                               "generator takes 1 to 20.\n",
                                               ctx.design.stage_count),
                                1);
    if (stages.size() != static_cast<std::size_t>(ctx.design.stage_count))
        throw orvane::ToolError(
            orvane::format("error: The design has %d pipeline stages but lists %zu.\n",
                           ctx.design.stage_count, stages.size()),
            1);
    out << "  num_stages " << ctx.design.stage_count << ";\n";
    int position = 0;
    int decodeStages = 0;
    for (const rw_pipeline_stage &stage : stages) {
        ++position;
        const std::string text = textOr(stage.text);
        const std::string name = stage_name(text);
        const int decodeBefore = ctx.decodeStage;
        const std::string attributes = stageAttributes(text, position, ctx.decodeStage);
        decodeStages += ctx.decodeStage != decodeBefore;
        if (attributes.empty() || attributes.back() == ',' || name.empty())
            throw orvane::ToolError(
                orvane::format("Unexpected stage attributes in stage %d\n", position), 1);
        out << "  stage " << name << " : " << attributes << ";\n";
    }
    if (decodeStages != 1)
        throw orvane::ToolError(
            orvane::format("error: The design has %d decode stages; the generator needs one.\n",
                           decodeStages),
            1);
}

void write_resource_section(std::ostream &out, DescriptionContext &ctx) {
    auto &textsByName = ctx.resourceTexts;
    for (const rw_resource &resource : *ctx.design.resources) {
        const std::string name = textOr(resource.name);
        if (resource.name)
            check_initial_letter(name, "resource");
        const char *kind = resource.use ? resourceKind(*resource.use) : nullptr;
        if (resource.use && !kind && *resource.use != "(unspecified)")
            ctx.err << "Unexpected resource usage : " << *resource.use << "\n";
        if (kind)
            out << "  resource " << name << " : " << kind << "\n";
        else
            out << "  resource " << name << "\n";
        out << "  {\n    model \"" << textOr(resource.model) << "\";\n";
        const std::optional<std::string> path = ctx.models.search(textOr(resource.model));
        if (!path)
            throw orvane::ToolError(
                orvane::format("error: Model '%s' of resource '%s' is not in the model "
                               "database.\n",
                               textOr(resource.model), name.c_str()),
                1);
        const LevelText sim = levelText(resource.sim_level, resource);
        const LevelText syn = levelText(resource.syn_level, resource);
        const std::string simParameters =
            parameterLine(resource, *path, sim.databaseLevel, ctx.models);
        const std::string synParameters =
            parameterLine(resource, *path, syn.databaseLevel, ctx.models);
        DescriptionContext::ResourceTexts &texts = textsByName[name];
        texts.simulation = modelTexts(resource, *path, sim, simParameters, ctx.models);
        // The model database runs a script for each text: one level asked for once.
        texts.synthesis = syn.databaseLevel == sim.databaseLevel && synParameters == simParameters
                              ? texts.simulation
                              : modelTexts(resource, *path, syn, synParameters, ctx.models);
        writeLevelBlock(out, "for_simulation", sim.simulation, simParameters);
        writeLevelBlock(out, "for_synthesis", syn.synthesis, synParameters);
        out << "  };\n";
    }
    if (ctx.design.exceptions)
        for (const rw_exception &exception : *ctx.design.exceptions) {
            if ((exception.type != kInternal && exception.type != kExternal) || !exception.mask)
                continue;
            const auto found = textsByName.find(textOr(exception.mask->register_name));
            if (found == textsByName.end())
                continue;
            if (found->second.simulation)
                checkMaskBit(exception, *found->second.simulation, "for simulation");
            if (found->second.synthesis)
                checkMaskBit(exception, *found->second.synthesis, "for synthesis");
        }
    // The generator's processors have one instruction register and one program counter.
    for (const char *usage : {"Inst. Register", "Prog. Counter"}) {
        int count = 0;
        for (const rw_resource &resource : *ctx.design.resources)
            count += resource.use == usage;
        if (count != 1)
            throw orvane::ToolError(orvane::format("error: The design has %d resources of use "
                                                   "\"%s\"; the generator needs one.\n",
                                                   count, usage),
                                    1);
    }
    // The controller reads the program counter through its read() function.
    for (const rw_resource &resource : *ctx.design.resources) {
        if (resource.use != "Prog. Counter")
            continue;
        const DescriptionContext::ResourceTexts &texts = textsByName[textOr(resource.name)];
        for (const auto &[levelTexts, level] :
             {std::pair{&texts.simulation, "for simulation"},
              std::pair{&texts.synthesis, "for synthesis"}})
            if (*levelTexts && !readPort(**levelTexts))
                throw orvane::ToolError(
                    orvane::format("error: The program counter '%s' has no read() function "
                                   "with one output port %s.\n",
                                   textOr(resource.name), level),
                    1);
    }
    // The decode stages read the instruction register into a wire of the instruction's width.
    const int instructionWidth =
        ctx.design.instruction_type ? ctx.design.instruction_type->width.msb + 1 : 0;
    for (const rw_resource &resource : *ctx.design.resources) {
        if (resource.use != "Inst. Register" || !ctx.design.instruction_type)
            continue;
        const DescriptionContext::ResourceTexts &texts = textsByName[textOr(resource.name)];
        for (const auto &[levelTexts, level] :
             {std::pair{&texts.simulation, "for simulation"},
              std::pair{&texts.synthesis, "for synthesis"}}) {
            const std::optional<ModelPort> port = *levelTexts ? readPort(**levelTexts)
                                                              : std::nullopt;
            const int width = port && port->vector ? port->msb - port->lsb + 1 : 1;
            if (port && width != instructionWidth)
                throw orvane::ToolError(
                    orvane::format("error: The read() output of the instruction register '%s' "
                                   "is %d bits wide %s; the instructions are %d bits wide.\n",
                                   textOr(resource.name), width, level, instructionWidth),
                    1);
        }
    }
}

namespace {

// A value that the generator reads as the field's bits, or the refusal.
void requireFieldValue(const rw_instruction_field &field, const std::string &formatName) {
    if (!fits_field(field.binary, field))
        throw orvane::ToolError(
            orvane::format("error: Value \"%s\" of field [%d:%d] in instruction type '%s' is no "
                           "binary number of the field's width.\n",
                           orvane::printableExcerpt(field.binary.value_or("")).c_str(), field.msb,
                           field.lsb, formatName.c_str()),
            1);
}

class FieldLineWriter : public FieldVisitor {
public:
    FieldLineWriter(std::ostream &out, const rw_instr_type &format) : out_(out), format_(format) {}
    void visit(int kind, const rw_instruction_field &field) override {
        const std::string formatName = textOr(format_.name);
        const std::string range =
            "[" + std::to_string(field.msb) + ":" + std::to_string(field.lsb) + "] ";
        if (!field.name && (kind == kFieldOperand || kind == kFieldDontCare ||
                            (kind == kFieldOpcode && !field.binary)))
            throw orvane::ToolError(
                orvane::format("error: Field [%d:%d] of instruction type '%s' has no name.\n",
                               field.msb, field.lsb, formatName.c_str()),
                1);
        switch (kind) {
        case kFieldOpcode:
            if (field.name) {
                check_field_initial_letter("opecode", *field.name, formatName);
                out_ << "    opecode " << range << *field.name << ";\n";
            } else if (field.binary) {
                requireFieldValue(field, formatName);
                out_ << "    opecode " << range << find_free_field_name(format_, "bin%03d", bin_)
                     << "=\"" << *field.binary << "\";\n";
            }
            break;
        case kFieldReserved:
            requireFieldValue(field, formatName);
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
        if (format.opcode.empty() && format.reserved.empty())
            throw orvane::ToolError(orvane::format("error: Instruction type '%s' has no opcode "
                                                   "field.\n",
                                                   textOr(format.name)),
                                    1);
        out << "  instr_type " << textOr(format.name) << "\n  {\n";
        FieldLineWriter writer(out, format);
        walk_format_fields(format, types.width.msb, writer);
        out << "  };\n";
    }
}

void write_port_section(std::ostream &out, DescriptionContext &ctx) {
    const std::vector<rw_resource> &resources = *ctx.design.resources;
    const Memories memories = findMemories(resources);
    const std::string &im = memories.instruction;
    const std::string &dm = memories.data;
    const rw_entity &entity = *ctx.design.entity;
    out << "  top_module " << textOr(rw_unquote(entity.name)) << ";\n";
    const rw_entity_port *clock = nullptr;
    const rw_entity_port *reset = nullptr;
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
    std::unordered_map<std::string, std::string> connected; // target -> port
    for (const rw_entity_port &port : entity.ports) {
        const std::string name = textOr(port.name);
        if (port.name)
            check_initial_letter(name, "I/0 port");
        if (!port.attribute || *port.attribute == "clock" || *port.attribute == "reset")
            continue;
        if (port.msb != 0)
            out << "  port [" << port.msb << ":" << port.lsb << "] " << name << " {\n";
        else
            out << "  port " << name << " {\n";
        static const char *const kDirections[] = {nullptr, "in", "out", "inout"};
        if (port.io < kDirIn || port.io > kDirInout)
            throw orvane::ToolError(
                orvane::format("error: Port '%s' has a direction other than in, out and "
                               "inout.\n",
                               name.c_str()),
                1);
        out << "    direction " << kDirections[port.io] << ";\n";
        const std::string target = connection(port, im, dm, resourceNames);
        // A resource port drives or reads one processor port.
        if (target != "internal_controller") {
            const auto [earlier, added] = connected.emplace(target, name);
            if (!added)
                throw orvane::ToolError(
                    orvane::format("error: Ports '%s' and '%s' are both connected to %s.\n",
                                   earlier->second.c_str(), name.c_str(), target.c_str()),
                    1);
        }
        checkConnectedPort(name, target, ctx.resourceTexts);
        out << "    connect_to " << target << ";\n";
        out << "  };\n";
    }
}

void write_description(std::ostream &out, const std::string &processorName,
                       DescriptionContext &ctx) {
    const rw_design &design = ctx.design;
    if (!design.arch || !design.entity || !design.instruction_type || !design.resources)
        throw orvane::ToolError("error: The design lacks a section that the description needs.\n",
                                1);
    out << "mod \"" << processorName << "\"\n{\n";
    out << "/* Architecture Parameter */\n";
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
