/*
 * Writes text to the caller's two streams, flushing after each write.
 */
#include "generator/core/Diagnostics.h"

namespace Plg {

void Diagnostics::message(const std::string &text) {
    messages_ << text;
    messages_.flush();
}

void Diagnostics::output(const std::string &text) {
    output_ << text;
    output_.flush();
}

} // namespace Plg
