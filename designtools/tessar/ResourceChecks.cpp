/*
 * Holds a design's resources to what the model database says of their models. check_resources
 * first builds each resource's parameter strings and collects the model texts into a map by
 * resource name. The mask bit and control register checks then read their ports from that map,
 * through readPort. A level whose texts could not be had is skipped by these later checks. The
 * first refusal is thrown as a ToolError, so the order of the checks decides which message the
 * user sees.
 */
#include "designtools/tessar/ResourceChecks.h"

#include "common/tool_error.h"
#include "designtools/tessar/ModelPorts.h"
#include "designtools/tessar/ResourceParameters.h"
#include "vornapi/vornapi_core.h"

#include <tuple>
#include <utility>

namespace dt {
namespace {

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
    // Not an error here: the empty result makes the later checks pass over this level.
    default:
        return std::nullopt;
    }
}

// The parameters the writer wrote for each level, held to what the model database gives the
// generator for them. The writer has found the model and refused the Netlist level.
ResourceTexts checkParameters(const rw_resource &resource, ModelLookup &models) {
    const std::string modelPath = *models.search(textOr(resource.model));
    const LevelText sim = level_text(resource.sim_level, resource);
    const LevelText syn = level_text(resource.syn_level, resource);
    // Each string holds just the parameters accepted at its own level, so the two can differ for
    // one resource.
    const std::string simParameters =
        parameter_line(resource, modelPath, sim.databaseLevel, models);
    const std::string synParameters =
        parameter_line(resource, modelPath, syn.databaseLevel, models);
    // Simulation comes first, so when both strings are empty its message is the one given.
    for (const auto &[parameters, level, block] :
         {std::tuple{&simParameters, &sim, "for_simulation"},
          std::tuple{&synParameters, &syn, "for_synthesis"}}) {
        // An empty string means that the model accepted no parameter at this level, or that the
        // resource has none.
        if (!parameters->empty())
            continue;
        // A model without the level's block accepts nothing there: that is the fault to name.
        if (!models.hasLevel(modelPath, level->databaseLevel))
            throw orvane::ToolError(
                orvane::format("error: Model '%s' of resource '%s' has no block of design level "
                               "'%s', which the resource's %s names.\n",
                               textOr(resource.model), textOr(resource.name), level->databaseName,
                               block),
                1);
        throw orvane::ToolError(
            orvane::format("error: Resource '%s' has no parameter that model '%s' "
                           "accepts.\n",
                           textOr(resource.name), textOr(resource.model)),
            1);
    }
    // The texts are asked for only once both strings are known to hold something.
    ResourceTexts texts;
    texts.simulation = modelTexts(resource, modelPath, sim, simParameters, models);
    texts.synthesis = modelTexts(resource, modelPath, syn, synParameters, models);
    return texts;
}

// The output port of the model's read() function, when the function has one output and the
// model has that port.
std::optional<ModelPort> readPort(const ModelTexts &texts) {
    // The function gives only the output's name; its bounds stand in the port text, so both texts
    // are needed.
    const std::optional<std::string> output = sole_function_output(texts.functions, "read");
    return output ? find_model_port(texts.ports, *output) : std::nullopt;
}

// Pairs each member of ResourceTexts with the words that end an error message. The checks loop
// over this table, so one body serves both levels.
const std::pair<const std::optional<ModelTexts> ResourceTexts::*, const char *> kLevels[] = {
    {&ResourceTexts::simulation, "for simulation"},
    {&ResourceTexts::synthesis, "for synthesis"},
};

// The mask bit of an exception held to the bits of its mask register's read() output, at the
// level whose texts are given.
void checkMaskBit(const rw_exception &exception, const ModelTexts &texts, const char *level) {
    // The caller has already made sure that the exception has a mask.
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
    // Both bounds are allowed: a port with msb 7 and lsb 0 takes positions 0 to 7 and refuses 8.
    // The position -1 is refused here as well, unlike for a one-bit register.
    if (port->vector && (mask.position < port->lsb || mask.position > port->msb))
        throw orvane::ToolError(
            orvane::format("error: Mask bit %d of exception '%s' is outside bits %d to %d of "
                           "the mask register '%s' %s.\n",
                           mask.position, name.c_str(), port->lsb, port->msb, registerName.c_str(),
                           level),
            1);
    // A one-bit register has no bit to choose, so both 0 and -1 are taken for it; a position of 1
    // is refused.
    if (!port->vector && mask.position != 0 && mask.position != -1)
        throw orvane::ToolError(
            orvane::format("error: Mask bit %d of exception '%s' is no bit of the one-bit mask "
                           "register '%s' %s.\n",
                           mask.position, name.c_str(), registerName.c_str(), level),
            1);
}

void checkMaskBits(const std::vector<rw_exception> &exceptions, const ResourceTextsByName &texts) {
    for (const rw_exception &exception : exceptions) {
        // Only internal and external exceptions that have a mask are checked.
        if ((exception.type != kInternal && exception.type != kExternal) || !exception.mask)
            continue;
        // A mask register that is not among the design's resources is passed over here without a
        // message.
        const auto found = texts.find(textOr(exception.mask->register_name));
        if (found == texts.end())
            continue;
        // The bit must fit at both levels where texts exist, since the two may describe ports of
        // different widths.
        for (const auto &[level, words] : kLevels)
            if (found->second.*level)
                checkMaskBit(exception, *(found->second.*level), words);
    }
}

// The generator's processors have one program counter and one instruction register, and the
// controller reads each through its read() function; the instruction register's output holds
// an instruction.
void checkControlRegisters(const DescriptionContext &ctx, const ResourceTextsByName &texts) {
    const std::vector<rw_resource> &resources = *ctx.design.resources;
    // Counting comes before the ports are looked at, so the loop further down meets exactly one
    // resource of each use. Both none and two are refused, with the count in the message.
    for (const char *usage : {"Inst. Register", "Prog. Counter"}) {
        int count = 0;
        for (const rw_resource &resource : resources)
            count += resource.use == usage;
        if (count != 1)
            throw orvane::ToolError(orvane::format("error: The design has %d resources of use "
                                                   "\"%s\"; the generator needs one.\n",
                                                   count, usage),
                                    1);
    }
    // The top bit is numbered from 0, so an msb of 31 means 32 bits.
    const int instructionWidth = ctx.design.instruction_type->width.msb + 1;
    for (const auto &[usage, role] : {std::pair{"Prog. Counter", "program counter"},
                                      std::pair{"Inst. Register", "instruction register"}}) {
        for (const rw_resource &resource : resources) {
            if (resource.use != usage)
                continue;
            // The entry is there because check_resources stored one for each resource of this same
            // list, under the same textOr key. Calling this check before that loop would make at()
            // throw.
            const ResourceTexts &found = texts.at(textOr(resource.name));
            for (const auto &[level, words] : kLevels) {
                if (!(found.*level))
                    continue;
                const std::optional<ModelPort> port = readPort(*(found.*level));
                // No port comes back when read() is absent, has no output or several, or names an
                // output that the port text lacks.
                if (!port)
                    throw orvane::ToolError(
                        orvane::format("error: The %s '%s' has no read() function with one "
                                       "output port %s.\n",
                                       role, textOr(resource.name), words),
                        1);
                // Bounds 31 and 0 give 31 - 0 + 1 = 32 bits.
                const int width = port->vector ? port->msb - port->lsb + 1 : 1;
                // The std::string makes this a comparison of text, not of pointers. Only the
                // instruction register has to match the instruction width; the program counter may
                // have another.
                if (std::string(usage) == "Inst. Register" && width != instructionWidth)
                    throw orvane::ToolError(
                        orvane::format("error: The read() output of the instruction register "
                                       "'%s' is %d bits wide %s; the instructions are %d bits "
                                       "wide.\n",
                                       textOr(resource.name), width, words, instructionWidth),
                        1);
            }
        }
    }
}

} // namespace

// The map must be filled for all resources before the other two checks, since a mask register can
// stand anywhere in the list. The design must have its resources and instruction type, which are
// dereferenced without a test.
ResourceTextsByName check_resources(const DescriptionContext &ctx) {
    ResourceTextsByName texts;
    for (const rw_resource &resource : *ctx.design.resources)
        texts[textOr(resource.name)] = checkParameters(resource, ctx.models);
    if (ctx.design.exceptions)
        checkMaskBits(*ctx.design.exceptions, texts);
    checkControlRegisters(ctx, texts);
    return texts;
}

} // namespace dt
