// Turning a design tree into the design record. Sections and keywords are found by name with
// a depth-first search inside their item; a missing optional keyword is reported on `err` and
// the conversion goes on, a missing required one or a malformed item throws ToolError.
#ifndef ORVANE_DESIGNTOOLS_DESIGNCONVERSION_H
#define ORVANE_DESIGNTOOLS_DESIGNCONVERSION_H

#include "designtools/designfile/DesignCell.h"
#include "designtools/designfile/DesignRecord.h"

#include <climits>
#include <ostream>
#include <string>

namespace dt {

// The first cell named `name` in preorder over the item and the items below it. The search
// stays inside the item: a keyword missing from one item of a list is missing, not taken from
// the items after it.
const rw_cell *rw_find(const rw_cell *item, const char *name);

// The converter reads designs one way; the estimator reads its component files with the same
// grammar and a few differences (answers are case-sensitive, resources have no use item and an
// empty classpath item is none, field values may be Reserved or Dont_care).
enum class Dialect { Converter, Estimator };

// 1 for Yes/Use, 0 for No/Unuse/Nouse (quotes stripped; any letter case for the converter,
// exact for the estimator); any other text is reported as an invalid answer and gives 0.
int rw_answer(const Text &text, std::ostream &err, Dialect dialect = Dialect::Converter);

// The level code of Behavior, RT, Gate or Netlist; any other text ends the run.
int rw_level(const Text &text);

// msb, lsb and direction of a "width" item with two values.
rw_width rw_width_of(const rw_cell *cell);

// Sections whose missing keywords rw_missing_keyword reports.
enum Section {
    kSecArch = 1,
    kSecEntity = 2,
    kSecInstrType = 4,
    kSecInstructions = 6,
    kSecResources = 7,
    kSecMot = 8,
    kSecException = 9
};

// Writes the section's "cannot find keyword" message; throws when `fatal` is set.
void rw_missing_keyword(int section, bool fatal, const char *keyword, std::ostream &err);

rw_design rw_convert_design(const rw_cell *root, std::ostream &err);

// The section readers the conversion is made of; none when the section is missing (reported).
std::optional<rw_instruction_type> rw_read_instruction_type(const rw_cell *root, std::ostream &err,
                                                            Dialect dialect = Dialect::Converter);
std::optional<rw_instructions> rw_read_instructions(const rw_cell *root, std::ostream &err,
                                                    Dialect dialect = Dialect::Converter);
std::optional<std::vector<rw_resource>> rw_read_resources(const rw_cell *root, std::ostream &err,
                                                          Dialect dialect = Dialect::Converter);

// Shared by the behaviour conversion.
namespace conv {
// The item's first child, or "Structure Error: Item of KEYWORD is missing!".
const rw_cell &firstChild(const rw_cell *cell, const char *keyword);
// The item's value: the name of its first child, quotes stripped.
Text value(const rw_cell *cell, const char *keyword);
// The name of the item's first child as written.
const std::string &rawValue(const rw_cell *cell, const char *keyword);
[[noreturn]] void structureError(const char *keyword);
// A number the design gives: `value`, read (by rw_digits or rw_strtoi) from `text`, which the
// design holds at `line`. One that does not fit an int, or lies outside [lowest, highest], ends
// the run with that line.
int number(const std::optional<int> &value, int line, const std::string &text, int lowest = INT_MIN,
           int highest = INT_MAX);
} // namespace conv

// The MOT and Exception sections.
std::vector<rw_clock_step> convertClockSteps(const rw_cell *first);
std::vector<rw_mot> convertMot(const rw_cell *mnemonic);
std::vector<rw_exception> convertExceptions(const rw_cell *section, std::ostream &err);

} // namespace dt

#endif
