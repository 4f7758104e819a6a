// The graph nodes that stand for components instantiated in the top level.
#ifndef PLG_DFGREALRESOURCES_H
#define PLG_DFGREALRESOURCES_H

#include "generator/core/PortInfo.h"
#include "generator/core/ResourceInfo.h"
#include "generator/datapath/DFGResource.h"

namespace Plg {

class RegisterComponent;
class SelectorComponent;
class VORNComponent;

// Control ports meet the top level's control signal of (key, port) when there is one;
// every other port falls through to the wire of its edges.
HDLSignal *controlSignalOr(DFGResource &resource, const String &key, HDLPort *p,
                           TopLevelComponent &top);

// A described resource built from a database model, instance "UV_" + its name.
class DFGVORNResource : public DFGRealResource {
public:
    DFGVORNResource(const String &name, const String &descriptionName, const List<PortInfo> &ports,
                    const ModelSpec &model);
    HDLSignal *sourceSignal(HDLPort *p, TopLevelComponent &top) override;
    Component *component() const override;
    // InternalError (Plg_DFGVORNResource, 107) for a mapped port the top level lacks.
    HDLPort *externalPort(HDLPort *p, TopLevelComponent &top) override;
    const String &descriptionName() const { return descriptionName_; }
    VORNComponent *vornComponent() const { return component_; }

protected:
    const String &connectionName() const override { return descriptionName_; }

private:
    String descriptionName_;
    VORNComponent *component_;
};

// A pipeline register of the given stage.
class DFGRegisterResource : public DFGRealResource {
public:
    DFGRegisterResource(const String &name, const Type &type, int stage);
    HDLSignal *sourceSignal(HDLPort *p, TopLevelComponent &top) override;
    Component *component() const override;
    RegisterComponent *registerComponent() const { return component_; }
    int stage() const { return stage_; }

private:
    RegisterComponent *component_;
    int stage_;
};

// A multiplexer of N inputs inserted by the selector passes.
class DFGSelectorResource : public DFGRealResource {
public:
    DFGSelectorResource(const String &name, const Type &type, int inputs);
    HDLSignal *sourceSignal(HDLPort *p, TopLevelComponent &top) override;
    Component *component() const override;
    SelectorComponent *selectorComponent() const { return component_; }

private:
    SelectorComponent *component_;
};

// (c) ? a : b as a two-input selector: c drives SEL, b DIN0, a DIN1.
class DFGAltSelectResource : public DFGRealResource {
public:
    DFGAltSelectResource(const String &name, const Type &type);
    // operands: condition, else value, then value (InternalError line 76 / 155 otherwise).
    void connectInstr(DataFlowGraph &graph, const String &instruction, int useStage,
                      const List<DFGSource> &operands) override;
    void connectXcpt(DataFlowGraph &graph, const String &routine,
                     const List<DFGSource> &operands) override;
    Component *component() const override;
    SelectorComponent *selectorComponent() const { return component_; }
    // The port the graph builder binds the variable to.
    HDLPort *outputPort() const;

private:
    void connect(DataFlowGraph &graph, const String &name, int useStage,
                 const List<DFGSource> &operands, bool exception);
    SelectorComponent *component_;
};

} // namespace Plg

#endif
