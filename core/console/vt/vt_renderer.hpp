// Drawing the screen on a VT/ANSI terminal, as pure logic: it keeps a copy of
// what the terminal shows and turns each change of the screen into the few
// escapes and characters that bring the terminal up to date. The screen sits
// at the top left; in a terminal smaller than 80 × 25 the part that holds the
// cursor is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace orb {

struct TerminalSize {
    int columns = screenColumns;
    int rows = screenRows;
};

class VtRenderer {
public:
    // A new terminal size: the next update repaints everything.
    void setSize(TerminalSize size);
    TerminalSize size() const noexcept { return size_; }

    // Clear the terminal and draw the part of the screen in view.
    std::string repaint(const Screen& screen);
    // Only what changed since the last call (a repaint when nothing was drawn
    // yet, the size changed or the cursor left the part in view).
    std::string update(const Screen& screen);

    // The cursor to column 1 of the row below the screen's content and the
    // message box, if drawn, scrolling the terminal by a line when that row
    // is past its bottom.
    std::string cursorBelowContent(const Screen& screen) const;

    // A framed box with the message and an OK across the middle of the view.
    // The cells it hides are forgotten, so the next update draws them again.
    std::string messageBox(std::string_view message);

private:
    struct View {
        int top = 1, left = 1, rows = screenRows, columns = screenColumns;
        bool operator==(const View&) const = default;
    };
    static constexpr unsigned char unknownCell = 0;  // never a screen code: always redrawn

    View viewFor(const Screen& screen) const;
    void drawChanges(const Screen& screen, std::string& out);
    void scrollShown(int lines);
    void moveTo(int terminalRow, int terminalColumn, std::string& out);
    void wrote(int terminalRow, int terminalColumn);

    TerminalSize size_{};
    View view_{};
    bool painted_ = false;
    std::array<Screen::Row, screenRows> shown_{};
    std::uint64_t shownScrollCount_ = 0;
    int terminalRow_ = 0, terminalColumn_ = 0;  // where the terminal's cursor is; 0 when not known
};

}  // namespace orb
