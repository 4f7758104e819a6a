/*
 * Passes one Report as raw bytes from the keeper to the call, then one byte back: tellCaller()
 * sends and blocks until letKeeperGo() answers or the caller ends.
 */
#include "vornapi/keeper/caller_report.h"

#include <cerrno>
#include <cstddef>
#include <sys/socket.h>

namespace vornapi {

namespace {

// The byte by which the call lets the keeper end.
constexpr char kGo = 'g';

} // namespace

void tellCaller(KeeperEvents &events, int channel, const Report &report) {
    if (events.callerEnded())
        return;
    while (::send(channel, &report, sizeof report, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    // A signal also ends this wait, so each return without a readable channel checks for the
    // caller's end before waiting again.
    while (!events.wait(-1, channel))
        if (events.callerEnded())
            return;
    char go = 0;
    while (::recv(channel, &go, 1, 0) < 0 && errno == EINTR) {
    }
}

std::optional<Report> readReport(int channel) {
    Report report{};
    auto *bytes = reinterpret_cast<char *>(&report);
    // One recv may bring only part of the report, so the next continues at its offset.
    for (std::size_t got = 0; got < sizeof report;) {
        const ssize_t n = ::recv(channel, bytes + got, sizeof report - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return report;
}

void letKeeperGo(int channel) {
    while (::send(channel, &kGo, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

} // namespace vornapi
