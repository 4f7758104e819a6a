/*
 * Rewrites the edges of one port at a time: equal edges are folded together, selectors go in front
 * of an input port fed by several edges, and register chains go behind an output port whose value
 * is read in later stages. A set is filled by gather or insert, may be shrunk by mergeDuplicates,
 * and is then worked on by the inserting methods. New selectors and registers come from
 * DFGObjectFactory, are queued in the graph and get a control request at its controller. Edges are
 * visited in creation order, which fixes input and name numbers.
 */
#include "generator/datapath/DFGEdgeSet.h"

#include "generator/core/RunTimeError.h"
#include "generator/datapath/ControllerDataPathLinks.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"

#include <string>
#include <unordered_map>

namespace Plg {

namespace {

const char *const kInstrSet = "Plg_DFGInstrEdgeSet";
const char *const kXcptSet = "Plg_DFGXcptEdgeSet";

// The graph needs its controller and controller component before the first selector or register is
// inserted; otherwise this throws, after the new resource has been queued.
ControllerComponent &controllerOf(DataFlowGraph &graph) {
    DFGControllerResource *controller = graph.controller();
    if (!controller || !controller->controllerComponent())
        throw InternalError("Plg_DataFlowGraph", 3226);
    return *controller->controllerComponent();
}

template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}

// The identity that DFGEdgeWithArg::equals compares, as one hashable text.
std::string equalityKey(const DFGEdgeWithArg &e) {
    std::string key;
    key += e.sourceResource()->name().c_str();
    // The separator keeps fields apart: resource "ab" with port "c" and resource "a" with port
    // "bc" get different keys, as long as no name contains this character.
    key += '\x1f';
    key += e.sourcePort()->name().c_str();
    key += '\x1f';
    key += std::to_string(e.sourceStage());
    key += '\x1f';
    key += e.destinationResource()->name().c_str();
    key += '\x1f';
    key += e.destinationPort()->name().c_str();
    key += '\x1f';
    key += std::to_string(e.useStage());
    return key;
}

// One pass over the set in order with an index of the first edge of each identity, which
// gives the survivors and merge order of comparing every pair, without the pairs.
template <class E> void mergeEqualEdges(DFGEdgeOrder<E> &edges, DataFlowGraph &graph) {
    std::unordered_map<std::string, E *> first;
    for (auto it = edges.begin(); it != edges.end();) {
        E *edge = *it;
        auto found = first.emplace(equalityKey(*edge), edge);
        if (found.second) {
            ++it;
            continue;
        }
        found.first->second->mergeInstructions(*edge);
        // The instructions are already taken over. Erasing first means the set holds no pointer to
        // the edge when the graph removes it.
        it = edges.erase(it);
        graph.removeEdge(edge);
    }
}

Type selectorType(HDLPort *port) { return normalisedType(port->type()); }

} // namespace

// One conditional instruction is enough, even if the others flow unconditionally. An edge without
// instructions counts as unconditional.
bool isConditional(const DFGEdgeWithArg &edge) {
    for (auto it = edge.instructions().begin(); !it.atEnd(); it.next())
        if (it.value()->size() != 0)
            return true;
    return false;
}

// detachDestination works on the stored end, so it must run before setDestination overwrites it;
// otherwise the old port would keep the edge registered.
void retarget(DFGEdge &edge, DFGResource *resource, HDLPort *port) {
    edge.detachDestination();
    edge.setDestination(resource, port);
}

// Adds to what the set already holds. Later passes walk this set, not the port's list, which
// changes whenever an edge is retargeted.
void DFGInstrEdgeSet::gather(const List<DFGEdge *> &edges) {
    for (auto it = edges.begin(); !it.atEnd(); it.next())
        if (auto *edge = dynamic_cast<DFGInstrEdge *>(*it.get()))
            edges_.insert(edge);
}

void DFGXcptEdgeSet::gather(const List<DFGEdge *> &edges) {
    for (auto it = edges.begin(); !it.atEnd(); it.next())
        if (auto *edge = dynamic_cast<DFGXcptEdge *>(*it.get()))
            edges_.insert(edge);
}

void DFGInstrEdgeSet::mergeDuplicates() { mergeEqualEdges(edges_, *graph_); }
void DFGXcptEdgeSet::mergeDuplicates() { mergeEqualEdges(edges_, *graph_); }

// Keeps the highest producing stage so far and restarts P whenever it rises. With m = 4 and
// unconditional edges produced in 2 and then 3, P is first the edge from 2, then the one from 3,
// and the result is 3. A further conditional edge raises it to 4 and replaces them in P. Without
// an edge in stage m both sets are empty and the result is 0.
int DFGInstrEdgeSet::edgesOfStage(int m, DFGEdgeOrder<DFGInstrEdge> &f,
                                  DFGEdgeOrder<DFGInstrEdge> &p) const {
    f.clear();
    p.clear();
    int latest = 0;
    for (DFGInstrEdge *q : edges_) {
        if (q->useStage() != m)
            continue;
        f.insert(q);
        if (isConditional(*q)) {
            // A conditional value counts as produced in the stage that uses it.
            if (latest < m) {
                p.clear();
                latest = m;
            }
            p.insert(q);
            continue;
        }
        const int d = q->sourceStage();
        if (latest < d) {
            p.clear();
            latest = d;
        } else if (latest > d) {
            continue;
        }
        p.insert(q);
    }
    if (latest > m)
        throw InternalError(kInstrSet, 704);
    return latest;
}

int DFGInstrEdgeSet::edgesFromStage(int d, DFGEdgeOrder<DFGInstrEdge> &g) const {
    g.clear();
    int last = d;
    for (DFGInstrEdge *q : edges_) {
        if (q->sourceStage() != d)
            continue;
        g.insert(q);
        if (q->useStage() > last)
            last = q->useStage();
    }
    return last;
}

// Treats one producing stage per round and ends with an empty set. For d = 2 and uses in 2, 3 and
// 5 it makes registers for stages 3, 4 and 5: the use in 2 stays on the port, the use in 3 reads
// the first register and the use in 5 the third.
void DFGInstrEdgeSet::insertPipelineRegisters(DFGResource *resource, HDLPort *port) {
    const Type type = selectorType(port);
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGEdgeOrder<DFGInstrEdge> g;
    while (!edges_.empty()) {
        const int d = (*edges_.begin())->sourceStage();
        const int last = edgesFromStage(d, g);
        if (last > d) {
            std::vector<DFGRegisterResource *> registers;
            for (int k = 1; k <= last - d; ++k) {
                DFGRegisterResource *reg = factory.createRegisterResource(type, d + k);
                graph_->queueResource(reg);
                requestRegisterEnableControl(controllerOf(*graph_), reg);
                registers.push_back(reg);
            }
            // Links the port to the first register and each register to the next. The new edges go
            // to the graph but not into edges_, so no later round takes them up.
            DFGResource *source = resource;
            HDLPort *sourcePort = port;
            for (int k = 1; k <= last - d; ++k) {
                DFGRegisterResource *reg = registers[static_cast<std::size_t>(k - 1)];
                DFGInstrEdge *edge = factory.createInstrEdge(
                    source, sourcePort, d + k - 1, reg, reg->registerComponent()->din(), d + k - 1);
                graph_->addEdge(edge);
                source = reg;
                sourcePort = reg->registerComponent()->dout();
            }
            for (DFGInstrEdge *q : g) {
                const int u = q->useStage();
                if (u <= d)
                    continue;
                DFGRegisterResource *reg = registers[static_cast<std::size_t>(u - d - 1)];
                q->detachSource();
                q->setSource(reg, reg->registerComponent()->dout());
            }
        }
        for (DFGInstrEdge *q : g)
            edges_.erase(q);
    }
}

// The whole set is checked before anything is rewired. insertStageSelectors then leaves one edge
// per use stage, and insertSelector chooses between those stages.
void DFGInstrEdgeSet::insertInputSelectors(DFGResource *resource, HDLPort *port) {
    for (DFGInstrEdge *q : edges_)
        if (q->destinationResource() != resource || q->destinationPort() != port)
            throw InternalError(kInstrSet, 111);
    insertStageSelectors(resource, port);
    insertSelector(resource, port);
}

// Builds a chain of selectors per use stage, latest values first. For unconditional edges used in
// 4 and produced in 4, 3 and 2, the first selector takes the value of 4 on input 0 and leaves
// input 1 to the rest. A second selector, working in stage 3, drives that input and takes the
// values of 3 and 2.
void DFGInstrEdgeSet::insertStageSelectors(DFGResource *resource, HDLPort *port) {
    const Type type = selectorType(port);
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGEdgeOrder<DFGInstrEdge> result;
    DFGEdgeOrder<DFGInstrEdge> f;
    DFGEdgeOrder<DFGInstrEdge> p;
    while (!edges_.empty()) {
        const int m = (*edges_.begin())->useStage();
        int latest = edgesOfStage(m, f, p);
        DFGInstrEdge *first = nullptr;
        if (f.size() == 1) {
            first = *f.begin();
        } else {
            DFGResource *target = resource;
            HDLPort *targetPort = port;
            int targetStage = m;
            while (f.size() > 1) {
                // One input per edge of P and one shared by the older edges. Three edges with one
                // in P give 2; with all three in P the cap gives 3.
                int n = static_cast<int>(p.size()) + 1;
                if (n > static_cast<int>(f.size()))
                    n = static_cast<int>(f.size());
                DFGSelectorResource *mux = factory.createSelectorResource(type, n);
                graph_->queueResource(mux);
                SelectorComponent *sel = mux->selectorComponent();
                DFGInstrEdge *out = factory.createInstrEdge(mux, sel->dout(), latest, target,
                                                            targetPort, targetStage);
                graph_->addEdge(out);
                if (!first)
                    first = out;

                int i = 0;
                List<DFGInstrMap> inputs;
                DFGInstrMap older;
                bool anyOlder = false;
                for (DFGInstrEdge *a : f) {
                    // This test picks the edges of P: conditional edges all belong to the first
                    // round's P and have left F afterwards.
                    if (a->sourceStage() == latest || isConditional(*a)) {
                        retarget(*a, mux, sel->din(i));
                        append(inputs, a->instructions());
                        ++i;
                    } else {
                        // Provisional while several older edges share this input: the next round
                        // moves them to a selector that drives it.
                        retarget(*a, mux, sel->din(n - 1));
                        anyOlder = true;
                        for (auto e = a->instructions().begin(); !e.atEnd(); e.next())
                            older.insert(*e.get(), *e.value());
                    }
                    // The selector now reads the value, in its own stage. The sets are ordered by
                    // creation, so this change does not disturb them.
                    a->setUseStage(latest);
                    out->mergeInstructions(*a);
                }
                // When every edge has an input of its own there is no shared last input,
                // and the selector must not be asked for one more input than it has.
                if (anyOlder)
                    append(inputs, older);
                requestStageSelectControl(controllerOf(*graph_), mux, inputs, latest);

                for (DFGInstrEdge *a : p) {
                    f.erase(a);
                    edges_.erase(a);
                }
                target = mux;
                targetPort = sel->din(n - 1);
                targetStage = latest;
                // The older values: those produced latest among them go first next time.
                latest = 0;
                p.clear();
                for (DFGInstrEdge *a : f) {
                    if (a->sourceStage() > latest) {
                        latest = a->sourceStage();
                        p.clear();
                    }
                    if (a->sourceStage() == latest)
                        p.insert(a);
                }
            }
        }
        // At most one edge is left here. It must leave edges_, or its changed use stage would be
        // taken up as a stage of the port.
        for (DFGInstrEdge *a : f)
            edges_.erase(a);
        if (first)
            result.insert(first);
    }
    edges_.swap(result);
}

void DFGInstrEdgeSet::insertSelector(DFGResource *resource, HDLPort *port) {
    const int c = count();
    if (c <= 1)
        return;
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    // The output is placed in the earliest use stage, for example 3 for uses in 3 and 5.
    int s = 127;
    for (DFGInstrEdge *q : edges_)
        if (q->useStage() < s)
            s = q->useStage();
    DFGSelectorResource *mux = factory.createSelectorResource(selectorType(port), c);
    graph_->queueResource(mux);
    SelectorComponent *sel = mux->selectorComponent();
    DFGInstrEdge *out = factory.createInstrEdge(mux, sel->dout(), s, resource, port, s);
    graph_->addEdge(out);

    int i = 0;
    Map<int, List<DFGInstrMap>> stages;
    for (DFGInstrEdge *q : edges_) {
        retarget(*q, mux, sel->din(i++));
        List<DFGInstrMap> maps;
        auto entry = stages.find(q->useStage());
        if (!entry.atEnd()) {
            // A stage seen again moves to the end of the map.
            maps = *entry.value();
            stages.erase(entry);
        }
        append(maps, q->instructions());
        if (!stages.insert(q->useStage(), maps))
            throw MemoryError();
    }
    requestInstrSelectControl(controllerOf(*graph_), mux, stages);
}

// Both stages of these edges are -1, so there is nothing to group: each edge gets its own input,
// and the maps go to the controller in input order.
void DFGXcptEdgeSet::insertSelector(DFGResource *resource, HDLPort *port) {
    for (DFGXcptEdge *q : edges_)
        if (q->destinationResource() != resource || q->destinationPort() != port)
            throw InternalError(kXcptSet, 107);
    const int c = count();
    if (c <= 1)
        return;
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGSelectorResource *mux = factory.createSelectorResource(selectorType(port), c);
    graph_->queueResource(mux);
    SelectorComponent *sel = mux->selectorComponent();
    DFGXcptEdge *out = factory.createXcptEdge(mux, sel->dout(), resource, port);
    graph_->addEdge(out);
    int i = 0;
    List<DFGInstrMap> inputs;
    for (DFGXcptEdge *q : edges_) {
        out->mergeInstructions(*q);
        retarget(*q, mux, sel->din(i++));
        append(inputs, q->instructions());
    }
    requestXcptSelectControl(controllerOf(*graph_), mux, inputs);
    // The old edges now end at the selector; only its output edge still ends at the port.
    edges_.clear();
    edges_.insert(out);
}

} // namespace Plg
