#include "platform/posix/terminal_output.hpp"

#include <unistd.h>

#include "console/undo_stack.hpp"
#include "platform/posix/descriptors.hpp"
#include "platform/posix/job_control.hpp"
#include "platform/posix/signals.hpp"
#include "process.hpp"

namespace orb::posix {
namespace {

constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showUnderlineCursor = "\x1b[4 q\x1b[?25h";
constexpr std::string_view saveTitle = "\x1b[22;0t";
// Plain attributes, the terminal's own cursor shape, cursor shown, title back.
constexpr std::string_view restoreTerminal = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[23;0t";

// The title escape with the path, with nothing in it that could end the escape.
std::string titleEscape(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    return "\x1b]2;" + text + "\x1b\\";
}

// Set once the run ends with the cursor left where somebody else put it.
bool closingNoteOnANewLine = false;

}  // namespace

std::string_view closingNoteLead() noexcept { return closingNoteOnANewLine ? "\n" : ""; }

void TerminalOutput::open(const Screen& screen, UndoStack& undo) {
    renderer_.setSize(terminalSizeOf(fd_).value_or(TerminalSize{}));
    const std::string taken = std::string(saveTitle) + titleEscape(platform::executablePath()) + std::string(hideCursor);
    setOutputTerminal(fd_);
    setResumeEscapes(taken);
    pending_ += taken;
    pending_ += renderer_.repaint(screen);
    undo.push([this] { restore(); });
    flush();
}

void TerminalOutput::wrote(unsigned char, const WriteEffect& effect) {
    if (effect.rang) pending_ += '\a';
}

bool TerminalOutput::show(const Screen& screen, bool cursorShown) {
    if (!cursorShown && cursorShown_) {
        pending_ += hideCursor;
        cursorShown_ = false;
    }
    // While the error box is up the screen does not change, and an update
    // would draw the cells under the box again.
    if (!boxMessage_) {
        // After a stop, what is drawn is the whole screen, not what changed.
        if (repaintOwed()) {
            repaintStarts();
            renderer_.setSize(terminalSizeOf(fd_).value_or(renderer_.size()));
        }
        pending_ += renderer_.update(screen);
        setRestoreEscapes(renderer_.cursorBelowContent(screen), restoreTerminal);
    }
    if (cursorShown && !cursorShown_ && !boxMessage_) {
        pending_ += showUnderlineCursor;
        cursorShown_ = true;
    }
    return flush();
}

bool TerminalOutput::redraw(const Screen& screen) {
    // A new size makes the next update a repaint of everything: after a
    // resize, or a stop, what the terminal shows is not known.
    repaintStarts();
    renderer_.setSize(terminalSizeOf(fd_).value_or(renderer_.size()));
    pending_ += renderer_.update(screen);
    if (boxMessage_) pending_ += renderer_.messageBox(*boxMessage_);
    pending_ += cursorShown_ ? showUnderlineCursor : hideCursor;
    return flush();
}

void TerminalOutput::showErrorBox(std::string_view message) {
    boxMessage_ = std::string(message);
    pending_ += renderer_.messageBox(message);
}

void TerminalOutput::hideErrorBox(const Screen&) { boxMessage_.reset(); }

void TerminalOutput::close(const Screen& screen) {
    closing_ = true;
    if (terminalHandedBack() || repaintOwed()) {
        // Stopped and not drawn again since: the terminal shows the shell's
        // lines, and the cursor stays where the shell left it, wherever that
        // is in its line.
        if (sameTerminal(STDERR_FILENO, fd_)) closingNoteOnANewLine = true;
    } else {
        pending_ += renderer_.update(screen);
        pending_ += renderer_.cursorBelowContent(screen);
    }
    flush();
}

void TerminalOutput::restore() {
    pending_ += restoreTerminal;
    flush();
    setRestoreEscapes("", "");
    setResumeEscapes("");
}

bool TerminalOutput::flush() {
    // While the process is stopped or in the background, the terminal is the
    // user's: a run that goes on waits for it; a run that ends leaves it as
    // it was handed back.
    if (terminalHandedBack() && !closing_) waitForTheTerminal();
    if (terminalHandedBack()) {
        pending_.clear();
        return !gone_;
    }
    if (!gone_ && !pending_.empty()) {
        // The last writes may come from the background (a stopped job asked
        // to end): they are not stopped for it.
        std::optional<BackgroundStopsHeld> held;
        if (closing_) held.emplace();
        if (!writeAll(fd_, pending_)) gone_ = true;
    }
    pending_.clear();
    return !gone_;
}

}  // namespace orb::posix
