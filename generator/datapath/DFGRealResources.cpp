/*
 * Wraps components from the factory as graph nodes and decides which signal meets each of their
 * ports. For described resources, registers and selectors, sourceSignal looks for a control signal
 * first and an edge's wire second; the key is the description name for the first kind and the
 * node's own name for the other two. The two-way select leaves sourceSignal as inherited and gets
 * its edges, the one for SEL included, from expression operands.
 */
#include "generator/datapath/DFGRealResources.h"

#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"

namespace Plg {

HDLSignal *controlSignalOr(DFGResource &resource, const String &key, HDLPort *p,
                           TopLevelComponent &top) {
    ControlSignalEntry *entry = top.findControlSignal(ResrcPortPair(key, p->name()));
    // An entry that has no signal counts as no entry, and the port falls back to its edges.
    if (entry && entry->signal)
        return entry->signal;
    // The qualified name bypasses virtual dispatch. A plain call would reach the override that
    // called this function and recurse without end.
    return resource.DFGResource::sourceSignal(p, top);
}

DFGVORNResource::DFGVORNResource(const String &name, const String &descriptionName,
                                 const List<PortInfo> &ports, const ModelSpec &model)
    : DFGRealResource(name), descriptionName_(descriptionName),
      component_(ComponentFactory::instance()->getVornComponent(
          ports, model.model, model.designLevel, model.parameter)) {}

HDLSignal *DFGVORNResource::sourceSignal(HDLPort *p, TopLevelComponent &top) {
    return controlSignalOr(*this, descriptionName_, p, top);
}

Component *DFGVORNResource::component() const { return component_; }

HDLPort *DFGVORNResource::externalPort(HDLPort *p, TopLevelComponent &top) {
    // Null means the port is not mapped to the outside, and emitHdl goes on to try clock, reset or
    // an unused signal.
    auto entry = top.connectTo().find(ResrcPortPair(descriptionName_, p->name()));
    if (entry.atEnd())
        return nullptr;
    HDLPort *port = top.findPort(*entry.value());
    if (!port)
        throw InternalError("Plg_DFGVORNResource", 107);
    return port;
}

// The factory is asked by kind and width alone, since normalisedType rebases the range to end at
// bit 0.
DFGRegisterResource::DFGRegisterResource(const String &name, const Type &type, int stage)
    : DFGRealResource(name),
      component_(ComponentFactory::instance()->getRegisterComponent(normalisedType(type))),
      stage_(stage) {}

HDLSignal *DFGRegisterResource::sourceSignal(HDLPort *p, TopLevelComponent &top) {
    return controlSignalOr(*this, name(), p, top);
}

Component *DFGRegisterResource::component() const { return component_; }

DFGSelectorResource::DFGSelectorResource(const String &name, const Type &type, int inputs)
    : DFGRealResource(name),
      component_(ComponentFactory::instance()->getSelectorComponent(normalisedType(type), inputs)) {
}

HDLSignal *DFGSelectorResource::sourceSignal(HDLPort *p, TopLevelComponent &top) {
    return controlSignalOr(*this, name(), p, top);
}

Component *DFGSelectorResource::component() const { return component_; }

DFGAltSelectResource::DFGAltSelectResource(const String &name, const Type &type)
    : DFGRealResource(name),
      component_(ComponentFactory::instance()->getSelectorComponent(normalisedType(type), 2)) {}

Component *DFGAltSelectResource::component() const { return component_; }

HDLPort *DFGAltSelectResource::outputPort() const { return component_->dout(); }

void DFGAltSelectResource::connect(DataFlowGraph &graph, const String &name, int useStage,
                                   const List<DFGSource> &operands, bool exception) {
    // The check also protects the two fixed arrays below, which have room for exactly three
    // entries.
    if (operands.size() != 3)
        throw InternalError("Plg_DFGAltSelectResource", exception ? 155 : 76);
    // Indexed by operand number. A condition of 1 on SEL picks DIN1, so the then value has to come
    // last in the operand list.
    HDLPort *targets[3] = {component_->sel(), component_->din(0), component_->din(1)};
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGEdge *made[3];
    int i = 0;
    for (auto it = operands.begin(); !it.atEnd(); it.next(), ++i) {
        const DFGSource &a = *it.get();
        DFGEdgeWithArg *edge =
            exception
                ? static_cast<DFGEdgeWithArg *>(
                      factory.createXcptEdge(a.resource, a.port, this, targets[i]))
                : factory.createInstrEdge(a.resource, a.port, a.stage, this, targets[i], useStage);
        edge->addInstruction(name);
        made[i] = edge;
    }
    // Added once all three edges exist, so a failure while making one leaves the graph unchanged.
    for (DFGEdge *edge : made)
        graph.addEdge(edge);
}

void DFGAltSelectResource::connectInstr(DataFlowGraph &graph, const String &instruction,
                                        int useStage, const List<DFGSource> &operands) {
    connect(graph, instruction, useStage, operands, false);
}

void DFGAltSelectResource::connectXcpt(DataFlowGraph &graph, const String &routine,
                                       const List<DFGSource> &operands) {
    connect(graph, routine, -1, operands, true);
}

} // namespace Plg
