/*
 * Stores the parts of a module and passes them to an HDL writer. For a generated component,
 * write() hands over the module itself and then descends into the components of its instances; a
 * database component ends that descent with a single writer call.
 */
#include "generator/hdl/Component.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Set.h"

namespace Plg {

namespace {
// Turns a failed pushBack() into an exception, so the add methods need no result.
template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}
} // namespace

void Component::addPort(HDLPort *port) { append(ports_, port); }

void AutoGenComponent::addConstant(HDLConstant *constant) { append(constants_, constant); }
void AutoGenComponent::addSignal(HDLSignal *signal) { append(signals_, signal); }
void AutoGenComponent::addInstance(const ComponentInstance &instance) {
    append(instances_, instance);
}

void AutoGenComponent::write(HDLWriter &writer, const String &outputDir,
                             const String &namespaceName, bool syn) {
    // The views hold addresses of names, ports and connections, so the instances must stay
    // unchanged until the writer returns.
    List<InstanceView> views;
    for (auto it = instances_.begin(); !it.atEnd(); it.next()) {
        const ComponentInstance &instance = *it.get();
        // Checked for every instance before the writer is called, so the second loop can use the
        // pointer freely.
        if (!instance.component)
            throw InternalError("Plg_AutoGenComponent", 61);
        append(views, InstanceView(&instance.name, &instance.component->name(),
                                   &instance.component->ports(), &instance.connections));
    }
    writer.writeGeneratedComponent(outputDir, namespaceName, name(), ports(), constants_, signals_,
                                   views, body_, syn);

    // The set is local: a component used under two parents is written under each.
    Set<Component *> written;
    for (auto it = instances_.begin(); !it.atEnd(); it.next()) {
        Component *component = it.get()->component;
        // Two instances of one component give two views above but one module here.
        if (!written.find(component).atEnd())
            continue;
        component->write(writer, outputDir, namespaceName, syn);
        if (!written.insert(component))
            throw MemoryError();
    }
}

VORNComponent::VORNComponent(const String &name, const List<PortInfo> &ports,
                             const String &modelName, const String &designLevel,
                             const String &parameters)
    : Component(name), modelName_(modelName), designLevel_(designLevel), parameters_(parameters) {
    // The ports are made here, in the order given, so a parent's views can list them like those of
    // a generated component.
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        addPort(makeComponentPort(*it.get()));
}

void VORNComponent::write(HDLWriter &writer, const String &outputDir, const String &namespaceName,
                          bool syn) {
    writer.writeDatabaseComponent(outputDir, namespaceName, name(), modelName_, designLevel_,
                                  parameters_, syn);
}

} // namespace Plg
