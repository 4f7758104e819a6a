/*
 * Creates signals, constants and ports and owns them in one registry behind a factory made on
 * first use. The create operations pass a fresh object to keep, which registers or rejects it.
 * Components and HDL elements hold bare pointers to these objects, so the factory has to outlast
 * their use; destroyInstance deletes the lot.
 */
#include "generator/hdl/HDLNamedObject.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {
HDLNamedObjectFactory *theNamedObjectFactory = nullptr;
} // namespace

HDLNamedObjectFactory *HDLNamedObjectFactory::instance() {
    if (!theNamedObjectFactory) {
        theNamedObjectFactory = new (std::nothrow) HDLNamedObjectFactory();
        if (!theNamedObjectFactory)
            throw MemoryError();
    }
    return theNamedObjectFactory;
}

void HDLNamedObjectFactory::destroyInstance() {
    delete theNamedObjectFactory;
    theNamedObjectFactory = nullptr;
}

HDLNamedObjectFactory::~HDLNamedObjectFactory() { deleteAll(); }

// Receives the raw result of a nothrow new, so null here means that memory ran out. An object the
// registry could not take has no owner yet and is deleted before the throw.
template <class T> T *HDLNamedObjectFactory::keep(T *object) {
    if (!object)
        throw MemoryError();
    if (!registry_.pushBack(object)) {
        delete object;
        throw MemoryError();
    }
    return object;
}

HDLSignal *HDLNamedObjectFactory::createSignal(const String &name, const Type &type) {
    return keep(new (std::nothrow) HDLSignal(name, type));
}

HDLConstant *HDLNamedObjectFactory::createConstant(const String &name, const Type &type,
                                                   const String &value) {
    return keep(new (std::nothrow) HDLConstant(name, type, value));
}

HDLInPort *HDLNamedObjectFactory::createInPort(const String &name, const Type &type,
                                               int attribute) {
    return keep(new (std::nothrow) HDLInPort(name, type, attribute));
}

HDLOutPort *HDLNamedObjectFactory::createOutPort(const String &name, const Type &type,
                                                 int attribute) {
    return keep(new (std::nothrow) HDLOutPort(name, type, attribute));
}

HDLInOutPort *HDLNamedObjectFactory::createInOutPort(const String &name, const Type &type,
                                                     int attribute) {
    return keep(new (std::nothrow) HDLInOutPort(name, type, attribute));
}

void HDLNamedObjectFactory::deleteAll() {
    for (auto it = registry_.begin(); !it.atEnd(); it.next())
        delete *it.get();
    // Keeps a later call, such as the destructor's, from deleting the same objects again.
    registry_.clear();
}

// Each call makes a new port, even for an equal description, so components do not share ports
// through it.
HDLPort *makeComponentPort(const PortInfo &port) {
    HDLNamedObjectFactory *factory = HDLNamedObjectFactory::instance();
    switch (port.direction()) {
    case DIR_IN:
        return factory->createInPort(port.name(), port.type(), port.attribute());
    case DIR_OUT:
        return factory->createOutPort(port.name(), port.type(), port.attribute());
    case DIR_INOUT:
        return factory->createInOutPort(port.name(), port.type(), port.attribute());
    default:
        // Throws instead of returning null, so no port of unknown direction reaches a component's
        // list.
        throw InternalError("Plg_Component", 88);
    }
}

} // namespace Plg
