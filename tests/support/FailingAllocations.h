// The program's operator new, made to fail at a chosen allocation: a test binary that links this
// file has each allocation counted, and the one chosen throws std::bad_alloc as an exhausted heap
// would, so that every path a failed allocation takes can be walked in turn.
#ifndef ORVANE_TESTS_SUPPORT_FAILINGALLOCATIONS_H
#define ORVANE_TESTS_SUPPORT_FAILINGALLOCATIONS_H

#include <ostream>
#include <streambuf>
#include <string>

namespace testing_support {

// Counts allocations from zero again and makes the nth from now fail; 0 makes none fail.
void failAllocation(long n);

// The allocations counted since failAllocation was last called with a number other than 0.
long allocationsCounted();

// A stream into a fixed buffer: what a walked run writes needs no memory of the test's own.
class FixedStream : public std::ostream {
public:
    FixedStream() : std::ostream(&buffer_) {}
    std::string text() const { return buffer_.text(); }

private:
    struct Buffer : std::streambuf {
        char bytes[4096];
        Buffer() { setp(bytes, bytes + sizeof bytes); }
        std::string text() const { return std::string(pbase(), pptr()); }
    } buffer_;
};

} // namespace testing_support

#endif
