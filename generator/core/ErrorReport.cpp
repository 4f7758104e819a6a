/*
 * Turns an error code into the text shown to the user, using global state as further input. Code
 * that detects an error fills errorArguments, sets errorLine and inInterruptBehavior where they
 * matter, and passes on a code. errorReportText then picks a header by code range, looks up the
 * message, chooses between its forms and fills in the arguments, so these must still hold that
 * error's values when the report is made. mapVornError turns model database results into codes 36
 * to 39.
 */
#include "generator/core/ErrorReport.h"

#include "generator/core/RunState.h"
#include "generator/core/TextUtil.h"

#include <cstdio>
#include <string>

namespace Plg {

// The meaning of each slot depends on the code. For code 53 slot 0 is the instruction type and
// slot 1 the field; for code 79 slots 0 to 3 are instruction, stage, line and variable. Whoever
// raises a code must fill the slots its message lists.
String errorArguments[kErrorArgumentCount];
int errorCode = 0;
// Printed after the description file's name for codes above 26. Messages with a line field of
// their own take that number from errorArguments instead.
int errorLine = 0;
// Selects the second form of codes 74 to 92, which reads slot 0 as an interrupt name and leaves
// out the stage. It must be false while instructions are checked, or their errors would be worded
// as interrupt errors.
bool inInterruptBehavior = false;

// The slots are emptied along with the code, because text left from an earlier error would appear
// in any later message whose slots were not all filled.
void clearErrorState() {
    for (String &argument : errorArguments)
        argument.clear();
    errorCode = 0;
    errorLine = 0;
    inInterruptBehavior = false;
}

namespace {

// A message with the indices of the error arguments that fill its %s in turn. Codes with two
// forms keep the stage/instruction form first and the variable/interrupt form second.
struct Message {
    int code;
    const char *format;
    // One digit per %s, in print order, each an index into errorArguments. The order is free: code
    // 46 has "10", which prints slot 1 inside the brackets and slot 0 after them.
    const char *arguments;
    // Null when the code has a single form.
    const char *alternativeFormat;
    // A separate list, because the second form skips slots without renumbering them. Code 79 goes
    // from "0123" to "023": the stage in slot 1 is dropped, while line and variable stay in slots
    // 2 and 3.
    const char *alternativeArguments;
};

// Syntax and parser errors in the interrupt section (error argument 0 "interrupt"): the
// interrupt, the line counted from its keyword and what is wrong.
const Message kInterruptSyntax = {27, "syntax error: %s: %s, line: %s,\n%s.\n", "0135", nullptr,
                                  ""};
// This and the syntax message above stay outside kMessages because findMessage goes by code alone
// and 27 and 28 already have entries there. Neither prints slot 2, the stage.
const Message kInterruptParser = {28, "parser error%s: %s, line: %s,\nerror token: %s, msg: %s.\n",
                                  "01345", nullptr, ""};

// A new entry needs as many digits as its format has %s, in both forms if it has two. Codes 27, 28
// and 74 to 92 have a second form. Codes 0 and 1 have no entry, since errorReportText answers them
// before searching.
const Message kMessages[] = {
    {2, "system error, cannot initialized option table.\n", "", nullptr, ""},
    {3, "system error, cannot initialized parameter table.\n", "", nullptr, ""},
    {4, "unjust num of argument.\n", "", nullptr, ""},
    {5, "unjust argument.\n", "", nullptr, ""},
    {6, "invalid model_type \"%s\".\n", "0", nullptr, ""},
    {7, "invalid output_dir \"%s\".\n", "0", nullptr, ""},
    {8, "invalid arch_param_file \"%s\".\n", "0", nullptr, ""},
    {9, "invalid proc_desc_file \"%s\".\n", "0", nullptr, ""},
    {10, "cannot open arch_param_file \"%s\".\n", "0", nullptr, ""},
    {11, "cannot close arch_param_file \"%s\".\n", "0", nullptr, ""},
    {12, "unknown parameter key \"%s\".\n", "0", nullptr, ""},
    {13, "invalid 'use_multicycle_lock' value, \"%s\".\n", "0", nullptr, ""},
    {14, "invalid 'use_datahazard_lock' value, \"%s\".\n", "0", nullptr, ""},
    {15, "invalid 'use_register_bypass' value, \"%s\".\n", "0", nullptr, ""},
    {16, "invalid 'use_memory_bypass' value, \"%s\".\n", "0", nullptr, ""},
    {17, "invalid 'use_delayed_branch' value, \"%s\".\n", "0", nullptr, ""},
    {18, "invalid 'use_delayed_slots' value, \"%s\".\n", "0", nullptr, ""},
    {19, "invalid 'use_branch_predict' value, \"%s\".\n", "0", nullptr, ""},
    {20, "invalid 'use_outoforder_comp' value, \"%s\".\n", "0", nullptr, ""},
    {21, "invalid 'instruction_width' value, \"%s\".\n", "0", nullptr, ""},
    {22, "invalid 'use_interrupt' value, \"%s\".\n", "0", nullptr, ""},
    {23, "invalid contents file.\n", "", nullptr, ""},
    {24, "cannot open proc_desc_file \"%s\".\n", "0", nullptr, ""},
    {25, "cannot close proc_desc_file \"%s\".\n", "0", nullptr, ""},
    {26, "system error.\n", "", nullptr, ""},
    {27, "syntax error: %s: %s, stage: %s, line: %s,\nerror token: %s.\n", "01234",
     "syntax error: %s: %s, variable, line: %s,\nerror token: %s.\n", "0134"},
    {28, "parser error%s: %s, stage: %s, line: %s,\nerror token: %s, msg: %s.\n", "012345",
     "parser error%s: %s, variable, line: %s,\nerror token: %s, msg: %s.\n", "01345"},
    {29, "out range of 'num_stages'.\n", "", nullptr, ""},
    {30, "few stage declarations.\n", "", nullptr, ""},
    {31, "many stage declarations.\n", "", nullptr, ""},
    {32, "duplicate stage name, stage: %s.\n", "0", nullptr, ""},
    {33, "no 'decode_stages' declarations.\n", "", nullptr, ""},
    {34, "many 'decode_stages' declarations.\n", "", nullptr, ""},
    {35, "duplicate resource name, resource: %s.\n", "0", nullptr, ""},
    {36, "no model in VORN-DB, resrc: %s, model: %s.\n", "01", nullptr, ""},
    {37, "unsupported parameter, resrc: %s, model: %s, param: %s.\n", "012", nullptr, ""},
    {38, "unsupported design level, resrc: %s, model: %s, level: %s.\n", "012", nullptr, ""},
    {39, "VORN another error, resrc: %s, code: %s.\n", "01", nullptr, ""},
    {40, "portinfo analyze error, resrc: %s.\n", "0", nullptr, ""},
    {41, "function description analyze error, resrc: %s.\n", "0", nullptr, ""},
    {42, "no 'instr_register' stage declarations.\n", "", nullptr, ""},
    {43, "many 'instr_register' stage declarations.\n", "", nullptr, ""},
    {44, "no 'program_counter' stage declarations.\n", "", nullptr, ""},
    {45, "many 'program_counter' stage declarations.\n", "", nullptr, ""},
    {46, "'program_counter' has no read() function : (%s) %s.\n", "10", nullptr, ""},
    {47, "'program_counter' has illegal read() function : (%s) %s.\n", "10", nullptr, ""},
    {48, "'program_counter' read() function output is not a port of it : (%s) %s.\n", "10", nullptr,
     ""},
    {49, "duplicate instruction type name, type: %s.\n", "0", nullptr, ""},
    {50, "overlapped field, type: %s.\n", "0", nullptr, ""},
    {51, "anonymous field, type: %s.\n", "0", nullptr, ""},
    {52, "overrun field, instr_type: %s.\n", "0", nullptr, ""},
    {53, "invalid field range, type: %s, field: %s.\n", "01", nullptr, ""},
    {54, "no 'opecode' field declarations, type: %s.\n", "0", nullptr, ""},
    {55, "duplicate field name, instruction type: %s, field: %s.\n", "01", nullptr, ""},
    {56, "duplicate port name, port: %s.\n", "0", nullptr, ""},
    {57, "invalid port range, port: %s.\n", "0", nullptr, ""},
    {58, "no resource connected, port: %s, resource: %s.\n", "01", nullptr, ""},
    {59, "no resource port connected, port: %s, resource: %s, resport: %s.\n", "012", nullptr, ""},
    {60, "duplicate instruction name, instr: %s.\n", "0", nullptr, ""},
    {61, "no instruction type definitions, instr: %s, type: %s.\n", "01", nullptr, ""},
    {62, "no 'opecode' field declarations, instr: %s, field: %s.\n", "01", nullptr, ""},
    {63, "mismatch 'opecode' field width, instr: %s, field: %s.\n", "01", nullptr, ""},
    {64, "no 'reserved' field declarations, instr: %s, field: %s.\n", "01", nullptr, ""},
    {65, "mismatch 'reserved' field width, instr: %s, field: %s.\n", "01", nullptr, ""},
    {66, "no 'opecode'/'reserved' field supplied, instr: %s, field: %s.\n", "01", nullptr, ""},
    {67,
     "resource port already connected, port: %s, resource: %s, resport: %s, connected to: "
     "%s.\n",
     "0123", nullptr, ""},
    {68, "duplicate assignment value to field, instr: %s, field: %s.\n", "01", nullptr, ""},
    {69, "duplicate global variable name, instr: %s, wire: %s.\n", "01", nullptr, ""},
    {70, "invalid global variable range, instr: %s, wire: %s.\n", "01", nullptr, ""},
    {71, "many 'stage' number declarations, instr: %s.\n", "0", nullptr, ""},
    {72, "few 'stage' number declarations, instr: %s.\n", "0", nullptr, ""},
    {73, "duplicate 'stage' declarations, instr: %s.\n", "0", nullptr, ""},
    {74, "duplicate local variable declaration: instruction: %s stage: %s\nerror variable: %s.\n",
     "012", "duplicate local variable declaration: interrupt: %s\nerror variable: %s.\n", "02"},
    {75,
     "invalid bit range declared on local variable: instruction: %s stage: %s\nerror variable: "
     "%s.\n",
     "012", "invalid bit range declared on local variable: interrupt: %s\nerror variable: %s.\n",
     "02"},
    {76, "too few variables on left hand side of assignment: instruction: %s stage: %s line: %s.\n",
     "012", "too few variables on left hand side of assignment: interrupt: %s line: %s.\n", "02"},
    {77,
     "too many variables on left hand side of assignment: instruction: %s stage: %s line: %s.\n",
     "012", "too many variables on left hand side of assignment: interrupt: %s line: %s.\n", "02"},
    {78, "type mismatch in assignment: instruction: %s stage: %s line: %s.\n", "012",
     "type mismatch in assignment: interrupt: %s line: %s.\n", "02"},
    {79, "undefined variable: instruction: %s stage: %s line: %s\nerror variable: %s.\n", "0123",
     "undefined variable: interrupt: %s line: %s\nerror variable: %s.\n", "023"},
    {80,
     "multiple assignment to the same variable: instruction: %s stage: %s line: %s\nerror "
     "variable: %s.\n",
     "0123",
     "multiple assignment to the same variable: interrupt: %s line: %s\nerror variable: %s.\n",
     "023"},
    {81, "invalid operand, instr: %s, stage: %s, line: %s.\n", "012",
     "invalid operand, interrupt: %s, line: %s.\n", "02"},
    {82,
     "uninitialized variable referenced: instruction: %s stage: %s line: %s\nerror variable: %s.\n",
     "0123", "uninitialized variable referenced: interrupt: %s line: %s\nerror variable: %s.\n",
     "023"},
    {83, "undefined resource: instruction: %s stage: %s line: %s\nerror resource: %s.\n", "0123",
     "undefined resource: interrupt: %s line: %s\nerror resource: %s.\n", "023"},
    {84,
     "function not supported by a resource: instruction: %s stage: %s line: %s\ntarget resource: "
     "%s, error function: %s.\n",
     "01234",
     "function not supported by a resource: interrupt: %s line: %s\ntarget resource: %s, error "
     "function: %s.\n",
     "0234"},
    {85,
     "too few parameters passed to a function: instruction: %s stage: %s line: %s\ntarget "
     "function: %s.%s().\n",
     "01234",
     "too few parameters passed to a function: interrupt: %s line: %s\ntarget function: %s.%s().\n",
     "0234"},
    {86,
     "too many parameters passed to a function: instruction: %s stage: %s line: %s\ntarget "
     "function: %s.%s().\n",
     "01234",
     "too many parameters passed to a function: interrupt: %s line: %s\ntarget function: "
     "%s.%s().\n",
     "0234"},
    {87,
     "parameter type mismatch in function execution: instruction: %s stage: %s line: %s\ntarget "
     "function: %s.%s(), error argument: %s.\n",
     "012345",
     "parameter type mismatch in function execution: interrupt: %s line: %s\ntarget function: "
     "%s.%s(), error argument: %s.\n",
     "02345"},
    {88,
     "invalid bit/range selector on single bit type data: instruction: %s stage: %s line: "
     "%s\nerror variable: %s.\n",
     "0123",
     "invalid bit/range selector on single bit type data: interrupt: %s line: %s\nerror variable: "
     "%s.\n",
     "023"},
    {89,
     "out-of-range bit/range selector on vector type data: instruction: %s stage: %s line: "
     "%s\nerror variable: %s.\n",
     "0123",
     "out-of-range bit/range selector on vector type data: interrupt: %s line: %s\nerror variable: "
     "%s.\n",
     "023"},
    {90,
     "upper bound of range selector was less than lower bound: instruction: %s stage: %s line: "
     "%s\nerror variable: %s.\n",
     "0123",
     "upper bound of range selector was less than lower bound: interrupt: %s line: %s\nerror "
     "variable: %s.\n",
     "023"},
    {91,
     "vector type variable specified as a condition: instruction: %s stage: %s line: %s\nerror "
     "variable: %s.\n",
     "0123",
     "vector type variable specified as a condition: interrupt: %s line: %s\nerror variable: %s.\n",
     "023"},
    {92,
     "type mismatch between two variables conditionally selected: instruction: %s stage: %s line: "
     "%s\nerror variables: %s, %s.\n",
     "01234",
     "type mismatch between two variables conditionally selected: interrupt: %s line: %s\nerror "
     "variables: %s, %s.\n",
     "0234"},
    {93, "duplicate interrupt name declaration: \nerror interrupt name: %s.\n", "0", nullptr, ""},
    {94,
     "duplicate external interrupt declaration:\nerror interrupt name: %s, previous declaration: "
     "%s.\n",
     "01", nullptr, ""},
    {95,
     "duplicate decode-error interrupt declaration:\nerror interrupt name: %s, previous "
     "declaration: %s.\n",
     "01", nullptr, ""},
    {96, "undefined port specified: interrupt: %s\nerror port: %s.\n", "01", nullptr, ""},
    {97,
     "invalid type of port specified: interrupt: %s\nerror port: %s\ninterrupt port must be an "
     "input port of type 'bit' other than clock port.\n",
     "01", nullptr, ""},
    {98, "undefined resource specified as a mask register: interrupt: %s\nerror resource: %s.\n",
     "01", nullptr, ""},
    {99,
     "invalid usage specified for mask register: interrupt: %s\nerror resource: %s\nresources "
     "declared as a mask or plain or status register can be specified.\n",
     "01", nullptr, ""},
    {100,
     "invalid resource specified as a mask register: interrupt: %s\nerror resource: %s\nregisters "
     "must have a valid read() function.\n",
     "01", nullptr, ""},
    {101,
     "invalid bit position specified on mask register: interrupt: %s\nerror bit position: "
     "%s\nvalid range of bit position is %s to %s.\n",
     "0123", nullptr, ""},
    {102,
     "missing bit selector on mask register: interrupt: %s\nresource %s is a register of vector "
     "type.\n",
     "01", nullptr, ""},
    {103,
     "invalid bit selector on single-bit mask register: interrupt: %s\nresource %s is a register "
     "of single bit type.\n",
     "01", nullptr, ""},
    {104, "attempted to define behavior for undeclared interrupt: \nerror interrupt name: %s.\n",
     "0", nullptr, ""},
    {105, "duplicate definition for an interrupt: \nerror interrupt name: %s.\n", "0", nullptr, ""},
    {106, "an interrupt was declared but not given definition: \nerror interrupt name: %s.\n", "0",
     nullptr, ""},
    {107,
     "undeclared interrupt thrown: instruction: %s stage: %s line: %s\nerror interrupt name: %s.\n",
     "0123", nullptr, ""},
    {108,
     "an interrupt other than internal one thrown: instruction: %s stage: %s line: %s\nerror "
     "interrupt name: %s.\n",
     "0123", nullptr, ""},
    {109,
     "an interrupt of decode-error type thrown: instruction: %s stage: %s line: %s\nerror "
     "interrupt name: %s.\n",
     "0123", nullptr, ""},
    {110,
     "the following interrupt thrown more than twice within a stage: instruction: %s stage: %s "
     "line: %s\nerror interrupt name: %s.\n",
     "0123", nullptr, ""},
    {111,
     "the same interrupt thrown at several stages: instruction: %s stage: %s line: %s\nerror "
     "interrupt name: %s\nprevious definition: stage %s, instruction %s.\n",
     "012345", nullptr, ""},
};

// Searches by value, so the order of the entries does not matter unless a code appears twice, when
// the first would win.
const Message *findMessage(unsigned code) {
    for (const Message &m : kMessages)
        if (static_cast<unsigned>(m.code) == code)
            return &m;
    return nullptr;
}

// Replaces each %s of the format by the next listed argument. The argument texts are
// copied, never interpreted as formats.
std::string fillMessage(const char *format, const char *arguments) {
    std::string out;
    for (const char *p = format; *p; ++p) {
        // Only the exact pair %s is a placeholder, and only while digits remain; any other percent
        // sign is copied as it stands. Reading p[1] stays within the string, as at worst it is the
        // closing zero.
        if (p[0] == '%' && p[1] == 's' && *arguments) {
            // Uses one digit and steps to the next: in code 67 the digit '2' minus '0' gives slot
            // 2, the resource port. Digits must stay below kErrorArgumentCount; the tables use 0
            // to 5.
            out += errorArguments[*arguments++ - '0'].c_str();
            // Moves onto the 's', which the loop's own increment then passes.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

bool usesAlternativeForm(const Message &m) {
    // Must come first, or a single-form message would hand fillMessage a null format, for example
    // code 96 while inInterruptBehavior is set.
    if (!m.alternativeFormat)
        return false;
    // For these two codes slot 2 holds the stage, and "0" there selects the wording for variables,
    // which names no stage. The interrupt flag plays no part.
    if (m.code == 27 || m.code == 28)
        return errorArguments[2] == "0";
    return inInterruptBehavior;
}

std::string optionText(int id) {
    const String *text = findOption(id);
    // A missing option gives empty text, so the report can still be built when the table was not
    // filled.
    return text ? text->c_str() : "";
}

} // namespace

// Joins a header line and a message. With code 53, description file cpu.txt, errorLine 12 and
// slots "R" and "rs", the result is "pilgo error: code 53 : cpu.txt(12)" and, on the next line,
// "invalid field range, type: R, field: rs."
std::string errorReportText(unsigned code) {
    if (code == 0 || code == 1)
        return std::string();
    // Even a ten-digit code needs only 31 characters and the closing zero. File names are appended
    // to the string and never pass through this buffer.
    char header[64];
    std::string text;
    // Codes above 26 concern the description's content and 12 to 23 the parameter file's, so the
    // header names that file. The others, 2 to 11 and 24 to 26, get the bare code; where a path
    // matters, as in 24, the message quotes it.
    if (code > 26) {
        std::snprintf(header, sizeof header, "pilgo error: code %u : ", code);
        text = header + optionText(OPT_PROC_DESC_FILE) + "(" + std::to_string(errorLine) + ")\n";
    } else if (code >= 12 && code <= 23) {
        std::snprintf(header, sizeof header, "pilgo error: code %u : ", code);
        text = header + optionText(OPT_ARCH_PARAM_FILE) + "\n";
    } else {
        std::snprintf(header, sizeof header, "pilgo error: code %u\n", code);
        text = header;
    }
    const Message *m = findMessage(code);
    // Keeps the header, so the user still sees the number. A negative status converted to unsigned
    // also ends here, being above 26 and in no entry.
    if (!m)
        return text + "unknown error.\n";
    // Must precede the choice of form: both replacements have a null second form, so their own
    // wording is used even when slot 2 is "0".
    if ((code == 27 || code == 28) && errorArguments[0] == "interrupt")
        m = code == 27 ? &kInterruptSyntax : &kInterruptParser;
    if (usesAlternativeForm(*m))
        return text + fillMessage(m->alternativeFormat, m->alternativeArguments);
    return text + fillMessage(m->format, m->arguments);
}

// Codes 0 and 1 send an empty text, so callers need not filter them out.
void reportError(unsigned code, Diagnostics &diagnostics) {
    diagnostics.message(errorReportText(code));
}

// Leaves the details of a failed model search in slots 1 and 2. Slot 0, which codes 36 to 39 print
// as the resource, is not touched, so the caller must set it. No case returns 0, so call this only
// after a failure.
int mapVornError(int result, const String &model, const String &designLevel,
                 const String &parameters) {
    switch (result) {
    case VORN_NOT_ENTRY_MODEL:
        errorArguments[1] = model;
        return 36;
    case VORN_NOT_ENTRY_DESIGN_LEVEL:
        errorArguments[1] = model;
        errorArguments[2] = designLevel;
        return 38;
    // An unknown key and an unknown value share code 37; the message shows the parameter text as
    // passed in and does not tell which of the two was refused.
    case VORN_NOT_ENTRY_PARAMETER_KEY:
    case VORN_NOT_ENTRY_PARAMETER_VALUE:
        errorArguments[1] = model;
        errorArguments[2] = parameters;
        return 37;
    default:
        // Slot 1 carries the raw result instead of the model here, because code 39 prints its
        // "code:" field from it. Slot 2 keeps its old text, which code 39 does not read.
        errorArguments[1] = intToString(result);
        return 39;
    }
}

} // namespace Plg
