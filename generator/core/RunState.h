// The run state of the generator: process-wide tables and values filled by the front end and
// read by the later phases of the same run.
#ifndef PLG_RUNSTATE_H
#define PLG_RUNSTATE_H

#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <sstream>

namespace Plg {

// Option ids of optionTable.
constexpr int OPT_MODEL_TYPE = 0;
constexpr int OPT_OUTPUT_DIR = 1;
constexpr int OPT_ARCH_PARAM_FILE = 2;
constexpr int OPT_PROC_DESC_FILE = 3;

// Parameter ids of parameterTable.
constexpr int PARAM_USE_MULTICYCLE_LOCK = 4;
constexpr int PARAM_USE_DATAHAZARD_LOCK = 5;
constexpr int PARAM_USE_REGISTER_BYPASS = 6;
constexpr int PARAM_USE_MEMORY_BYPASS = 7;
constexpr int PARAM_USE_DELAYED_BRANCH = 8;
constexpr int PARAM_NUM_DELAYED_SLOTS = 9;
constexpr int PARAM_USE_BRANCH_PREDICT = 10;
constexpr int PARAM_USE_OUTOFORDER_COMP = 11;
constexpr int PARAM_INSTRUCTION_WIDTH = 12;
constexpr int PARAM_USE_INTERRUPT = 13;

// Command-line options by id (0 model type, 1 output directory, 2 and 3 the input files).
extern Map<int, String> optionTable;
// The ten architecture parameters by id (4 to 13), as text, in file order.
extern Map<int, String> parameterTable;
// True for the "syn" model type, false for "sim".
extern bool synthesisModel;
// The parameter instruction_width as a number.
extern int instructionWidth;
// The description line the scanner stands on, counted from 1 after the comment header.
extern int lineNumber;
// The description's top_module name and its name after mod.
extern String topModuleName;
extern String descriptionName;
// The text of varinfo.xml, collected during the run and written with its other outputs.
extern std::ostringstream varinfoStream;

// The text of an option, or null when the id is absent.
const String *findOption(int id);
// The text of a parameter, or null when the id is absent.
const String *findParameter(int id);

} // namespace Plg

#endif
