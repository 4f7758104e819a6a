/*
 * Ties a resource port to another and keeps both ends informed: attaching registers the edge with
 * the resource, and detaching or destroying it takes the edge out again. One flag per end records
 * whether that registration stands. DFGEdgeWithArg adds the stages and, per instruction name, a
 * list of conditions that can be merged from another edge.
 */
#include "generator/datapath/DFGEdge.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/datapath/DFGResource.h"

namespace Plg {

DFGEdge::~DFGEdge() {
    // A destructor must not throw: the ports were registered by this edge, so detaching
    // cannot fail unless the graph is already broken, and then there is nothing to keep.
    try {
        detachSource();
        detachDestination();
    } catch (const RunTimeError &) {
    }
}

// addEdge comes first: if it throws, the fields are unchanged and the destructor will not try to
// remove an edge that was never registered. A former source is not detached here, so call
// detachSource before moving an attached edge.
void DFGEdge::setSource(DFGResource *resource, HDLPort *port) {
    resource->addEdge(this, port);
    sourceResource_ = resource;
    sourcePort_ = port;
    sourceAttached_ = true;
}

void DFGEdge::setDestination(DFGResource *resource, HDLPort *port) {
    resource->addEdge(this, port);
    destinationResource_ = resource;
    destinationPort_ = port;
    destinationAttached_ = true;
}

void DFGEdge::detachSource() {
    if (!sourceAttached_)
        return;
    // Cleared before the removal, so a second call, or the destructor after a throw, does not
    // remove the edge twice. The resource and port pointers stay set.
    sourceAttached_ = false;
    sourceResource_->removeEdge(this, sourcePort_);
}

void DFGEdge::detachDestination() {
    if (!destinationAttached_)
        return;
    destinationAttached_ = false;
    destinationResource_->removeEdge(this, destinationPort_);
}

String DFGEdge::wireName() const {
    if (!sourceResource_ || !sourcePort_)
        throw InternalError("Plg_DFGEdge", 62);
    String name(sourceResource_->name());
    const String &port = sourcePort_->name();
    // Resource Alu0 with port Out gives alu0_out. A port name that starts with an underscore is
    // left out, giving just alu0.
    if (port.c_str()[0] != '_') {
        if (!name.append("_") || !name.append(port))
            throw MemoryError();
    }
    toLowerCase(name);
    return name;
}

// Compares the ends by name, not by pointer, and ignores the instructions. Both ends of both edges
// must be set, as nothing here checks for null.
bool DFGEdgeWithArg::equals(const DFGEdgeWithArg *other) const {
    return sourceResource()->name() == other->sourceResource()->name() &&
           sourcePort()->name() == other->sourcePort()->name() &&
           sourceStage_ == other->sourceStage_ &&
           destinationResource()->name() == other->destinationResource()->name() &&
           destinationPort()->name() == other->destinationPort()->name() &&
           useStage_ == other->useStage_;
}

// A null condition still records the name, with an empty list if it is new. Conditions are
// appended without a check for duplicates.
void DFGEdgeWithArg::addInstruction(const String &name, const DFGSource *condition) {
    auto entry = instructions_.find(name);
    if (entry.atEnd()) {
        List<DFGSource> conditions;
        if (condition && !conditions.pushBack(*condition))
            throw MemoryError();
        if (!instructions_.insert(name, conditions))
            throw MemoryError();
        return;
    }
    if (condition && !entry.value()->pushBack(*condition))
        throw MemoryError();
}

// ADD with a, b here and ADD with b, c plus SUB in the other edge give ADD with a, b, c and the
// whole list of SUB. The other edge is unchanged, and whether the two edges are equal is for the
// caller to check.
void DFGEdgeWithArg::mergeInstructions(const DFGEdgeWithArg &other) {
    for (auto it = other.instructions_.begin(); !it.atEnd(); it.next()) {
        auto entry = instructions_.find(*it.get());
        if (entry.atEnd()) {
            if (!instructions_.insert(*it.get(), *it.value()))
                throw MemoryError();
            continue;
        }
        List<DFGSource> &mine = *entry.value();
        // Index the conditions already held so a long list is not searched per condition.
        Map<DFGSource, int> held;
        for (auto c = mine.begin(); !c.atEnd(); c.next())
            held.insert(*c.get(), 0);
        for (auto c = it.value()->begin(); !c.atEnd(); c.next()) {
            if (!held.find(*c.get()).atEnd())
                continue;
            // Each added condition also goes into the index, so a repeat later in the other list
            // is skipped too.
            if (!mine.pushBack(*c.get()) || !held.insert(*c.get(), 0))
                throw MemoryError();
        }
    }
}

} // namespace Plg
