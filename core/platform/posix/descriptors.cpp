#include "platform/posix/descriptors.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "platform/posix/signals.hpp"

namespace orb::posix {

bool isTerminal(int fd) noexcept { return ::isatty(fd) == 1; }

bool isOpen(int fd) noexcept { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

bool sameTerminal(int a, int b) noexcept {
    struct stat first {};
    struct stat second {};
    return isTerminal(a) && isTerminal(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

WaitResult waitForInput(int fd, int timeoutMs) noexcept {
    for (;;) {
        if (signalPending()) {
            drainWakeDescriptor();
            return WaitResult::woken;
        }
        const int wakeFd = wakeDescriptor();
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return WaitResult::inputReady;  // let the read report the failure
        }
        if (ready == 0) return WaitResult::timedOut;
        if (fds[1].revents != 0) drainWakeDescriptor();
        if (fds[0].revents != 0) return WaitResult::inputReady;
    }
}

namespace {

// Until the descriptor is ready for the events (true), or a request to end
// came (false). A view change wakes the wait too; its flag stays for the
// console, which takes it after this call.
bool waitUnlessEnding(int fd, short events) noexcept {
    for (;;) {
        if (endRequest() != 0) return false;
        const int wakeFd = wakeDescriptor();
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return true;  // let the next call report the failure
        }
        if (fds[1].revents != 0) drainWakeDescriptor();
        if (fds[0].revents != 0) return true;
    }
}

}  // namespace

std::optional<std::size_t> readSome(int fd, unsigned char* buffer, std::size_t size) noexcept {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno == EINTR) {
            if (endRequest() != 0) return std::nullopt;
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitUnlessEnding(fd, POLLIN)) return std::nullopt;
            continue;
        }
        return 0;
    }
}

namespace {

// How long, in all, the writes of one call may wait for room once a request
// to end has come: the run ends within its time whatever the reader does,
// and a reader that drains the output meanwhile still gets the last bytes
// (the escapes that show the cursor again among them).
constexpr int endingWaitMs = 25;

// Whether the descriptor takes a byte without blocking before the deadline.
bool roomBefore(int fd, const timespec& deadline) noexcept {
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long leftMs = (deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1000000;
        pollfd output{fd, POLLOUT, 0};
        const int ready = ::poll(&output, 1, leftMs > 0 ? static_cast<int>(leftMs) : 0);
        if (ready < 0 && errno == EINTR) continue;
        return ready == 1 && (output.revents & POLLOUT) != 0;
    }
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) noexcept {
    std::optional<timespec> deadline;
    while (!bytes.empty()) {
        // Once a request to end has come no signal is left to break off a
        // write that blocks (a terminal's write goes on after a partial one):
        // each write waits for room first, up to the deadline, and is one
        // byte, which room for any byte lets through without blocking.
        if (endRequest() != 0 && !deadline) {
            deadline.emplace();
            ::clock_gettime(CLOCK_MONOTONIC, &*deadline);
            deadline->tv_nsec += endingWaitMs * 1000000L;
            deadline->tv_sec += deadline->tv_nsec / 1000000000L;
            deadline->tv_nsec %= 1000000000L;
        }
        if (deadline && !roomBefore(fd, *deadline)) return false;
        const ssize_t count = ::write(fd, bytes.data(), deadline ? 1 : bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;  // the deadline, if ending, bounds the retries
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Non-blocking (the reader made the shared end so): the wait
            // looks at the requests to end as a blocked write does; after
            // one, the deadline bounds it.
            if (!deadline) waitUnlessEnding(fd, POLLOUT);
            continue;
        }
        return false;
    }
    return true;
}

std::optional<TerminalSize> terminalSizeOf(int fd) noexcept {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
    return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace orb::posix
