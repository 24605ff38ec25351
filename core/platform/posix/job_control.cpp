#include "platform/posix/job_control.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/undo_stack.hpp"
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

namespace orb::posix {
namespace {

// Text sent from a signal handler. Normal code fills the copy the handler is
// not reading, then publishes it: a handler that interrupts the filling still
// finds a whole text.
class PreparedText {
public:
    void set(std::string_view text) noexcept {
        const int next = 1 - current_.load();
        const std::size_t length = std::min(text.size(), sizeof text_[next]);
        std::memcpy(text_[next], text.data(), length);
        length_[next] = length;
        current_ = next;
    }

    void sendTo(int fd) const noexcept {
        const int current = current_.load();
        const char* data = text_[current];
        std::size_t left = length_[current];
        while (fd >= 0 && left > 0) {
            const ssize_t count = ::write(fd, data, left);
            if (count > 0) {
                data += count;
                left -= static_cast<std::size_t>(count);
            } else if (count < 0 && errno != EINTR) {
                return;
            }
        }
    }

private:
    char text_[2][8192] = {};  // a title holds a whole path
    std::size_t length_[2] = {0, 0};
    std::atomic<int> current_{0};
};

PreparedText restoreEscapes;
PreparedText restoreInPlaceEscapes;  // the same without the cursor move
PreparedText resumeEscapes;
std::atomic<int> jobTerminalFd{-1};
std::atomic<int> outputTerminalFd{-1};
std::atomic<bool> handedBack{false};
std::atomic<unsigned> continues{0};
std::atomic<bool> repaintIsOwed{false};
// A stop to wait for the foreground did nothing: no shell watches the group.
std::atomic<bool> stopDidNothing{false};
// Handed over without its escapes (after SIGSTOP, which no handler sees): the
// run's title and hidden cursor are still the terminal's, and its title stack
// still holds the title saved when the terminal was taken.
std::atomic<bool> escapesOwed{false};

unsigned char keptInput[4096];
std::atomic<std::size_t> keptLength{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<unsigned>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "read from signal handlers");

// The process may use the terminal: its group is the terminal's foreground,
// or the terminal is not its controlling terminal (no job control there).
bool inForegroundOf(int fd) noexcept {
    if (fd < 0) return true;
    const pid_t foreground = ::tcgetpgrp(fd);
    return foreground < 0 || foreground == ::getpgrp();
}

bool ownsTerminal() noexcept { return inForegroundOf(jobTerminalFd.load()) && inForegroundOf(outputTerminalFd.load()); }

// A request to end came before the continue or with it: its handler may not
// have run yet (SIGCONT's handler holds the ending signals), but it is pending.
bool endIsAsked() noexcept { return endRequest() != 0 || endSignalPending(); }

// Cursor below the screen, attributes, cursor shape, title; once the run
// has continued, until it has drawn its screen again, nobody knows where the
// screen is: the cursor stays where it is.
void sendRestoreEscapes() noexcept {
    (repaintIsOwed.load() ? restoreInPlaceEscapes : restoreEscapes).sendTo(outputTerminalFd.load());
}

// What was typed and not yet read: once the terminal is back in the user's
// modes, the shell would read it.
void keepPendingInput() noexcept {
    const int fd = rawModeDescriptor();
    std::size_t length = keptLength.load();
    while (fd >= 0 && length < sizeof keptInput) {
        pollfd input{fd, POLLIN, 0};
        if (::poll(&input, 1, 0) != 1 || (input.revents & POLLIN) == 0) break;
        const ssize_t count = ::read(fd, keptInput + length, sizeof keptInput - length);
        if (count <= 0) break;
        undoLineEndTranslation(keptInput + length, static_cast<std::size_t>(count));
        length += static_cast<std::size_t>(count);
    }
    keptLength = length;
}

// Also from the background: a shell that watches only the first process of
// a job (`sh -c GIBBSFIT`) takes its terminal back as soon as that one stops.
// The stops are held in the handler, so the driver lets the calls through.
void handBackTerminal() noexcept {
    if (handedBack.load()) return;
    keepPendingInput();
    sendRestoreEscapes();
    restoreFoundModes();
    handedBack = true;
}

void takeTerminalBack() noexcept {
    if (!ownsTerminal()) return;
    const bool wasHandedBack = handedBack.load();
    reapplyRawModes(wasHandedBack);
    if (wasHandedBack) {
        // The owed escapes first, so the title is saved once, not twice.
        if (escapesOwed.exchange(false)) restoreInPlaceEscapes.sendTo(outputTerminalFd.load());
        resumeEscapes.sendTo(outputTerminalFd.load());
    }
    handedBack = false;
}

// The signal's own default action: the process stops here until SIGCONT.
void stopAsByDefault(int signo) noexcept {
    struct sigaction byDefault {};
    struct sigaction ours {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signo, &byDefault, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);
    ::sigprocmask(SIG_BLOCK, &only, nullptr);
    ::sigaction(signo, &ours, nullptr);
}

void onStopSignal(int signo) {
    const SavedErrno keep;
    handBackTerminal();
    const unsigned before = continues.load();
    stopAsByDefault(signo);
    // SIGCONT, not held here, ran its handler before the process got this
    // far. When it did not come, nothing stopped: a stop signal does nothing
    // to a process group that no shell watches over (an orphaned one).
    if (continues.load() == before) {
        repaintIsOwed = true;
        if (!endIsAsked()) takeTerminalBack();
        noteViewChange();
    }
}

void onContinue(int) {
    const SavedErrno keep;
    continues.fetch_add(1);
    // Whatever the terminal showed while the process was stopped, it shows
    // something else now.
    repaintIsOwed = true;
    if (endIsAsked()) {
        // Asked to end while stopped: the run ends with the terminal as the
        // shell has it, and touches nothing of it.
    } else if (ownsTerminal()) {
        takeTerminalBack();
    } else if (!handedBack.load()) {
        // Stopped by SIGSTOP, which no handler sees, and continued in the
        // background: the shell has the terminal and its modes now. The run
        // leaves both alone, as if it had handed them back, and stops again
        // as soon as it needs the terminal.
        handOverFoundModes();
        escapesOwed = true;
        handedBack = true;
    }
    noteViewChange();
}

// Normal code that touches what the stop handler touches holds the stops.
class StopsHeld {
public:
    StopsHeld() noexcept {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&stops, signo);
        ::sigprocmask(SIG_BLOCK, &stops, &previous_);
    }
    ~StopsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace

void installJobControlHandlers(int terminalFd, UndoStack& undo) noexcept {
    jobTerminalFd = terminalFd;
    // One job-control step at a time; SIGCONT stays free during a stop, so
    // that its handler runs as soon as the process continues.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, signo);
    SignalDispositions dispositions;
    // Without SA_RESTART: a call the stop broke off fails with EINTR and its
    // loop tries it again, now in the foreground (or it stops again).
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU}) dispositions.handleIfDefault(signo, onStopSignal, 0, &stops);
    // The ending signals wait while SIGCONT's handler runs, so it sees them
    // pending whichever of them the kernel delivers first.
    sigset_t stopsAndEnds = stops;
    addEndSignals(&stopsAndEnds);
    dispositions.handleIfDefault(SIGCONT, onContinue, SA_RESTART, &stopsAndEnds);
    undo.push([dispositions] { dispositions.restore(); });
}

void setOutputTerminal(int fd) noexcept { outputTerminalFd = fd; }

void setRestoreEscapes(std::string_view cursorMove, std::string_view modes) noexcept {
    char text[8192];
    const std::size_t moveLength = std::min(cursorMove.size(), sizeof text);
    const std::size_t modesLength = std::min(modes.size(), sizeof text - moveLength);
    std::memcpy(text, cursorMove.data(), moveLength);
    std::memcpy(text + moveLength, modes.data(), modesLength);
    restoreEscapes.set(std::string_view(text, moveLength + modesLength));
    restoreInPlaceEscapes.set(modes);
}

void setResumeEscapes(std::string_view escapes) noexcept { resumeEscapes.set(escapes); }

TerminalTurnHeld::TerminalTurnHeld() noexcept {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&stops, signo);
    ::sigprocmask(SIG_BLOCK, &stops, &previous_);
}

TerminalTurnHeld::~TerminalTurnHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

TerminalTurn TerminalTurnHeld::turn(bool ending) noexcept {
    const bool owns = ownsTerminal();
    const bool afterAStop = handedBack.load() || repaintIsOwed.load();
    if (ending || endRequest() != 0) {
        // The last screen goes only where the run's own screen still is.
        return owns && !afterAStop ? TerminalTurn::draw : TerminalTurn::nothing;
    }
    if (!owns) return stopDidNothing.load() ? TerminalTurn::never : TerminalTurn::stop;
    if (handedBack.load()) {
        // In the foreground with the terminal handed back, and no handler
        // took it again (a stop that did nothing, a continue it did not see).
        takeTerminalBack();
        repaintIsOwed = true;
        if (handedBack.load()) return TerminalTurn::nothing;
    }
    return repaintIsOwed.load() ? TerminalTurn::repaint : TerminalTurn::draw;
}

void TerminalTurnHeld::repaintDone() noexcept { repaintIsOwed = false; }

bool TerminalTurnHeld::restoreEscapesOwed() const noexcept { return !handedBack.load() || escapesOwed.load(); }

bool TerminalTurnHeld::endsWhereTheShellLeftIt() const noexcept { return handedBack.load() || repaintIsOwed.load(); }

bool stopUntilForeground() noexcept {
    const unsigned before = continues.load();
    // To the whole process group, as the terminal driver sends it; the stop
    // handler hands the terminal back first and runs before kill returns.
    ::kill(0, SIGTTOU);
    if (continues.load() != before || ownsTerminal()) return true;
    stopDidNothing = true;
    return false;
}

bool keptInputWaiting() noexcept { return keptLength.load() > 0; }

std::size_t takeKeptInput(unsigned char* buffer, std::size_t size) noexcept {
    if (keptLength.load() == 0) return 0;
    const StopsHeld held;  // the stop handler adds to the keys
    const std::size_t length = keptLength.load();
    const std::size_t count = std::min(size, length);
    std::memcpy(buffer, keptInput, count);
    std::memmove(keptInput, keptInput + count, length - count);
    keptLength = length - count;
    return count;
}

StopsHeldForRead::StopsHeldForRead() noexcept {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signo : {SIGTSTP, SIGTTOU, SIGCONT}) sigaddset(&stops, signo);
    ::sigprocmask(SIG_BLOCK, &stops, &previous_);
}

StopsHeldForRead::~StopsHeldForRead() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void restoreTerminalForExit() noexcept {
    if (handedBack.load()) return;
    sendRestoreEscapes();
    restoreFoundModes();
}

}  // namespace orb::posix
