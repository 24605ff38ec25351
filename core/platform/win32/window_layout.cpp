#include "platform/win32/window_layout.hpp"

#include <algorithm>

#include "console/keys.hpp"
#include "console/windows1252.hpp"

namespace orb::window {

int marginWidth(CellSize cell) noexcept { return cell.width / 2; }
int marginHeight(CellSize cell) noexcept { return cell.height / 2; }
int contentWidth(CellSize cell) noexcept { return screenColumns * cell.width + 2 * marginWidth(cell); }
int contentHeight(CellSize cell) noexcept { return screenRows * cell.height + 2 * marginHeight(cell); }

PixelRect rectOfCells(const CellRun& run, CellSize cell, ViewOrigin origin) noexcept {
    const int left = marginWidth(cell) - origin.x;
    const int top = marginHeight(cell) - origin.y;
    return {left + (run.firstColumn - 1) * cell.width, top + (run.row - 1) * cell.height,
            left + run.lastColumn * cell.width, top + run.row * cell.height};
}

std::optional<CellBlock> cellsCovering(const PixelRect& rect, CellSize cell, ViewOrigin origin) noexcept {
    if (rect.empty() || cell.width <= 0 || cell.height <= 0) return std::nullopt;
    // In pixels from the first cell's corner, clipped to the cells.
    const int left = std::max(rect.left + origin.x - marginWidth(cell), 0);
    const int top = std::max(rect.top + origin.y - marginHeight(cell), 0);
    const int right = std::min(rect.right + origin.x - marginWidth(cell), screenColumns * cell.width);
    const int bottom = std::min(rect.bottom + origin.y - marginHeight(cell), screenRows * cell.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return CellBlock{top / cell.height + 1, (bottom - 1) / cell.height + 1, left / cell.width + 1,
                     (right - 1) / cell.width + 1};
}

std::vector<CellRun> changedCells(const Screen& shown, const Screen& now) {
    std::vector<CellRun> runs;
    for (int row = 1; row <= screenRows; ++row) {
        const Screen::Row& before = shown.row(row);
        const Screen::Row& after = now.row(row);
        int first = 0;
        while (first < screenColumns && before[first] == after[first]) ++first;
        if (first == screenColumns) continue;
        int last = screenColumns - 1;
        while (before[last] == after[last]) --last;
        runs.push_back({row, first + 1, last + 1});
    }
    return runs;
}

ScrollAxis scrollAxis(int content, int view, int position) noexcept {
    ScrollAxis axis{content, std::max(view, 0), 0};
    axis.position = std::clamp(position, 0, axis.maximumPosition());
    return axis;
}

ViewArea viewArea(int widthWithoutBars, int heightWithoutBars, int verticalBarWidth, int horizontalBarHeight,
                  CellSize cell) noexcept {
    ViewArea view{widthWithoutBars, heightWithoutBars, false, false};
    // Two rounds settle it: a bar can only make the other one needed.
    for (int round = 0; round < 2; ++round) {
        if (!view.barAcross && view.width < contentWidth(cell)) {
            view.barAcross = true;
            view.height -= horizontalBarHeight;
        }
        if (!view.barDown && view.height < contentHeight(cell)) {
            view.barDown = true;
            view.width -= verticalBarWidth;
        }
    }
    view.width = std::max(view.width, 0);
    view.height = std::max(view.height, 0);
    return view;
}

int scrolledPosition(const ScrollAxis& axis, ScrollStep step, int cellLength, int thumbPosition) noexcept {
    const int page = std::max(axis.view - cellLength, cellLength);
    int position = axis.position;
    switch (step) {
        case ScrollStep::lineBack: position -= cellLength; break;
        case ScrollStep::lineForward: position += cellLength; break;
        case ScrollStep::pageBack: position -= page; break;
        case ScrollStep::pageForward: position += page; break;
        case ScrollStep::toStart: position = 0; break;
        case ScrollStep::toEnd: position = axis.maximumPosition(); break;
        case ScrollStep::toThumb: position = thumbPosition; break;
    }
    return std::clamp(position, 0, axis.maximumPosition());
}

ViewOrigin originAfterViewKey(ViewKey key, ViewOrigin origin, int viewWidth, int viewHeight, CellSize cell) noexcept {
    const ScrollAxis down = scrollAxis(contentHeight(cell), viewHeight, origin.y);
    const ScrollAxis across = scrollAxis(contentWidth(cell), viewWidth, origin.x);
    switch (key) {
        case ViewKey::pageUp: return {across.position, scrolledPosition(down, ScrollStep::pageBack, cell.height)};
        case ViewKey::pageDown: return {across.position, scrolledPosition(down, ScrollStep::pageForward, cell.height)};
        case ViewKey::top: return {0, 0};
        case ViewKey::bottom: return {0, down.maximumPosition()};
    }
    return origin;
}

namespace {

// One axis of originShowingCell: the span [first, last) in content pixels.
int positionShowing(int first, int last, int position, int view, int content) noexcept {
    if (last - first > view || first < position) {
        position = first;
    } else if (last > position + view) {
        position = last - view;
    }
    return scrollAxis(content, view, position).position;
}

}  // namespace

ViewOrigin originShowingCell(int row, int column, ViewOrigin origin, int viewWidth, int viewHeight,
                             CellSize cell) noexcept {
    const int left = marginWidth(cell) + (column - 1) * cell.width;
    const int top = marginHeight(cell) + (row - 1) * cell.height;
    return {positionShowing(left, left + cell.width, origin.x, viewWidth, contentWidth(cell)),
            positionShowing(top, top + cell.height, origin.y, viewHeight, contentHeight(cell))};
}

PixelRect movedWithin(const PixelRect& window, const PixelRect& workArea) noexcept {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The far edges first, so that a window larger than the work area keeps
    // its top left corner (its title bar) in view.
    const int left = std::max(std::min(window.left, workArea.right - width), workArea.left);
    const int top = std::max(std::min(window.top, workArea.bottom - height), workArea.top);
    return {left, top, left + width, top + height};
}

PixelRect centredOver(int width, int height, const PixelRect& owner, const PixelRect& workArea) noexcept {
    const int left = owner.left + (owner.right - owner.left - width) / 2;
    const int top = owner.top + (owner.bottom - owner.top - height) / 2;
    return movedWithin({left, top, left + width, top + height}, workArea);
}

std::u16string clipboardTextOf(const Screen& screen) {
    std::u16string text;
    for (int row = 1; row <= screenRows; ++row) {
        if (row > 1) text += u"\r\n";
        for (const char c : screen.rowText(row))
            text += static_cast<char16_t>(characterOfWindows1252(static_cast<unsigned char>(c)));
    }
    return text;
}

std::u16string textOfCells(const Screen& screen, const CellRun& run) {
    std::u16string text;
    const Screen::Row& row = screen.row(run.row);
    for (int column = run.firstColumn; column <= run.lastColumn; ++column)
        text += static_cast<char16_t>(characterOfWindows1252(row[column - 1]));
    return text;
}

std::u16string inactiveTitle(std::u16string_view path) {
    std::u16string title = u"(Inactive ";
    title += path;
    title += u')';
    return title;
}

std::optional<unsigned char> TypedCharacterDecoder::feed(char16_t unit) noexcept {
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    const bool secondOfPair = afterHighSurrogate_ && low;
    afterHighSurrogate_ = high;
    if (secondOfPair) return std::nullopt;  // its pair already gave the "?"
    if (high || low) return keys::unknownCharacter;
    return windows1252OfCharacter(unit).value_or(keys::unknownCharacter);
}

}  // namespace orb::window
