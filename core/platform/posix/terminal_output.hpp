// The screen drawn on a VT terminal: the title and cursor shape set while the
// program runs, the screen kept up to date by the VT renderer, the run-time
// error box, and the escapes that put the terminal back at the end (or at a
// crash).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/backend.hpp"
#include "console/vt/vt_renderer.hpp"

namespace orb::posix {

class TerminalOutput final : public ConsoleOutput {
public:
    explicit TerminalOutput(int fd) : fd_(fd) {}

    void open(const Screen& screen, UndoStack& undo) override;
    void wrote(unsigned char code, const WriteEffect& effect) override;
    bool show(const Screen& screen, bool cursorShown) override;
    bool redraw(const Screen& screen) override;
    ErrorBox errorBox() const override { return ErrorBox::drawn; }
    void showErrorBox(std::string_view message) override;
    void hideErrorBox(const Screen& screen) override;
    void close(const Screen& screen) override;

private:
    // What is pending goes out if the terminal's turn allows it (a whole
    // repaint instead after a stop); false when nothing of the run can reach
    // the terminal any more.
    bool flush();
    void restore();
    // The whole screen, the box over it if up, the cursor as it should be.
    std::string repaint();

    int fd_;
    const Screen* screen_ = nullptr;
    VtRenderer renderer_;
    std::string pending_;
    std::optional<std::string> boxMessage_;
    bool cursorShown_ = false;
    bool repaintNext_ = false;  // a new size: the next write is a whole repaint
    bool drewOnce_ = false;     // the terminal was taken: the escapes that put it back are owed
    bool closing_ = false;  // the run ends: the last writes
    bool gone_ = false;  // a write failed: nobody reads the terminal any more
    bool cutShort_ = false;  // ... given up at a request to end, the terminal not read then
};

// What the closing note (written to standard error once the terminal is put
// back) starts with: a line end when standard error is the terminal and the
// run ended with the cursor where the shell left it, so the note is on a line
// of its own; nothing otherwise.
std::string_view closingNoteLead() noexcept;

}  // namespace orb::posix
