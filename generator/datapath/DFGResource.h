// The nodes of the data-flow graph: operators made by the graph itself (virtual resources)
// and components instantiated in the top level (real resources).
#ifndef PLG_DFGRESOURCE_H
#define PLG_DFGRESOURCE_H

#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Pair.h"
#include "generator/core/Sequenced.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"
#include "generator/datapath/DFGSource.h"
#include "generator/hdl/HDLNamedObject.h"

namespace Plg {

class Component;
class DataFlowGraph;
class DFGEdge;
class HDLSignal;
class TopLevelComponent;

// The type with the same kind and the range [width-1:0].
Type normalisedType(const Type &type);

// Made, named and kept by DFGObjectFactory. Sequenced gives a creation order that does not
// depend on addresses.
class DFGResource : public Sequenced {
public:
    explicit DFGResource(const String &name) : name_(name) {}
    DFGResource(const DFGResource &) = delete;
    DFGResource &operator=(const DFGResource &) = delete;

    virtual List<HDLPort *> ports() const = 0;
    virtual void emitHdl(TopLevelComponent &top) = 0;
    virtual void connectInstr(DataFlowGraph &graph, const String &instruction, int useStage,
                              const List<DFGSource> &operands) = 0;
    virtual void connectXcpt(DataFlowGraph &graph, const String &routine,
                             const List<DFGSource> &operands) = 0;
    // The top-level signal that carries the value at port p; null when no edge touches p.
    virtual HDLSignal *sourceSignal(HDLPort *p, TopLevelComponent &top);
    virtual ~DFGResource() = default;

    bool hasPort(HDLPort *p) const;
    // Called only by the edges when they register and unregister themselves.
    void addEdge(DFGEdge *e, HDLPort *p);
    void removeEdge(DFGEdge *e, HDLPort *p);

    // Port -> its edges in attachment order; keys in the order of their first edge.
    const Map<HDLPort *, List<DFGEdge *>> &portEdges() const { return portEdges_; }

    const String &name() const { return name_; }
    const String &variableName() const { return variableName_; }
    const String &instructionName() const { return instructionName_; }
    void setVariableName(const String &name) { variableName_ = name; }
    void setInstructionName(const String &name) { instructionName_ = name; }

private:
    String name_;
    Map<HDLPort *, List<DFGEdge *>> portEdges_;
    // (edge, port) -> its node in that port's list, so that removing one of many edges of a
    // port does not search the list.
    Map<Pair<DFGEdge *, HDLPort *>, List<DFGEdge *>::Iterator> edgeNodes_;
    // Further registrations of one edge at one port (not made by the graph), by count.
    Map<Pair<DFGEdge *, HDLPort *>, int> repeatedEdges_;
    String variableName_;
    String instructionName_;
    // Ports are fixed once the most derived constructor has run; indexed on first use.
    mutable Map<HDLPort *, int> portIndex_;
    mutable bool portIndexBuilt_ = false;
};

// An operator written out as one assignment in the top level.
class DFGVirtualResource : public DFGResource {
public:
    using DFGResource::DFGResource;
    List<HDLPort *> ports() const override { return portList_; }

protected:
    // Makes a PORT_DATA port through the named-object factory and appends it to the list.
    HDLInPort *makeInPort(const char *name, const Type &type);
    HDLOutPort *makeOutPort(const char *name, const Type &type);
    // The varinfo.xml record of this operator, naming the wire of its output.
    void writeRecord(const HDLSignal *output) const;

private:
    List<HDLPort *> portList_;
};

// A component instantiated in the top level.
class DFGRealResource : public DFGResource {
public:
    using DFGResource::DFGResource;

    // The component's ports in its declaration order.
    List<HDLPort *> ports() const override;
    // Instantiates the component, connecting each port to its wire, processor port, clock,
    // reset or a fresh unused signal.
    void emitHdl(TopLevelComponent &top) override;
    void connectInstr(DataFlowGraph &, const String &, int, const List<DFGSource> &) override {}
    void connectXcpt(DataFlowGraph &, const String &, const List<DFGSource> &) override {}

    virtual Component *component() const = 0;
    // The processor port that connect_to ties p to; null when none.
    virtual HDLPort *externalPort(HDLPort *p, TopLevelComponent &top);

    // The top level's first clock (reset) port, null when there is none.
    static HDLPort *clockPort(TopLevelComponent &top);
    static HDLPort *resetPort(TopLevelComponent &top);
    // Whether (resource name, p's name) is named by a connect_to clause.
    bool isExternallyConnected(HDLPort *p, TopLevelComponent &top) const;

protected:
    // The resource name under which connect_to clauses name this resource.
    virtual const String &connectionName() const { return name(); }
    // Ends the run with the connect_to conflict of port p, a description error (reportedError).
    [[noreturn]] void reportConnectConflict(HDLPort *p) const;
};

} // namespace Plg

#endif
