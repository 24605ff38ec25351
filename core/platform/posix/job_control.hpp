// Stopping and continuing under a job-control shell. Before the process stops
// (SIGTSTP, SIGTTIN or SIGTTOU, from the shell or from kill) the terminal is
// handed back as at the end of a run: the keys typed ahead kept for the
// program, the escapes that put the screen back, the modes found. When it
// continues in the foreground, it is taken again (raw mode, title, hidden
// cursor) and the console is told to draw everything again, since nobody
// knows what the terminal shows after a stop. A process continued in the
// background, or asked to end while it was stopped, leaves the terminal
// alone; in the background until it is brought to the foreground, also after
// SIGSTOP, which it cannot see coming.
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
// (the cursor moved below the lowest row drawn, then attributes, cursor
// shape, title) and those that take it again after a stop (title, hidden
// cursor). Prepared in normal code, sent by the handlers; the cursor is not
// moved while a repaint is owed.
void setOutputTerminal(int fd) noexcept;
void setRestoreEscapes(std::string_view cursorMove, std::string_view modes) noexcept;
void setResumeEscapes(std::string_view escapes) noexcept;

// What the output may do with the terminal now. The order of stops,
// continues, requests to end and repaints is decided here and nowhere else.
enum class TerminalTurn {
    draw,     // in the foreground, showing what the run drew last: changes may go
    repaint,  // continued after a stop: only a whole repaint may go
    nothing,  // the terminal is the user's (a run ending after a stop, before
              // its repaint, or from the background): nothing is drawn
    stop,     // in the background: stop (stopUntilForeground) until brought back
    never,    // in the background, and a stop did nothing (an orphaned process
              // group: no shell can bring it back): nothing may ever be drawn
};

// While one lives, no stop or continue can come between the turn it gives and
// the write that turn allows: their signals wait until it goes. A write to a
// terminal that nobody reads holds them as long as it lasts; a request to end
// is never held.
class TerminalTurnHeld {
public:
    TerminalTurnHeld() noexcept;
    ~TerminalTurnHeld();
    TerminalTurnHeld(const TerminalTurnHeld&) = delete;
    TerminalTurnHeld& operator=(const TerminalTurnHeld&) = delete;

    // ending: the last writes of a run (a background run ends without them).
    // A turn of repaint takes the terminal back first when it was handed back.
    TerminalTurn turn(bool ending) noexcept;
    // The whole screen went out: what the terminal shows is known again.
    void repaintDone() noexcept;
    // The terminal still shows the run's cursor and title (raw mode too,
    // unless it was handed over after SIGSTOP): the escapes that put them
    // back are owed, also when nothing may be drawn.
    bool restoreEscapesOwed() const noexcept;
    // The run ends with the terminal as the shell left it, cursor included.
    bool endsWhereTheShellLeftIt() const noexcept;

private:
    sigset_t previous_{};
};

// Stops the process as the terminal driver stops a background job that
// writes (SIGTTOU to its process group), until it is continued. False when
// nothing stopped it (an orphaned process group), and from then on the turn
// outside the foreground is never. Called without the stops held.
bool stopUntilForeground() noexcept;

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
