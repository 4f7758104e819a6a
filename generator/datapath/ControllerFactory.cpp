// The controller getters, apart from the other factories: the only ones that convert the
// graph's variable tables for the controller.
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/ControllerDataPathLinks.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGVarTable.h"

#include <memory>
#include <new>

namespace Plg {

ControllerComponent *ComponentFactory::getControllerComponent(
    const Map<int, String> *parameters, const StageInfoTable *stages, const ResourceMap *resources,
    const InstrMap *instructions, const Map<String, DFGVarTableCollection> &instrVarTables,
    const InterruptBehaviorMap *interruptBehaviours, const Map<String, DFGVarTable> &xcptVarTables,
    const InterruptMap *interrupts) {
    return oneOfAKind(controller_, [&] {
        auto *controller = new (std::nothrow) ControllerComponent(
            "plg_controller", parameters, stages, resources, instructions,
            copyConditionBindings(instrVarTables, xcptVarTables), interruptBehaviours, interrupts);
        // The controller's registers share the data path's register components.
        if (controller)
            controller->setRegisterSource(
                [this](const Type &type) { return getRegisterComponent(type); });
        return controller;
    });
}

DFGControllerResource *DFGObjectFactory::createControllerResource(
    const Map<int, String> *parameters, const StageInfoTable *stages, const ResourceMap *resources,
    const InstrMap *instructions, const Map<String, DFGVarTableCollection> &instrVarTables,
    const InterruptBehaviorMap *interruptBehaviours, const Map<String, DFGVarTable> &xcptVarTables,
    const InterruptMap *interrupts) {
    ControllerComponent *controller = ComponentFactory::instance()->getControllerComponent(
        parameters, stages, resources, instructions, instrVarTables, interruptBehaviours,
        xcptVarTables, interrupts);
    return keep(new (std::nothrow) DFGControllerResource("UA_CTRL", controller));
}

} // namespace Plg
