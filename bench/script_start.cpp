// Cost of one model script call against the size of the calling program: the library forks the
// caller twice (a keeper, then the interpreter), so each fork copies the page tables of every
// page the caller has touched. Next to it, perl started once by posix_spawn, which copies none.
// The script is `perl -e 1`, so the figures are the start and the end alone. Build without
// sanitizers.
//   bench_script_start [repetitions] [largest size in MiB]
#include "vornapi/script_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Mean milliseconds of repetitions calls of step().
template <class Step> double meanMilliseconds(int repetitions, Step step) {
    const auto start = Clock::now();
    for (int i = 0; i < repetitions; ++i)
        step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repetitions;
}

bool scriptCall() {
    std::string output;
    return vornapi::runPerl({"-e", "1"}, &output) == 0;
}

bool spawnedPerl() {
    char perl[] = "perl", e[] = "-e", one[] = "1";
    char *argv[] = {perl, e, one, nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "perl", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
    const long largest = argc > 2 ? std::atol(argv[2]) : 4096;
    if (repetitions <= 0 || largest < 0) {
        std::fprintf(stderr, "usage: bench_script_start [repetitions] [largest MiB]\n");
        return 2;
    }
    if (!scriptCall() || !spawnedPerl()) {
        std::fprintf(stderr, "bench_script_start: perl cannot be run\n");
        return 1;
    }
    std::printf("| caller's touched memory | script call | posix_spawn of perl |\n");
    std::printf("|---|---|---|\n");
    std::vector<std::unique_ptr<char[]>> held;
    long touched = 0;
    for (long size = 0; size <= largest; size = size == 0 ? 256 : size * 2) {
        // Grown to `size` MiB, every page written so that the kernel maps it.
        const long more = size - touched;
        if (more > 0) {
            auto block = std::make_unique<char[]>(static_cast<std::size_t>(more) << 20);
            std::memset(block.get(), 1, static_cast<std::size_t>(more) << 20);
            held.push_back(std::move(block));
            touched = size;
        }
        const double script = meanMilliseconds(repetitions, scriptCall);
        const double spawned = meanMilliseconds(repetitions, spawnedPerl);
        std::printf("| %ld MiB | %.1f ms | %.1f ms |\n", size, script, spawned);
        std::fflush(stdout);
    }
    return 0;
}
