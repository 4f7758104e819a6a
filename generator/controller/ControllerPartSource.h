// Where the controller takes the register and state-machine components it instantiates. The
// data path hands in its shared components; without one the controller makes its own.
#ifndef PLG_CONTROLLERPARTSOURCE_H
#define PLG_CONTROLLERPARTSOURCE_H

#include "generator/core/Type.h"

namespace Plg {

class RegisterComponent;
class ProcessorFSMComponent;

class ControllerPartSource {
public:
    virtual ~ControllerPartSource() = default;
    // One register component per data type.
    virtual RegisterComponent *registerComponent(const Type &dataType) = 0;
    // The one processor state machine.
    virtual ProcessorFSMComponent *processorFsmComponent() = 0;
};

} // namespace Plg

#endif
