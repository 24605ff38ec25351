// The console window's geometry and text, as pure logic: where each cell sits
// in the client area, which cells a paint covers, how far the view scrolls
// (by the bars, the keys, or to keep the caret in sight), which cells changed
// between two screens, and the Unicode text of the screen for the clipboard
// and for painting. The window back end feeds it pixels and
// screens; the tests run it on Linux without a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace orb::window {

struct CellSize {
    int width = 8;
    int height = 16;
};

// A rectangle in client pixels; right and bottom are exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const noexcept { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

// The screen is drawn with a margin of half a cell on every side, so that no
// character touches the frame.
int marginWidth(CellSize cell) noexcept;
int marginHeight(CellSize cell) noexcept;
// The whole 80 × 25 screen in pixels, with its margins.
int contentWidth(CellSize cell) noexcept;
int contentHeight(CellSize cell) noexcept;

// Cells numbered from 1, as on the Screen; last is inclusive.
struct CellRun {
    int row = 1;
    int firstColumn = 1;
    int lastColumn = 1;
    int cells() const noexcept { return lastColumn - firstColumn + 1; }
    bool operator==(const CellRun&) const = default;
};

// The view's top left corner in content pixels (the scroll positions).
struct ViewOrigin {
    int x = 0;
    int y = 0;
};

// Where a run of cells is painted in the client area.
PixelRect rectOfCells(const CellRun& run, CellSize cell, ViewOrigin origin) noexcept;

// The rows and columns a client rectangle touches, clipped to the screen;
// nothing when it lies wholly outside it.
struct CellBlock {
    int firstRow = 1, lastRow = 1, firstColumn = 1, lastColumn = 1;
    bool operator==(const CellBlock&) const = default;
};
std::optional<CellBlock> cellsCovering(const PixelRect& rect, CellSize cell, ViewOrigin origin) noexcept;

// Per row, the span from the first to the last cell that differs: one
// rectangle to invalidate for each row that changed (an echoed key is a
// single cell).
std::vector<CellRun> changedCells(const Screen& shown, const Screen& now);

// One scroll bar: the content and view lengths in pixels and the position of
// the view. A bar is needed only while the view is shorter than the content;
// the position always lies from 0 to content − view.
struct ScrollAxis {
    int content = 0;
    int view = 0;
    int position = 0;
    bool needed() const noexcept { return view < content; }
    int maximumPosition() const noexcept { return view < content ? content - view : 0; }
};
ScrollAxis scrollAxis(int content, int view, int position) noexcept;

// The view left once the scroll bars are placed, from the client area the
// window would have without them: a bar takes room from the other axis, which
// may then need its bar too.
struct ViewArea {
    int width = 0;
    int height = 0;
    bool barAcross = false;  // the horizontal bar, along the bottom
    bool barDown = false;    // the vertical bar, along the right
    bool operator==(const ViewArea&) const = default;
};
ViewArea viewArea(int widthWithoutBars, int heightWithoutBars, int verticalBarWidth, int horizontalBarHeight,
                  CellSize cell) noexcept;

enum class ScrollStep { lineBack, lineForward, pageBack, pageForward, toStart, toEnd, toThumb };
// The position after a scroll bar request: a line is one cell, a page the view
// less one cell (at least one cell); the thumb puts it where it was dragged.
int scrolledPosition(const ScrollAxis& axis, ScrollStep step, int cellLength, int thumbPosition = 0) noexcept;

// The keys that scroll the view; the programs never see them.
enum class ViewKey { pageUp, pageDown, top, bottom };
// PageUp and PageDown move the view a page up or down; Ctrl+Home shows the
// top left corner of the screen, Ctrl+End its bottom rows from the left.
ViewOrigin originAfterViewKey(ViewKey key, ViewOrigin origin, int viewWidth, int viewHeight, CellSize cell) noexcept;

// The least scrolling that brings a cell wholly into view (the cell, not its
// margin; a view smaller than a cell shows the cell's top left corner), as a
// console window follows its cursor.
ViewOrigin originShowingCell(int row, int column, ViewOrigin origin, int viewWidth, int viewHeight,
                             CellSize cell) noexcept;

// Where a box of this size goes to sit centred over the owner's rectangle,
// moved as little as needed to lie wholly within the work area (the owner may
// be partly off the monitor). Rectangles in screen pixels.
PixelRect centredOver(int width, int height, const PixelRect& owner, const PixelRect& workArea) noexcept;

// A window at the place Windows chose for it, moved as little as needed to
// lie within the work area (its top left corner first, when it is larger).
PixelRect movedWithin(const PixelRect& window, const PixelRect& workArea) noexcept;

// The screen as the clipboard takes it: the 25 rows, trailing blanks cut,
// CR LF between rows (none after the last).
std::u16string clipboardTextOf(const Screen& screen);

// The characters of a run of cells, for painting.
std::u16string textOfCells(const Screen& screen, const CellRun& run);

// The title after a user break: "(Inactive <path>)".
std::u16string inactiveTitle(std::u16string_view path);

// Typed characters (WM_CHAR, one UTF-16 unit each) to Windows-1252 codes: a
// character with no code, a pair of surrogates among them, is one "?".
class TypedCharacterDecoder {
public:
    std::optional<unsigned char> feed(char16_t unit) noexcept;

private:
    bool afterHighSurrogate_ = false;
};

}  // namespace orb::window
