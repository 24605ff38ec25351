// The Windows console window's pure logic, run on Linux: which cells a paint
// covers, which cells an echo invalidates, how the view scrolls (bars, keys,
// following the caret), where the error box goes, the clipboard text, the
// typed and pasted characters, and the colours of each theme.
#include "platform/win32/window_layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/pasted_keys.hpp"
#include "platform/win32/window_theme.hpp"

namespace orb::window {
namespace {

constexpr CellSize cell{9, 18};

void writeAll(Screen& screen, const std::string& codes) {
    for (const char c : codes) screen.write(static_cast<unsigned char>(c));
}

TEST(WindowCells, RunsAndPaintRectanglesMeetAtCellEdgesInsideAHalfCellMargin) {
    EXPECT_EQ(marginWidth(cell), 4);
    EXPECT_EQ(marginHeight(cell), 9);
    EXPECT_EQ(contentWidth(cell), 728);
    EXPECT_EQ(contentHeight(cell), 468);
    EXPECT_EQ(rectOfCells({1, 1, 1}, cell, {}), (PixelRect{4, 9, 13, 27}));
    EXPECT_EQ(rectOfCells({25, 80, 80}, cell, {}), (PixelRect{715, 441, 724, 459}));
    // Scrolled right by 100 and down by 40 pixels, the view moves up and left.
    EXPECT_EQ(rectOfCells({3, 12, 14}, cell, {100, 40}), (PixelRect{3, 5, 30, 23}));
}

struct CoverCase {
    const char* what;
    PixelRect rect;
    ViewOrigin origin;
    std::optional<CellBlock> cells;
};

TEST(WindowCells, APaintRectangleCoversTheCellsItTouches) {
    const CoverCase cases[] = {
        {"the whole client", {0, 0, 728, 468}, {}, CellBlock{1, 25, 1, 80}},
        {"one pixel", {13, 27, 14, 28}, {}, CellBlock{2, 2, 2, 2}},
        {"up to an edge, exclusive", {4, 9, 13, 27}, {}, CellBlock{1, 1, 1, 1}},
        {"larger than the screen", {-50, -50, 2000, 2000}, {}, CellBlock{1, 25, 1, 80}},
        {"scrolled view", {0, 0, 9, 18}, {715, 441}, CellBlock{25, 25, 80, 80}},
        {"the top left margin only", {0, 0, 4, 9}, {}, std::nullopt},
        {"right of the cells", {724, 0, 800, 468}, {}, std::nullopt},
        {"below the cells", {0, 459, 728, 500}, {}, std::nullopt},
        {"empty", {5, 5, 5, 9}, {}, std::nullopt},
    };
    for (const CoverCase& c : cases) EXPECT_EQ(cellsCovering(c.rect, cell, c.origin), c.cells) << c.what;
}

TEST(WindowRepaint, AnEchoedKeyInvalidatesOneCell) {
    Screen shown;
    writeAll(shown, "   Demi grand-axe en KM >>>>>   a= ");
    Screen now = shown;
    writeAll(now, "7");
    EXPECT_EQ(changedCells(shown, now), (std::vector<CellRun>{{1, 36, 36}}));
    shown = now;
    writeAll(now, "\b");
    EXPECT_EQ(changedCells(shown, now), (std::vector<CellRun>{{1, 36, 36}}));
    EXPECT_TRUE(changedCells(now, now).empty());
}

TEST(WindowRepaint, ARowSpansFromItsFirstToItsLastChange) {
    Screen shown;
    Screen now;
    writeAll(now, "a      b\rc");
    EXPECT_EQ(changedCells(shown, now), (std::vector<CellRun>{{1, 1, 8}, {2, 1, 1}}));
}

TEST(WindowRepaint, AScrolledScreenInvalidatesEveryRowThatMoved) {
    Screen shown;
    for (int i = 1; i <= 24; ++i) writeAll(shown, "row " + std::to_string(i) + "\r");
    Screen now = shown;
    writeAll(now, "\r");  // line end on row 25: every row moves up
    const std::vector<CellRun> runs = changedCells(shown, now);
    ASSERT_EQ(runs.size(), 24u);  // rows 1..24 change, row 25 was and stays blank
    EXPECT_EQ(runs.front(), (CellRun{1, 5, 5}));
    EXPECT_EQ(runs.back(), (CellRun{24, 1, 6}));
}

TEST(WindowScrolling, BarsOnlyWhileTheViewIsShorterThanTheScreen) {
    EXPECT_FALSE(scrollAxis(720, 720, 0).needed());
    EXPECT_FALSE(scrollAxis(720, 1000, 50).needed());
    EXPECT_EQ(scrollAxis(720, 1000, 50).position, 0);  // a view that grew shows the whole screen again
    const ScrollAxis axis = scrollAxis(720, 500, 400);
    EXPECT_TRUE(axis.needed());
    EXPECT_EQ(axis.maximumPosition(), 220);
    EXPECT_EQ(axis.position, 220);  // clamped when the view grew past the end
    EXPECT_EQ(scrollAxis(720, -3, 0).view, 0);
}

TEST(WindowScrolling, EachBarTakesRoomFromTheOtherAxis) {
    struct Case {
        const char* what;
        int width, height;
        ViewArea view;
    };
    const Case cases[] = {
        {"the whole screen fits", 728, 468, {728, 468, false, false}},
        {"larger than the screen", 900, 600, {900, 600, false, false}},
        {"too narrow: a bar across", 700, 600, {700, 584, true, false}},
        {"too low: a bar down", 900, 400, {884, 400, false, true}},
        {"too narrow, and then too low for the bar across", 700, 478, {684, 462, true, true}},
        {"too low, and then too narrow for the bar down", 740, 400, {724, 384, true, true}},
        {"smaller than the bars", 10, 10, {0, 0, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(viewArea(c.width, c.height, 16, 16, cell), c.view) << c.what;
}

TEST(WindowScrolling, RequestsMoveByCellsAndPagesWithinTheRange) {
    const ScrollAxis axis = scrollAxis(450, 200, 100);
    struct Case {
        ScrollStep step;
        int thumb;
        int position;
    };
    const Case cases[] = {
        {ScrollStep::lineForward, 0, 118}, {ScrollStep::lineBack, 0, 82},   {ScrollStep::pageForward, 0, 250},
        {ScrollStep::pageBack, 0, 0},      {ScrollStep::toStart, 0, 0},     {ScrollStep::toEnd, 0, 250},
        {ScrollStep::toThumb, 137, 137},   {ScrollStep::toThumb, 999, 250}, {ScrollStep::toThumb, -5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(scrolledPosition(axis, c.step, 18, c.thumb), c.position);
    // A view shorter than a cell still pages by one cell.
    EXPECT_EQ(scrolledPosition(scrollAxis(450, 10, 0), ScrollStep::pageForward, 18), 18);
}

TEST(WindowScrolling, ViewKeysPageUpAndDownAndGoToTheCorners) {
    // A 400 × 200 view of the 728 × 468 screen, scrolled to (100, 150).
    struct Case {
        ViewKey key;
        ViewOrigin origin;
        int x, y;
    };
    const Case cases[] = {
        {ViewKey::pageUp, {100, 150}, 100, 0},     {ViewKey::pageUp, {100, 250}, 100, 68},
        {ViewKey::pageDown, {100, 150}, 100, 268}, {ViewKey::pageDown, {100, 0}, 100, 182},
        {ViewKey::top, {100, 150}, 0, 0},          {ViewKey::bottom, {100, 150}, 0, 268},
    };
    for (const Case& c : cases) {
        const ViewOrigin to = originAfterViewKey(c.key, c.origin, 400, 200, cell);
        EXPECT_EQ(to.x, c.x) << static_cast<int>(c.key);
        EXPECT_EQ(to.y, c.y) << static_cast<int>(c.key);
    }
    // With the whole screen in view nothing moves.
    const ViewOrigin still = originAfterViewKey(ViewKey::pageDown, {}, 728, 468, cell);
    EXPECT_EQ(still.y, 0);
}

TEST(WindowScrolling, TheViewMovesJustEnoughToShowTheCaretsCell) {
    struct Case {
        const char* what;
        int row, column;
        ViewOrigin origin;
        int width, height;
        int x, y;
    };
    // Cell (r, c) spans x from 4 + 9 (c - 1) and y from 9 + 18 (r - 1).
    const Case cases[] = {
        {"already in view: nothing moves", 2, 2, {0, 0}, 400, 200, 0, 0},
        {"row 21 below a 200 px view: its bottom edge at the view's", 21, 36, {0, 0}, 400, 200, 0, 187},
        {"column 60 right of a 400 px view", 3, 60, {0, 0}, 400, 200, 144, 0},
        {"above the view: its top edge at the view's", 2, 1, {0, 300}, 400, 200, 0, 27},
        {"left of the view", 1, 1, {200, 0}, 400, 200, 4, 0},
        {"the whole screen in view", 25, 80, {0, 0}, 728, 468, 0, 0},
        {"a view lower than a cell shows the cell's top", 10, 1, {0, 0}, 400, 10, 0, 171},
    };
    for (const Case& c : cases) {
        const ViewOrigin to = originShowingCell(c.row, c.column, c.origin, c.width, c.height, cell);
        EXPECT_EQ(to.x, c.x) << c.what;
        EXPECT_EQ(to.y, c.y) << c.what;
    }
}

TEST(WindowErrorBox, CentredOverItsOwnerWithinTheWorkArea) {
    const PixelRect work{0, 0, 1280, 1000};
    struct Case {
        const char* what;
        PixelRect owner;
        PixelRect box;
    };
    const Case cases[] = {
        {"centred", {100, 100, 748, 568}, {324, 284, 524, 384}},
        {"an owner partly off the right edge", {1000, 100, 1648, 568}, {1080, 284, 1280, 384}},
        {"an owner above the top edge", {100, -400, 748, 68}, {324, 0, 524, 100}},
        {"a box larger than the work area keeps its top left corner", {0, 0, 100, 100}, {0, 0, 1400, 100}},
    };
    for (const Case& c : cases) {
        const int width = c.box.right - c.box.left;
        EXPECT_EQ(centredOver(width, 100, c.owner, work), c.box) << c.what;
    }
}

TEST(WindowPlacement, AWindowIsMovedOnlyAsFarAsItTakesToStayOnTheMonitor) {
    const PixelRect work{0, 0, 1280, 1000};
    struct Case {
        const char* what;
        PixelRect chosen;
        PixelRect placed;
    };
    const Case cases[] = {
        {"within: where Windows put it", {100, 80, 756, 523}, {100, 80, 756, 523}},
        {"cascaded past the bottom right", {900, 700, 1556, 1143}, {624, 557, 1280, 1000}},
        {"larger than the work area: its title bar stays", {50, 50, 1450, 1150}, {0, 0, 1400, 1100}},
    };
    for (const Case& c : cases) EXPECT_EQ(movedWithin(c.chosen, work), c.placed) << c.what;
}

TEST(WindowClipboard, TwentyFiveRowsTrailingBlanksCutCrLfBetween) {
    Screen screen;
    writeAll(screen, "  Vous avez donn\xE9\x65s   \r\r\x80 x");
    const std::u16string text = clipboardTextOf(screen);
    std::u16string expected = u"  Vous avez données\r\n\r\n€ x";
    for (int row = 4; row <= 25; ++row) expected += u"\r\n";
    EXPECT_EQ(text, expected);
}

TEST(WindowText, CellsPaintAsTheirCharacters) {
    Screen screen;
    writeAll(screen, "p\xE9rig\xE9\x65\x7F");
    EXPECT_EQ(textOfCells(screen, {1, 1, 9}), u"périgée\uFFFD ");
    EXPECT_EQ(inactiveTitle(u"C:\\ELEMVEC.exe"), u"(Inactive C:\\ELEMVEC.exe)");
}

TEST(WindowKeys, TypedCharactersBecomeWindows1252CodesOrQuestionMarks) {
    struct Case {
        const char* what;
        std::u16string units;
        std::string codes;
    };
    const Case cases[] = {
        {"ASCII and Latin-1", u"a1 é", "a1 \xE9"},
        {"the euro sign is 0x80", u"€", "\x80"},
        {"Enter, Backspace, Tab, Escape, Ctrl+C", u"\r\b\t\x1B\x03", "\r\b\t\x1B\x03"},
        {"no code: Greek alpha", u"α", "?"},
        {"a pair of surrogates is one character", u"x\U0001F600y", "x?y"},
        {"a lone low surrogate", u"\xDC00z", "?z"},
        {"a high surrogate followed by no low one", u"\xD800z", "?z"},
    };
    for (const Case& c : cases) {
        TypedCharacterDecoder decoder;
        std::string codes;
        for (const char16_t unit : c.units)
            if (const std::optional<unsigned char> code = decoder.feed(unit)) codes += static_cast<char>(*code);
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST(WindowPaste, PastedTextIsTheKeysTypingItWouldGive) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string keys;
    };
    const Case cases[] = {
        {"an answers block from Notepad: CR LF is one Enter", u"7078\r\n0.0012\r\n", "7078\r0.0012\r"},
        {"LF alone, CR alone", u"1\n2\r3", "1\r2\r3"},
        {"CR LF LF: an Enter, then an empty line", u"1\r\n\n2", "1\r\r2"},
        {"accents and the euro sign as Windows-1252", u"é€", "\xE9\x80"},
        {"no code: ? once per character", u"α\U0001F600x", "??x"},
        {"a lone surrogate", u"\xD800\n", "?\r"},
        {"a Tab is a Tab", u"1\t2", "1\t2"},
        {"other controls are dropped, a Ctrl+C above all", u"1\x03\b\x1B\x16" u"2", "12"},
        {"nothing", u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOfPastedText(c.text), c.keys) << c.what;
}

TEST(WindowPaste, AHugeClipboardIsCutAtTheLimit) {
    const std::u16string text(maximumPastedKeys + 10, u'7');
    EXPECT_EQ(keysOfPastedText(text), std::string(maximumPastedKeys, '7'));
}

TEST(WindowTheme, EachSettingGivesItsColours) {
    struct Case {
        const char* what;
        ThemeSettings settings;
        Palette palette;
    };
    const Colour yellow = 0x0000FFFF, black = 0;
    const Case cases[] = {
        {"light apps: the system's window colours", {false, true, 0x00FFFFFF, 0x00000000}, {0x00FFFFFF, 0, false}},
        {"dark apps: a console's dark scheme and title bar",
         {false, false, 0x00FFFFFF, 0},
         {darkBackground, darkText, true}},
        {"high contrast wins over dark apps", {true, false, black, yellow}, {black, yellow, false}},
        {"high contrast with light apps", {true, true, black, yellow}, {black, yellow, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(paletteFor(c.settings), c.palette) << c.what;
}

}  // namespace
}  // namespace orb::window
