// The processor's top-level module: the external ports, the wires of the data path, the
// instances of the resources and the assignments of the operators.
#ifndef PLG_TOPLEVELCOMPONENT_H
#define PLG_TOPLEVELCOMPONENT_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/Map.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/hdl/Component.h"

#include <string>

namespace Plg {

class DFGResource;

// A control signal of a real resource's control port; driven once the controller's
// instance connects one of its outputs to it.
struct ControlSignalEntry {
    HDLSignal *signal = nullptr;
    bool driven = false;
    bool operator==(const ControlSignalEntry &o) const {
        return signal == o.signal && driven == o.driven;
    }
};

using ControlSignalMap = Map<ResrcPortPair, ControlSignalEntry>;

class TopLevelComponent : public AutoGenComponent {
public:
    // The ports are made from the processor ports in their order. The tables are not owned.
    TopLevelComponent(const String &name, const List<PortInfo> &externalPorts,
                      const Map<int, String> *parameters, const StageInfoTable *stages,
                      const ResourceMap *resources, const ExternalConnectionMap *connectTo,
                      const InstrMap *instructions, const InterruptBehaviorMap *interruptBehaviours,
                      const InterruptMap *interrupts);
    ~TopLevelComponent() override;

    // Builds and rewrites the data-flow graph, emits it here and generates every distinct
    // sub-component once, in order of first instance.
    void generate() override;

    // Generates each distinct component of the instance list once, in order of first instance.
    void generateSubComponents();

    // The text of structure.arch, known once generate() has merged the graph's edges.
    const std::string &structureSummary() const { return structureSummary_; }

    // Whether parameter use_interrupt is "yes" (InternalError line 272 when absent).
    bool useInterrupt() const;

    // A fresh signal "unused_NN" typed like p, for a component port nothing uses.
    HDLSignal *makeUnusedSignal(HDLPort *p);

    // The wire of a source port, made on the first request for that source. A name that
    // another source's wire, a control signal or a port already has (letter case ignored,
    // as VHDL ignores it) is refused with a generation error.
    HDLSignal *makeWire(const String &name, const Type &type, const DFGResource *resource,
                        const HDLPort *port);
    // The control signal of (resource, port), named "resource_port" in lower case, entered
    // in the control-signal map undriven; refused like a wire when its name is taken.
    HDLSignal *makeControlSignal(const ResrcPortPair &key, const Type &type);

    // Look-ups by exact name through the name index; null when absent.
    HDLSignal *findSignal(const String &name) const;
    HDLPort *findPort(const String &name) const;
    ControlSignalEntry *findControlSignal(const ResrcPortPair &key);

    const Map<int, String> *parameters() const { return parameters_; }
    const StageInfoTable *stages() const { return stages_; }
    const ResourceMap *resources() const { return resources_; }
    const ExternalConnectionMap &connectTo() const { return *connectTo_; }
    const InstrMap *instructions() const { return instructions_; }
    const InterruptBehaviorMap *interruptBehaviours() const { return interruptBehaviours_; }
    const InterruptMap *interrupts() const { return interrupts_; }

    ControlSignalMap &controlSignals() { return controlSignals_; }
    List<HDLStatement *> &statements() { return statements_; }
    void addStatement(HDLStatement *statement);

    // Appends an instance and indexes the first instance of each name.
    void addInstance(const ComponentInstance &instance);
    // The first instance of that name, or null.
    const ComponentInstance *findInstance(const String &name) const;

private:
    // Who holds a name of the module: a port, a wire of a source port, or another signal.
    struct NameHolder {
        HDLNamedObject *object = nullptr;
        HDLSignal *signal = nullptr;
        HDLPort *port = nullptr;
        const DFGResource *sourceResource = nullptr;
        const HDLPort *sourcePort = nullptr;
        bool operator==(const NameHolder &o) const {
            return object == o.object && sourceResource == o.sourceResource &&
                   sourcePort == o.sourcePort;
        }
    };
    // The holder of the name, letter case ignored; null when the name is free.
    const NameHolder *holderOf(const String &name) const;
    void claimName(const NameHolder &holder);
    [[noreturn]] void refuseName(const String &name, const NameHolder &holder,
                                 const char *what) const;
    // Makes the signal, claims its name and appends it to the signal list.
    HDLSignal *addNamedSignal(const String &name, const Type &type, const DFGResource *resource,
                              const HDLPort *port);

    const Map<int, String> *parameters_;
    const StageInfoTable *stages_;
    const ResourceMap *resources_;
    const ExternalConnectionMap *connectTo_;
    const InstrMap *instructions_;
    const InterruptBehaviorMap *interruptBehaviours_;
    const InterruptMap *interrupts_;
    ControlSignalMap controlSignals_;
    List<HDLStatement *> statements_;
    // Lower-case name -> holder, beside the ordered port and signal lists.
    Map<String, NameHolder> names_;
    Map<String, const ComponentInstance *> instanceIndex_;
    int unusedSignals_ = 0;
    std::string structureSummary_;
};

} // namespace Plg

#endif
