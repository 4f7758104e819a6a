/*
 * Defines the state shared across a run and two lookups by id, which give null for an absent entry
 * instead of adding one.
 */
#include "generator/core/RunState.h"

namespace Plg {

Map<int, String> optionTable;
Map<int, String> parameterTable;
bool synthesisModel = true;
int instructionWidth = 0;
int lineNumber = 1;
String topModuleName;
String descriptionName;
std::ostringstream varinfoStream;

const String *findOption(int id) { return optionTable.find(id).value(); }

const String *findParameter(int id) { return parameterTable.find(id).value(); }

} // namespace Plg
