// The console as a window of the program's own. Its procedure only
// dispatches: to the painter (painting, DPI and theme), the view (scroll bars,
// wheel, scrolling keys), the keys and caret, and the clipboard and menu; what
// the user did (keys, pasted text as keys, a break, a close request) is
// recorded here as the console's events. Messages are taken only when the
// console asks for events, so nothing reacts while the program computes.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.hpp"
#include "platform/win32/window_keys.hpp"
#include "platform/win32/window_painting.hpp"
#include "platform/win32/window_view.hpp"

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
    // scrolling), which give no character to the program; if so, done.
    bool handleCommandKey(WPARAM key);
    void useDpi(UINT dpi);
    void layOut();
    void scrollTo(window::ViewOrigin to);
    void bringCaretIntoView();
    void createCaret();
    void placeCaret();
    void copyScreenToClipboard() const;
    void pasteFromClipboard();
    void record(ConsoleEvent event);

    HWND window_ = nullptr;
    Screen shown_;  // what the window paints
    bool cursorShown_ = false;
    bool inactive_ = false;
    bool closeRequested_ = false;
    bool errorBoxShown_ = false;
    ScreenPainter painter_;
    WindowView view_;
    Caret caret_;
    TypedKeys typed_;
    std::deque<ConsoleEvent> events_;
};

}  // namespace orb::win32
