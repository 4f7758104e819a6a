// Small generated components for the Verilog writer's tests and tool checks.
#ifndef PLG_TESTS_VERILOGSAMPLES_H
#define PLG_TESTS_VERILOGSAMPLES_H

#include "generator/hdl/Component.h"

#include <memory>

namespace Plg {

// A top module "sample_top" that instantiates the building blocks: a 3-input selector
// feeding an 8-bit register (wired by signals), and, exposed through top-level ports, a
// 2-input selector of 8 bits, an 8-input selector of 4 bits, a one-bit register and the
// processor state machine. Every component is generated.
std::unique_ptr<AutoGenComponent> buildSampleTop();

} // namespace Plg

#endif
