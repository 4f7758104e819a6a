// The graph node of the processor's pipeline controller, instance "UA_CTRL".
#ifndef PLG_DFGCONTROLLERRESOURCE_H
#define PLG_DFGCONTROLLERRESOURCE_H

#include "generator/datapath/DFGRealResources.h"

namespace Plg {

class ControllerComponent;

class DFGControllerResource : public DFGRealResource {
public:
    DFGControllerResource(const String &name, ControllerComponent *controller);

    // Instantiates the controller: interrupt requests meet their processor ports, register
    // read inputs the signals on the database instances' ports, control outputs the control
    // signals of the ports they drive (marking them driven).
    void emitHdl(TopLevelComponent &top) override;
    Component *component() const override;
    ControllerComponent *controllerComponent() const { return controller_; }

    // The top level's port of that name (InternalError line 415 when there is none).
    static HDLPort *topLevelPortByName(const String &name, TopLevelComponent &top);
    // The signal on port P of the first instance "UV_" + R; null when the instance, the
    // connection or a signal there is missing.
    static HDLSignal *instancePortSignal(const String &resource, const String &port,
                                         TopLevelComponent &top);

private:
    HDLNamedObject *inputObject(HDLPort *p, TopLevelComponent &top);
    ControllerComponent *controller_;
};

} // namespace Plg

#endif
