// Test helper: every test starts and ends with empty generator factories.
#ifndef PLG_TESTS_FRESHFACTORIES_H
#define PLG_TESTS_FRESHFACTORIES_H

#include "generator/datapath/ComponentFactory.h"
#include "generator/hdl/HDLElementFactory.h"

namespace Plg {

// Derive a fixture from this first, so the factories are reset before its members are made.
struct FreshFactories {
    FreshFactories() { reset(); }
    ~FreshFactories() { reset(); }
    static void reset() {
        ComponentFactory::destroyInstance();
        HDLElementFactory::destroyInstance();
        HDLNamedObjectFactory::destroyInstance();
    }
};

} // namespace Plg

#endif
