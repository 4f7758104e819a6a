// Model scripts on their caller's terminal: a script runs in the caller's process group, which
// is the terminal's foreground group while the caller is in the foreground, so the script may
// read the terminal, write to it under `stty tostop`, and is reached by its interrupt key.
#include "query_fixture.h"

#include "tests/support/ChildDeadline.h"
#include "vornapi/vornapi.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace vornapi_test;

namespace {

using ScriptTerminalTest = QueryDbTest;

constexpr std::chrono::seconds kLimit(20);

// A pseudo-terminal: the master end kept here, with all it showed so far; the slave end named
// for a child to open as its controlling terminal.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        char name[128];
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
            ::ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;
    ~PseudoTerminal() {
        if (master_ >= 0)
            ::close(master_);
    }

    bool ok() const { return !slave_.empty(); }
    int master() const { return master_; }
    const std::string &slave() const { return slave_; }
    const std::string &screen() const { return screen_; }

    // Reads what the terminal shows until `text` is on the screen; false when it is not by the
    // deadline or the terminal closed first.
    bool waitFor(const std::string &text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (screen_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return false;
        }
        return true;
    }
    // Reads what the terminal shows without waiting for more.
    void drain() {
        while (readSome(0)) {
        }
    }
    bool type(const std::string &keys) {
        return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }

private:
    bool readSome(int waitMs) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) != 1)
            return false;
        char chunk[256];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0)
            return false; // EIO: no process holds the slave any more
        screen_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int master_;
    std::string slave_;
    std::string screen_;
};

extern "C" void keepRunning(int) {}

struct TerminalCaller {
    bool tostop;
    bool ownInterruptHandler;
};

// In a child: a new session whose controlling terminal is the slave and whose standard
// descriptors are on it, so the child leads the terminal's foreground group; it asks for the
// port information of `modelPath` into `out` and exits with the call's result.
[[noreturn]] void callOnTerminal(const PseudoTerminal &terminal, const TerminalCaller &how,
                                 const std::string &modelPath, const std::string &out) {
    ::close(terminal.master());
    if (::setsid() < 0)
        ::_exit(120);
    const int tty = ::open(terminal.slave().c_str(), O_RDWR);
    termios modes{};
    if (tty < 0 || ::tcgetattr(tty, &modes) != 0)
        ::_exit(121);
    if (how.tostop)
        modes.c_lflag |= TOSTOP;
    else
        modes.c_lflag &= ~static_cast<tcflag_t>(TOSTOP);
    if (::tcsetattr(tty, TCSANOW, &modes) != 0 || ::dup2(tty, 0) < 0 || ::dup2(tty, 1) < 0 ||
        ::dup2(tty, 2) < 0)
        ::_exit(122);
    if (how.ownInterruptHandler) {
        struct sigaction action {};
        action.sa_handler = keepRunning;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
    }
    ::_exit(vorn_basic_fportinfo(out.c_str(), modelPath.c_str(), kRt, ""));
}

// Each script is started by a caller in the terminal's foreground group and must end for the
// call to return: one reads the line typed at its prompt, one writes a warning to standard
// error on a terminal set to stop background writers, and one waits until the interrupt key,
// typed once it is ready, ends it (its caller has a SIGINT handler of its own and goes on).
TEST_F(ScriptTerminalTest, ScriptsShareTheCallersTerminal) {
    const std::filesystem::path tmpdir = scratch("tmp");
    std::filesystem::create_directory(tmpdir);
    setEnv("TMPDIR", tmpdir.string());
    const struct {
        const char *name;
        const char *source;
        TerminalCaller caller;
        const char *prompt;
        const char *typed;
        int status;
        const char *text;
        const char *shown;
    } cases[] = {
        {"reader",
         "print STDERR 'name? '; my $line = <STDIN>; print \"got $line\";",
         {false, false},
         "name? ",
         "vorn\n",
         0,
         "got vorn\n",
         "vorn"},
        {"warner",
         "print STDERR \"careful\\n\"; print \"done\\n\";",
         {true, false},
         "",
         "",
         0,
         "done\n",
         "careful"},
        {"sleeper",
         "print STDERR \"ready\\n\"; sleep 60; print \"late\\n\";",
         {false, true},
         "ready",
         "\x03",
         VORN_E_PERL,
         "<no file>",
         "ready"},
    };
    for (const auto &c : cases) {
        PseudoTerminal terminal;
        ASSERT_TRUE(terminal.ok());
        writeScriptModel(c.name, c.source);
        const std::string out = scratch("out");
        std::filesystem::remove(out);
        const pid_t caller = ::fork();
        if (caller == 0)
            callOnTerminal(terminal, c.caller, model(c.name), out);
        EXPECT_TRUE(terminal.waitFor(c.prompt, kLimit)) << c.name << ": " << terminal.screen();
        EXPECT_TRUE(terminal.type(c.typed)) << c.name;
        const std::optional<int> status = testing_support::waitWithin(caller, kLimit);
        terminal.drain();
        if (!status) {
            ADD_FAILURE() << c.name << " never returned: " << terminal.screen();
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status)
            << c.name << ": " << *status;
        EXPECT_EQ(std::filesystem::exists(out) ? readFile(out) : "<no file>", c.text) << c.name;
        EXPECT_NE(terminal.screen().find(c.shown), std::string::npos)
            << c.name << ": " << terminal.screen();
    }
}

} // namespace
