// The XML platform library held for the time of one use: initialised by the constructor and
// terminated by the destructor, also when the use raises. Sessions may nest.
#ifndef ORVANE_COMPILERGEN_XERCESSESSION_H
#define ORVANE_COMPILERGEN_XERCESSESSION_H

#include <xercesc/util/PlatformUtils.hpp>

namespace qg {

class XercesSession {
public:
    XercesSession() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesSession() { xercesc::XMLPlatformUtils::Terminate(); }
    XercesSession(const XercesSession &) = delete;
    XercesSession &operator=(const XercesSession &) = delete;
};

} // namespace qg

#endif
