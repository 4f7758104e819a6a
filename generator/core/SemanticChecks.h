// The checks that run over a parsed description before any hardware is generated. Each gives
// one "pilgo: error: " message per violation to the run's diagnostics, finds all of its
// violations and returns false when there was any.
#ifndef PLG_SEMANTICCHECKS_H
#define PLG_SEMANTICCHECKS_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/Set.h"
#include "generator/core/String.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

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

// The pairs (i, j), i < j, of opcode patterns that no bit tells apart, in ascending order. A
// pattern has one character per bit of the instruction word, the most significant first: '0' or
// '1' where an opcode or reserved field fixes the bit, 'X' where none does. Two patterns overlap
// when no position holds '0' in one and '1' in the other; a pattern with any other character
// overlaps no later one, and in the later pattern such a character fixes nothing.
std::vector<std::pair<std::size_t, std::size_t>>
overlappingOpcodePatterns(const std::vector<std::string> &patterns, int width);
bool functionsConflict(const FuncExecInfo &x, const FuncExecInfo &y);
// The input ports of f and the control ports its protocol drives.
void collectFunctionPorts(const FunctionInfo &f, Set<String> &ports);
bool conditionsExclusive(const String &c1, const String &c2);

} // namespace Plg

#endif
