// The modules of the RTL model: generated components and database components.
#ifndef PLG_COMPONENT_H
#define PLG_COMPONENT_H

#include "generator/core/List.h"
#include "generator/core/PortInfo.h"
#include "generator/core/Sequenced.h"
#include "generator/core/String.h"
#include "generator/hdl/HDLElement.h"
#include "generator/hdl/HDLNamedObject.h"
#include "generator/hdl/HDLWriter.h"

namespace Plg {

class ComponentFactory;

// One module of the output. Ports are owned by the named-object factory, never by the
// component. Sequenced gives components a stable order in sets of written components.
class Component : public Sequenced {
public:
    Component(const String &name) : name_(name) {}
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;

    // Builds the component's content.
    virtual void generate() = 0;
    // Writes the component and everything below it.
    virtual void write(HDLWriter &writer, const String &outputDir, const String &namespaceName,
                       bool syn) = 0;
    virtual ~Component() = default;

    // The module name; it may still change (a suffix) until the write, so read it late.
    const String &name() const { return name_; }
    const List<HDLPort *> &ports() const { return ports_; }

protected:
    // Appends a port; MemoryError when the list cannot grow.
    void addPort(HDLPort *port);

private:
    friend class ComponentFactory;
    String name_;
    List<HDLPort *> ports_;
};

// A component whose content the generator builds. Subclasses and the data-flow graph fill
// the lists and set the body directly.
class AutoGenComponent : public Component {
public:
    using Component::Component;

    // Writes this component, then each distinct sub-component once, in order of first
    // instantiation, depth first.
    void write(HDLWriter &writer, const String &outputDir, const String &namespaceName,
               bool syn) override;

    List<HDLConstant *> &constants() { return constants_; }
    const List<HDLConstant *> &constants() const { return constants_; }
    List<HDLSignal *> &signals() { return signals_; }
    const List<HDLSignal *> &signals() const { return signals_; }
    List<ComponentInstance> &instances() { return instances_; }
    const List<ComponentInstance> &instances() const { return instances_; }
    HDLArchBody *body() const { return body_; }
    void setBody(HDLArchBody *body) { body_ = body; }

    // Appenders that throw MemoryError instead of dropping an entry.
    void addConstant(HDLConstant *constant);
    void addSignal(HDLSignal *signal);
    void addInstance(const ComponentInstance &instance);

private:
    List<HDLConstant *> constants_;
    List<HDLSignal *> signals_;
    List<ComponentInstance> instances_;
    HDLArchBody *body_ = nullptr;
};

// A resource model whose HDL the model database writes.
class VORNComponent : public Component {
public:
    // Makes one port per description, in list order.
    VORNComponent(const String &name, const List<PortInfo> &ports, const String &modelName,
                  const String &designLevel, const String &parameters);

    void generate() override {}
    void write(HDLWriter &writer, const String &outputDir, const String &namespaceName,
               bool syn) override;

    const String &modelName() const { return modelName_; }
    const String &designLevel() const { return designLevel_; }
    const String &parameters() const { return parameters_; }

private:
    String modelName_;
    String designLevel_;
    String parameters_;
};

} // namespace Plg

#endif
