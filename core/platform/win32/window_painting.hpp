// Painting the console window: the console's font at the window's DPI and the
// cell it gives, the colours of the user's theme (with the title bar to
// match), the cells of the screen last shown, and the background over every
// other pixel of the client area. The window procedure calls it for
// WM_PAINT, a change of DPI and a change of theme.
#pragma once

#include <windows.h>

#include "console/screen.hpp"
#include "platform/win32/window_layout.hpp"
#include "platform/win32/window_theme.hpp"

namespace orb::win32 {

class ScreenPainter {
public:
    ScreenPainter() = default;
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;
    ~ScreenPainter() { releaseFont(); }

    // The font and the cell for this DPI (the default one for 0); false when
    // no font could be made, and then nothing changed.
    bool useDpi(HWND window, UINT dpi);
    // The palette of the user's current settings, and the title bar's mode.
    void useTheme(HWND window);
    void releaseFont();

    bool hasFont() const noexcept { return font_ != nullptr; }
    UINT dpi() const noexcept { return dpi_; }
    window::CellSize cell() const noexcept { return cell_; }
    // The window's outer size for a client area of this size.
    SIZE frameSizeFor(int clientWidth, int clientHeight) const;

    // Answers WM_PAINT: the part of the screen the update region covers.
    void paint(HWND window, const Screen& shown, window::ViewOrigin origin) const;

private:
    HFONT font_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    window::CellSize cell_{};
    window::Palette palette_{};
};

}  // namespace orb::win32
