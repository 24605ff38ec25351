#include "platform/posix/descriptors.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        // A request to end interrupts a write that cannot go on (output held
        // by a full pipe or a stopped terminal) instead of waiting for ever.
        if (count < 0 && errno == EINTR && endRequest() == 0) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Non-blocking (the reader made the shared end so): the wait
            // looks at the requests to end as a blocked write does.
            if (waitUnlessEnding(fd, POLLOUT)) continue;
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
