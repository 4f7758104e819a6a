// The program's fsync, made to fail by a rule: a test binary that links this file has every
// fsync of its own and of the libraries it loads pass through it, so that a test can make the
// syncs it chooses fail with the error it chooses (a folder's sync refused, a file's lost to an
// I/O error) while all others reach the kernel as they would.
#ifndef ORVANE_TESTS_SUPPORT_FAILINGSYNCS_H
#define ORVANE_TESTS_SUPPORT_FAILINGSYNCS_H

#include <functional>
#include <utility>

namespace testing_support {

// What the sync of the descriptor `fd` gets: 0 to sync it, else the errno it fails with.
using SyncRule = std::function<int(int fd)>;

// Every sync from now on is judged by `rule`; an empty rule lets every sync through.
void failSyncs(SyncRule rule);

// The rule in force while the object lives: every sync goes through again once it goes, on
// every path of a test.
class SyncsFailingBy {
public:
    explicit SyncsFailingBy(SyncRule rule) { failSyncs(std::move(rule)); }
    SyncsFailingBy(const SyncsFailingBy &) = delete;
    SyncsFailingBy &operator=(const SyncsFailingBy &) = delete;
    ~SyncsFailingBy() { failSyncs({}); }
};

} // namespace testing_support

#endif
