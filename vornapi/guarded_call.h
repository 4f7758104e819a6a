// The frame of every exported call that may allocate: memory that cannot be had ends the call
// with a result code, never as an exception out of the library.
#ifndef VORNAPI_GUARDED_CALL_H
#define VORNAPI_GUARDED_CALL_H

#include "vornapi/vornapi_core.h"

#include <new>

namespace vornapi {

// body(), or `memoryFailure` when an allocation inside it fails; what the body holds is
// released on the way out. Any other exception is a fault of the library, not hidden as this.
template <class Body> int guardedCall(Body body, int memoryFailure = VORN_E_MEMORY) {
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return memoryFailure;
    }
}

} // namespace vornapi

#endif
