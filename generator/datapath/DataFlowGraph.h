// The data-flow graph of the processor: resources joined by edges, built from the
// description, rewritten by the passes and emitted into the top level.
#ifndef PLG_DATAFLOWGRAPH_H
#define PLG_DATAFLOWGRAPH_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <string>

namespace Plg {

class DFGControllerResource;
class DFGEdge;
class DFGResource;
struct DFGSource;
class DFGVORNResource;
class DFGVarTable;
class DFGVarTableCollection;
class ExpFuncExec;
class HDLPort;
class TopLevelComponent;
class VariableInfo;

// Lives on the stack of the top level's generate; the resources and edges it lists belong
// to DFGObjectFactory.
class DataFlowGraph {
public:
    DataFlowGraph() = default;
    DataFlowGraph(const DataFlowGraph &) = delete;
    DataFlowGraph &operator=(const DataFlowGraph &) = delete;

    void build(const Map<int, String> &parameters, const StageInfoTable &stages,
               const ResourceMap &resources, const InstrMap &instructions,
               const InterruptBehaviorMap &interruptBehaviours, const InterruptMap &interrupts);
    // Also takes the text of structure.arch from the merged graph.
    void mergeDuplicateEdges();
    void checkPreDecodeBehaviour(int decodeStage, const InstrMap &instructions);
    void insertInputSelectors();
    void insertPipelineRegisters();
    void mergeInterruptEdges();
    void emitHdl(TopLevelComponent &top);

    // Appends the edge unless it is already there.
    void addEdge(DFGEdge *edge);
    // Unlinks the edge and deletes it through the factory; nothing when it is not here.
    void removeEdge(DFGEdge *edge);
    // Appends to the pending list unless already pending or joined.
    void queueResource(DFGResource *resource);
    // Appends the resource unless it is already joined.
    void addResource(DFGResource *resource);
    // Joins the pending resources to the resource list, in their order.
    void joinPendingResources();

    const List<DFGResource *> &resources() const { return resources_; }
    const List<DFGEdge *> &edges() const { return edges_; }
    const List<DFGResource *> &pendingResources() const { return pendingResources_; }
    DFGControllerResource *controller() const { return controller_; }
    // The text of structure.arch, made by mergeDuplicateEdges.
    const std::string &structureSummary() const { return structureSummary_; }
    // The database-model resource of a description resource; null when there is none.
    DFGVORNResource *vornResource(const String &name) const;

    // The port of the resource that is the index-th (0-based) input, resp. output, of the
    // named function.
    static HDLPort *functionInputPort(DFGResource *resource, const String &resourceName,
                                      const String &function, int index, const ResourceMap &table);
    static HDLPort *functionOutputPort(DFGResource *resource, const String &resourceName,
                                       const String &function, int index, const ResourceMap &table);

private:
    struct Binding {
        DFGResource *resource;
        HDLPort *port;
    };
    void createVornResources(const ResourceMap &table);
    void bindInstrStatements(const InstrMap &instructions,
                             Map<String, DFGVarTableCollection> &tables);
    void bindXcptStatements(const InterruptBehaviorMap &behaviours,
                            Map<String, DFGVarTable> &tables);
    Binding bindInstrExpression(const String &instruction, const InstrBehavior &behaviour,
                                DFGVarTableCollection &tables, const String &variable,
                                const VariableInfo &info, int stage);
    Binding bindXcptExpression(const String &routine, const InterruptBehavior &behaviour,
                               DFGVarTable &table, const String &variable,
                               const VariableInfo &info);
    // The output port of the function execution that defines `variable` of `owner` (an
    // instruction or a routine), recorded for varinfo.xml; `noResource` is the InternalError
    // line for a function of no database resource.
    Binding bindFunctionOutput(const String &owner, const String &variable, const ExpFuncExec &exec,
                               int noResource);
    // Names a made resource after its variable (when `named`) and records the binding.
    Binding recordBinding(DFGVarTable &table, const String &variable, const String &owner,
                          DFGResource *resource, HDLPort *port, const List<DFGSource> &operands,
                          int stage, bool named);
    void connectInstrFunctionInputs(const InstrMap &instructions,
                                    Map<String, DFGVarTableCollection> &tables);
    void connectXcptFunctionInputs(const InterruptBehaviorMap &behaviours,
                                   Map<String, DFGVarTable> &tables);
    void connectInstrResources(Map<String, DFGVarTableCollection> &tables);
    void connectXcptResources(Map<String, DFGVarTable> &tables);
    void connectControllerInputs();
    void connectSavedPcAndDSOffset(Map<String, DFGVarTable> &tables);

    const ResourceMap *resourceTable_ = nullptr;
    List<DFGResource *> resources_;
    List<DFGEdge *> edges_;
    List<DFGResource *> pendingResources_;
    Map<String, DFGVORNResource *> vornResources_;
    DFGControllerResource *controller_ = nullptr;
    // Indexes beside the ordered lists, so membership tests do not walk them.
    Map<DFGResource *, int> joined_;
    Map<DFGResource *, int> pending_;
    // Edge -> its node in the ordered list, so removal does not search the list.
    Map<DFGEdge *, List<DFGEdge *>::Iterator> edgeIndex_;
    std::string structureSummary_;
};

} // namespace Plg

#endif
