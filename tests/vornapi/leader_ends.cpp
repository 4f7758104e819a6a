// A program whose main thread ends while another thread runs on, as a daemon's setup thread
// does: /proc shows the process as a zombie while it lives. It runs in a process group of its
// own, and once its main thread has ended, prints the group's id on standard output. Its
// argument: "idle", the thread waits; "forking", the thread forks every 5 ms, each child
// waiting.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

bool forking = false;

// Whether /proc shows this process as a zombie: its main thread has ended.
bool mainThreadEnded() {
    char line[512];
    const int stat = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    const ssize_t n = stat >= 0 ? ::read(stat, line, sizeof line - 1) : -1;
    if (stat >= 0)
        ::close(stat);
    if (n <= 0)
        return false;
    line[n] = '\0';
    const char *end = std::strrchr(line, ')');
    return end && end[1] == ' ' && end[2] == 'Z';
}

void *runOn(void *) {
    const timespec step{0, 5000000};
    while (!mainThreadEnded())
        ::nanosleep(&step, nullptr);
    std::printf("%d\n", static_cast<int>(::getpgrp()));
    std::fflush(stdout);
    for (;;) {
        if (!forking) {
            ::pause();
            continue;
        }
        if (::fork() == 0)
            for (;;)
                ::pause();
        ::nanosleep(&step, nullptr);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || ::setpgid(0, 0) != 0)
        return 2;
    forking = std::strcmp(argv[1], "forking") == 0;
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, runOn, nullptr) != 0)
        return 2;
    ::pthread_exit(nullptr);
}
