// The declared things of a generated module: ports, signals and constants.
//
// Each object has one name and one type (HDLNamedObject is a virtual base of every role), and
// its class says what it may be used as: read (Readable), assigned (Writable) or listened to
// (Event). The HDL elements and components take the role pointer they need, so a misuse such
// as assigning to an input port does not compile.
#ifndef PLG_HDLNAMEDOBJECT_H
#define PLG_HDLNAMEDOBJECT_H

#include "generator/core/List.h"
#include "generator/core/PortInfo.h"
#include "generator/core/Sequenced.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

namespace Plg {

// Deriving from Sequenced gives every object a creation number, so sets of object pointers
// walk in creation order rather than by address.
class HDLNamedObject : public Sequenced {
public:
    HDLNamedObject(const String &name, const Type &type) : name_(name), type_(type) {}
    HDLNamedObject(const HDLNamedObject &) = delete;
    HDLNamedObject &operator=(const HDLNamedObject &) = delete;
    virtual ~HDLNamedObject() = default;

    const String &name() const { return name_; }
    const Type &type() const { return type_; }

private:
    String name_;
    Type type_;
};

// The role classes add nothing but the role; the most derived class constructs the shared
// HDLNamedObject part, so their default constructors are never used for it.
class HDLReadableNamedObject : public virtual HDLNamedObject {
public:
    HDLReadableNamedObject() : HDLNamedObject(String(), Type()) {}
    ~HDLReadableNamedObject() override = default;
};

class HDLWritableNamedObject : public virtual HDLNamedObject {
public:
    HDLWritableNamedObject() : HDLNamedObject(String(), Type()) {}
    ~HDLWritableNamedObject() override = default;
};

class HDLEventNamedObject : public virtual HDLNamedObject {
public:
    HDLEventNamedObject() : HDLNamedObject(String(), Type()) {}
    ~HDLEventNamedObject() override = default;
};

class HDLPort : public virtual HDLNamedObject {
public:
    explicit HDLPort(int attribute) : HDLNamedObject(String(), Type()), attribute_(attribute) {}
    ~HDLPort() override = default;

    // DIR_IN, DIR_OUT or DIR_INOUT.
    virtual int direction() const = 0;
    // PORT_DATA, PORT_CLOCK, PORT_RESET, PORT_CTRL or PORT_MODECTRL (stored unchecked).
    int attribute() const { return attribute_; }

private:
    int attribute_;
};

class HDLInPort : public HDLPort, public HDLReadableNamedObject, public HDLEventNamedObject {
public:
    HDLInPort(const String &name, const Type &type, int attribute)
        : HDLNamedObject(name, type), HDLPort(attribute) {}
    int direction() const override { return DIR_IN; }
};

class HDLOutPort : public HDLPort, public HDLWritableNamedObject {
public:
    HDLOutPort(const String &name, const Type &type, int attribute)
        : HDLNamedObject(name, type), HDLPort(attribute) {}
    int direction() const override { return DIR_OUT; }
};

class HDLInOutPort : public HDLPort, public HDLReadableNamedObject, public HDLWritableNamedObject {
public:
    HDLInOutPort(const String &name, const Type &type, int attribute)
        : HDLNamedObject(name, type), HDLPort(attribute) {}
    int direction() const override { return DIR_INOUT; }
};

class HDLConstant : public HDLReadableNamedObject {
public:
    // value: binary digits, most significant first; not compared with the type.
    HDLConstant(const String &name, const Type &type, const String &value)
        : HDLNamedObject(name, type), value_(value) {}
    const String &value() const { return value_; }

private:
    String value_;
};

class HDLSignal : public HDLReadableNamedObject,
                  public HDLWritableNamedObject,
                  public HDLEventNamedObject {
public:
    HDLSignal(const String &name, const Type &type) : HDLNamedObject(name, type) {}
};

// Makes every named object and keeps it until the process ends (or destroyInstance).
// Creation tests nothing: equal names make distinct objects.
class HDLNamedObjectFactory {
public:
    // The singleton, made on the first call; MemoryError when that allocation fails.
    static HDLNamedObjectFactory *instance();
    // deleteAll, then the singleton itself; the next instance() makes a fresh one.
    static void destroyInstance();

    // Each throws MemoryError when the object cannot be made; otherwise registers it.
    HDLSignal *createSignal(const String &name, const Type &type);
    HDLConstant *createConstant(const String &name, const Type &type, const String &value);
    HDLInPort *createInPort(const String &name, const Type &type, int attribute);
    HDLOutPort *createOutPort(const String &name, const Type &type, int attribute);
    HDLInOutPort *createInOutPort(const String &name, const Type &type, int attribute);

    // Deletes every registered object in creation order and empties the registry.
    void deleteAll();

    const List<HDLNamedObject *> &registry() const { return registry_; }

private:
    HDLNamedObjectFactory() = default;
    ~HDLNamedObjectFactory();
    HDLNamedObjectFactory(const HDLNamedObjectFactory &) = delete;
    HDLNamedObjectFactory &operator=(const HDLNamedObjectFactory &) = delete;

    template <class T> T *keep(T *object);

    List<HDLNamedObject *> registry_;
};

// The HDLPort for a port description: an in, out or in-out port of its name, type and
// attribute. A direction outside DIR_IN..DIR_INOUT raises InternalError.
HDLPort *makeComponentPort(const PortInfo &port);

} // namespace Plg

#endif
