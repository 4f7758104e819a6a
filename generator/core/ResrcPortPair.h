// The name of a resource and the name of one of its ports.
#ifndef PLG_RESRCPORTPAIR_H
#define PLG_RESRCPORTPAIR_H

#include "generator/core/String.h"

namespace Plg {

class ResrcPortPair {
public:
    ResrcPortPair() = default;
    ResrcPortPair(const String &resource, const String &port) : resource_(resource), port_(port) {}

    String &resource() { return resource_; }
    const String &resource() const { return resource_; }
    String &port() { return port_; }
    const String &port() const { return port_; }

    bool operator==(const ResrcPortPair &other) const {
        return resource_ == other.resource_ && port_ == other.port_;
    }
    bool operator!=(const ResrcPortPair &other) const { return !(*this == other); }

private:
    // Declared in this order so that the port name is destroyed first.
    String resource_;
    String port_;
};

} // namespace Plg

#endif
