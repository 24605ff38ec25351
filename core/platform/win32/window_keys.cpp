#include "platform/win32/window_keys.hpp"

#include <algorithm>

#include "console/keys.hpp"

namespace orb::win32 {
namespace {

constexpr int caretPixelsAt96Dpi = 2;

int caretHeight(UINT dpi) { return std::max(1, MulDiv(caretPixelsAt96Dpi, static_cast<int>(dpi), 96)); }

}  // namespace

WindowKeyCommand commandOfKeyDown(WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    using enum WindowKeyCommand;
    if (alt) return none;
    switch (key) {
        case 'V': return control && !shift ? paste : none;
        case VK_INSERT:
            if (control && !shift) return copyScreen;
            if (shift && !control) return paste;
            return none;
        case VK_PRIOR: return !control && !shift ? pageUp : none;
        case VK_NEXT: return !control && !shift ? pageDown : none;
        case VK_HOME: return control && !shift ? top : none;
        case VK_END: return control && !shift ? bottom : none;
        default: return none;
    }
}

std::optional<ConsoleEvent> TypedKeys::feed(char16_t unit, bool inactive) noexcept {
    const std::optional<unsigned char> code = decoder_.feed(unit);
    if (!code) return std::nullopt;
    if (*code == keys::userBreak) return ConsoleEvent{ConsoleEvent::Kind::userBreak};
    if (inactive) return std::nullopt;
    return ConsoleEvent{ConsoleEvent::Kind::key, *code};
}

void Caret::create(HWND window, window::CellSize cell, UINT dpi) {
    destroy();
    exists_ = CreateCaret(window, nullptr, cell.width, caretHeight(dpi)) != 0;
}

void Caret::destroy() {
    if (exists_) DestroyCaret();
    exists_ = false;
    visible_ = false;
}

void Caret::place(HWND window, bool shown, int row, int column, window::CellSize cell, window::ViewOrigin origin,
                  UINT dpi) {
    if (!exists_) return;
    if (!shown) {
        if (visible_) HideCaret(window);
        visible_ = false;
        return;
    }
    const window::PixelRect rect = window::rectOfCells({row, column, column}, cell, origin);
    SetCaretPos(rect.left, rect.bottom - caretHeight(dpi));
    if (!visible_) ShowCaret(window);
    visible_ = true;
}

}  // namespace orb::win32
