// Map lookups against the number of entries: the cost per lookup should stay flat as the map
// grows, since keys are found through the index and not by walking the entries.
#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <string>
#include <vector>

namespace {

std::vector<Plg::String> makeKeys(int count) {
    std::vector<Plg::String> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys.emplace_back(("signal_" + std::to_string(i)).c_str());
    return keys;
}

// Sums the values of every key looked up once, in an order unrelated to insertion.
long long lookupAll(const Plg::Map<Plg::String, int> &map, const std::vector<Plg::String> &keys) {
    long long sum = 0;
    const std::size_t n = keys.size();
    // The stride 7919 is prime, so for any n that is not a multiple of it the index visits each
    // key exactly once. With n = 128 the order is 0, 111, 94 and so on. An empty list never
    // reaches the modulo.
    for (std::size_t i = 0; i < n; ++i)
        sum += *map.find(keys[(i * 7919) % n]).value();
    // Each key must be in the map, because the result of find is dereferenced unchecked. For a map
    // from makeMap over n distinct keys the sum is n(n-1)/2, 120 for 16.
    return sum;
}

Plg::Map<Plg::String, int> makeMap(const std::vector<Plg::String> &keys) {
    Plg::Map<Plg::String, int> map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.insert(keys[i], static_cast<int>(i));
    return map;
}

} // namespace

#if defined(HAVE_GOOGLE_BENCHMARK)
#include <benchmark/benchmark.h>

static void BM_MapFindString(benchmark::State &state) {
    const std::vector<Plg::String> keys = makeKeys(static_cast<int>(state.range(0)));
    const Plg::Map<Plg::String, int> map = makeMap(keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(lookupAll(map, keys));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
}
BENCHMARK(BM_MapFindString)->RangeMultiplier(8)->Range(16, 1 << 16);

// For contrast: finding the same keys by walking the entries from the head.
static void BM_WalkFindString(benchmark::State &state) {
    const std::vector<Plg::String> keys = makeKeys(static_cast<int>(state.range(0)));
    const Plg::Map<Plg::String, int> map = makeMap(keys);
    const std::size_t n = keys.size();
    for (auto _ : state) {
        long long sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Plg::String &key = keys[(i * 7919) % n];
            auto it = map.begin();
            // No end test: the loop stops only because makeMap inserted each of these keys. A full
            // pass compares about n*n/2 keys, some 8.4 million at 4096, so a larger range gets
            // slow quickly.
            while (!(*it.get() == key))
                it.next();
            sum += *it.value();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
}
BENCHMARK(BM_WalkFindString)->RangeMultiplier(8)->Range(16, 4096);

static void BM_MapInsertString(benchmark::State &state) {
    const std::vector<Plg::String> keys = makeKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The map is built and destroyed inside the timed loop, so its destruction counts towards
        // the figure, while making the keys does not.
        Plg::Map<Plg::String, int> map = makeMap(keys);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
}
BENCHMARK(BM_MapInsertString)->RangeMultiplier(8)->Range(16, 1 << 16);

BENCHMARK_MAIN();

#else
#include <chrono>
#include <cstdio>

int main() {
    std::printf("%10s %16s\n", "entries", "ns per lookup");
    for (int size = 16; size <= (1 << 16); size *= 8) {
        const std::vector<Plg::String> keys = makeKeys(size);
        const Plg::Map<Plg::String, int> map = makeMap(keys);
        // Makes each size do the same 4194304 lookups: 262144 rounds for 16 entries, 64 for 65536.
        // This divides evenly because the sizes are powers of two.
        const int rounds = (1 << 22) / size;
        long long sink = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            sink += lookupAll(map, keys);
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        // Testing sink makes the sums needed, so the compiler cannot drop the lookups as unused;
        // at most it adds a trailing space.
        std::printf("%10d %16.1f%s\n", size, elapsed.count() / (double(rounds) * size),
                    sink == 42 ? " " : "");
    }
    return 0;
}
#endif
