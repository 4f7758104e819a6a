// The checks that run over a parsed description before any hardware is generated. Each gives
// one "pilgo: error: " message per violation to the run's diagnostics, finds all of its
// violations and returns false when there was any.
#ifndef PLG_SEMANTICCHECKS_H
#define PLG_SEMANTICCHECKS_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/Set.h"
#include "generator/core/String.h"

#include <string>

namespace Plg {

// The three checks below over the description model, in this order; the first that fails
// ends the sequence and the later ones do not run.
bool runSemanticChecks(Diagnostics &diagnostics);

// Every two instructions differ in some opcode or reserved bit.
bool checkOpcodes(const InstrMap &instructions, Diagnostics &diagnostics);
// No two function executions of a stage (or of a handling block) drive a common input or
// control port of one resource unless they are guarded by different conditions.
bool checkFunctionExecution(const InstrMap &instructions, const InterruptBehaviorMap &handlers,
                            Diagnostics &diagnostics);
// Every internal interrupt of the instr_specific kind is thrown by some instruction.
bool checkUnusedInterrupts(const InterruptMap &interrupts, Diagnostics &diagnostics);

// True when no position holds '0' in one pattern and '1' in the other.
bool opcodePatternsOverlap(const std::string &a, const std::string &b);
bool functionsConflict(const FuncExecInfo &x, const FuncExecInfo &y);
// The input ports of f and the control ports its protocol drives.
void collectFunctionPorts(const FunctionInfo &f, Set<String> &ports);
bool conditionsExclusive(const String &c1, const String &c2);

} // namespace Plg

#endif
