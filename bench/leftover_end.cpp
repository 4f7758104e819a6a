// What a model script call costs when the script leaves a tree of processes that fork as fast as
// they can: the time from the script's end to the call's answer, how many rounds of the keeper
// killed something and how many processes they killed (more than the tree holds where it grew
// back between kills), and what of the tree is left once the call has answered. The script starts
// a tree in a process group of its own in which every process forks every millisecond and ends
// once the tree has grown to the caller's limit on processes (RLIMIT_NPROC, N), which holds it
// there, or after 20 s. In a slow tree, the first process holds 64 MiB before it forks, so that
// each fork copies the page tables of that memory and takes long; a growing tree is a slow one
// whose script ends once it has grown to a tenth of its limit, so that the keeper meets it while
// it forks into free places. Run as root, the tree runs as `nobody`, since the limit does not
// hold the superuser. Pin the call to cores with taskset to see the keeper compete with the tree
// for them. Build without sanitizers.
//   bench_leftover_end [N | slow:N | growing:N ...]
//   (default: 400 1000 2000 slow:2000 growing:2000)
#include "vornapi/keeper/script_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The script: the tree's root sends its id through the descriptor its first argument names, the
// script waits for a byte on the one its second names, and writes a byte to the first as it
// ends. The root holds as many MiB as the third argument says before the tree grows.
constexpr const char *kForkingTree = "use POSIX ();\n"
                                     "open(my $out, '>&=', $ARGV[0]) or exit 2;\n"
                                     "my $root = fork() // exit 2;\n"
                                     "if (!$root) {\n"
                                     "  setpgrp(0, 0);\n"
                                     "  if ($< == 0) {\n"
                                     "    my $nobody = getpwnam('nobody') // POSIX::_exit(3);\n"
                                     "    POSIX::setuid($nobody);\n"
                                     "  }\n"
                                     "  POSIX::_exit(3) if $< == 0;\n"
                                     "  my $held = '';\n"
                                     "  vec($held, ($ARGV[2] << 20) - 1, 8) = 1 if $ARGV[2];\n"
                                     "  while (1) { fork(); select(undef, undef, undef, 0.001); }\n"
                                     "}\n"
                                     "setpgrp($root, $root);\n"
                                     "syswrite($out, pack('i', $root));\n"
                                     "open(my $go, '<&=', $ARGV[1]) or exit 2;\n"
                                     "sysread($go, my $byte, 1);\n"
                                     "syswrite($out, 'e');\n";

// What the slow tree's first process holds.
constexpr int kSlowTreeMiB = 64;

// A tree to end: its limit on processes, and how it is made.
enum class Kind { Plain, Slow, Growing };
struct Case {
    rlim_t limit;
    Kind kind;
};

constexpr const char *kKindNames[] = {"plain", "slow", "growing"};

// The processes of the process group `group` that /proc shows.
int membersOf(pid_t group) {
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return -1;
    int members = 0;
    while (const dirent *entry = ::readdir(proc)) {
        const std::string stat = std::string("/proc/") + entry->d_name + "/stat";
        FILE *file = std::fopen(stat.c_str(), "r");
        if (!file)
            continue;
        char line[512];
        const std::size_t n = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        line[n] = '\0';
        const char *close = nullptr;
        for (const char *c = line; *c; ++c)
            if (*c == ')')
                close = c;
        int parent = 0;
        int pgrp = 0;
        char state = 0;
        if (close && std::sscanf(close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
            pgrp == group)
            ++members;
    }
    ::closedir(proc);
    return members;
}

struct Figures {
    int grown = -1;
    double answerSeconds = -1;
    int left = -1;
    bool answered = false;
    vornapi::LeftoverFigures keeper;
};

Figures endedTree(const Case &tree) {
    const rlim_t limit = tree.limit;
    int ends[2];
    int go[2];
    if (::pipe2(ends, 0) != 0 || ::pipe2(go, 0) != 0)
        return {};
    const rlimit previous = [] {
        rlimit current{};
        ::getrlimit(RLIMIT_NPROC, &current);
        return current;
    }();
    // The soft limit alone, so that it can be raised again without the right to raise the hard.
    const rlimit held{limit, previous.rlim_max};
    ::setrlimit(RLIMIT_NPROC, &held);
    pid_t root = 0;
    int grown = -1;
    Clock::time_point scriptEnd{};
    std::thread watcher([&] {
        ::read(ends[0], &root, sizeof root);
        const auto growing = Clock::now();
        const int until = static_cast<int>(tree.kind == Kind::Growing ? limit / 10 : limit);
        while ((grown = membersOf(root)) < until &&
               Clock::now() - growing < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::write(go[1], "g", 1);
        char byte = 0;
        ::read(ends[0], &byte, 1);
        scriptEnd = Clock::now();
    });
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Figures figures;
    const std::optional<int> status = vornapi::runScriptProcess(
        "perl",
        {"-e", kForkingTree, std::to_string(ends[1]), std::to_string(go[0]),
         std::to_string(tree.kind == Kind::Plain ? 0 : kSlowTreeMiB)},
        out, vornapi::kLeftoverDeadline, &figures.keeper);
    const auto answeredAt = Clock::now();
    ::close(ends[1]);
    watcher.join();
    ::close(ends[0]);
    ::close(go[0]);
    ::close(go[1]);
    ::close(out);
    ::setrlimit(RLIMIT_NPROC, &previous);
    figures.grown = grown;
    figures.answered = status.has_value();
    figures.answerSeconds = std::chrono::duration<double>(answeredAt - scriptEnd).count();
    figures.left = root > 0 ? membersOf(root) : -1;
    // Whatever is left goes now, so that the next size starts afresh.
    if (root > 0)
        while (::kill(-root, SIGKILL) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<Case> cases;
    for (int i = 1; i < argc; ++i) {
        Kind kind = Kind::Plain;
        const char *number = argv[i];
        for (const Kind named : {Kind::Slow, Kind::Growing}) {
            const char *name = kKindNames[static_cast<int>(named)];
            const std::size_t length = std::strlen(name);
            if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == ':') {
                kind = named;
                number = argv[i] + length + 1;
            }
        }
        const long limit = std::atol(number);
        if (limit <= 0) {
            std::fprintf(stderr, "usage: bench_leftover_end [N | slow:N | growing:N ...]\n");
            return 2;
        }
        cases.push_back({static_cast<rlim_t>(limit), kind});
    }
    if (cases.empty())
        cases = {{400, Kind::Plain},
                 {1000, Kind::Plain},
                 {2000, Kind::Plain},
                 {2000, Kind::Slow},
                 {2000, Kind::Growing}};
    std::printf("| tree | limit on processes | tree at the script's end | script's end to answer | "
                "rounds that killed | processes killed | walks | processes left |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Case &tree : cases) {
        const Figures figures = endedTree(tree);
        char answer[32] = "no answer";
        if (figures.answered)
            std::snprintf(answer, sizeof answer, "%.1f s", figures.answerSeconds);
        std::printf("| %s | %lu | %d | %s | %ld | %ld | %ld | %d |\n",
                    kKindNames[static_cast<int>(tree.kind)], static_cast<unsigned long>(tree.limit),
                    figures.grown, answer, figures.keeper.killingRounds, figures.keeper.killed,
                    figures.keeper.walks, figures.left);
        std::fflush(stdout);
    }
    return 0;
}
