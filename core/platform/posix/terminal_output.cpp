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
    screen_ = &screen;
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
    if (!boxMessage_) pending_ += renderer_.update(screen);
    if (cursorShown && !cursorShown_ && !boxMessage_) {
        pending_ += showUnderlineCursor;
        cursorShown_ = true;
    }
    return flush();
}

bool TerminalOutput::redraw(const Screen&) {
    // After a resize what the terminal shows is not known: everything again.
    pending_.clear();
    repaintNext_ = true;
    return flush();
}

void TerminalOutput::showErrorBox(std::string_view message) {
    boxMessage_ = std::string(message);
    pending_ += renderer_.messageBox(message);
}

void TerminalOutput::hideErrorBox(const Screen&) { boxMessage_.reset(); }

void TerminalOutput::close(const Screen& screen) {
    closing_ = true;
    pending_ += renderer_.update(screen);
    pending_ += renderer_.cursorBelowContent(screen);
    flush();
}

void TerminalOutput::restore() {
    {
        const TerminalTurnHeld held;
        // The escapes go also when nothing may be drawn any more (an end after
        // a continue, before the repaint, or after SIGSTOP and a continue in
        // the background): they move no cursor. After a write that the end
        // cut short they get their own short wait: a reader that drains the
        // terminal soon after still finds its cursor shown, and their first
        // Escape ends any sequence left half written.
        if (held.restoreEscapesOwed() && drewOnce_ && (!gone_ || cutShort_) && !writeAll(fd_, restoreTerminal))
            gone_ = true;
        setRestoreEscapes("", "");
        setResumeEscapes("");
    }
    pending_.clear();
}

std::string TerminalOutput::repaint() {
    renderer_.setSize(terminalSizeOf(fd_).value_or(renderer_.size()));
    std::string text = renderer_.update(*screen_);
    if (boxMessage_) text += renderer_.messageBox(*boxMessage_);
    text += cursorShown_ ? showUnderlineCursor : hideCursor;
    return text;
}

bool TerminalOutput::flush() {
    if (gone_) {
        pending_.clear();
        return false;
    }
    for (;;) {
        std::optional<TerminalTurnHeld> held(std::in_place);
        const TerminalTurn turn = held->turn(closing_);
        if (closing_ && held->endsWhereTheShellLeftIt() && sameTerminal(STDERR_FILENO, fd_)) {
            // Stopped and not drawn again since: the terminal shows the
            // shell's lines, and the cursor stays where the shell left it,
            // wherever that is in its line.
            closingNoteOnANewLine = true;
        }
        switch (turn) {
            case TerminalTurn::stop:
                held.reset();
                if (stopUntilForeground()) continue;
                [[fallthrough]];
            case TerminalTurn::never:
                // Nothing of the run may ever reach this terminal: as a
                // terminal gone, the run ends.
                pending_.clear();
                gone_ = true;
                return false;
            case TerminalTurn::nothing:
                pending_.clear();
                return !gone_;
            case TerminalTurn::repaint:
                pending_ = repaint();
                break;
            case TerminalTurn::draw:
                if (repaintNext_) pending_ = repaint();
                break;
        }
        // Written with the stops held: none comes between the turn and the
        // write, so the screen never goes out half drawn over a shell's lines.
        if (!pending_.empty()) {
            if (writeAll(fd_, pending_)) {
                drewOnce_ = true;
            } else {
                gone_ = true;
                cutShort_ = endRequest() != 0;
            }
        }
        pending_.clear();
        if (!gone_ && (turn == TerminalTurn::repaint || repaintNext_)) {
            held->repaintDone();
            repaintNext_ = false;
        }
        // A stop from now on hands the cursor back below the lowest row
        // drawn, the error box included.
        if (!gone_) setRestoreEscapes(renderer_.cursorBelowContent(*screen_), restoreTerminal);
        return !gone_;
    }
}

}  // namespace orb::posix
