#include "generator/core/Sequenced.h"

namespace Plg {

std::uint64_t Sequenced::nextSequenceNumber() {
    // The generator is single-threaded; one counter serves the whole run.
    static std::uint64_t counter = 0;
    return ++counter;
}

} // namespace Plg
