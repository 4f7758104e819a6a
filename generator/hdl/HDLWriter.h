// What a component hands to the writer of the build's language.
#ifndef PLG_HDLWRITER_H
#define PLG_HDLWRITER_H

#include "generator/core/List.h"
#include "generator/core/String.h"
#include "generator/hdl/HDLElement.h"
#include "generator/hdl/HDLNamedObject.h"

namespace Plg {

class Component;

// One port of an instantiated component joined to a signal, port or constant of the
// instantiating component.
struct PortConnection {
    HDLPort *port = nullptr;
    HDLNamedObject *actual = nullptr;
    bool operator==(const PortConnection &o) const { return port == o.port && actual == o.actual; }
};

// An instance of a component inside another.
struct ComponentInstance {
    String name;
    Component *component = nullptr;
    List<PortConnection> connections;
    bool operator==(const ComponentInstance &o) const {
        return name == o.name && component == o.component && connections == o.connections;
    }
};

// The view of one instance that a writer receives; valid only during the writer call.
class InstanceView {
public:
    InstanceView() = default;
    InstanceView(const String *name, const String *componentName, const List<HDLPort *> *ports,
                 const List<PortConnection> *connections)
        : name_(name), componentName_(componentName), ports_(ports), connections_(connections) {}

    const String &name() const { return *name_; }
    const String &componentName() const { return *componentName_; }
    const List<HDLPort *> &ports() const { return *ports_; }
    const List<PortConnection> &connections() const { return *connections_; }

    bool operator==(const InstanceView &o) const {
        return name_ == o.name_ && componentName_ == o.componentName_ && ports_ == o.ports_ &&
               connections_ == o.connections_;
    }

private:
    const String *name_ = nullptr;
    const String *componentName_ = nullptr;
    const List<HDLPort *> *ports_ = nullptr;
    const List<PortConnection> *connections_ = nullptr;
};

// Implemented once per target language. Writers only read their arguments.
class HDLWriter {
public:
    // Writes a generated component; body is null for a component that was never generated.
    virtual void writeGeneratedComponent(const String &outputDir, const String &namespaceName,
                                         const String &name, const List<HDLPort *> &ports,
                                         const List<HDLConstant *> &constants,
                                         const List<HDLSignal *> &signals,
                                         const List<InstanceView> &instances, HDLArchBody *body,
                                         bool syn) = 0;
    // Has the model database write a database component.
    virtual void writeDatabaseComponent(const String &outputDir, const String &namespaceName,
                                        const String &name, const String &modelName,
                                        const String &designLevel, const String &parameters,
                                        bool syn) = 0;

protected:
    // Writers live on the caller's stack and are never deleted through this interface.
    ~HDLWriter() = default;
};

} // namespace Plg

#endif
