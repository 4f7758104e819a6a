// Where a value of the data-flow graph comes from.
#ifndef PLG_DFGSOURCE_H
#define PLG_DFGSOURCE_H

#include "generator/core/KeyHash.h"

namespace Plg {

class DFGResource;
class HDLPort;

// The producing resource, its output port and the stage in which the value is available
// (-1 for values of interrupt routines). Compared field by field, pointers by identity.
struct DFGSource {
    DFGResource *resource = nullptr;
    HDLPort *port = nullptr;
    int stage = 0;

    DFGSource() = default;
    DFGSource(DFGResource *r, HDLPort *p, int s) : resource(r), port(p), stage(s) {}
    bool operator==(const DFGSource &o) const {
        return resource == o.resource && port == o.port && stage == o.stage;
    }
    bool operator!=(const DFGSource &o) const { return !(*this == o); }
};

inline std::size_t hashValue(const DFGSource &source) {
    return hashCombine(hashCombine(hashValue(source.resource), hashValue(source.port)),
                       hashValue(source.stage));
}

} // namespace Plg

#endif
