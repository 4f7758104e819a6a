// Test helper: every test starts and ends with empty graph and generator factories.
#ifndef PLG_TESTS_FRESHGRAPHFACTORIES_H
#define PLG_TESTS_FRESHGRAPHFACTORIES_H

#include "generator/datapath/DFGObjectFactory.h"
#include "tests/generator_datapath/FreshFactories.h"

namespace Plg {

// The graph objects go first: their edges unregister at ports of components and named
// objects that the other factories own.
struct FreshGraphFactories {
    FreshGraphFactories() { reset(); }
    ~FreshGraphFactories() { reset(); }
    static void reset() {
        DFGObjectFactory::destroyInstance();
        FreshFactories::reset();
    }
};

} // namespace Plg

#endif
