// Cost of entering one model into a structure file that already lists 100, 1,000 and 10,000
// models, next to the cost of reading the structure file and rewriting it atomically once
// (the least an entry must do). Build without sanitizers for meaningful figures.
//   bench_db_entry [repetitions]
#include "vornapi/atomic_write.h"
#include "vornapi/vornapi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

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

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Mean time of one entry into the last class of the last library (the farthest scan).
double entryCost(int repetitions) {
    const auto start = Clock::now();
    for (int i = 0; i < repetitions; ++i) {
        const std::string name = "fresh" + std::to_string(i);
        if (const int rc = vorn_basic_entry_model(name.c_str(), "lib9", "cls9")) {
            std::fprintf(stderr, "vorn_basic_entry_model: %d\n", rc);
            std::exit(1);
        }
    }
    return microseconds(Clock::now() - start) / repetitions;
}

// Mean time of reading the structure file and rewriting it atomically.
double rewriteCost(const std::filesystem::path &root, int repetitions) {
    const std::string path = (root / "vorndbstruct").string();
    const auto start = Clock::now();
    for (int i = 0; i < repetitions; ++i) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!vornapi::atomicWriteFile(path, text.str())) {
            std::fprintf(stderr, "cannot rewrite %s\n", path.c_str());
            std::exit(1);
        }
    }
    return microseconds(Clock::now() - start) / repetitions;
}

} // namespace

int main(int argc, char **argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 50;
    const char *tmp = std::getenv("TMPDIR");
    const std::filesystem::path root =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "bench_db_entry";
    setenv("VORNROOT", root.c_str(), 1);
    std::printf("%8s %10s %16s %20s %7s\n", "models", "file KiB", "entry (us)", "read+rewrite (us)",
                "ratio");
    for (const int models : {100, 1000, 10000}) {
        makeTree(root, models);
        const auto size = std::filesystem::file_size(root / "vorndbstruct");
        const double rewrite = rewriteCost(root, repetitions);
        const double entry = entryCost(repetitions);
        std::printf("%8d %10.1f %16.1f %20.1f %7.2f\n", models, size / 1024.0, entry, rewrite,
                    entry / rewrite);
    }
    std::filesystem::remove_all(root);
    return 0;
}
