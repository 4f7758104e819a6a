// The edges of one resource port gathered for one rewriting pass: merging equal edges,
// selectors in front of input ports and pipeline registers behind output ports.
#ifndef PLG_DFGEDGESET_H
#define PLG_DFGEDGESET_H

#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Sequenced.h"
#include "generator/datapath/DFGEdge.h"

#include <set>

namespace Plg {

class DataFlowGraph;
class DFGResource;
class HDLPort;

// Edges in creation order, so that merge survivors, selector inputs and the numbers of the
// selectors and registers are the same on every run. Never owns the edges.
template <class E> using DFGEdgeOrder = std::set<E *, SequenceLess>;

// Whether some instruction of the edge flows only under a condition.
bool isConditional(const DFGEdgeWithArg &edge);

class DFGInstrEdgeSet {
public:
    explicit DFGInstrEdgeSet(DataFlowGraph &graph) : graph_(&graph) {}

    // Takes the instruction edges among the port's edges; others are ignored.
    void gather(const List<DFGEdge *> &edges);
    void insert(DFGInstrEdge *edge) { edges_.insert(edge); }
    void erase(DFGInstrEdge *edge) { edges_.erase(edge); }
    void clear() { edges_.clear(); }
    int count() const { return static_cast<int>(edges_.size()); }
    const DFGEdgeOrder<DFGInstrEdge> &edges() const { return edges_; }

    // Equal edges become the first of them, which takes over the others' instructions; the
    // others are removed from the graph.
    void mergeDuplicates();
    // F = the edges used in stage m; P = those that deliver their value latest. Returns that
    // latest stage (InternalError 704 when it lies after m).
    int edgesOfStage(int m, DFGEdgeOrder<DFGInstrEdge> &f, DFGEdgeOrder<DFGInstrEdge> &p) const;
    // G = the edges produced in stage d. Returns the last stage that reads them (at least d).
    int edgesFromStage(int d, DFGEdgeOrder<DFGInstrEdge> &g) const;

    void insertInputSelectors(DFGResource *resource, HDLPort *port);
    void insertStageSelectors(DFGResource *resource, HDLPort *port);
    void insertSelector(DFGResource *resource, HDLPort *port);
    void insertPipelineRegisters(DFGResource *resource, HDLPort *port);

private:
    DataFlowGraph *graph_;
    DFGEdgeOrder<DFGInstrEdge> edges_;
};

class DFGXcptEdgeSet {
public:
    explicit DFGXcptEdgeSet(DataFlowGraph &graph) : graph_(&graph) {}

    void gather(const List<DFGEdge *> &edges);
    void insert(DFGXcptEdge *edge) { edges_.insert(edge); }
    void erase(DFGXcptEdge *edge) { edges_.erase(edge); }
    void clear() { edges_.clear(); }
    int count() const { return static_cast<int>(edges_.size()); }
    const DFGEdgeOrder<DFGXcptEdge> &edges() const { return edges_; }

    void mergeDuplicates();
    // More than one edge at the port: one selector over all of them.
    void insertSelector(DFGResource *resource, HDLPort *port);

private:
    DataFlowGraph *graph_;
    DFGEdgeOrder<DFGXcptEdge> edges_;
};

// Detaches the destination and sets the new one.
void retarget(DFGEdge &edge, DFGResource *resource, HDLPort *port);

} // namespace Plg

#endif
