// Cost of entering one model into a structure file that already lists 100, 1,000 and 10,000
// models, next to the cost of reading the structure file and rewriting it atomically once
// (the least an entry must do); then four processes entering models at once into the
// 10,000-model database, and how many of their entries the structure file lists. Wall time includes
// the sync to the device that every atomic rewrite makes; user CPU time shows the scan and the
// copies alone. Build without sanitizers.
//   bench_db_entry [repetitions]
#include "vornapi/atomic_write.h"
#include "vornapi/changes/write_lock.h"
#include "vornapi/vornapi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall and user CPU time of one call, in microseconds.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

double userMicroseconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return 1e6 * static_cast<double>(usage.ru_utime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec);
}

// The mean cost of repetitions calls of step(i).
template <class Step> Cost measure(int repetitions, Step step) {
    const auto wallStart = Clock::now();
    const double cpuStart = userMicroseconds();
    for (int i = 0; i < repetitions; ++i)
        step(i);
    const double cpu = userMicroseconds() - cpuStart;
    const double wall = std::chrono::duration<double, std::micro>(Clock::now() - wallStart).count();
    return {wall / repetitions, cpu / repetitions};
}

// Ten libraries of ten classes; the models spread evenly over the classes.
std::string structureText(int models) {
    std::string text = "<VORN_Structure>\n";
    int written = 0;
    for (int l = 0; l < 10; ++l) {
        text += "\t<library name=\"lib" + std::to_string(l) + "\">\n";
        for (int c = 0; c < 10; ++c) {
            text += "\t\t<class name=\"cls" + std::to_string(c) + "\">\n";
            const int here = models / 100 + ((l * 10 + c) < models % 100 ? 1 : 0);
            for (int m = 0; m < here; ++m)
                text += "\t\t\t<model> model" + std::to_string(written++) + " </model>\n";
            text += "\t\t</class>\n";
        }
        text += "\t</library>\n";
    }
    return text + "</VORN_Structure>\n";
}

void makeTree(const std::filesystem::path &root, int models) {
    std::filesystem::remove_all(root);
    for (int l = 0; l < 10; ++l)
        for (int c = 0; c < 10; ++c)
            std::filesystem::create_directories(root / ("lib" + std::to_string(l)) /
                                                ("cls" + std::to_string(c)));
    std::ofstream(root / "vorndbstruct") << structureText(models);
}

// One entry into the last class of the last library (the farthest scan).
Cost entryCost(int repetitions) {
    return measure(repetitions, [](int i) {
        const std::string name = "fresh" + std::to_string(i);
        if (const int rc = vorn_basic_entry_model(name.c_str(), "lib9", "cls9")) {
            std::fprintf(stderr, "vorn_basic_entry_model: %d\n", rc);
            std::exit(1);
        }
    });
}

// Reading the structure file and rewriting it atomically.
Cost rewriteCost(const std::filesystem::path &root, int repetitions) {
    const std::string path = (root / "vorndbstruct").string();
    return measure(repetitions, [&](int) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!vornapi::atomicWriteFile(path, text.str())) {
            std::fprintf(stderr, "cannot rewrite %s\n", path.c_str());
            std::exit(1);
        }
    });
}

// Processes that each enter perProcess models at once into the farthest class; the wall time
// of the whole run and how many of the entries the structure file lists afterwards.
void concurrentEntries(const std::filesystem::path &root, int processes, int perProcess) {
    const auto start = Clock::now();
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < perProcess; ++i) {
                const std::string name = "p" + std::to_string(p) + "x" + std::to_string(i);
                vorn_basic_entry_model(name.c_str(), "lib9", "cls9");
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::ifstream in(root / "vorndbstruct", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    int listed = 0;
    for (size_t at = text.str().find("<model> p"); at != std::string::npos;
         at = text.str().find("<model> p", at + 1))
        ++listed;
    std::printf("%d processes x %d entries at once: %.1f ms, %d of %d listed\n", processes,
                perProcess, wall, listed, processes * perProcess);
}

} // namespace

int main(int argc, char **argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 50;
    const char *tmp = std::getenv("TMPDIR");
    const std::filesystem::path root =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "bench_db_entry";
    setenv("VORNROOT", root.c_str(), 1);
    std::printf("%8s %9s %23s %23s %13s\n", "models", "file KiB", "entry wall/user (us)",
                "rewrite wall/user (us)", "ratio w/user");
    for (const int models : {100, 1000, 10000}) {
        makeTree(root, models);
        const auto size = std::filesystem::file_size(root / "vorndbstruct");
        const Cost rewrite = rewriteCost(root, repetitions);
        const Cost entry = entryCost(repetitions);
        std::printf("%8d %9.1f %11.1f / %9.1f %11.1f / %9.1f %6.2f / %4.2f\n", models,
                    size / 1024.0, entry.wall, entry.cpu, rewrite.wall, rewrite.cpu,
                    entry.wall / rewrite.wall, entry.cpu / rewrite.cpu);
    }
    const Cost lock = measure(1000, [](int) {
        vornapi::acquireWriteLock();
        vornapi::releaseWriteLock();
    });
    std::printf("taking and giving up the write lock alone: %.1f us wall, %.1f us user\n",
                lock.wall, lock.cpu);
    makeTree(root, 10000);
    concurrentEntries(root, 4, repetitions);
    std::filesystem::remove_all(root);
    return 0;
}
