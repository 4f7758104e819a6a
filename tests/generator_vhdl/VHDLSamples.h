// A generated component whose alternatives stand where VHDL allows no conditional value, for
// the VHDL writer's tests and the ghdl checks.
#ifndef PLG_TESTS_VHDLSAMPLES_H
#define PLG_TESTS_VHDLSAMPLES_H

#include "generator/hdl/Component.h"

#include <memory>

namespace Plg {

// "sample_select" with the inputs S, T (one bit) and A, B, C (8 bits) and the outputs
//   Y = (S == 1 ? A : B) & C                   an alternative as an operand
//   Z = S == 1 ? (T == 1 ? A : B) : C          an alternative as a then-branch
//   W = S == 1 ? A : T == 1 ? B : C            a chain, the form VHDL reads directly
std::unique_ptr<AutoGenComponent> buildSampleSelect();

// "sample_shell" without ports, holding two instances U0 and U1 of "sample_empty", which has
// no ports either: entities without port clauses and instances without port maps.
std::unique_ptr<AutoGenComponent> buildSampleShell();

} // namespace Plg

#endif
