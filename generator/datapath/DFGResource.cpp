/*
 * Records which edges meet each port of a graph node and turns them into HDL connections. addEdge
 * and removeEdge keep three structures in step: the edge list of each port, an index from edge and
 * port to a list node, and a count of repeated registrations. sourceSignal reads the lists to name
 * a port's wire, so edges and their signals must exist before emission. Virtual nodes create their
 * own ports, while real ones take them from their component and are emitted as an instance.
 */
#include "generator/datapath/DFGResource.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/datapath/VarinfoRecord.h"
#include "generator/hdl/Component.h"

namespace Plg {

namespace {
const char *const kResource = "Plg_DFGResource";
const char *const kRealResource = "Plg_DFGRealResource";

template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}
} // namespace

// Keeps kind and width but moves the low bound to 0: 31 down to 2 has width 30 and becomes 29 down
// to 0.
Type normalisedType(const Type &type) { return Type(type.kind(), Range(type.width() - 1, 0)); }

bool DFGResource::hasPort(HDLPort *p) const {
    // The index is built on first use and then kept, so a port added to the node afterwards would
    // not be found.
    if (!portIndexBuilt_) {
        const List<HDLPort *> all = ports();
        // A failed insert is tolerated when the port is already in the index; only a port that is
        // still absent counts as out of memory.
        for (auto it = all.begin(); !it.atEnd(); it.next())
            if (!portIndex_.insert(*it.get(), 0) && portIndex_.find(*it.get()).atEnd())
                throw MemoryError();
        portIndexBuilt_ = true;
    }
    return !portIndex_.find(p).atEnd();
}

void DFGResource::addEdge(DFGEdge *e, HDLPort *p) {
    if (!hasPort(p))
        throw InternalError(kResource, 52);
    auto entry = portEdges_.find(p);
    if (entry.atEnd()) {
        if (!portEdges_.insert(p, List<DFGEdge *>()))
            throw MemoryError();
        entry = portEdges_.find(p);
    }
    List<DFGEdge *> &edges = *entry.value();
    const Pair<DFGEdge *, HDLPort *> key(e, p);
    // An edge registered twice at one port keeps its first node in the index.
    append(edges, e);
    if (edgeNodes_.find(key).atEnd()) {
        if (!edgeNodes_.insert(key, edges.last()))
            throw MemoryError();
        return;
    }
    auto repeated = repeatedEdges_.find(key);
    if (repeated.atEnd()) {
        if (!repeatedEdges_.insert(key, 1))
            throw MemoryError();
    } else {
        // Counts registrations beyond the first: adding one edge three times leaves three list
        // nodes and a count of 2.
        ++*repeated.value();
    }
}

void DFGResource::removeEdge(DFGEdge *e, HDLPort *p) {
    if (!hasPort(p))
        throw InternalError(kResource, 84);
    auto entry = portEdges_.find(p);
    if (entry.atEnd())
        throw InternalError(kResource, 91);
    List<DFGEdge *> &edges = *entry.value();
    auto indexed = edgeNodes_.find(Pair<DFGEdge *, HDLPort *>(e, p));
    if (indexed.atEnd())
        throw InternalError(kResource, 99);
    edges.remove(*indexed.value());
    edgeNodes_.erase(indexed);
    // A further registration of the same edge at this port takes over the index.
    auto repeated = repeatedEdges_.find(Pair<DFGEdge *, HDLPort *>(e, p));
    if (!repeated.atEnd()) {
        // From a count of 2, the first removal leaves 1 and the second drops the entry, and both
        // point the index at a remaining node. The third finds no count, so the index entry stays
        // erased.
        if (--*repeated.value() == 0)
            repeatedEdges_.erase(repeated);
        if (!edgeNodes_.insert(Pair<DFGEdge *, HDLPort *>(e, p), edges.find(e)))
            throw MemoryError();
    }
    // An empty list must not stay behind: sourceSignal takes a port without an entry as
    // unconnected but an empty list as an internal error.
    if (edges.size() == 0)
        portEdges_.erase(entry);
}

HDLSignal *DFGResource::sourceSignal(HDLPort *p, TopLevelComponent &top) {
    auto entry = portEdges_.find(p);
    if (entry.atEnd())
        return nullptr;
    const List<DFGEdge *> &edges = *entry.value();
    if (edges.size() == 0)
        throw InternalError(kResource, 138);
    // An input has a single driver, so several edges are an error here. An output may have many,
    // and the wire of the first is used.
    if (p->direction() != DIR_OUT && edges.size() != 1)
        throw InternalError(kResource, 143);
    HDLSignal *signal = top.findSignal((*edges.begin().get())->wireName());
    if (!signal)
        throw InternalError(kResource, 167);
    return signal;
}

HDLInPort *DFGVirtualResource::makeInPort(const char *name, const Type &type) {
    HDLInPort *port = HDLNamedObjectFactory::instance()->createInPort(name, type, PORT_DATA);
    // The type is spelled out because deduction would find HDLPort * in the list but HDLInPort *
    // in the argument and fail.
    append<HDLPort *>(portList_, port);
    return port;
}

HDLOutPort *DFGVirtualResource::makeOutPort(const char *name, const Type &type) {
    HDLOutPort *port = HDLNamedObjectFactory::instance()->createOutPort(name, type, PORT_DATA);
    append<HDLPort *>(portList_, port);
    return port;
}

void DFGVirtualResource::writeRecord(const HDLSignal *output) const {
    writeVarinfoRecord(instructionName(), variableName(), output->name());
}

List<HDLPort *> DFGRealResource::ports() const { return component()->ports(); }

HDLPort *DFGRealResource::clockPort(TopLevelComponent &top) {
    for (auto it = top.ports().begin(); !it.atEnd(); it.next())
        if ((*it.get())->attribute() == PORT_CLOCK)
            return *it.get();
    return nullptr;
}

HDLPort *DFGRealResource::resetPort(TopLevelComponent &top) {
    for (auto it = top.ports().begin(); !it.atEnd(); it.next())
        if ((*it.get())->attribute() == PORT_RESET)
            return *it.get();
    return nullptr;
}

bool DFGRealResource::isExternallyConnected(HDLPort *p, TopLevelComponent &top) const {
    return !top.connectTo().find(ResrcPortPair(connectionName(), p->name())).atEnd();
}

HDLPort *DFGRealResource::externalPort(HDLPort *p, TopLevelComponent &top) {
    auto entry = top.connectTo().find(ResrcPortPair(connectionName(), p->name()));
    if (entry.atEnd())
        return nullptr;
    HDLPort *port = top.findPort(*entry.value());
    if (!port)
        throw InternalError(kRealResource, 213);
    return port;
}

void DFGRealResource::reportConnectConflict(HDLPort *p) const {
    throw reportedError(std::string("pilgo error: port '") + p->name().c_str() + "' of '" +
                        name().c_str() +
                        "' was specified to connect to an external port but accessed from "
                        "instruction(s).");
}

void DFGRealResource::emitHdl(TopLevelComponent &top) {
    ComponentInstance instance;
    instance.name = name();
    instance.component = component();
    const List<HDLPort *> all = ports();
    for (auto it = all.begin(); !it.atEnd(); it.next()) {
        HDLPort *p = *it.get();
        HDLNamedObject *actual = sourceSignal(p, top);
        if (actual) {
            // A port cannot have both a signal from the graph and an external mapping. The throw
            // ends emission before the instance is added.
            if (isExternallyConnected(p, top))
                reportConnectConflict(p);
        } else if (HDLPort *external = externalPort(p, top)) {
            actual = external;
        } else if (p->attribute() == PORT_CLOCK) {
            actual = clockPort(top);
        } else if (p->attribute() == PORT_RESET && resetPort(top)) {
            // Reached only when the top level has a reset port; without one, the component's reset
            // gets an unused signal.
            actual = resetPort(top);
        } else {
            actual = top.makeUnusedSignal(p);
        }
        append(instance.connections, PortConnection{p, actual});
    }
    top.addInstance(instance);
}

} // namespace Plg
