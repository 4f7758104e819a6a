// Allocation that reports failure the generator's way: a MemoryError, never std::bad_alloc.
#ifndef PLG_ALLOCATE_H
#define PLG_ALLOCATE_H

#include "generator/core/RunTimeError.h"

#include <memory>
#include <new>
#include <utility>

namespace Plg {

template <class T, class... Args> std::unique_ptr<T> makeOwned(Args &&...args) {
    T *object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object)
        throw MemoryError();
    return std::unique_ptr<T>(object);
}

} // namespace Plg

#endif
