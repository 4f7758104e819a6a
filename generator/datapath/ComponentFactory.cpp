/*
 * Builds components on request and hands the same object back when an equal key comes again. The
 * shared getters look in their own map, compose a base name from the key, and pass the new object
 * to adopt, which names it and puts it in components_. The one-of-a-kind getters keep their object
 * in a slot instead and bypass the name counting. components_ owns the objects, while the maps,
 * slots and callers hold plain pointers that die with deleteAll or destroyInstance.
 */
#include "generator/datapath/ComponentFactory.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/ModuleName.h"
#include "generator/hdl/ProcessorFSMComponent.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"

#include <memory>
#include <new>
#include <string>

namespace Plg {

namespace {

// Null before the first instance() call and again after destroyInstance().
ComponentFactory *theComponentFactory = nullptr;

// append reports failure by returning false; it becomes a MemoryError here so that a cut-off name
// is not used.
void appendText(String &text, const String &more) {
    if (!text.append(more))
        throw MemoryError();
}

String widthSuffix(const String &value) {
    String suffix("_w");
    appendText(suffix, value);
    return suffix;
}

} // namespace

// Hashes the same three fields that operator== compares, so equal keys get equal hashes. A field
// added here must be added to the comparison too.
std::size_t hashValue(const VornComponentKey &key) {
    return hashCombine(hashCombine(hashValue(key.modelName), hashValue(key.designLevel)),
                       hashValue(key.parameters));
}

ComponentFactory *ComponentFactory::instance() {
    if (!theComponentFactory) {
        theComponentFactory = new (std::nothrow) ComponentFactory();
        if (!theComponentFactory)
            throw MemoryError();
    }
    return theComponentFactory;
}

// The pointer is reset so that the next instance() call builds an empty factory. Component
// pointers obtained earlier are dead after this.
void ComponentFactory::destroyInstance() {
    delete theComponentFactory;
    theComponentFactory = nullptr;
}

ComponentFactory::~ComponentFactory() { deleteAll(); }

// The maps and slots point into components_, so they are cleared along with it; a pointer left
// behind would be returned by the next getter as if it were alive.
void ComponentFactory::deleteAll() {
    for (auto it = components_.begin(); !it.atEnd(); it.next())
        delete *it.get();
    components_.clear();
    vornComponents_.clear();
    registerComponents_.clear();
    selectorComponents_.clear();
    nameUses_.clear();
    processorFSM_ = nullptr;
    topLevel_ = nullptr;
    controller_ = nullptr;
}

// With base plg_register_w8, the first component keeps the bare name. The second finds count 1,
// renames the first to plg_register_w8_00, becomes plg_register_w8_01 and sets the count to 2; the
// third becomes plg_register_w8_02. A new base is returned without being recorded, which is left
// to adopt. Because the first holder can be renamed later, a copy of its name taken early may go
// stale.
String ComponentFactory::uniquifyName(const String &base) {
    auto use = nameUses_.find(base);
    if (use.atEnd())
        return base;
    Pair<int, Component *> &entry = *use.value();
    const int count = entry.first();
    if (count == 1) {
        String first(base);
        appendText(first, "_00");
        entry.second()->name_ = first;
    }
    String name(base);
    appendText(name, "_");
    appendText(name, zeroFilledDecimal(count, 2));
    entry.setFirst(count + 1);
    return name;
}

// The unique_ptr deletes the component if naming or pushBack throws; once the list holds it,
// ownership is released. The entry in nameUses_ comes last because it stores the pointer, which
// must belong to a component that stays alive.
template <class T> T *ComponentFactory::adopt(T *component, const String &base) {
    std::unique_ptr<T> owned(component);
    if (!component)
        throw MemoryError();
    // The name is taken only once the component exists, so a constructor that refuses its
    // arguments leaves the name uses as they were.
    const bool newBase = nameUses_.find(base).atEnd();
    static_cast<Component *>(component)->name_ = uniquifyName(base);
    if (!components_.pushBack(component))
        throw MemoryError();
    owned.release();
    if (newBase && !nameUses_.insert(base, Pair<int, Component *>(1, component)))
        throw MemoryError();
    return component;
}

ProcessorFSMComponent *ComponentFactory::getProcessorFSMComponent() {
    return oneOfAKind(processorFSM_,
                      [] { return new (std::nothrow) ProcessorFSMComponent("plg_proc_fsm"); });
}

TopLevelComponent *ComponentFactory::getTopLevelComponent(
    const String &name, const List<PortInfo> &externalPorts, const Map<int, String> *parameters,
    const StageInfoTable *stages, const ResourceMap *resources,
    const ExternalConnectionMap *connectTo, const InstrMap *instructions,
    const InterruptBehaviorMap *interruptBehaviours, const InterruptMap *interrupts) {
    // The lambda runs only while the slot is empty. If the constructor throws, the slot stays null
    // and a later call tries again.
    return oneOfAKind(topLevel_, [&] {
        return new (std::nothrow)
            TopLevelComponent(name, externalPorts, parameters, stages, resources, connectTo,
                              instructions, interruptBehaviours, interrupts);
    });
}

RegisterComponent *ComponentFactory::getRegisterComponent(const Type &dataType) {
    auto found = registerComponents_.find(dataType);
    if (!found.atEnd())
        return *found.value();
    // Types that differ but have equal width are separate keys with the same base name, so
    // uniquifyName tells their modules apart.
    String base("plg_register");
    appendText(base, widthSuffix(zeroFilledDecimal(dataType.width(), 0)));
    RegisterComponent *component =
        adopt(new (std::nothrow) RegisterComponent(base, dataType), base);
    if (!registerComponents_.insert(dataType, component))
        throw MemoryError();
    return component;
}

SelectorComponent *ComponentFactory::getSelectorComponent(const Type &dataType, int inputs) {
    const Pair<Type, int> key(dataType, inputs);
    auto found = selectorComponents_.find(key);
    if (!found.atEnd())
        return *found.value();
    // Three inputs of width 16 give plg_mux3to1_w16.
    String base("plg_mux");
    appendText(base, zeroFilledDecimal(inputs, 0));
    appendText(base, "to1");
    appendText(base, widthSuffix(zeroFilledDecimal(dataType.width(), 0)));
    SelectorComponent *component =
        adopt(new (std::nothrow) SelectorComponent(base, dataType, inputs), base);
    if (!selectorComponents_.insert(key, component))
        throw MemoryError();
    return component;
}

VORNComponent *ComponentFactory::getVornComponent(const List<PortInfo> &ports,
                                                  const String &modelName,
                                                  const String &designLevel,
                                                  const String &parameters) {
    // The ports are not part of the key: a later call with the same three strings gets the first
    // component, whatever ports it passes.
    const VornComponentKey key{modelName, designLevel, parameters};
    auto found = vornComponents_.find(key);
    if (!found.atEnd())
        return *found.value();

    // Both checks run before anything is built or recorded, so a refused model leaves the factory
    // unchanged.
    const String piece = lastModelNamePiece(modelName);
    if (!isNamePiece(piece.c_str()))
        throw generationError(std::string("invalid model name `") + modelName.c_str() +
                              "': a module name may hold only letters, digits and '_'.");
    const String bitWidth = bitWidthParameter(parameters);
    if (bitWidth.length() > 0 && !isDecimalDigits(bitWidth.c_str()))
        throw generationError(std::string("invalid bit_width value `") + bitWidth.c_str() +
                              "' for model `" + modelName.c_str() +
                              "': a decimal number is required.");

    // The piece adder with bit_width 32 gives vorn_adder_w32, and without a bit_width just
    // vorn_adder. Only the last piece of the model name enters, so different models can share a
    // base and are then numbered.
    String base("vorn_");
    appendText(base, piece);
    if (bitWidth.length() > 0)
        appendText(base, widthSuffix(bitWidth));
    VORNComponent *component = adopt(
        new (std::nothrow) VORNComponent(base, ports, modelName, designLevel, parameters), base);
    if (!vornComponents_.insert(key, component))
        throw MemoryError();
    return component;
}

} // namespace Plg
