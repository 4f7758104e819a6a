// Creation order for objects that are kept in sets by identity.
//
// A set keyed by object pointers must not be ordered by address: addresses differ between
// runs and machines, and the order of such a set reaches generated names and files. A class
// whose pointers go into a Set derives from Sequenced; every object then receives, when it is
// constructed, the next number of one process-wide counter, and pointer sets (and anything
// else that wants a stable identity order, through SequenceLess) compare those numbers. The
// order is creation order, the same on every run of the same input.
//
// A copy is a new object and gets a new number; assignment keeps the target's number.
// Objects must outlive the sets that hold their pointers (the factories keep every object
// until the end of the run).
#ifndef PLG_SEQUENCED_H
#define PLG_SEQUENCED_H

#include <cstdint>

namespace Plg {

class Sequenced {
public:
    std::uint64_t sequenceNumber() const { return sequence_; }

protected:
    Sequenced() : sequence_(nextSequenceNumber()) {}
    Sequenced(const Sequenced &) : sequence_(nextSequenceNumber()) {}
    Sequenced &operator=(const Sequenced &) { return *this; }
    ~Sequenced() = default;

private:
    static std::uint64_t nextSequenceNumber();

    std::uint64_t sequence_;
};

// Orders pointers to Sequenced objects by creation.
struct SequenceLess {
    bool operator()(const Sequenced *a, const Sequenced *b) const {
        return a->sequenceNumber() < b->sequenceNumber();
    }
};

} // namespace Plg

#endif
