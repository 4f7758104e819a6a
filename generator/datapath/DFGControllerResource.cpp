/*
 * Places the controller in the top level as one instance and finds an object for each of its
 * ports. emitHdl tries the possible sources in a fixed order and takes the first that yields one,
 * ending with an unused signal. Database instances and control signals are looked up by name in
 * the top level, so they must be there before the controller is emitted.
 */
#include "generator/datapath/DFGControllerResource.h"

#include "generator/controller/ControllerComponent.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/TopLevelComponent.h"

#include <string>

namespace Plg {

namespace {
const char *const kUnit = "Plg_DFGControllerResource";
} // namespace

// The controller is only pointed to; ComponentFactory owns it and must outlive this node's use of
// it.
DFGControllerResource::DFGControllerResource(const String &name, ControllerComponent *controller)
    : DFGRealResource(name), controller_(controller) {}

Component *DFGControllerResource::component() const { return controller_; }

// A missing port counts as an internal error here, whereas instancePortSignal reports a miss with
// null and lets the caller go on.
HDLPort *DFGControllerResource::topLevelPortByName(const String &name, TopLevelComponent &top) {
    HDLPort *port = top.findPort(name);
    if (!port)
        throw InternalError(kUnit, 415);
    return port;
}

// For resource mem0 the instance searched is UV_mem0. The first connection whose port name matches
// decides: if its actual object is not a signal, the result is null and no further connection is
// tried.
HDLSignal *DFGControllerResource::instancePortSignal(const String &resource, const String &port,
                                                     TopLevelComponent &top) {
    String instanceName("UV_");
    if (!instanceName.append(resource))
        throw MemoryError();
    const ComponentInstance *instance = top.findInstance(instanceName);
    if (!instance)
        return nullptr;
    for (auto c = instance->connections.begin(); !c.atEnd(); c.next())
        if (c.get()->port && c.get()->port->name() == port)
            return dynamic_cast<HDLSignal *>(c.get()->actual);
    return nullptr;
}

// The object of a controller input named by one of the controller's input maps, or null.
HDLNamedObject *DFGControllerResource::inputObject(HDLPort *p, TopLevelComponent &top) {
    auto *in = dynamic_cast<HDLInPort *>(p);
    if (!in)
        return nullptr;
    // An interrupt request is tied to a processor port, so only the port name of the pair is used;
    // the read inputs below need resource and port to find a signal on an instance.
    auto request = controller_->interruptRequestInputs().find(in);
    if (!request.atEnd())
        return topLevelPortByName(request.value()->port(), top);
    // Once the input matches, the result is returned even when it is null; emitHdl then goes on to
    // its later sources.
    if (controller_->pcReadInput().first() == in) {
        const ResrcPortPair &pair = controller_->pcReadInput().second();
        return instancePortSignal(pair.resource(), pair.port(), top);
    }
    if (controller_->irReadInput().first() == in) {
        const ResrcPortPair &pair = controller_->irReadInput().second();
        return instancePortSignal(pair.resource(), pair.port(), top);
    }
    auto mask = controller_->maskRegisterInputs().find(in);
    if (!mask.atEnd())
        return instancePortSignal(mask.value()->resource(), mask.value()->port(), top);
    return nullptr;
}

void DFGControllerResource::emitHdl(TopLevelComponent &top) {
    ComponentInstance instance;
    instance.name = name();
    instance.component = controller_;
    for (auto it = controller_->ports().begin(); !it.atEnd(); it.next()) {
        // The order of the steps below is the priority. Each runs only while actual is null, so
        // moving one changes which object wins when several would fit.
        HDLPort *p = *it.get();
        HDLNamedObject *actual = nullptr;
        if (p->direction() == DIR_IN)
            actual = inputObject(p, top);
        if (!actual && p->direction() == DIR_IN) {
            // A multi-cycle finish input listens to the resource's signal of that port.
            auto key = controller_->controlPorts().find(p);
            ControlSignalEntry *entry = key.atEnd() ? nullptr : top.findControlSignal(*key.value());
            if (entry)
                actual = entry->signal;
        }
        if (!actual) {
            auto *out = dynamic_cast<HDLOutPort *>(p);
            // Ports that are not outputs get a default iterator, which counts as being at its end,
            // so the block below is skipped for them.
            auto driven = out ? controller_->controlOutputs().find(out)
                              : Map<HDLOutPort *, ResrcPortPair>::Iterator();
            if (!driven.atEnd()) {
                const ResrcPortPair &key = *driven.value();
                // An output that is listed as driving a control signal must find it. This differs
                // from the finish input above, where a missing entry just leads to the next
                // source.
                ControlSignalEntry *entry = top.findControlSignal(key);
                if (!entry)
                    throw reportedError(std::string("pilgo error: code XX : cannot find a control "
                                                    "signal, '") +
                                        key.resource().c_str() + "." + key.port().c_str() +
                                        "'. Probably, this is a problem of the VORN.");
                entry->driven = true;
                actual = entry->signal;
            }
        }
        if (!actual && p->attribute() == PORT_CLOCK)
            actual = clockPort(top);
        if (!actual && p->attribute() == PORT_RESET)
            actual = resetPort(top);
        // A port fed by a graph edge must not also have an external connection. The conflict is
        // reported before the error is thrown, so that the message names the port; without an
        // edge, the external connection is used next.
        if (!actual) {
            actual = sourceSignal(p, top);
            if (actual && isExternallyConnected(p, top)) {
                reportConnectConflict(p);
                throw InternalError(kUnit, 274);
            }
        }
        if (!actual)
            actual = externalPort(p, top);
        if (!actual)
            actual = top.makeUnusedSignal(p);
        if (!instance.connections.pushBack(PortConnection{p, actual}))
            throw MemoryError();
    }
    // Added only when every port has its connection, so an error in the loop leaves no partly
    // connected instance in the top level.
    top.addInstance(instance);
}

} // namespace Plg
