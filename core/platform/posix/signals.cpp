#include "platform/posix/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "console/undo_stack.hpp"
#include "platform/posix/job_control.hpp"

namespace orb::posix {
namespace {

std::atomic<int> endSignal{0};
std::atomic<bool> viewChanged{false};
std::atomic<int> wakeReadFd{-1};
std::atomic<int> wakeWriteFd{-1};
// The ending signals given the handler, set before the handlers are installed.
sigset_t handledEndSignals;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read from signal handlers");

void wake() noexcept {
    const int fd = wakeWriteFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(fd, &byte, 1);
    }
}

void onEndSignal(int signo) {
    const SavedErrno keep;
    int expected = 0;
    endSignal.compare_exchange_strong(expected, signo);
    wake();
}

void onResize(int) {
    const SavedErrno keep;
    noteViewChange();
}

void onFatalSignal(int signo) {
    restoreTerminalForExit();
    ::raise(signo);  // SA_RESETHAND put the default action back: die of it
}

// Signals whose default ends the process quietly, or with a core dump that
// nobody wants here (SIGQUIT from outside, SIGXCPU from a CPU time limit); the
// console ends the run instead, so the terminal and the transcript are finished.
std::vector<int> endSignals() {
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGPOLL
    signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) signals.push_back(signo);
#endif
    return signals;
}

// Moves a descriptor to 3 or above, close-on-exec and non-blocking: a process
// started with 0, 1 or 2 closed must not find its own pipe there.
int movedAboveStandardDescriptors(int fd) noexcept {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (moved >= 0) ::fcntl(moved, F_SETFL, ::fcntl(moved, F_GETFL) | O_NONBLOCK);
    return moved;
}

void openWakePipe() noexcept {
    if (wakeReadFd.load() >= 0) return;
    int ends[2];
    if (::pipe(ends) != 0) return;
    const int readEnd = movedAboveStandardDescriptors(ends[0]);
    const int writeEnd = movedAboveStandardDescriptors(ends[1]);
    if (readEnd < 0 || writeEnd < 0) {
        if (readEnd >= 0) ::close(readEnd);
        if (writeEnd >= 0) ::close(writeEnd);
        return;
    }
    wakeReadFd = readEnd;
    wakeWriteFd = writeEnd;
}

}  // namespace

void installSignalHandlers(UndoStack& undo) noexcept {
    openWakePipe();
    SignalDispositions dispositions;
    // Stops and continues wait while the flag is set, so that the continue's
    // handler, run after it, sees the request to end.
    sigset_t jobControl;
    sigemptyset(&jobControl);
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&jobControl, signo);
    sigemptyset(&handledEndSignals);
    // Without SA_RESTART: a request to end breaks off a write that cannot go on.
    for (const int signo : endSignals()) {
        if (dispositions.handleIfDefault(signo, onEndSignal, 0, &jobControl)) sigaddset(&handledEndSignals, signo);
    }
    dispositions.handleIfDefault(SIGWINCH, onResize, SA_RESTART);
    undo.push([dispositions] { dispositions.restore(); });
    // For the whole process, the closing note after the undo steps included.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void installFatalSignalHandlers() noexcept {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // Held while the handler puts the terminal back, which it may do from the
    // background too.
    sigemptyset(&action.sa_mask);
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
        ::sigaction(signo, &action, nullptr);
    }
}

int endRequest() noexcept { return endSignal.load(); }

bool takeViewChange() noexcept { return viewChanged.exchange(false); }

void noteViewChange() noexcept {
    viewChanged = true;
    wake();
}

bool signalPending() noexcept { return endSignal.load() != 0 || viewChanged.load(); }

bool endSignalPending() noexcept {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (int signo = 1; signo < NSIG; ++signo) {
        if (sigismember(&handledEndSignals, signo) == 1 && sigismember(&pending, signo) == 1) return true;
    }
    return false;
}

void addEndSignals(sigset_t* set) noexcept {
    for (int signo = 1; signo < NSIG; ++signo) {
        if (sigismember(&handledEndSignals, signo) == 1) sigaddset(set, signo);
    }
}

int wakeDescriptor() noexcept { return wakeReadFd.load(); }

void drainWakeDescriptor() noexcept {
    const int fd = wakeReadFd.load();
    char buffer[64];
    while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
}

bool SignalDispositions::handleIfDefault(int signo, void (*handler)(int), int flags, const sigset_t* mask) noexcept {
    struct sigaction previous {};
    if (::sigaction(signo, nullptr, &previous) != 0) return false;
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    if (mask != nullptr) {
        action.sa_mask = *mask;
    } else {
        sigemptyset(&action.sa_mask);
    }
    action.sa_flags = flags;
    if (::sigaction(signo, &action, nullptr) != 0) return false;
    found_.push_back({signo, previous});
    return true;
}

void SignalDispositions::restore() const noexcept {
    for (const Found& f : found_) ::sigaction(f.signo, &f.action, nullptr);
}

BackgroundStopsHeld::BackgroundStopsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

BackgroundStopsHeld::~BackgroundStopsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace orb::posix
