#include "platform/win32/window_view.hpp"

#include <utility>

namespace orb::win32 {
namespace {

constexpr int wheelLines = 3;

}  // namespace

void WindowView::layOut(HWND window, window::CellSize cell, UINT dpi) {
    RECT client;
    GetClientRect(window, &client);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    const window::ViewArea view =
        window::viewArea(client.right + ((style & WS_VSCROLL) ? barWidth : 0),
                         client.bottom + ((style & WS_HSCROLL) ? barHeight : 0), barWidth, barHeight, cell);
    width_ = view.width;
    height_ = view.height;
    const window::ScrollAxis across = window::scrollAxis(window::contentWidth(cell), view.width, origin_.x);
    const window::ScrollAxis down = window::scrollAxis(window::contentHeight(cell), view.height, origin_.y);
    if (across.position != origin_.x || down.position != origin_.y) {
        origin_ = {across.position, down.position};
        InvalidateRect(window, nullptr, FALSE);
    }
    for (const auto& [bar, axis] : {std::pair{SB_HORZ, across}, std::pair{SB_VERT, down}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = axis.content - 1;
        info.nPage = static_cast<UINT>(axis.view);
        info.nPos = axis.position;
        SetScrollInfo(window, bar, &info, TRUE);
    }
}

bool WindowView::scrollTo(HWND window, window::CellSize cell, int x, int y) {
    const window::ScrollAxis across = window::scrollAxis(window::contentWidth(cell), width_, x);
    const window::ScrollAxis down = window::scrollAxis(window::contentHeight(cell), height_, y);
    const int dx = origin_.x - across.position;
    const int dy = origin_.y - down.position;
    if (dx == 0 && dy == 0) return false;
    origin_ = {across.position, down.position};
    ScrollWindowEx(window, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    SetScrollPos(window, SB_HORZ, origin_.x, TRUE);
    SetScrollPos(window, SB_VERT, origin_.y, TRUE);
    return true;
}

std::optional<window::ViewOrigin> WindowView::originForBar(HWND window, int bar, WPARAM request,
                                                           window::CellSize cell) const {
    const bool across = bar == SB_HORZ;
    const window::ScrollAxis axis = across ? window::scrollAxis(window::contentWidth(cell), width_, origin_.x)
                                           : window::scrollAxis(window::contentHeight(cell), height_, origin_.y);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window, bar, &info);
    window::ScrollStep step;
    switch (LOWORD(request)) {
        case SB_LINEUP: step = window::ScrollStep::lineBack; break;
        case SB_LINEDOWN: step = window::ScrollStep::lineForward; break;
        case SB_PAGEUP: step = window::ScrollStep::pageBack; break;
        case SB_PAGEDOWN: step = window::ScrollStep::pageForward; break;
        case SB_TOP: step = window::ScrollStep::toStart; break;
        case SB_BOTTOM: step = window::ScrollStep::toEnd; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: step = window::ScrollStep::toThumb; break;
        default: return std::nullopt;
    }
    const int position = window::scrolledPosition(axis, step, across ? cell.width : cell.height, info.nTrackPos);
    return across ? window::ViewOrigin{position, origin_.y} : window::ViewOrigin{origin_.x, position};
}

window::ViewOrigin WindowView::originShowingCursor(const Screen& shown, window::CellSize cell) const {
    return window::originShowingCell(shown.cursorRow(), shown.cursorColumn(), origin_, width_, height_, cell);
}

window::ViewOrigin WindowView::originAfterKey(window::ViewKey key, window::CellSize cell) const {
    return window::originAfterViewKey(key, origin_, width_, height_, cell);
}

window::ViewOrigin WindowView::originAfterWheel(int notches, window::CellSize cell) const {
    return {origin_.x, origin_.y - notches * wheelLines * cell.height};
}

}  // namespace orb::win32
