// The keyboard in the console window: the key downs that are the window's
// own commands (paste, copy, scrolling) and type nothing, the characters
// typed as the program's keys or as the user break, and the caret, an
// underline in the cursor's cell while a read waits and the window has the
// keyboard.
#pragma once

#include <windows.h>

#include <optional>

#include "console/backend.hpp"
#include "platform/win32/window_layout.hpp"

namespace orb::win32 {

enum class WindowKeyCommand { none, paste, copyScreen, pageUp, pageDown, top, bottom };

// What a key down is, with the modifiers held now: Ctrl+V and Shift+Insert
// paste, Ctrl+Insert copies the screen, PageUp, PageDown, Ctrl+Home and
// Ctrl+End scroll the view. With Alt held it is none of them.
WindowKeyCommand commandOfKeyDown(WPARAM key);

// WM_CHAR's UTF-16 units as the console's events: a Windows-1252 key, or
// the user break (Ctrl+C). In the inactive window only the break counts.
class TypedKeys {
public:
    std::optional<ConsoleEvent> feed(char16_t unit, bool inactive) noexcept;

private:
    window::TypedCharacterDecoder decoder_;
};

// The caret exists while the window has the keyboard, created hidden.
class Caret {
public:
    void create(HWND window, window::CellSize cell, UINT dpi);
    void destroy();
    bool exists() const noexcept { return exists_; }
    // Shown in the cell at (row, column) when `shown`, hidden otherwise.
    void place(HWND window, bool shown, int row, int column, window::CellSize cell, window::ViewOrigin origin,
               UINT dpi);

private:
    bool exists_ = false;
    bool visible_ = false;
};

}  // namespace orb::win32
