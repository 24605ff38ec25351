// The view of the console window: which part of the 80 × 25 screen the
// client area shows when it is smaller than the screen, the scroll bars that
// say so, and whether the view still follows the caret (it does until the
// user scrolls away; the next key brings it back). The arithmetic is in
// window_layout; this is where it meets the window.
#pragma once

#include <windows.h>

#include <optional>

#include "console/screen.hpp"
#include "platform/win32/window_layout.hpp"

namespace orb::win32 {

class WindowView {
public:
    window::ViewOrigin origin() const noexcept { return origin_; }

    bool followsCaret() const noexcept { return followCaret_; }
    void followCaret(bool follow) noexcept { followCaret_ = follow; }

    // The scroll bars follow the client size: shown while it holds less
    // than the whole screen. Showing or hiding one changes the client size,
    // which comes back here through WM_SIZE; the bars are worked out from the
    // client area without them, so that they settle at once.
    void layOut(HWND window, window::CellSize cell, UINT dpi);

    // Moves the view (kept within the screen) and the window's pixels with
    // it; false when it was there already.
    bool scrollTo(HWND window, window::CellSize cell, int x, int y);

    // Where the view goes for a scroll bar's request; nothing for a request
    // that does not move it.
    std::optional<window::ViewOrigin> originForBar(HWND window, int bar, WPARAM request,
                                                   window::CellSize cell) const;
    // The least scrolling that shows the cursor's cell.
    window::ViewOrigin originShowingCursor(const Screen& shown, window::CellSize cell) const;
    window::ViewOrigin originAfterKey(window::ViewKey key, window::CellSize cell) const;
    window::ViewOrigin originAfterWheel(int notches, window::CellSize cell) const;

private:
    window::ViewOrigin origin_{};
    int width_ = 0;
    int height_ = 0;
    bool followCaret_ = true;
};

}  // namespace orb::win32
