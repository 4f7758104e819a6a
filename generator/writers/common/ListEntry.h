// The entries of a component's lists as the writers read them: a null entry is an internal
// error of the writer rather than a crash.
#ifndef PLG_WRITERS_COMMON_LISTENTRY_H
#define PLG_WRITERS_COMMON_LISTENTRY_H

#include "generator/core/RunTimeError.h"

namespace Plg {

// Reads list entries for one writer; a null entry throws InternalError(unit, code).
struct ListEntry {
    const char *unit;
    int code;

    template <class T> const T &operator()(T *const *item) const {
        if (!*item)
            throw InternalError(unit, code);
        return **item;
    }
};

} // namespace Plg

#endif
