#include "generator/core/RunTimeError.h"

#include <cstdio>
#include <new>

namespace Plg {

InternalError::InternalError(const char *file, int line) : file_(file), line_(line) {
    buildMessage();
}

void InternalError::buildMessage() {
    if (!file_)
        return;
    message_.reset(new (std::nothrow) char[kMessageSize]);
    if (!message_)
        return;
    // Bounded: a long unit name is cut rather than written past the buffer.
    std::snprintf(message_.get(), kMessageSize, "%s\ndetected location: %s(%d).", "internal error.",
                  file_, line_);
}

const char *InternalError::what() const { return message_ ? message_.get() : "internal error."; }

const char *MemoryError::what() const { return "out of memory."; }

} // namespace Plg
