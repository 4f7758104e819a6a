// Makes every component, shares components of equal key and gives each a module name that
// is unique in the run.
#ifndef PLG_COMPONENTFACTORY_H
#define PLG_COMPONENTFACTORY_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/KeyHash.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Pair.h"
#include "generator/core/PortInfo.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"
#include "generator/hdl/Component.h"

#include <memory>

namespace Plg {

class RegisterComponent;
class SelectorComponent;
class ProcessorFSMComponent;
class TopLevelComponent;
class ControllerComponent;
class DFGVarTableCollection;
class DFGVarTable;

// The key of a database component: model, design level and parameter string.
struct VornComponentKey {
    String modelName;
    String designLevel;
    String parameters;
    bool operator==(const VornComponentKey &o) const {
        return modelName == o.modelName && designLevel == o.designLevel &&
               parameters == o.parameters;
    }
};
std::size_t hashValue(const VornComponentKey &key);

class ComponentFactory {
public:
    static ComponentFactory *instance();
    static void destroyInstance();

    // The one top level, made on the first call from the processor ports and the description
    // tables (not owned); later calls return it and ignore their arguments.
    TopLevelComponent *getTopLevelComponent(
        const String &name, const List<PortInfo> &externalPorts, const Map<int, String> *parameters,
        const StageInfoTable *stages, const ResourceMap *resources,
        const ExternalConnectionMap *connectTo, const InstrMap *instructions,
        const InterruptBehaviorMap *interruptBehaviours, const InterruptMap *interrupts);
    // The one pipeline controller "plg_controller", made on the first call; it copies the two
    // variable-table maps. Errors of its construction pass out unchanged.
    ControllerComponent *
    getControllerComponent(const Map<int, String> *parameters, const StageInfoTable *stages,
                           const ResourceMap *resources, const InstrMap *instructions,
                           const Map<String, DFGVarTableCollection> &instrVarTables,
                           const InterruptBehaviorMap *interruptBehaviours,
                           const Map<String, DFGVarTable> &xcptVarTables,
                           const InterruptMap *interrupts);
    // The one processor state machine, "plg_proc_fsm".
    ProcessorFSMComponent *getProcessorFSMComponent();
    // Shared per data type (kind and range): plg_register_wW.
    RegisterComponent *getRegisterComponent(const Type &dataType);
    // Shared per data type and input count: plg_muxNto1_wW.
    SelectorComponent *getSelectorComponent(const Type &dataType, int inputs);
    // Shared per (model, level, parameters): vorn_PIECE[_wBITWIDTH]. A last model-name piece
    // that is not letters, digits and '_', or a bit_width value that is not decimal digits,
    // raises a generation error: both end up in a module and file name.
    VORNComponent *getVornComponent(const List<PortInfo> &ports, const String &modelName,
                                    const String &designLevel, const String &parameters);

    // The module name for a base name: the bare name for its first holder; from the second
    // on N_01, N_02, ... and the first holder becomes N_00. Updates the use count.
    String uniquifyName(const String &base);

    // Deletes every component in creation order and empties the maps.
    void deleteAll();

    const List<Component *> &components() const { return components_; }

private:
    ComponentFactory() = default;
    ~ComponentFactory();
    ComponentFactory(const ComponentFactory &) = delete;
    ComponentFactory &operator=(const ComponentFactory &) = delete;

    // Registers a new component under its base name; the base name is recorded when new.
    template <class T> T *adopt(T *component, const String &base);
    // The one component of a kind (top level, controller, state machine): made by make() on
    // the first request and kept in slot; it takes no part in the naming of shared ones.
    template <class T, class Make> T *oneOfAKind(T *&slot, Make make) {
        if (!slot) {
            std::unique_ptr<T> component(make());
            if (!component || !components_.pushBack(component.get()))
                throw MemoryError();
            slot = component.release();
        }
        return slot;
    }

    List<Component *> components_;
    Map<VornComponentKey, VORNComponent *> vornComponents_;
    Map<Type, RegisterComponent *> registerComponents_;
    Map<Pair<Type, int>, SelectorComponent *> selectorComponents_;
    Map<String, Pair<int, Component *>> nameUses_;
    ProcessorFSMComponent *processorFSM_ = nullptr;
    TopLevelComponent *topLevel_ = nullptr;
    ControllerComponent *controller_ = nullptr;
};

} // namespace Plg

#endif
