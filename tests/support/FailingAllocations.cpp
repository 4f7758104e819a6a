/*
 * Replaces the global allocation operators with malloc and free, counting requests while a failure
 * is set.
 */
#include "tests/support/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

// The allocation that fails, counted from when it was set; 0 for none.
long failingAllocation = 0;
long allocationsMade = 0;

} // namespace

void *operator new(std::size_t size) {
    // After failAllocation(3) the third request throws and the fourth goes to malloc, still
    // counted; at 0 the count stands still.
    if (failingAllocation != 0 && ++allocationsMade == failingAllocation)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for an exhausted heap.
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace testing_support {

void failAllocation(long n) {
    // Switching off with 0 keeps the count for allocationsCounted to report.
    if (n != 0)
        allocationsMade = 0;
    failingAllocation = n;
}

long allocationsCounted() { return allocationsMade; }

} // namespace testing_support
