// What the console needs of a platform. The platform-free console (console.cpp)
// owns the screen, line input and every rule of when events are taken and how
// a run ends; a back end only moves bytes and pixels and reports what happened.
// A back end never ends the run itself: it reports, and the console decides.
//
// Input and output are separate because on POSIX each side is chosen on its
// own (keys from a terminal with the transcript to a file, and the reverse); a
// window or a web page implements both over one object.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "console/screen.hpp"

namespace orb {

class UndoStack;

struct ConsoleEvent {
    enum class Kind {
        key,           // a typed character; code is its Windows-1252 code (keys.hpp)
        userBreak,     // Ctrl+C or Ctrl+Break
        endRequested,  // the console was closed, the terminal hung up, a signal asked the run to end
        inputEnded,    // no key will ever come: the end of a pipe or file
        viewChanged,   // what the user sees must be drawn again: a new size, back in the foreground
    };
    Kind kind = Kind::key;
    unsigned char code = 0;
};

class ConsoleInput {
public:
    virtual ~ConsoleInput() = default;

    // Live input (a terminal, a window, a page) is typed while the program
    // runs: the console takes whatever is waiting at the end of every write,
    // and a break acts ahead of the keys still waiting. Input from a pipe or a
    // file is taken one key at a time, in order, when a read needs one.
    virtual bool live() const = 0;

    // What is already there, never waiting. Live input gives every event, one
    // per call; other input gives only requests to end and view changes here
    // (its keys come from wait, in order).
    virtual std::optional<ConsoleEvent> poll() = 0;

    // The next event, waiting as long as it takes: blocking in poll(2) or
    // GetMessage, or suspending the program until the page has a key. Just
    // before it blocks (and only then) it calls beforeBlocking, which shows
    // everything written, with the text cursor, while the program waits.
    virtual ConsoleEvent wait(const std::function<void()>& beforeBlocking) = 0;
};

class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;

    // Once, from the first console operation: what the output shows first
    // (the window, the title, a first paint). Steps that put the platform back
    // as it was go on the undo stack.
    virtual void open(const Screen& screen, UndoStack& undo) = 0;

    // One code went to the screen with this effect: a transcript follows it,
    // the bell rings. Nothing needs to reach the user before show.
    virtual void wrote(unsigned char code, const WriteEffect& effect) = 0;

    // Bring what the user sees up to date, with the text cursor shown or not.
    // False when nobody reads the output any more (a closed pipe, a terminal
    // gone, a full disk).
    virtual bool show(const Screen& screen, bool cursorShown) = 0;

    // Draw everything again (after a viewChanged event). False as for show.
    virtual bool redraw(const Screen& screen) = 0;

    // The program is about to read an answer (a line) or a single key. A page
    // tells its user which one is awaited; other outputs have nothing to do.
    enum class Reading { line, key };
    virtual void reading(Reading /*what*/) {}

    // How the run-time error message reaches the user:
    //   none:  not on the screen (a pipe): only the closing note carries it.
    //   drawn: a box over the screen, taken away by the console once a key
    //          acknowledges it (needs live input).
    //   modal: the output shows it and waits for the user itself.
    enum class ErrorBox { none, drawn, modal };
    virtual ErrorBox errorBox() const = 0;
    virtual void showErrorBox(std::string_view /*message*/) {}
    virtual void hideErrorBox(const Screen& /*screen*/) {}
    virtual void acknowledgeError(std::string_view /*message*/) {}

    // After a user break: the console turns inactive and stays, showing the
    // screen, until the user closes it (a window, a page); a terminal returns
    // at once.
    virtual void turnInactive(const Screen& /*screen*/) {}

    // The run is over: the last screen left readable (a window is destroyed).
    // The undo stack runs after this, then the console writes its closing
    // note, if any, with platform::writeErrorLine.
    virtual void close(const Screen& screen) = 0;
};

struct Backend {
    std::unique_ptr<ConsoleInput> input;
    std::unique_ptr<ConsoleOutput> output;
};

// The back end of the platform this build is for, chosen from what the
// process was given (a terminal, a pipe, a window of its own, a web page).
// Defined once in each platform folder; called by the first console operation.
// What it sets up at once (raw mode, signal handlers) goes on the undo stack.
Backend openBackend(UndoStack& undo);

}  // namespace orb
