/*
 * Holds the names in a design to the identifier rules of the description language, refuses
 * duplicates, and checks the ports and registers that exceptions refer to by name.
 * check_description_names goes through the parts of the design that are present and throws
 * ToolError at the first breach. Two strengths of name check are used: requireIdentifier refuses
 * anything that is no identifier, while requireTail leaves a missing name or a wrong first
 * character to the writers. OnceEach finds repeated names within one scope, and each scope has its
 * own object.
 */
#include "designtools/tessar/DescriptionNames.h"

#include "common/description_names.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/tessar/NameCheck.h"

#include <unordered_set>
#include <vector>

namespace dt {
namespace {

// Plain ranges keep the answer independent of the locale and well defined for negative char
// values, which the isalpha family does not accept.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNameCharacter(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Whether the characters after the first may stand in an identifier.
bool hasIdentifierTail(const std::string &text) {
    // The limit applies to the whole text, first character included. Empty text passes, so callers
    // must test for that themselves.
    if (text.size() > static_cast<std::size_t>(orvane::kLongestDescriptionName))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!isNameCharacter(text[i]))
            return false;
    return true;
}

[[noreturn]] void refuseName(const char *what, const std::string &name) {
    throw orvane::ToolError(
        orvane::format("error: %s name '%s' is no name of the description language.\n", what,
                       orvane::printableExcerpt(name).c_str()),
        1);
}

// A name whose first character a writer checks with its own message.
void requireTail(const char *what, const Text &name) {
    // "a-b" is refused here, but "1ab", an empty name and a missing one all pass, so that the
    // other message is not forestalled.
    if (name && !name->empty() && isLetter((*name)[0]) && !hasIdentifierTail(*name))
        refuseName(what, *name);
}

void requireIdentifier(const char *what, const std::string &name) {
    if (!is_description_identifier(name))
        refuseName(what, name);
}

// Names that the reader takes once each.
class OnceEach {
public:
    explicit OnceEach(const char *what) : what_(what) {}
    // A missing name is ignored, so several unnamed entries do not count as duplicates of each
    // other.
    void add(const Text &name) {
        if (name && !seen_.insert(*name).second)
            throw orvane::ToolError(orvane::format("error: %s name '%s' is used twice.\n", what_,
                                                   orvane::printableExcerpt(*name).c_str()),
                                    1);
    }

private:
    // Only the pointer is kept, so the text must outlive the object; the callers pass string
    // literals.
    const char *what_;
    std::unordered_set<std::string> seen_;
};

void requireBit(const char *what, const std::string &owner, const Text &value) {
    // A missing value is unequal to both strings and is therefore refused too, shown as empty in
    // the message.
    if (value != "0" && value != "1")
        throw orvane::ToolError(
            orvane::format("error: The active value '%s' of %s '%s' is no bit (0 or 1).\n",
                           orvane::printableExcerpt(value.value_or("")).c_str(), what,
                           orvane::printableExcerpt(owner).c_str()),
            1);
}

void checkStages(const rw_arch_parameter &arch) {
    OnceEach names("Stage");
    for (const rw_pipeline_stage &stage : arch.stages) {
        // The name is taken out of the stage's text by stage_name, so two stages with different
        // texts still clash if their names are equal.
        const std::string name = stage_name(stage.text.value_or(""));
        if (name.empty())
            continue; // the stage section reports it
        requireIdentifier("Stage", name);
        names.add(name);
    }
}

void checkFormats(const rw_instruction_type &types) {
    OnceEach formats("Instruction type");
    for (const rw_instr_type &format : types.types) {
        requireTail("Instruction type", format.name);
        formats.add(format.name);
        // Made anew for each format: a field name may come back in another instruction type, but
        // not in another of the four lists of the same one.
        OnceEach fields("Field");
        for (const auto *list :
             {&format.opcode, &format.operand, &format.reserved, &format.dont_care})
            for (const rw_instruction_field &field : *list) {
                requireTail("Field", field.name);
                fields.add(field.name);
                // A single-bit field such as [5:5] is fine; [0:5] runs the wrong way and is
                // refused, as is a negative low bit.
                if (field.msb < field.lsb || field.lsb < 0)
                    throw orvane::ToolError(
                        orvane::format("error: A field of instruction type '%s' runs from bit "
                                       "%d to bit %d.\n",
                                       orvane::printableExcerpt(format.name.value_or("")).c_str(),
                                       field.msb, field.lsb),
                        1);
            }
    }
}

void checkPorts(const rw_entity &entity) {
    // The entity's name is checked without its quotes, and an entity without a name is passed
    // over.
    if (const Text name = rw_unquote(entity.name))
        requireIdentifier("Entity", *name);
    // If several ports are marked as clock or as reset, the last one of each counts, and the names
    // of the earlier ones do not enter the duplicate check.
    const rw_entity_port *clock = nullptr;
    const rw_entity_port *reset = nullptr;
    OnceEach ports("Port");
    for (const rw_entity_port &port : entity.ports) {
        requireTail("Port", port.name);
        // A port without an attribute has only its name's characters checked.
        if (!port.attribute)
            continue;
        if (*port.attribute == "clock") {
            clock = &port;
        } else if (*port.attribute == "reset") {
            reset = &port;
        } else {
            ports.add(port.name);
            const std::string &attribute = *port.attribute;
            // Both halves around the first dot must be identifiers. "ALU.result" passes, "ALU."
            // fails on its empty second half, and "a.b.c" fails because "b.c" contains a dot. An
            // attribute without a dot is not judged here.
            const std::size_t dot = attribute.find('.');
            if (dot != std::string::npos && (!is_description_identifier(attribute.substr(0, dot)) ||
                                             !is_description_identifier(attribute.substr(dot + 1))))
                throw orvane::ToolError(
                    orvane::format("error: Port '%s' is connected to '%s', which names no port "
                                   "of a resource.\n",
                                   orvane::printableExcerpt(port.name.value_or("")).c_str(),
                                   orvane::printableExcerpt(attribute).c_str()),
                    1);
        }
    }
    // Added after the loop, once it is known which clock and reset ports count; a clash with an
    // ordinary port or between the two is still found.
    if (clock)
        ports.add(clock->name);
    if (reset)
        ports.add(reset->name);
}

// A port that causes an interrupt: a one-bit input that is the reset port or goes to the
// controller, as the generator's interrupt declarations take it.
bool isConditionPort(const rw_entity *entity, const std::string &name) {
    if (!entity)
        return false;
    const rw_entity_port *found = nullptr;
    // If the name occurs more than once, the last port with an attribute decides. A top bit of 0
    // is what marks the port as one bit wide.
    for (const rw_entity_port &port : entity->ports)
        if (port.name == name && port.attribute)
            found = &port;
    return found && found->io == kDirIn && found->msb == 0 &&
           (*found->attribute == "interrupt" || *found->attribute == "reset");
}

bool isMaskRegister(const std::vector<rw_resource> *resources, const std::string &name) {
    if (!resources)
        return false;
    // One resource with the name and a fitting use is enough, whatever others of that name are
    // used for.
    for (const rw_resource &resource : *resources)
        if (resource.name == name &&
            (resource.use == "Status Register" || resource.use == "Mask Register" ||
             resource.use == "Plain Register"))
            return true;
    return false;
}

// Reset, NMI and External exceptions are each declared at most once.
void requireSingleOfType(const rw_exception *&first, const rw_exception &exception,
                         const char *type) {
    // first is the caller's own pointer for that type: null until the first such exception, then
    // pointing into the design's list so that the message can name both.
    if (first)
        throw orvane::ToolError(
            orvane::format("error: Exceptions '%s' and '%s' are both of type %s.\n",
                           orvane::printableExcerpt(first->name.value_or("")).c_str(),
                           orvane::printableExcerpt(exception.name.value_or("")).c_str(), type),
            1);
    first = &exception;
}

// Needs the exception list to be present, while resources and entity may be missing; a condition
// port or mask register then cannot be found and is refused.
void checkExceptions(const rw_design &design) {
    const std::vector<rw_resource> *resources = design.resources ? &*design.resources : nullptr;
    const rw_entity *entity = design.entity ? &*design.entity : nullptr;
    OnceEach names("Exception");
    const rw_exception *decodeError = nullptr;
    const rw_exception *reset = nullptr;
    const rw_exception *nmi = nullptr;
    const rw_exception *external = nullptr;
    for (const rw_exception &exception : *design.exceptions) {
        requireTail("Exception", exception.name);
        names.add(exception.name);
        const std::string name = orvane::printableExcerpt(exception.name.value_or(""));
        if (exception.type == kNoException)
            throw orvane::ToolError(orvane::format("error: Exception '%s' has no type (Reset, "
                                                   "NMI, External or Internal).\n",
                                                   name.c_str()),
                                    1);
        if (exception.type == kReset)
            requireSingleOfType(reset, exception, "Reset");
        else if (exception.type == kNMI)
            requireSingleOfType(nmi, exception, "NMI");
        else if (exception.type == kExternal)
            requireSingleOfType(external, exception, "External");
        // Other conditions on these types are not judged here, as writeDeclaration refuses them
        // when it writes the declaration.
        if (exception.type != kInternal && exception.condition &&
            exception.condition->kind == kCondPort) {
            const std::string port = exception.condition->port.value_or("");
            // Once this has passed, the name consists of identifier characters only and can go
            // into the next message as it is.
            requireIdentifier("Condition port", port);
            if (!isConditionPort(entity, port))
                throw orvane::ToolError(
                    orvane::format("error: Exception '%s' is caused by port '%s', which is no "
                                   "one-bit input of the interrupt or reset kind.\n",
                                   name.c_str(), port.c_str()),
                    1);
            requireBit("exception", name, exception.condition->active_value);
        }
        // Only decode errors are limited to one exception; internal exceptions with an
        // instruction-specific cause may be many.
        if (exception.type == kInternal && exception.condition &&
            exception.condition->kind == kCondDecodeError) {
            if (decodeError)
                throw orvane::ToolError(
                    orvane::format("error: Exceptions '%s' and '%s' are both caused by decode "
                                   "errors.\n",
                                   orvane::printableExcerpt(decodeError->name.value_or("")).c_str(),
                                   name.c_str()),
                    1);
            decodeError = &exception;
        }
        // The same condition as in writeDeclaration, so exactly the masks that reach the output
        // are checked.
        if ((exception.type == kInternal || exception.type == kExternal) && exception.mask) {
            const std::string registerName = exception.mask->register_name.value_or("");
            requireIdentifier("Mask register", registerName);
            if (!isMaskRegister(resources, registerName))
                throw orvane::ToolError(
                    orvane::format("error: The mask register '%s' of exception '%s' is no "
                                   "status, mask or plain register of the design.\n",
                                   registerName.c_str(), name.c_str()),
                    1);
            requireBit("the mask of exception", name, exception.mask->register_value);
        }
    }
    // Can be decided only after the whole list has been seen. An empty list needs no reset.
    if (!design.exceptions->empty() && !reset)
        throw orvane::ToolError("error: The design declares exceptions but no Reset exception.\n",
                                1);
}

} // namespace

// The strict form of the rule: "R0_a" passes, while "0R" and the empty text do not. The test for
// empty text must come first, as the first character is read next.
bool is_description_identifier(const std::string &text) {
    return !text.empty() && isLetter(text[0]) && hasIdentifierTail(text);
}

// Parts of the design that are absent are skipped, since demanding them is not the task of the
// name checks.
void check_description_names(const rw_design &design) {
    if (design.arch)
        checkStages(*design.arch);
    if (design.resources) {
        OnceEach resources("Resource");
        for (const rw_resource &resource : *design.resources) {
            requireTail("Resource", resource.name);
            resources.add(resource.name);
        }
    }
    if (design.instruction_type)
        checkFormats(*design.instruction_type);
    if (design.entity)
        checkPorts(*design.entity);
    if (design.exceptions)
        checkExceptions(design);
    // Repeated instruction names are not looked for here; checkInstructions reports them.
    if (design.mot)
        for (const rw_mot &entry : *design.mot)
            requireTail("Instruction", entry.name);
}

} // namespace dt
