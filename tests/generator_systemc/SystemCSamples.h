// Generated components for the SystemC writer's tool checks, beside the building blocks that
// the Verilog samples instantiate.
#ifndef PLG_TESTS_SYSTEMCSAMPLES_H
#define PLG_TESTS_SYSTEMCSAMPLES_H

#include "generator/hdl/Component.h"

#include <memory>

namespace Plg {

// "wide_top": values beyond 64 bits (wide literals, part selects, concatenations and
// constants), a concatenation of single bits, a target assigned whole and then in part, single-bit
// and vector constants, and two processes that the naming rules would give one name.
std::unique_ptr<AutoGenComponent> buildWideTop();

} // namespace Plg

#endif
