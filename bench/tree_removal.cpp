// What a walk of a library's tree costs: the check that the tree lies in one mount, the
// rehearsal of its removal, and its removal, on a library of C classes of M empty model files
// each, made afresh before each removal. Each walk runs R times; the figures are the least and
// the middle wall time and the mean user and system CPU time of one walk. The tree is made in
// $TMPDIR (else /tmp), so that its file system is the one the figures are of. Build without
// sanitizers.
//   bench_tree_removal [C M [R]]   (default: 10 1000 15)
#include "vornapi/changes/tree_removal.h"

#include "common/descriptor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double least = 0;
    double middle = 0;
    double user = 0;
    double system = 0;
};

double microseconds(const timeval &time) {
    return 1e6 * static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec);
}

void makeLibrary(const std::filesystem::path &library, int classes, int models) {
    for (int c = 0; c < classes; ++c) {
        const std::filesystem::path cls = library / ("cls" + std::to_string(c));
        std::filesystem::create_directories(cls);
        for (int m = 0; m < models; ++m) {
            const std::string model = (cls / ("model" + std::to_string(m) + ".vorn")).string();
            const int fd = ::open(model.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::perror(model.c_str());
                std::exit(1);
            }
            ::close(fd);
        }
    }
}

// The figures of `runs` calls of walk(holder), each after prepare() (not timed); a walk that
// does not answer 0 ends the bench.
template <class Prepare, class Walk>
Figures measure(const char *what, int runs, Prepare prepare, Walk walk) {
    std::vector<double> walls;
    double user = 0;
    double system = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        struct rusage before {};
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &before);
        const auto start = Clock::now();
        const int error = walk();
        walls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ::getrusage(RUSAGE_SELF, &after);
        if (error != 0) {
            std::fprintf(stderr, "%s: %s\n", what, std::strerror(error));
            std::exit(1);
        }
        user += microseconds(after.ru_utime) - microseconds(before.ru_utime);
        system += microseconds(after.ru_stime) - microseconds(before.ru_stime);
    }
    std::sort(walls.begin(), walls.end());
    return {walls.front(), walls[walls.size() / 2], user / runs / 1000, system / runs / 1000};
}

void report(const char *what, const Figures &figures) {
    std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n", what, figures.least,
                figures.middle, figures.user, figures.system);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    const int classes = argc > 2 ? std::atoi(argv[1]) : 10;
    const int models = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    if (classes <= 0 || models <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_tree_removal [C M [R]]\n");
        return 2;
    }
    const char *tmp = std::getenv("TMPDIR");
    const std::filesystem::path top =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "bench_tree_removal";
    std::filesystem::remove_all(top);
    std::filesystem::create_directories(top);
    const orvane::Descriptor holder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!holder) {
        std::perror(top.c_str());
        return 1;
    }
    makeLibrary(top / "lib", classes, models);
    std::printf("%d classes x %d models, %d runs each\n\n", classes, models, runs);
    std::printf("| walk | least | middle | user CPU | system CPU |\n|---|---|---|---|---|\n");
    const auto nothing = [] {};
    report("one mount", measure("checkTreeInOneMount", runs, nothing,
                                [&] { return vornapi::checkTreeInOneMount(holder.get(), "lib"); }));
    report("rehearsal", measure("checkTreeRemoval", runs, nothing,
                                [&] { return vornapi::checkTreeRemoval(holder.get(), "lib"); }));
    const vornapi::RemovalCheck everything = [](int, const struct stat &, const struct stat &) {
        return true;
    };
    report("removal", measure(
                          "removeTree", runs,
                          [&] {
                              std::filesystem::remove_all(top / "lib");
                              makeLibrary(top / "lib", classes, models);
                          },
                          [&] { return vornapi::removeTree(holder.get(), "lib", everything); }));
    std::filesystem::remove_all(top);
    return 0;
}
