/*
 * Turns the cell tree of a design file into the typed rw_design record. rw_convert_design runs one
 * converter for each section; these look up keywords with rw_find and read values through the conv
 * helpers, which throw when an item is missing or a number is out of range. A missing section is
 * reported on the error stream and leaves its part of the result unset, while many faults inside a
 * section throw and end the conversion. The rw_read functions also take a dialect, which changes
 * some of the checks.
 */
#include "designtools/designfile/DesignConversion.h"

#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"

#include <cstring>
#include <strings.h>

namespace dt {

namespace {

// The first cell named `name` in preorder over a list and the items below it. Siblings are
// walked in a loop; only nesting recurses.
const rw_cell *findInList(const rw_cell *list, const char *name) {
    for (; list; list = list->next) {
        if (list->name == name)
            return list;
        // An item's children are searched before its next sibling, so a match nested in an earlier
        // item wins over one that stands later at the higher level.
        if (const rw_cell *found = findInList(list->child, name))
            return found;
    }
    return nullptr;
}

} // namespace

const rw_cell *rw_find(const rw_cell *item, const char *name) {
    if (!item || !name)
        return nullptr;
    // The start item itself can match, but its siblings are not searched. Names are compared as
    // written, so a quoted name in the tree is found just when the keyword carries the quotes too.
    if (item->name == name)
        return item;
    return findInList(item->child, name);
}

int rw_answer(const Text &text, std::ostream &err, Dialect dialect) {
    const Text plain = rw_unquote(text);
    // A missing text becomes an empty word, which matches no answer and so is reported and counted
    // as no.
    const char *word = plain ? plain->c_str() : "";
    auto same = [dialect](const char *a, const char *b) {
        // The estimator wants the exact spelling, others ignore case: "yes" gives 1 for the
        // converter, but for the estimator it is reported as invalid and gives 0.
        return dialect == Dialect::Estimator ? std::strcmp(a, b) == 0 : strcasecmp(a, b) == 0;
    };
    for (const char *no : {"Unuse", "No", "Nouse"})
        if (same(word, no))
            return 0;
    for (const char *yes : {"Yes", "Use"})
        if (same(word, yes))
            return 1;
    err << word << ": invalid answer. \n";
    return 0;
}

// The spelling must match exactly, case included. A missing text is treated as an empty word and
// throws like an unknown level.
int rw_level(const Text &text) {
    const Text plain = rw_unquote(text);
    const std::string word = plain ? *plain : "";
    if (word == "Behavior")
        return kBehavior;
    if (word == "RT")
        return kRT;
    if (word == "Gate")
        return kGate;
    if (word == "Netlist")
        return kNetlist;
    throw orvane::ToolError(orvane::format("%s is inappropriate abstruction level\n", word.c_str()),
                            1);
}

// The two numbers are the first two items below width, in the order written. Null is accepted as
// input and refused with the keyword error, so callers may pass a next pointer unchecked.
rw_width rw_width_of(const rw_cell *cell) {
    if (!cell || cell->name != "width")
        throw orvane::ToolError("Keyword error: width is required\n", 1);
    const rw_cell &first = conv::firstChild(cell, "width");
    if (!first.next)
        conv::structureError("width");
    // A bit number leaves room for the width it gives, msb - lsb + 1.
    const int a = conv::number(rw_digits(first.name), first.line, first.name, 0, INT_MAX - 1);
    const int b = conv::number(rw_digits(first.next->name), first.next->line, first.next->name, 0,
                               INT_MAX - 1);
    // The larger number goes first and the written order is kept as the direction: 31 and 0 give
    // 31, 0, kDownto, while 0 and 31 give 31, 0, kTo. Equal numbers, a single bit, count as
    // kDownto.
    if (a >= b)
        return {a, b, kDownto};
    return {b, a, kTo};
}

// With fatal set this does not return, and callers rely on that by using the pointer they have
// just tested. Otherwise the message is written and the caller decides how to go on without the
// item.
void rw_missing_keyword(int section, bool fatal, const char *keyword, std::ostream &err) {
    const char *what = "";
    switch (section) {
    case kSecArch:
        what = "architecture parameter";
        break;
    case kSecEntity:
        what = "entity";
        break;
    case kSecInstrType:
        what = "instruction_type";
        break;
    case kSecInstructions:
        what = "instructions";
        break;
    case kSecResources:
        what = "resources";
        break;
    case kSecMot:
        what = "mot";
        break;
    case kSecException:
        what = "exceptionn";
        break;
    }
    const std::string message =
        orvane::format("RWUTIL %s: cannot find keyword %s\n", what, keyword);
    if (fatal)
        throw orvane::ToolError(message, 1);
    err << message;
}

namespace conv {

// Always throws; firstChild and others depend on it, since the code after their calls uses what
// was found missing.
void structureError(const char *keyword) {
    throw orvane::ToolError(orvane::format("Structure Error: Item of %s is missing!\n ", keyword),
                            1);
}

// The reference points into the tree, so it is valid no longer than the tree is. The keyword
// serves the error text alone and is not compared with the cell's name.
const rw_cell &firstChild(const rw_cell *cell, const char *keyword) {
    if (!cell || !cell->child)
        structureError(keyword);
    return *cell->child;
}

Text value(const rw_cell *cell, const char *keyword) {
    return rw_unquote(firstChild(cell, keyword).name);
}

// Unlike value, this leaves the quotes on the name as they stand in the file.
const std::string &rawValue(const rw_cell *cell, const char *keyword) {
    return firstChild(cell, keyword).name;
}

int number(const std::optional<int> &value, int line, const std::string &text, int lowest,
           int highest) {
    // Both bounds are inclusive. An empty optional gets the same message as a value outside the
    // bounds, so callers can pass a parse result straight in.
    if (!value || *value < lowest || *value > highest)
        throw orvane::ToolError(orvane::format("%d: the number %s is out of range (%d to %d).\n",
                                               line, text.c_str(), lowest, highest),
                                1);
    return *value;
}

} // namespace conv

namespace {

// Accepts stage1 or stage12, but neither the bare word stage nor stageX. The number is not
// compared with the item's place in the list.
bool isStageKeyword(const std::string &name) {
    if (name.compare(0, 5, "stage") != 0 || name.size() == 5)
        return false;
    for (std::size_t i = 5; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

void convertDelayedBranch(const rw_cell *arch, rw_arch_parameter &param, std::ostream &err) {
    const rw_cell *delayed = rw_find(arch, "Delayed_branch");
    // A missing Delayed_branch is not reported here; like a negative answer, it leaves the slot
    // count at its initial value.
    if (!delayed || rw_answer(conv::value(delayed, "Delayed_branch"), err) == 0)
        return;
    const rw_cell *slots = rw_find(arch, "Number_of_exec_delayed_slot");
    if (!slots) {
        rw_missing_keyword(kSecArch, false, "Number_of_exec_delayed_slot", err);
        return;
    }
    // The number stands two levels below the keyword: the first item under it is a cell of its
    // own, and the value is that cell's first item.
    const rw_cell &count = conv::firstChild(slots, "Number_of_exec_delayed_slot");
    const rw_cell &value = conv::firstChild(&count, "Number_of_exec_delayed_slot");
    param.num_of_exec_delay_slot = conv::number(rw_digits(value.name), value.line, value.name, 0);
}

void convertArch(const rw_cell *root, rw_design &design, std::ostream &err) {
    rw_arch_parameter param;
    if (const rw_cell *work = rw_find(root, "Vorn_workname"))
        param.workname = conv::value(work, "Vorn_workname");
    else
        rw_missing_keyword(kSecArch, false, "Vorn_workname", err);

    const rw_cell *arch = rw_find(root, "Pipeline_architecture");
    if (!arch) {
        rw_missing_keyword(kSecArch, false, "Pipeline_architecture", err);
        // Leaves design.arch and design.stage_count unset, so the work name read above is dropped
        // as well.
        return;
    }
    if (const rw_cell *stages = rw_find(arch, "Number_of_stages")) {
        const rw_cell &value = conv::firstChild(stages, "Number_of_stages");
        param.stage = conv::number(rw_digits(value.name), value.line, value.name, 0);
    } else
        rw_missing_keyword(kSecArch, false, "Number_of_stages", err);

    // rw_find compares whole names, so this finds the list called stage and not one of its entries
    // such as stage1.
    if (const rw_cell *stageList = rw_find(arch, "stage")) {
        int position = 0;
        for (const rw_cell *item = stageList->child; item; item = item->next) {
            // Counts from 1 for the error text: a wrong third entry is reported as "stage3" being
            // expected.
            ++position;
            if (!isStageKeyword(item->name))
                throw orvane::ToolError(
                    orvane::format("Keyword Error: keyword \"stage%d\" is expected.\n", position),
                    1);
            param.stages.push_back({conv::value(item, item->name.c_str())});
        }
    } else {
        rw_missing_keyword(kSecArch, false, "stage", err);
    }

    // Pairs each keyword with the int member its answer goes to, so that one loop reads all three
    // switches. A missing one is reported and keeps its initial value.
    struct Flag {
        const char *keyword;
        int rw_arch_parameter::*field;
    };
    for (const Flag &flag :
         {Flag{"Multi_cycle_interlock", &rw_arch_parameter::gen_multi_cycle_interlock},
          Flag{"Data_hazard_interlock", &rw_arch_parameter::gen_data_hazard_interlock},
          Flag{"Register_bypass", &rw_arch_parameter::gen_forwarding}}) {
        if (const rw_cell *item = rw_find(arch, flag.keyword))
            param.*flag.field = rw_answer(conv::value(item, flag.keyword), err);
        else
            rw_missing_keyword(kSecArch, false, flag.keyword, err);
    }
    convertDelayedBranch(arch, param, err);
    // Copied while param is still intact; the next line moves from it.
    design.stage_count = param.stage;
    design.arch = std::move(param);
}

rw_entity_port convertPort(const rw_cell &item, bool &endOfList) {
    // Direction, width and attribute are taken by place, as the first three items below the port,
    // and a port with fewer is a structure error.
    const rw_cell &direction = conv::firstChild(&item, "Port");
    const rw_cell *width = direction.next;
    const rw_cell *attribute = width ? width->next : nullptr;
    if (!width || !attribute)
        conv::structureError("Port");
    const rw_cell &widthValue = conv::firstChild(width, "width");
    const Text widthText = rw_unquote(widthValue.name);
    rw_entity_port port;
    // A width that unquotes to nothing marks the end of the port list. The port returned with it
    // is unfilled, and convertEntity must test endOfList before using it.
    if (!widthText) {
        endOfList = true;
        return port;
    }
    port.name = rw_unquote(item.name);
    const Text io = conv::value(&direction, "direction");
    // A word other than these three is not reported; port.io then keeps its initial value.
    if (io == "in")
        port.io = kDirIn;
    else if (io == "out")
        port.io = kDirOut;
    else if (io == "inout")
        port.io = kDirInout;
    const int bits = conv::number(rw_strtoi(*widthText), widthValue.line, widthValue.name);
    if (bits < 1)
        throw orvane::ToolError("Invalid bit-width. \n", 1);
    // A width of 1 gives a scalar with msb 0, and 8 gives a vector with msb 7. Widths below 1 were
    // refused above, so msb cannot be negative.
    port.is_vector = bits >= 2;
    port.msb = bits - 1;
    port.attribute = conv::value(attribute, "attribute");
    // A lone $ stands for no attribute and is stored as an unset text.
    if (port.attribute == "$")
        port.attribute.reset();
    return port;
}

void convertEntity(const rw_cell *root, rw_design &design, std::ostream &err) {
    const rw_cell *decl = rw_find(root, "Port_declaration");
    if (!decl) {
        rw_missing_keyword(kSecEntity, false, "Port_declaration", err);
        return;
    }
    rw_entity entity;
    if (const rw_cell *name = rw_find(decl, "entity_name"))
        entity.name = conv::rawValue(name, "entity_name");
    else
        rw_missing_keyword(kSecEntity, false, "entity_name", err);
    const rw_cell *ports = rw_find(decl, "Port");
    if (!ports)
        rw_missing_keyword(kSecEntity, false, "Port", err);
    // Without a Port item, which has been reported by now, the items directly below
    // Port_declaration are read as ports. Entries after the end mark are not converted or checked.
    for (const rw_cell *item = (ports ? ports : decl)->child; item; item = item->next) {
        bool endOfList = false;
        rw_entity_port port = convertPort(*item, endOfList);
        if (endOfList)
            break;
        entity.ports.push_back(std::move(port));
    }
    design.entity = std::move(entity);
}

rw_instruction_field convertField(const rw_cell &item, Dialect dialect) {
    rw_instruction_field field;
    // The quotes belong to the compared names, because a cell keeps its name as written; the same
    // word without quotes falls through to the error.
    if (item.name == "\"OP-code\"")
        field.kind = kFieldOpcode;
    else if (item.name == "\"Operand\"")
        field.kind = kFieldOperand;
    else if (item.name == "\"binary\"")
        field.kind = kFieldBinary;
    else if (item.name == "\"Reserved\"")
        field.kind = kFieldReserved;
    else if (item.name == "\"Dont_care\"")
        field.kind = kFieldDontCare;
    else
        throw orvane::ToolError(
            orvane::format("Keyword error: %s is not opecode or operand\n", item.name.c_str()), 1);
    // The first item below the field tells whether it holds a name or a binary value, and the item
    // after it must be the width.
    const rw_cell &carrier = conv::firstChild(&item, item.name.c_str());
    if (carrier.name == "\"name\"")
        field.name = conv::value(&carrier, "name");
    else if (carrier.name == "\"binary\"")
        field.binary = conv::value(&carrier, "binary");
    else if (dialect == Dialect::Estimator &&
             (carrier.name == "\"Reserved\"" || carrier.name == "\"Dont_care\""))
        ; // a value kind of its own that sets neither text
    else if (dialect == Dialect::Estimator)
        throw orvane::ToolError(
            orvane::format("Keyword error: %s is not name or binary.\n", carrier.name.c_str()), 1);
    else
        throw orvane::ToolError(
            orvane::format("Keyword error: %s is not name or binary\n", carrier.name.c_str()), 1);
    // If nothing follows the carrier, null goes in and rw_width_of throws its keyword error.
    const rw_width width = rw_width_of(carrier.next);
    field.msb = width.msb;
    field.lsb = width.lsb;
    field.direction = width.direction;
    return field;
}

} // namespace

// A missing section is reported and gives nullopt, but once the section exists its sub_field_name,
// width and type items are mandatory and a missing one throws.
std::optional<rw_instruction_type> rw_read_instruction_type(const rw_cell *root, std::ostream &err,
                                                            Dialect dialect) {
    const rw_cell *section = rw_find(root, "Instruction_type");
    if (!section) {
        rw_missing_keyword(kSecInstrType, false, "Instruction_type", err);
        return std::nullopt;
    }
    rw_instruction_type type;
    const rw_cell *fieldName = rw_find(section, "sub_field_name");
    if (!fieldName)
        rw_missing_keyword(kSecInstrType, true, "sub_field_name", err);
    if (fieldName->child)
        type.field_name = rw_unquote(fieldName->child->name);
    // The search runs in preorder, so the section's own width has to stand before the formats;
    // behind them, the width of a field inside a format would be found first.
    const rw_cell *width = rw_find(section, "width");
    if (!width)
        rw_missing_keyword(kSecInstrType, true, "width", err);
    type.width = rw_width_of(width);
    const rw_cell *formats = rw_find(section, "type");
    if (!formats)
        rw_missing_keyword(kSecInstrType, true, "type", err);
    for (const rw_cell *item = formats->child; item; item = item->next) {
        rw_instr_type format;
        format.name = rw_unquote(item->name);
        for (const rw_cell *f = item->child; f; f = f->next) {
            rw_instruction_field field = convertField(*f, dialect);
            field.name = rw_unquote(field.name);
            field.binary = rw_unquote(field.binary);
            switch (field.kind) {
            case kFieldOpcode:
                format.opcode.push_back(std::move(field));
                break;
            case kFieldOperand:
                format.operand.push_back(std::move(field));
                break;
            case kFieldReserved:
                format.reserved.push_back(std::move(field));
                break;
            case kFieldDontCare:
                format.dont_care.push_back(std::move(field));
                break;
            // A field of kind kFieldBinary passes convertField and its checks but goes into none
            // of the four lists.
            default:
                break;
            }
        }
        type.types.push_back(std::move(format));
    }
    return type;
}

std::optional<rw_instructions> rw_read_instructions(const rw_cell *root, std::ostream &err,
                                                    Dialect dialect) {
    const rw_cell *section = rw_find(root, "Instruction");
    if (!section) {
        rw_missing_keyword(kSecInstructions, false, "Instruction", err);
        return std::nullopt;
    }
    // Stops with an empty message when the section has no items, since the kind and the
    // instruction list both hang on its first child.
    if (!section->child)
        throw orvane::ToolError("", 1);
    rw_instructions instructions;
    instructions.kind = rw_unquote(section->child->name);
    // The instructions stand one level deeper than the section: its first child gives the kind by
    // its name and the list by its own children.
    for (const rw_cell *item = section->child->child; item; item = item->next) {
        rw_instruction instruction;
        instruction.name = rw_unquote(item->name);
        const rw_cell *type = rw_find(item, "type");
        if (!type)
            throw orvane::ToolError("Structure Error: Item of instruction type is missing!\n ", 1);
        if (!type->child)
            throw orvane::ToolError("Structure Error: Item of instruction type name is missing!\n ",
                                    1);
        instruction.type_name = rw_unquote(type->child->name);
        // The fields begin with the second item below the instruction; the first is passed over
        // because convertField would refuse a name that is not a field kind.
        for (const rw_cell *f = item->child ? item->child->next : nullptr; f; f = f->next) {
            rw_instruction_field field = convertField(*f, dialect);
            // Fields of the other kinds are checked by convertField and then dropped, so a bad
            // width in a reserved field still throws.
            if (field.kind == kFieldOperand)
                instruction.operand.push_back(std::move(field));
            else if (field.kind == kFieldOpcode)
                instruction.opcode.push_back(std::move(field));
        }
        instructions.list.push_back(std::move(instruction));
    }
    return instructions;
}

namespace {

// Serves items a resource may lack: the absence is reported and gives an unset text. An item that
// is present but has no child still throws.
Text optionalResourceText(const rw_cell *resource, const char *keyword, std::ostream &err) {
    const rw_cell *item = rw_find(resource, keyword);
    if (!item) {
        rw_missing_keyword(kSecResources, false, keyword, err);
        return std::nullopt;
    }
    return conv::value(item, keyword);
}

rw_resource convertResource(const rw_cell *item, std::ostream &err, Dialect dialect) {
    rw_resource resource;
    resource.name = rw_unquote(item->name);
    const rw_cell *model = rw_find(item, "class");
    if (!model)
        rw_missing_keyword(kSecResources, true, "class", err);
    resource.model = conv::value(model, "class");
    // The estimator takes an empty classpath item for none, as it takes the empty quoted word.
    const rw_cell *classpath = rw_find(item, "classpath");
    if (dialect == Dialect::Estimator && classpath && !classpath->child)
        resource.classpath.reset();
    else
        resource.classpath = optionalResourceText(item, "classpath", err);
    // For the estimator, use is not looked up at all, so its absence causes no message.
    if (dialect == Dialect::Converter)
        resource.use = optionalResourceText(item, "use", err);
    const rw_cell *parameters = rw_find(item, "parameter");
    if (!parameters)
        rw_missing_keyword(kSecResources, true, "parameter", err);
    const rw_cell *sim = rw_find(parameters, "for_simulation");
    if (!sim)
        rw_missing_keyword(kSecResources, true, "for_simulation", err);
    const rw_cell *syn = rw_find(parameters, "for_synthesis");
    if (!syn)
        rw_missing_keyword(kSecResources, true, "for_synthesis", err);
    resource.sim_level = rw_level(conv::value(sim, "for_simulation"));
    resource.syn_level = rw_level(conv::value(syn, "for_synthesis"));
    // The first item below parameter is skipped; the two levels were already found by name. The
    // rest are name and value pairs, and the value's line is kept with them.
    for (const rw_cell *p = parameters->child ? parameters->child->next : nullptr; p; p = p->next) {
        if (!p->child)
            throw orvane::ToolError("Structure Error: Item of parameter is missing!\n ", 1);
        resource.parameters.push_back(
            {rw_unquote(p->name), rw_unquote(p->child->name), p->child->line});
    }
    return resource;
}

} // namespace

std::optional<std::vector<rw_resource>> rw_read_resources(const rw_cell *root, std::ostream &err,
                                                          Dialect dialect) {
    const rw_cell *section = rw_find(root, "Resource");
    if (!section) {
        rw_missing_keyword(kSecResources, false, "Resource", err);
        return std::nullopt;
    }
    std::vector<rw_resource> resources;
    for (const rw_cell *item = section->child; item; item = item->next)
        resources.push_back(convertResource(item, err, dialect));
    return resources;
}

namespace {

void convertMotSection(const rw_cell *root, rw_design &design, std::ostream &err) {
    const rw_cell *section = rw_find(root, "MOT");
    if (!section) {
        rw_missing_keyword(kSecMot, false, "MOT", err);
        return;
    }
    if (!section->child)
        throw orvane::ToolError("Structure Error: Item of MOT is missing!\n ", 1);
    // The keyword must be the first item below MOT; it is not searched for, so a mnemonic item
    // further on does not count.
    if (section->child->name != "mnemonic")
        rw_missing_keyword(kSecMot, true, "mnemonic", err);
    design.mot = convertMot(section->child);
}

} // namespace

// Each section is looked up from the root on its own, so their order in the file does not matter.
// The order of calls here fixes the order of the messages, and which error is thrown when several
// sections are faulty.
rw_design rw_convert_design(const rw_cell *root, std::ostream &err) {
    rw_design design;
    convertArch(root, design, err);
    convertEntity(root, design, err);
    design.instruction_type = rw_read_instruction_type(root, err);
    design.instructions = rw_read_instructions(root, err);
    design.resources = rw_read_resources(root, err);
    convertMotSection(root, design, err);
    if (const rw_cell *section = rw_find(root, "Exception"))
        design.exceptions = convertExceptions(section, err);
    else
        rw_missing_keyword(kSecException, false, "Exception", err);
    return design;
}

} // namespace dt
