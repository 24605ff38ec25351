// The console as a window of the program's own. The window procedure only
// records what the user did (keys, pasted text as keys, a break, a close
// request), scrolls the view and paints the copy of the screen last shown;
// messages are taken only when the console asks for events, so nothing
// reacts while the program computes.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.hpp"
#include "platform/win32/window_layout.hpp"
#include "platform/win32/window_theme.hpp"

namespace orb::win32 {

class ConsoleWindow {
public:
    ConsoleWindow() = default;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;
    ~ConsoleWindow() { destroy(); }

    // Creates and shows the window at the size of the whole screen, titled
    // with the executable's path, and paints it.
    void create(const Screen& screen);
    void destroy();
    bool exists() const noexcept { return window_ != nullptr; }

    // Every message waiting, dispatched; never blocks.
    void takeWaitingMessages();
    // Blocks until one message comes and dispatches it.
    void takeNextMessage();
    // The oldest event recorded; a break or a close request comes first.
    std::optional<ConsoleEvent> takeEvent();

    // Repaints the cells that changed since the last call, now.
    void show(const Screen& screen, bool cursorShown);
    void repaintAll();

    // The run-time error: a system-modal box owned by the unchanged window
    // and centred over it, until the user presses OK. Keys typed or pasted
    // before it are dropped, and nothing is pasted while it waits.
    void showErrorMessage(std::string_view message);

    // After a break: the inactive title, then messages until the user closes
    // the window.
    void stayInactiveUntilClosed();

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void dispatch(const MSG& message);

    // Whether a key down is one of the window's own commands (paste, copy,
    // scrolling), which give no character to the program.
    bool handleCommandKey(WPARAM key);
    void useDpi(UINT dpi);
    void useTheme();
    void bringCaretIntoView();
    SIZE frameSizeFor(int clientWidth, int clientHeight) const;
    void layOut();
    void scroll(int bar, WPARAM request);
    void scrollTo(int x, int y);
    void paint();
    void placeCaret();
    void createCaret();
    void destroyCaret();
    int caretHeight() const;
    void copyScreenToClipboard() const;
    void pasteFromClipboard();
    void record(ConsoleEvent event);

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    window::CellSize cell_{};
    window::ViewOrigin origin_{};
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    Screen shown_;  // what the window paints
    bool cursorShown_ = false;
    bool hasCaret_ = false;
    bool caretVisible_ = false;
    bool inactive_ = false;
    bool closeRequested_ = false;
    bool errorBoxShown_ = false;
    // The view follows the caret until the user scrolls it away; the next
    // key brings it back.
    bool followCaret_ = true;
    window::Palette palette_{};
    window::TypedCharacterDecoder typed_;
    std::deque<ConsoleEvent> events_;
};

}  // namespace orb::win32
