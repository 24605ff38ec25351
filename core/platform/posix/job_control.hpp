// Stopping and continuing under a job-control shell. Before the process stops
// (SIGTSTP, SIGTTIN or SIGTTOU, from the shell or from kill) the terminal is
// handed back as at the end of a run: the keys typed ahead kept for the
// program, the escapes that put the screen back, the modes found. When it
// continues in the foreground, it is taken again (raw mode, title, hidden
// cursor) and the console is told to draw everything again, since nobody
// knows what the terminal shows after a stop. A process continued in the
// background leaves the terminal alone until it is brought to the
// foreground, also after SIGSTOP, which it cannot see coming.
//
// The handlers do this themselves, with async-signal-safe calls only, over
// state prepared in normal code, so the terminal is handed back at once,
// whatever the program was doing.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string_view>

namespace orb {
class UndoStack;
}

namespace orb::posix {

// The terminal whose foreground decides who may use it (the input terminal,
// else the output one), and the handlers of SIGTSTP, SIGTTIN, SIGTTOU and
// SIGCONT, put back by the undo stack.
void installJobControlHandlers(int terminalFd, UndoStack& undo) noexcept;

// The output terminal and what is sent to it: the escapes that put it back
// (the cursor moved below the screen, then attributes, cursor shape, title)
// and those that take it again after a stop (title, hidden cursor). Prepared
// in normal code, sent by the handlers; the cursor is not moved while a
// repaint is owed.
void setOutputTerminal(int fd) noexcept;
void setRestoreEscapes(std::string_view cursorMove, std::string_view modes) noexcept;
void setResumeEscapes(std::string_view escapes) noexcept;

// True from the moment the terminal was handed back until it is taken again:
// the terminal is as the user had it, and nothing of the run may be drawn on it.
bool terminalHandedBack() noexcept;

// True from the moment the process continued after a stop (SIGCONT) until
// the output starts to draw its whole screen again: until then nobody knows
// what the terminal shows, and a run that ends moves nothing on it.
bool repaintOwed() noexcept;
void repaintStarts() noexcept;

// For a run that would draw while its terminal is handed back: in the
// background, the process stops as the terminal driver stops a background
// job that writes (SIGTTOU) until it is brought to the foreground; in the
// foreground the terminal is taken again at once.
void waitForTheTerminal() noexcept;

// The keys that were waiting on the terminal when it was handed back, so the
// shell does not read them; the program takes them first.
bool keptInputWaiting() noexcept;
std::size_t takeKeptInput(unsigned char* buffer, std::size_t size) noexcept;

// While one lives, a stop from outside waits: around the read of keys that
// poll said are there, which a stop in between would take as kept input,
// leaving the read to block. SIGTTIN stays free: a read from the background
// must still stop the process.
class StopsHeldForRead {
public:
    StopsHeldForRead() noexcept;
    ~StopsHeldForRead();
    StopsHeldForRead(const StopsHeldForRead&) = delete;
    StopsHeldForRead& operator=(const StopsHeldForRead&) = delete;

private:
    sigset_t previous_{};
};

// For the fatal-signal handler: the terminal put back as at the end of a
// run, unless it is handed back already.
void restoreTerminalForExit() noexcept;

}  // namespace orb::posix
