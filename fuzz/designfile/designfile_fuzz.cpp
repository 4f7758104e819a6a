// Any bytes as a design file, read by tessar's reader and by the estimator's: both read one
// grammar, so both build the same tree or both stop at the same line. On the sections both
// read (the instruction type, the instructions and the resources) the estimator reads what
// tessar reads: where tessar's reading succeeds the estimator's gives the same records (less
// the resources' use, which it does not read), and where the estimator's fails tessar's fails
// too: the estimator is more lenient only where the two dialects differ on purpose.
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fault(const std::string &what, const std::string &text) {
    std::fprintf(stderr, "%s\n%s\n", what.c_str(), text.c_str());
    std::abort();
}

std::string text(const dt::Text &value) { return value ? "\"" + *value + "\"" : "-"; }

// The tree as text: name, option, children.
void dump(const dt::rw_cell *cell, std::string &out) {
    for (; cell; cell = cell->next) {
        out += cell->name + "[" + std::to_string(cell->uitype) + "," +
               std::to_string(cell->uiactive) + "," + text(cell->uititle) + "]";
        if (cell->child) {
            out += "{";
            dump(cell->child, out);
            out += "}";
        }
        out += ";";
    }
}

std::string describe(const dt::rw_instruction_field &field) {
    return std::to_string(field.kind) + text(field.name) + text(field.binary) +
           std::to_string(field.msb) + ":" + std::to_string(field.lsb) + "/" +
           std::to_string(field.direction) + " ";
}

std::string describe(const std::vector<dt::rw_instruction_field> &fields) {
    std::string out = "(";
    for (const dt::rw_instruction_field &field : fields)
        out += describe(field);
    return out + ")";
}

std::string describe(const std::optional<dt::rw_instruction_type> &type) {
    if (!type)
        return "none";
    std::string out = text(type->field_name) + std::to_string(type->width.msb) + ":" +
                      std::to_string(type->width.lsb) + "/" + std::to_string(type->width.direction);
    for (const dt::rw_instr_type &format : type->types)
        out += "\n" + text(format.name) + describe(format.opcode) + describe(format.operand) +
               describe(format.reserved) + describe(format.dont_care);
    return out;
}

std::string describe(const std::optional<dt::rw_instructions> &instructions) {
    if (!instructions)
        return "none";
    std::string out = text(instructions->kind);
    for (const dt::rw_instruction &instruction : instructions->list)
        out += "\n" + text(instruction.name) + text(instruction.type_name) +
               describe(instruction.operand) + describe(instruction.opcode);
    return out;
}

// The resources as the estimator reads them: without their use.
std::string describe(const std::optional<std::vector<dt::rw_resource>> &resources) {
    if (!resources)
        return "none";
    std::string out;
    for (const dt::rw_resource &resource : *resources) {
        out += "\n" + text(resource.name) + text(resource.model) + text(resource.classpath) +
               std::to_string(resource.sim_level) + std::to_string(resource.syn_level);
        for (const dt::rw_parameter &parameter : resource.parameters)
            out += " " + text(parameter.name) + "=" + text(parameter.value);
    }
    return out;
}

// One section reader's outcome: the records as text, or the message that stopped it.
struct Reading {
    bool ok = false;
    std::string result;
};

template <typename Reader> Reading readSection(Reader reader) {
    Reading reading;
    try {
        reading.result = describe(reader());
        reading.ok = true;
    } catch (const orvane::ToolError &error) {
        reading.result = error.what();
    }
    return reading;
}

// The line of a reader's message "LINE: MESSAGE".
std::string lineOf(const std::string &message) { return message.substr(0, message.find(':')); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::ostringstream out, err;
    dt::DesignTree trees[2];
    std::string errors[2];
    const dt::Dialect dialects[2] = {dt::Dialect::Converter, dt::Dialect::Estimator};
    for (int i = 0; i < 2; ++i) {
        try {
            trees[i] = dt::rw_parse_design_text(input, out, err, dialects[i]);
        } catch (const orvane::ToolError &error) {
            errors[i] = error.what();
        }
    }
    // Its whole lines read as the first lines of a longer input (a stream past the bound): an
    // error found before their end is the whole input's too; else the input is unread.
    if (const std::size_t lineEnd = input.rfind('\n'); lineEnd != std::string::npos) {
        std::string cutError;
        try {
            dt::rw_parse_design_text(input.substr(0, lineEnd + 1), out, err, dt::Dialect::Converter,
                                     orvane::InputExtent(orvane::ReadStatus::TooLong), "unread\n");
        } catch (const orvane::ToolError &error) {
            cutError = error.what();
        }
        if (cutError != "unread\n" && cutError != errors[0])
            fault("the first lines give \"" + cutError + "\", the whole input \"" + errors[0] +
                      "\"",
                  input);
    }
    if (errors[0].empty() != errors[1].empty())
        fault("one reader refuses what the other reads: tessar's \"" + errors[0] +
                  "\", the estimator's \"" + errors[1] + "\"",
              input);
    if (!errors[0].empty()) {
        if (lineOf(errors[0]) != lineOf(errors[1]))
            fault("the readers stop at different lines: " + errors[0] + errors[1], input);
        return 0;
    }
    std::string dumps[2];
    for (int i = 0; i < 2; ++i)
        dump(trees[i].root(), dumps[i]);
    if (dumps[0] != dumps[1])
        fault("the readers build different trees:\n" + dumps[0] + "\n" + dumps[1], input);

    const std::function<Reading(const dt::rw_cell *, dt::Dialect)> sections[] = {
        [&](const dt::rw_cell *root, dt::Dialect dialect) {
            return readSection([&] { return dt::rw_read_instruction_type(root, err, dialect); });
        },
        [&](const dt::rw_cell *root, dt::Dialect dialect) {
            return readSection([&] { return dt::rw_read_instructions(root, err, dialect); });
        },
        [&](const dt::rw_cell *root, dt::Dialect dialect) {
            return readSection([&] { return dt::rw_read_resources(root, err, dialect); });
        },
    };
    for (const auto &section : sections) {
        const Reading tessar = section(trees[0].root(), dt::Dialect::Converter);
        const Reading estimator = section(trees[1].root(), dt::Dialect::Estimator);
        if (tessar.ok && (!estimator.ok || estimator.result != tessar.result))
            fault("the estimator reads a section otherwise than tessar:\n" + tessar.result +
                      "\n--- the estimator ---\n" + estimator.result,
                  input);
    }
    // The rest of tessar's conversion: its records or its message, never a crash.
    try {
        dt::rw_convert_design(trees[0].root(), err);
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
