/*
 * Compares a finished description with what the generator accepts and throws ToolError at the
 * first mismatch. check_description drives the checks, which read both the design and the lists of
 * ports and instructions that the writers left in the context, so it must run after them. The
 * texts that the resource check returns are handed on to the port check, which looks up connected
 * ports in them. Opcode patterns are built last, when the names and bit ranges of the formats have
 * already been checked.
 */
#include "designtools/tessar/DescriptionChecks.h"

#include "common/tool_error.h"
#include "designtools/tessar/DescriptionNames.h"
#include "designtools/tessar/EncodingCheck.h"
#include "designtools/tessar/ModelPorts.h"
#include "designtools/tessar/NameCheck.h"
#include "designtools/tessar/ResourceChecks.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dt {
namespace {

// The generator's pipelines have 1 to 20 stages, each listed, one of them the decode stage.
void checkStages(const DescriptionContext &ctx) {
    // The range is tested first, so the count is known to be positive when it is cast for the
    // comparison with the list.
    const int count = ctx.design.stage_count;
    if (count < 1 || count > 20)
        throw orvane::ToolError(
            orvane::format("error: The design has %d pipeline stages; the generator takes 1 to "
                           "20.\n",
                           count),
            1);
    const std::vector<rw_pipeline_stage> &stages = ctx.design.arch->stages;
    if (stages.size() != static_cast<std::size_t>(count))
        throw orvane::ToolError(
            orvane::format("error: The design has %d pipeline stages but lists %zu.\n", count,
                           stages.size()),
            1);
    // decodeStages is a count, unlike decodeStage, the single stage number by which the
    // instruction writer picks the step that reads the operands.
    if (ctx.decodeStages != 1)
        throw orvane::ToolError(
            orvane::format("error: The design has %d decode stages; the generator needs one.\n",
                           ctx.decodeStages),
            1);
}

// Every field the generator reads a name of has one, and every value is the field's bits.
class FieldCheck : public FieldVisitor {
public:
    explicit FieldCheck(const rw_instr_type &format) : format_(textOr(format.name)) {}
    // Operand and don't-care fields need a name. An opcode field needs a name or a value, and a
    // reserved field needs a value but no name.
    void visit(int kind, const rw_instruction_field &field) override {
        if (!field.name && (kind == kFieldOperand || kind == kFieldDontCare ||
                            (kind == kFieldOpcode && !field.binary)))
            throw orvane::ToolError(
                orvane::format("error: Field [%d:%d] of instruction type '%s' has no name.\n",
                               field.msb, field.lsb, format_.c_str()),
                1);
        // These fields carry their value in the format itself. A named opcode field is left out,
        // because its value comes from each instruction and is checked in opcodePattern.
        if (kind == kFieldReserved || (kind == kFieldOpcode && !field.name))
            requireValue(field);
    }

private:
    // A missing value is shown as an empty one in the message.
    void requireValue(const rw_instruction_field &field) const {
        if (!fits_field(field.binary, field))
            throw orvane::ToolError(
                orvane::format("error: Value \"%s\" of field [%d:%d] in instruction type '%s' is "
                               "no binary number of the field's width.\n",
                               orvane::printableExcerpt(field.binary.value_or("")).c_str(),
                               field.msb, field.lsb, format_.c_str()),
                1);
    }
    std::string format_;
};

void checkFormats(const rw_instruction_type &types) {
    for (const rw_instr_type &format : types.types) {
        // Reserved fields count here as well, since they also put fixed bits into the instruction.
        if (format.opcode.empty() && format.reserved.empty())
            throw orvane::ToolError(
                orvane::format("error: Instruction type '%s' has no opcode field.\n",
                               textOr(format.name)),
                1);
        FieldCheck check(format);
        walk_format_fields(format, types.width.msb, check);
    }
}

// A resource port that a processor port is connected to is a port of the resource's model.
void checkConnectedPort(const std::string &name, const std::string &target,
                        const ResourceTextsByName &texts) {
    // The target is split at its first dot: "ALU.result" asks for the port result of the resource
    // ALU. A target without a dot, such as internal_controller, names no resource port and is
    // passed over, as is a resource for which there are no texts.
    const std::size_t dot = target.find('.');
    if (dot == std::string::npos)
        return;
    const auto found = texts.find(target.substr(0, dot));
    if (found == texts.end())
        return;
    const std::string port = target.substr(dot + 1);
    // A resource can have texts for simulation, for synthesis or for both. A level without texts
    // is skipped, and the port must exist at each level that has them.
    for (const auto &[levelTexts, level] : {std::pair{&found->second.simulation, "for simulation"},
                                            std::pair{&found->second.synthesis, "for synthesis"}})
        if (*levelTexts && !find_model_port((*levelTexts)->ports, port))
            throw orvane::ToolError(orvane::format("error: Port '%s' is connected to %s, which "
                                                   "the resource's model does not have %s.\n",
                                                   name.c_str(), target.c_str(), level),
                                    1);
}

// Each written port has a direction, is connected to a resource the design has, and is the
// only one connected to its resource port.
void checkPorts(const DescriptionContext &ctx, const ResourceTextsByName &texts) {
    std::unordered_set<std::string> resourceNames;
    for (const rw_resource &resource : *ctx.design.resources)
        if (resource.name)
            resourceNames.insert(*resource.name);
    // Keyed by target, so that a second port on the same target is noticed at insertion.
    std::unordered_map<std::string, std::string> connected; // target -> port
    for (const DescriptionContext::WrittenPort &written : ctx.ports) {
        const std::string name = textOr(written.port->name);
        // The comparison relies on the three directions being numbered in one run from kDirIn to
        // kDirInout.
        if (written.port->io < kDirIn || written.port->io > kDirInout)
            throw orvane::ToolError(
                orvane::format("error: Port '%s' has a direction other than in, out and "
                               "inout.\n",
                               name.c_str()),
                1);
        // A written port must have an attribute, as it is dereferenced here. The attribute is the
        // connection as the design states it and serves to find the resource, while target serves
        // for the uniqueness and model checks below.
        const std::string &attribute = *written.port->attribute;
        const std::size_t dot = attribute.find('.');
        if (dot != std::string::npos && !resourceNames.count(attribute.substr(0, dot)))
            throw orvane::ToolError(
                orvane::format("error: Port '%s' is connected to resource '%s', which the design "
                               "does not have.\n",
                               name.c_str(), attribute.substr(0, dot).c_str()),
                1);
        // The internal controller is exempt because several ports may go to it.
        if (written.target != "internal_controller") {
            // On a clash emplace leaves the earlier entry in place, so the message can name both
            // ports.
            const auto [earlier, added] = connected.emplace(written.target, name);
            if (!added)
                throw orvane::ToolError(
                    orvane::format("error: Ports '%s' and '%s' are both connected to %s.\n",
                                   earlier->second.c_str(), name.c_str(), written.target.c_str()),
                    1);
        }
        checkConnectedPort(name, written.target, texts);
    }
}

// The opcode pattern of an instruction: its values for the named opcode fields of its format,
// each the field's bits, and one for every such field.
std::string opcodePattern(const std::string &name, const rw_instruction &instruction,
                          const rw_instr_type &format, int width) {
    // Starts from the pattern of the format and lays the instruction's own opcode values over it.
    // Each value is measured against the format's field, not the instruction's record of it: a
    // field [31:26] takes six binary digits such as 000010, and 10 alone is refused.
    std::string pattern = format_pattern(format, width);
    std::vector<bool> given(format.opcode.size(), false);
    for (const std::size_t i : named_opcode_pairs(format, instruction)) {
        const rw_instruction_field &formatField = format.opcode[i];
        const rw_instruction_field &field = instruction.opcode[i];
        if (!fits_field(field.binary, formatField))
            throw orvane::ToolError(
                orvane::format("error: Opcode \"%s\" of instruction %s is no binary number of "
                               "the width of its field [%d:%d].\n",
                               orvane::printableExcerpt(field.binary.value_or("")).c_str(),
                               name.c_str(), formatField.msb, formatField.lsb),
                1);
        // Marked by index in the format's list, so that the loop below can find the fields left
        // without a value.
        given[i] = true;
        set_pattern_bits(pattern, formatField, *field.binary);
    }
    // Unnamed fields are passed over, since their value stands in the format and FieldCheck has
    // tested it.
    for (std::size_t i = 0; i < format.opcode.size(); ++i)
        if (format.opcode[i].name && !given[i])
            throw orvane::ToolError(
                orvane::format("error: Instruction %s gives no value for opcode field %s.\n",
                               name.c_str(), format.opcode[i].name->c_str()),
                1);
    return pattern;
}

// The generator takes one behaviour block for each stage of the pipeline.
void requireOneStepPerStage(const std::string &name, const std::vector<rw_clock_step> &steps,
                            int stageCount) {
    // Stage numbers start at 1 and index the vector directly, so it has one element more than
    // there are stages: five stages give six, with element 0 unused. A negative count is taken as
    // 0 before the cast, which would otherwise turn it into a huge size.
    std::vector<bool> seen(static_cast<std::size_t>(stageCount > 0 ? stageCount : 0) + 1, false);
    for (const rw_clock_step &step : steps) {
        // This must come before the lookup in seen, because operator[] does not check its index.
        if (step.clock < 1 || step.clock > stageCount)
            throw orvane::ToolError(
                orvane::format("error: Instruction %s has a behaviour for stage %d, which the "
                               "pipeline does not have.\n",
                               name.c_str(), step.clock),
                1);
        if (seen[static_cast<std::size_t>(step.clock)])
            throw orvane::ToolError(
                orvane::format("error: Instruction %s has two behaviours for stage %d.\n",
                               name.c_str(), step.clock),
                1);
        seen[static_cast<std::size_t>(step.clock)] = true;
    }
    // The loop above rules out foreign and repeated stages, so finding no gap here means exactly
    // one step per stage.
    for (int stage = 1; stage <= stageCount; ++stage)
        if (!seen[static_cast<std::size_t>(stage)])
            throw orvane::ToolError(
                orvane::format("error: Instruction %s has no behaviour for stage %d.\n",
                               name.c_str(), stage),
                1);
}

// The description's reader needs one instruction at least, each once, with a behaviour for
// each stage, and tells them apart by their opcodes.
void checkInstructions(const DescriptionContext &ctx) {
    if (!ctx.design.mot || ctx.design.mot->empty())
        throw orvane::ToolError("error: The design describes no instruction.\n", 1);
    // The width is the top bit plus one, so a top bit of 31 gives 32.
    const int width = ctx.design.instruction_type->width.msb + 1;
    std::unordered_set<std::string> described;
    OpcodePatterns patterns;
    // The list is filled by write_instruction_section. Its entries follow the behaviours in the
    // design, so an encoding without a behaviour is not looked at here.
    for (const DescriptionContext::WrittenInstruction &written : ctx.instructions) {
        const std::string name = textOr(written.entry->name);
        if (!described.insert(name).second)
            throw orvane::ToolError(
                orvane::format("error: Instruction %s is described twice.\n", name.c_str()), 1);
        const std::string pattern =
            opcodePattern(name, *written.instruction, *written.format, width);
        requireOneStepPerStage(name, written.entry->steps, ctx.design.stage_count);
        patterns.add(name, pattern);
    }
}

} // namespace

// The order matters beyond the choice of message: checkPorts needs the texts from check_resources,
// and checkStages has bounded the stage count before checkInstructions sizes a vector by it. The
// arch, resources and instruction type must be present, since the checks dereference them.
void check_description(const DescriptionContext &ctx) {
    check_description_names(ctx.design);
    checkStages(ctx);
    const ResourceTextsByName texts = check_resources(ctx);
    checkFormats(*ctx.design.instruction_type);
    checkPorts(ctx, texts);
    checkInstructions(ctx);
}

} // namespace dt
