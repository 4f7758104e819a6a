// The edges of the data-flow graph: a value flowing from one resource port to another.
#ifndef PLG_DFGEDGE_H
#define PLG_DFGEDGE_H

#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Sequenced.h"
#include "generator/core/String.h"
#include "generator/datapath/DFGSource.h"

namespace Plg {

class DFGResource;
class HDLPort;

// Instruction (or interrupt) name -> the conditions under which the value flows for it;
// an empty list means unconditionally.
using DFGInstrMap = Map<String, List<DFGSource>>;

// Ends are registered at their ports while set. Sequenced gives edge sets a creation order
// that does not depend on addresses.
class DFGEdge : public Sequenced {
public:
    DFGEdge() = default;
    DFGEdge(const DFGEdge &) = delete;
    DFGEdge &operator=(const DFGEdge &) = delete;
    // Detaches the edge from its source port, then from its destination port.
    virtual ~DFGEdge();

    DFGResource *sourceResource() const { return sourceResource_; }
    HDLPort *sourcePort() const { return sourcePort_; }
    DFGResource *destinationResource() const { return destinationResource_; }
    HDLPort *destinationPort() const { return destinationPort_; }

    // Store the end and register the edge at that port.
    void setSource(DFGResource *resource, HDLPort *port);
    void setDestination(DFGResource *resource, HDLPort *port);
    // Unregister from that end's port; the stored end stays. Re-targeting is detach + set.
    void detachSource();
    void detachDestination();

    // The top-level wire of the source: resource name, then "_" + port name unless the port
    // name begins with "_", all in lower case.
    String wireName() const;

private:
    DFGResource *sourceResource_ = nullptr;
    HDLPort *sourcePort_ = nullptr;
    DFGResource *destinationResource_ = nullptr;
    HDLPort *destinationPort_ = nullptr;
    bool sourceAttached_ = false;
    bool destinationAttached_ = false;
};

// An edge with its stages and the instructions it serves.
class DFGEdgeWithArg : public DFGEdge {
public:
    DFGEdgeWithArg(int sourceStage, int useStage)
        : sourceStage_(sourceStage), useStage_(useStage) {}

    int sourceStage() const { return sourceStage_; }
    int useStage() const { return useStage_; }
    void setUseStage(int stage) { useStage_ = stage; }
    const DFGInstrMap &instructions() const { return instructions_; }

    // Same source and destination (by names), same stages; the maps are not compared.
    virtual bool equals(const DFGEdgeWithArg *other) const;
    // Records name, with the condition when one is given (no duplicate test).
    void addInstruction(const String &name, const DFGSource *condition = nullptr);
    // Takes over other's instructions and the conditions this edge does not hold yet.
    void mergeInstructions(const DFGEdgeWithArg &other);

private:
    int sourceStage_;
    int useStage_;
    DFGInstrMap instructions_;
};

class DFGInstrEdge : public DFGEdgeWithArg {
public:
    DFGInstrEdge(int sourceStage, int useStage) : DFGEdgeWithArg(sourceStage, useStage) {}
};

// An edge of an interrupt routine: both stages are -1.
class DFGXcptEdge : public DFGEdgeWithArg {
public:
    DFGXcptEdge() : DFGEdgeWithArg(-1, -1) {}
};

} // namespace Plg

#endif
