// The signals of a console run. A handler that asks the run to end or the view
// to change only records what came and wakes the wait (through a pipe of its
// own); the console acts on it inside its operations. The fatal ones put the
// terminal back and die of the signal. Stopping and continuing are in
// job_control.hpp.
#pragma once

#include <signal.h>

#include <cerrno>
#include <vector>

namespace orb {
class UndoStack;
}

namespace orb::posix {

// Every signal whose default is to end the process quietly (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU and
// those the platform adds) notes that the run must end; SIGWINCH that the size
// changed. Each also wakes a waiting waitForInput. A signal found ignored
// (nohup, a background command of a script) or with a handler of someone
// else's is left as it is. SIGPIPE and SIGXFSZ are ignored, so a write to a
// closed pipe or past the file size limit fails like a write to a full disk,
// and the same signals sent from outside do nothing. The dispositions found
// are put back by the undo stack.
void installSignalHandlers(UndoStack& undo) noexcept;

// On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS): put
// the terminal back as at the end of a run, then die of the same signal.
void installFatalSignalHandlers() noexcept;

// The signal that asks the run to end (0 when none came).
int endRequest() noexcept;
// True once after each change of what the terminal shows: a new size, or the
// process continued after a stop.
bool takeViewChange() noexcept;
// Async-signal-safe: note a view change and wake the wait.
void noteViewChange() noexcept;
// Whether a signal is waiting to be acted on.
bool signalPending() noexcept;
// Async-signal-safe: whether one of the signals that end the run (those given
// its handler) is pending, held by the caller's mask.
bool endSignalPending() noexcept;
// Adds the signals that end the run to the set (for a handler's mask).
void addEndSignals(sigset_t* set) noexcept;

// The read end of the pipe the handlers write to (-1 when there is none), and
// emptying it once the console has looked at the flags. Its descriptors are
// never 0, 1 or 2, even when the process was started with those closed.
int wakeDescriptor() noexcept;
void drainWakeDescriptor() noexcept;

// Handlers installed only where a signal has its default disposition, and
// the dispositions found, to put back.
class SignalDispositions {
public:
    // Whether the handler was installed. mask: what else is held while it runs.
    bool handleIfDefault(int signo, void (*handler)(int), int flags, const sigset_t* mask = nullptr) noexcept;
    void restore() const noexcept;

private:
    struct Found {
        int signo;
        struct sigaction action;
    };
    std::vector<Found> found_;
};

// A handler leaves errno as it found it: the code it interrupted may be about
// to read it.
class SavedErrno {
public:
    SavedErrno() noexcept : saved_(errno) {}
    ~SavedErrno() { errno = saved_; }
    SavedErrno(const SavedErrno&) = delete;
    SavedErrno& operator=(const SavedErrno&) = delete;

private:
    int saved_;
};

// While one lives, a process in the background may set and write to its
// terminal without being stopped for it (SIGTTOU held): the steps that put
// the terminal back at the end of a run.
class BackgroundStopsHeld {
public:
    BackgroundStopsHeld() noexcept;
    ~BackgroundStopsHeld();
    BackgroundStopsHeld(const BackgroundStopsHeld&) = delete;
    BackgroundStopsHeld& operator=(const BackgroundStopsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace orb::posix
