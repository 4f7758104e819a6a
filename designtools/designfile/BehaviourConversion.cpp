// The MOT section (each instruction's behaviour, clock step by clock step) and the
// Exception section (causes, masks and handlers of the processor's interrupts).
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignText.h"

#include <algorithm>

namespace dt {
namespace {

// clk(N) with an optional sign before the decimal number N.
bool parseClockName(const rw_cell &item, int &clock) {
    const std::string &name = item.name;
    // Six characters is the shortest form, as in clk(0). The length test comes first, so number
    // below holds at least one character and number[0] can be read.
    if (name.size() < 6 || name.compare(0, 4, "clk(") != 0 || name.back() != ')')
        return false;
    // Drops the four characters of the prefix and the closing bracket: clk(-2) has 7 characters,
    // so 2 are taken from offset 4, giving -2.
    const std::string number = name.substr(4, name.size() - 5);
    std::size_t digits = number[0] == '+' || number[0] == '-' ? 1 : 0;
    if (digits == number.size())
        return false;
    for (std::size_t i = digits; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9')
            return false;
    // A name of the right shape whose number is refused throws with its line; false is kept for
    // names of another shape, and then clock stays untouched.
    clock = conv::number(rw_strtoi(number), item.line, name);
    return true;
}

// Where the generator's description scanner takes a byte of a behaviour text as a token of its
// own: outside its comments ("//" to the line end, "/*" to "*/") and quoted strings (from a
// double quote to the last one on its line, with something between). The offset of the first
// such byte that is a control byte (other than a tab or a line end) or an 8-bit byte, which no
// token of the description takes; npos when there is none. tessar writes the text with each tab
// as a line end when `tabsEndLines`.
std::size_t firstByteTheDescriptionRefuses(const std::string &text, bool tabsEndLines) {
    const auto lineEnd = [&](std::size_t from) {
        while (from < text.size() && text[from] != '\n' && !(tabsEndLines && text[from] == '\t'))
            ++from;
        return from;
    };
    bool inComment = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            i = lineEnd(i);
            continue;
        }
        if (inComment) {
            inComment = text.compare(i, 2, "*/") != 0;
            i += inComment ? 1 : 2;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            inComment = true;
            i += 2;
            continue;
        }
        const auto code = static_cast<unsigned char>(text[i]);
        if (code == '"') {
            // Searching backwards from the line's end finds the last quote on the line, or the
            // opening one itself. For "a" at offset 0 the line end is 3 and close is 2, so
            // scanning resumes at 3. With close at i or i + 1 there is nothing between, and the
            // quote is stepped over as an ordinary byte.
            const std::size_t close = text.rfind('"', lineEnd(i) - 1);
            if (close >= i + 2) {
                i = close + 1;
                continue;
            }
        }
        // The unsigned copy matters here: as a plain char, a byte from 0x80 up could be negative.
        // The upper bound also refuses 0x7f, a control byte.
        if (code != '\t' && code != '\n' && (code < 0x20 || code >= 0x7f))
            return i;
        ++i;
    }
    return std::string::npos;
}

// A behaviour text with a byte that the generator's description reader refuses is refused here,
// at its line in the design.
void requireDescriptionBytes(const rw_cell *text, bool tabsEndLines) {
    // A missing cell passes, which lets callers hand over a child pointer without testing it; a
    // required text is checked by their own conv calls.
    if (!text)
        return;
    const Text content = rw_unquote(text->name);
    if (!content)
        return;
    const std::size_t at = firstByteTheDescriptionRefuses(*content, tabsEndLines);
    if (at == std::string::npos)
        return;
    const auto line = text->line + std::count(content->begin(), content->begin() + at, '\n');
    throw orvane::ToolError(orvane::format("%d: a behaviour text holds the byte \\x%02x, "
                                           "which the description cannot hold.\n",
                                           static_cast<int>(line),
                                           static_cast<unsigned char>((*content)[at])),
                            1);
}

[[noreturn]] void missingKeyword(const char *keyword) {
    throw orvane::ToolError(orvane::format("Keyword %s is missing!\n", keyword), 1);
}

// The result is never null, because missingKeyword throws; callers use it without a test.
const rw_cell *requireKeyword(const rw_cell *from, const char *keyword) {
    const rw_cell *item = rw_find(from, keyword);
    if (!item)
        missingKeyword(keyword);
    return item;
}

// A missing Mask is reported and gives no mask, and so does a negative Maskable answer. Past that
// point the mask is wanted, so a missing Register_Name, Position or Register_Value throws.
std::optional<rw_exception_mask> convertMask(const rw_cell *exception, std::ostream &err) {
    const rw_cell *mask = rw_find(exception, "Mask");
    if (!mask) {
        rw_missing_keyword(kSecException, false, "Mask", err);
        return std::nullopt;
    }
    const rw_cell *maskable = requireKeyword(mask, "Maskable");
    // rw_answer also gives 0 for a word it does not know, after reporting it, so such an exception
    // is converted without a mask.
    if (rw_answer(conv::value(maskable, "Maskable"), err) == 0)
        return std::nullopt;
    rw_exception_mask result;
    result.register_name = conv::value(requireKeyword(mask, "Register_Name"), "Register_Name");
    const rw_cell &position = conv::firstChild(requireKeyword(mask, "Position"), "Position");
    result.position = conv::number(rw_digits(position.name), position.line, position.name, 0);
    result.register_value = conv::value(requireKeyword(mask, "Register_Value"), "Register_Value");
    return result;
}

std::optional<rw_exception_condition> convertCondition(const rw_cell *exception,
                                                       std::ostream &err) {
    const rw_cell *condition = rw_find(exception, "Condition");
    if (!condition) {
        rw_missing_keyword(kSecException, false, "Condition", err);
        return std::nullopt;
    }
    const rw_cell *internal = requireKeyword(condition, "Internal_Condition");
    rw_exception_condition result;
    const Text kind = conv::value(internal, "Internal_Condition");
    if (!kind)
        result.kind = kCondPort;
    else if (*kind == "decode_error")
        result.kind = kCondDecodeError;
    else if (*kind == "instr_specific")
        result.kind = kCondInstrSpecific;
    // The port is found by place, not by keyword: it is the name of the second item below
    // Condition. Active_Value is looked up by name and is required for this kind alone.
    if (result.kind == kCondPort) {
        if (!condition->child || !condition->child->next)
            throw orvane::ToolError(
                orvane::format("Condition of exception %s is invalid.\n", exception->name.c_str()),
                1);
        result.port = rw_unquote(condition->child->next->name);
        result.active_value =
            conv::value(requireKeyword(condition, "Active_Value"), "Active_Value");
    }
    return result;
}

rw_exception convertException(const rw_cell *item, std::ostream &err) {
    rw_exception exception;
    exception.name = rw_unquote(item->name);
    // An exception without a name skips type, mask and condition, yet its cycles and handler are
    // still read, so their messages and errors can still occur.
    if (exception.name) {
        if (const rw_cell *type = rw_find(item, "Type")) {
            const Text name = conv::value(type, "Type");
            if (name == "Reset")
                exception.type = kReset;
            else if (name == "NMI")
                exception.type = kNMI;
            else if (name == "External")
                exception.type = kExternal;
            else if (name == "Internal")
                exception.type = kInternal;
            else
                err << "Interrupt Type doesn't exist.\n";
        }
        // Reset and NMI exceptions get no mask, and a Mask item standing below one is neither read
        // nor checked.
        if (exception.type != kReset && exception.type != kNMI)
            exception.mask = convertMask(item, err);
        exception.condition = convertCondition(item, err);
    }
    if (const rw_cell *cycles = rw_find(item, "Cycles")) {
        const rw_cell &value = conv::firstChild(cycles, "Cycles");
        exception.cycle = conv::number(rw_digits(value.name), value.line, value.name, 0);
    } else
        err << "Interrupt Cycle doesn't exist \n";
    if (const rw_cell *handler = rw_find(item, "MOD")) {
        // The handler's first item is passed over, because convertClockSteps throws on an item
        // that is not clk(N). The variable text is looked up by name instead.
        exception.handler = convertClockSteps(handler->child ? handler->child->next : nullptr);
        if (const rw_cell *variable = rw_find(handler, "variable")) {
            requireDescriptionBytes(variable->child, false);
            exception.variable = conv::value(variable, "variable");
        } else
            err << "Keyword variable is missing!\n";
    } else {
        err << "Interrupt MOD doesn't exist \n";
    }
    return exception;
}

} // namespace

// Gives an empty list for null. Steps stay in the order of the file; clock numbers are neither
// sorted nor tested for duplicates.
std::vector<rw_clock_step> convertClockSteps(const rw_cell *first) {
    std::vector<rw_clock_step> steps;
    for (const rw_cell *item = first; item; item = item->next) {
        if (!item->child)
            throw orvane::ToolError("Structure Error: Item of MOD instruction name is missing!\n ",
                                    1);
        rw_clock_step step;
        if (!parseClockName(*item, step.clock))
            throw orvane::ToolError("Keyword Error: keyword \"clk(N)\" is expected.\n ", 1);
        // The check works on the text before escaped quotes are dropped, so what it scans can
        // differ from the stored description in those places.
        requireDescriptionBytes(item->child, true);
        const Text description = rw_unquote(item->child->name);
        if (description)
            step.description = rw_drop_escaped_quotes(*description);
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<rw_mot> convertMot(const rw_cell *mnemonic) {
    std::vector<rw_mot> entries;
    for (const rw_cell *item = mnemonic->child; item; item = item->next) {
        rw_mot entry;
        entry.name = rw_unquote(item->name);
        // The first item below the instruction carries the behaviour text as its own child; the
        // siblings after it are the clock steps. A missing text passes the byte check as null and
        // is then refused by conv::value.
        const rw_cell &text = conv::firstChild(item, "MOT");
        requireDescriptionBytes(text.child, true);
        entry.text = conv::value(&text, "MOT");
        entry.steps = convertClockSteps(text.next);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<rw_exception> convertExceptions(const rw_cell *section, std::ostream &err) {
    std::vector<rw_exception> exceptions;
    for (const rw_cell *item = section->child; item; item = item->next)
        exceptions.push_back(convertException(item, err));
    return exceptions;
}

} // namespace dt
