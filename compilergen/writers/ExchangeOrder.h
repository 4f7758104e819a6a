// The order in which the register classes have always been written: that of the exchange sort
//   for j: for i from j: if size(items[i]) < size(items[j]): swap items i and j
// which sorts by size but is not stable, found without its quadratic number of comparisons.
#ifndef ORVANE_COMPILERGEN_EXCHANGEORDER_H
#define ORVANE_COMPILERGEN_EXCHANGEORDER_H

#include <algorithm>
#include <cstddef>
#include <deque>
#include <numeric>
#include <utility>
#include <vector>

namespace qg {

namespace exchange_order_detail {

// Counts of marked positions below a bound, each mark and count in logarithmic time.
class MarkCounter {
public:
    explicit MarkCounter(std::size_t positions) : tree_(positions + 1, 0) {}
    void mark(std::size_t position) {
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
    }
    // The marks at positions below `end`.
    std::size_t below(std::size_t end) const {
        std::size_t count = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1))
            count += tree_[i];
        return count;
    }

private:
    std::vector<std::size_t> tree_;
};

// So few items are ordered by the exchange itself, which costs less than the bookkeeping.
constexpr std::size_t kShortList = 16;

} // namespace exchange_order_detail

// Orders items as the exchange sort above does. The items of one size come out in the order
// of a queue that takes them as they stand and moves its first item to its end for every
// smaller item after the first of them: the exchange carries the first item of a size over
// the others of that size to each smaller item it meets.
template <typename T, typename Size> void exchangeOrder(std::vector<T> &items, Size size) {
    using namespace exchange_order_detail;
    const std::size_t n = items.size();
    if (n <= kShortList) {
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = j; i < n; ++i)
                if (size(items[i]) < size(items[j]))
                    std::swap(items[i], items[j]);
        return;
    }
    std::vector<std::size_t> bySize(n);
    std::iota(bySize.begin(), bySize.end(), std::size_t{0});
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](std::size_t a, std::size_t b) { return size(items[a]) < size(items[b]); });
    MarkCounter smaller(n);
    std::vector<std::size_t> order;
    order.reserve(n);
    std::deque<std::size_t> queue;
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first + 1;
        while (end < n && !(size(items[bySize[first]]) < size(items[bySize[end]])))
            ++end;
        queue.clear();
        for (std::size_t k = first; k < end; ++k) {
            const std::size_t position = bySize[k];
            const std::size_t next = k + 1 < end ? bySize[k + 1] : n;
            queue.push_back(position);
            // Each turn of the whole queue leaves it as it was.
            for (std::size_t turns =
                     (smaller.below(next) - smaller.below(position + 1)) % queue.size();
                 turns > 0; --turns) {
                queue.push_back(queue.front());
                queue.pop_front();
            }
        }
        order.insert(order.end(), queue.begin(), queue.end());
        for (std::size_t k = first; k < end; ++k)
            smaller.mark(bySize[k]);
        first = end;
    }
    std::vector<T> ordered;
    ordered.reserve(n);
    for (const std::size_t position : order)
        ordered.push_back(std::move(items[position]));
    items = std::move(ordered);
}

} // namespace qg

#endif
