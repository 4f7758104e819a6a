/*
 * Keeps the graph's edges and resources in insertion order, each list beside a map that answers
 * membership without a walk. A list and its map must change together, or the early returns would
 * skip or repeat an element. Resources can wait in the pending list until joinPendingResources
 * moves them over, while edges go straight in.
 */
#include "generator/datapath/DataFlowGraph.h"

#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"

namespace Plg {

namespace {

template <class K> void mark(Map<K, int> &index, const K &key) {
    if (!index.insert(key, 0))
        throw MemoryError();
}
template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}
} // namespace

void DataFlowGraph::addEdge(DFGEdge *edge) {
    if (!edgeIndex_.find(edge).atEnd())
        return;
    append(edges_, edge);
    if (!edgeIndex_.insert(edge, edges_.last()))
        throw MemoryError();
}

void DataFlowGraph::removeEdge(DFGEdge *edge) {
    auto indexed = edgeIndex_.find(edge);
    if (indexed.atEnd())
        return;
    // The iterator lives in the index entry, so the list node goes first, then the entry, and the
    // edge itself last, once neither refers to it.
    edges_.remove(*indexed.value());
    edgeIndex_.erase(indexed);
    DFGObjectFactory::instance().deleteEdge(edge);
}

void DataFlowGraph::queueResource(DFGResource *resource) {
    if (!pending_.find(resource).atEnd() || !joined_.find(resource).atEnd())
        return;
    mark(pending_, resource);
    append(pendingResources_, resource);
}

void DataFlowGraph::addResource(DFGResource *resource) {
    if (!joined_.find(resource).atEnd())
        return;
    mark(joined_, resource);
    append(resources_, resource);
}

void DataFlowGraph::joinPendingResources() {
    // addResource passes over a resource that was joined directly after it had been queued.
    for (auto it = pendingResources_.begin(); !it.atEnd(); it.next())
        addResource(*it.get());
    pendingResources_.clear();
    pending_.clear();
}

DFGVORNResource *DataFlowGraph::vornResource(const String &name) const {
    auto found = vornResources_.find(name);
    return found.atEnd() ? nullptr : *found.value();
}

} // namespace Plg
