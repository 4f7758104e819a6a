#include "generator/core/ArchParamFile.h"

#include "common/file_handle.h"
#include "common/input_extent.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/TextUtil.h"

#include <cctype>
#include <cstring>

namespace Plg {

namespace {

enum class ValueKind { YesNo, Digits };

struct ParameterRule {
    int id;
    const char *key;
    ValueKind kind;
    int invalidCode;
};

// In id order: the order of the key table and of validation.
const ParameterRule kParameters[] = {
    {PARAM_USE_MULTICYCLE_LOCK, "use_multicycle_lock", ValueKind::YesNo, 13},
    {PARAM_USE_DATAHAZARD_LOCK, "use_datahazard_lock", ValueKind::YesNo, 14},
    {PARAM_USE_REGISTER_BYPASS, "use_register_bypass", ValueKind::YesNo, 15},
    {PARAM_USE_MEMORY_BYPASS, "use_memory_bypass", ValueKind::YesNo, 16},
    {PARAM_USE_DELAYED_BRANCH, "use_delayed_branch", ValueKind::YesNo, 17},
    {PARAM_NUM_DELAYED_SLOTS, "num_delayed_slots", ValueKind::Digits, 18},
    {PARAM_USE_BRANCH_PREDICT, "use_branch_predict", ValueKind::YesNo, 19},
    {PARAM_USE_OUTOFORDER_COMP, "use_outoforder_comp", ValueKind::YesNo, 20},
    {PARAM_INSTRUCTION_WIDTH, "instruction_width", ValueKind::Digits, 21},
    {PARAM_USE_INTERRUPT, "use_interrupt", ValueKind::YesNo, 22},
};

// A line is what one read of at most this many characters up to a newline returns; longer
// lines are read as several lines.
const std::size_t kMaxLineLength = 255;

String withoutSpace(const std::string &text, std::size_t begin, std::size_t end) {
    std::string kept;
    for (std::size_t i = begin; i < end; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            kept += text[i];
    return String(kept.c_str());
}

bool allDigits(const String &value) {
    for (const char *p = value.c_str(); *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Digit-only values are also bounded: instruction_width 1 to 1024, num_delayed_slots below
// 64. decimalValue saturates, so an overlong digit string is out of range, never wrapped.
bool inRange(int id, const String &value) {
    const int number = decimalValue(value.c_str());
    if (id == PARAM_INSTRUCTION_WIDTH)
        return number >= 1 && number <= kMaxInstructionWidth;
    return number >= 0 && number < kDelayedSlotLimit;
}

int validate(const Map<int, String> &table) {
    for (const ParameterRule &rule : kParameters) {
        const String *value = table.find(rule.id).value();
        if (!value)
            return 26;
        const bool valid = rule.kind == ValueKind::YesNo
                               ? (*value == "yes" || *value == "no")
                               : allDigits(*value) && inRange(rule.id, *value);
        if (!valid) {
            errorArguments[0] = *value;
            return rule.invalidCode;
        }
    }
    return 0;
}

} // namespace

int readArchParams(const char *path, Map<int, String> &table) {
    Map<String, int> keyTable;
    for (const ParameterRule &rule : kParameters)
        if (!keyTable.insert(rule.key, rule.id))
            return 3;

    std::string text;
    const orvane::ReadStatus status = orvane::readTextFile(path, text);
    if (status == orvane::ReadStatus::OpenFailed || status == orvane::ReadStatus::ReadFailed) {
        errorArguments[0] = path;
        return 10;
    }

    std::size_t pos = skipCommentHeader(text, 0, "//");
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - pos > kMaxLineLength)
            end = pos + kMaxLineLength;
        // A NUL ends the line's text as it would end a C string.
        const void *nul = std::memchr(text.data() + pos, '\0', end - pos);
        const std::size_t textEnd = nul ? static_cast<const char *>(nul) - text.data() : end;
        const std::size_t colon = text.find(':', pos);
        if (colon == std::string::npos || colon >= textEnd)
            return 23;
        const String key = withoutSpace(text, pos, colon);
        const String value = withoutSpace(text, colon + 1, textEnd);
        const int *id = keyTable.find(key).value();
        if (!id) {
            errorArguments[0] = key;
            return 12;
        }
        if (!table.insert(*id, value))
            return 3;
        pos = end;
    }

    // A stream past the bound without a bad line among its first lines.
    if (orvane::InputExtent(status).cut()) {
        errorArguments[0] = path;
        return 10;
    }
    if (status == orvane::ReadStatus::CloseFailed) {
        errorArguments[0] = path;
        return 11;
    }
    return validate(table);
}

int readArchParamFile() {
    const String *path = findOption(OPT_ARCH_PARAM_FILE);
    if (!path)
        return 26;
    // Copied: the error arguments may be overwritten while the path is in use.
    const String pathText(*path);
    return readArchParams(pathText.c_str(), parameterTable);
}

int numDelayedSlots() {
    const String *value = findParameter(PARAM_NUM_DELAYED_SLOTS);
    if (!value)
        return 26;
    return decimalValue(value->c_str());
}

} // namespace Plg
