#include "console/vt/vt_renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/windows1252.hpp"

namespace orb {
namespace {

// Just enough of a VT terminal to replay what the renderer sends: printable
// UTF-8, CR, LF, BS, cursor position, erase display/line, scroll region and
// scroll up. Everything else the renderer may send (attributes, cursor shape,
// title) changes no cell and is skipped.
class MiniTerminal {
public:
    MiniTerminal(int columns, int rows) : columns_(columns), rows_(rows), bottom_(rows) { clear(); }

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }

    char32_t cell(int row, int column) const { return cells_[row - 1][column - 1]; }
    int row() const { return row_; }
    int column() const { return column_; }

private:
    void clear() { cells_.assign(rows_, std::u32string(columns_, U' ')); }

    void lineFeed() {
        if (row_ == bottom_) {
            scrollUp(1);
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    void scrollUp(int n) {
        for (int k = 0; k < n; ++k) {
            for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
            cells_[bottom_ - 1] = std::u32string(columns_, U' ');
        }
    }

    void put(char32_t c) {
        if (pendingWrap_) {
            column_ = 1;
            lineFeed();
            pendingWrap_ = false;
        }
        cells_[row_ - 1][column_ - 1] = c;
        if (column_ == columns_) {
            pendingWrap_ = true;
        } else {
            ++column_;
        }
    }

    std::size_t step(const std::string& s, std::size_t i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0x1b) return escape(s, i + 1);
        if (b == '\r') {
            column_ = 1;
            pendingWrap_ = false;
        } else if (b == '\n') {
            lineFeed();
        } else if (b == '\b') {
            if (column_ > 1) --column_;
            pendingWrap_ = false;
        } else if (b >= 0x20) {
            const std::size_t length = utf8SequenceLength(b);
            const auto* bytes = reinterpret_cast<const unsigned char*>(s.data() + i);
            put(decodeUtf8Sequence(bytes, length).value_or(U'\uFFFD'));
            return i + length;
        }
        return i + 1;
    }

    std::size_t escape(const std::string& s, std::size_t i) {
        if (s[i] == ']') {  // an operating system command, up to ST
            const std::size_t end = s.find("\x1b\\", i);
            return end == std::string::npos ? s.size() : end + 2;
        }
        ++i;  // '['
        std::vector<int> parameters{0};
        bool privateMode = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '?') {
                privateMode = true;
            } else if (c >= '0' && c <= '9') {
                parameters.back() = parameters.back() * 10 + (c - '0');
            } else if (c == ';') {
                parameters.push_back(0);
            } else if (c >= 0x40 && c <= 0x7e) {
                if (!privateMode) control(c, parameters);
                return i + 1;
            }
        }
        return i;
    }

    void control(char final, const std::vector<int>& p) {
        auto at = [&](std::size_t k, int fallback) { return k < p.size() && p[k] != 0 ? p[k] : fallback; };
        pendingWrap_ = false;
        switch (final) {
            case 'H':
                row_ = at(0, 1);
                column_ = at(1, 1);
                break;
            case 'J':
                if (p[0] == 2) clear();
                break;
            case 'K':
                for (int c = column_; c <= columns_; ++c) cells_[row_ - 1][c - 1] = U' ';
                break;
            case 'r':
                top_ = at(0, 1);
                bottom_ = at(1, rows_);
                row_ = column_ = 1;
                break;
            case 'S':
                scrollUp(at(0, 1));
                break;
            default:
                break;
        }
    }

    int columns_, rows_;
    int top_ = 1, bottom_;
    int row_ = 1, column_ = 1;
    bool pendingWrap_ = false;
    std::vector<std::u32string> cells_;
};

// The terminal shows the part of the screen around the cursor, cell for cell.
void expectTerminalShowsScreen(const MiniTerminal& terminal, const Screen& screen, TerminalSize size,
                               const std::string& context) {
    const int rows = std::min(size.rows, screenRows), columns = std::min(size.columns, screenColumns);
    const int top = screen.cursorRow() - terminal.row() + 1, left = screen.cursorColumn() - terminal.column() + 1;
    ASSERT_GE(top, 1) << context;
    ASSERT_LE(top + rows - 1, screenRows) << context;
    ASSERT_GE(left, 1) << context;
    ASSERT_LE(left + columns - 1, screenColumns) << context;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            ASSERT_EQ(terminal.cell(r, c), characterOfWindows1252(screen.cell(top + r - 1, left + c - 1)))
                << context << " at terminal row " << r << ", column " << c;
        }
    }
}

TEST(VtRenderer, TheTerminalFollowsRandomWritesAtEverySize) {
    const TerminalSize sizes[] = {{80, 25}, {120, 40}, {60, 10}, {80, 24}, {79, 25}, {20, 5}, {1, 1}};
    for (const TerminalSize size : sizes) {
        std::mt19937 random(7);
        const std::string alphabet = "abc XYZ 0123456789 \xE9\x80\x81";
        Screen screen;
        VtRenderer renderer;
        renderer.setSize(size);
        MiniTerminal terminal(size.columns, size.rows);
        for (int round = 0; round < 400; ++round) {
            const int writes = std::uniform_int_distribution<int>(1, 90)(random);
            for (int k = 0; k < writes; ++k) {
                const int pick = std::uniform_int_distribution<int>(0, 99)(random);
                unsigned char code;
                if (pick < 6) {
                    code = 13;
                } else if (pick < 10) {
                    code = 8;
                } else {
                    code = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
                }
                screen.write(code);
            }
            terminal.feed(renderer.update(screen));
            const std::string context =
                std::to_string(size.columns) + "x" + std::to_string(size.rows) + " round " + std::to_string(round);
            expectTerminalShowsScreen(terminal, screen, size, context);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(VtRenderer, AnEchoSendsAFewBytesNotARedraw) {
    Screen screen;
    VtRenderer renderer;
    for (const char c : std::string("Nombre de points ? ")) screen.write(static_cast<unsigned char>(c));
    renderer.update(screen);
    screen.write('7');
    EXPECT_EQ(renderer.update(screen), "7");
    screen.write(8);
    EXPECT_EQ(renderer.update(screen), "\b \b");
    screen.write(13);
    EXPECT_LE(renderer.update(screen).size(), 8u);
    EXPECT_EQ(renderer.update(screen), "");  // nothing changed, nothing sent
}

TEST(VtRenderer, AScrollMovesTheRowsInsteadOfRedrawingThem) {
    // The screen scrolling at row 25, and a small view following the cursor down.
    for (const TerminalSize size : {TerminalSize{80, 25}, TerminalSize{80, 50}, TerminalSize{80, 10}}) {
        for (const int linesBefore : {25, 12}) {
            Screen screen;
            VtRenderer renderer;
            renderer.setSize(size);
            for (int i = 0; i < linesBefore; ++i) {
                for (const char c : "a line of some length, to be moved up " + std::to_string(i)) screen.write(c);
                screen.write(13);
            }
            renderer.update(screen);
            for (const char c : std::string("one more")) screen.write(static_cast<unsigned char>(c));
            screen.write(13);
            EXPECT_LT(renderer.update(screen).size(), 40u) << size.rows << " rows, " << linesBefore << " lines";
        }
    }
}

TEST(VtRenderer, TypingAlongANarrowViewDoesNotRepaintAtEveryCharacter) {
    Screen screen;
    VtRenderer renderer;
    renderer.setSize({20, 5});
    renderer.update(screen);
    std::size_t bytes = 0;
    for (int i = 0; i < 79; ++i) {
        screen.write('x');
        bytes += renderer.update(screen).size();
    }
    EXPECT_LT(bytes, 79u * 6);
}

TEST(VtRenderer, ANewSizeRepaintsEverything) {
    Screen screen;
    VtRenderer renderer;
    screen.write('x');
    renderer.update(screen);
    renderer.setSize({100, 30});
    const std::string repaint = renderer.update(screen);
    EXPECT_EQ(repaint.find("\x1b[2J"), repaint.find("\x1b[H") + 3);
    MiniTerminal terminal(100, 30);
    terminal.feed(repaint);
    expectTerminalShowsScreen(terminal, screen, {100, 30}, "after resize");
}

TEST(VtRenderer, TheMessageBoxLeavesTheScreenBehindItUnchanged) {
    for (const TerminalSize size : {TerminalSize{80, 25}, TerminalSize{40, 12}, TerminalSize{30, 3}}) {
        Screen screen;
        VtRenderer renderer;
        renderer.setSize(size);
        MiniTerminal terminal(size.columns, size.rows);
        for (int i = 0; i < 30; ++i) {
            for (const char c : "result " + std::to_string(i) + " = 1.2345678901E+03") screen.write(c);
            screen.write(13);
        }
        terminal.feed(renderer.update(screen));
        const std::string box = renderer.messageBox("Runtime error 200 at 0000:1A2B.");
        terminal.feed(box);
        if (size.rows >= 6) {
            EXPECT_NE(box.find("\xE2\x94\x8C"), std::string::npos);  // a frame corner
        }
        std::string rowsShown;
        for (int r = 1; r <= size.rows; ++r) {
            for (int c = 1; c <= size.columns; ++c) {
                const char32_t ch = terminal.cell(r, c);
                if (ch < 0x80) rowsShown += static_cast<char>(ch);
            }
        }
        const std::string message = size.columns >= 40 ? "Runtime error 200 at 0000:1A2B." : "Runtime error 200";
        EXPECT_NE(rowsShown.find(message), std::string::npos) << size.columns;
        EXPECT_NE(rowsShown.find("[ OK ]"), std::string::npos) << size.columns;
        terminal.feed(renderer.update(screen));
        expectTerminalShowsScreen(terminal, screen, size, "after the box");
    }
}

// A terminal row as text, trailing blanks cut.
std::u32string rowText(const MiniTerminal& terminal, int row, int columns) {
    std::u32string text;
    for (int c = 1; c <= columns; ++c) text += terminal.cell(row, c);
    return text.substr(0, text.find_last_not_of(U' ') + 1);
}

// Where the box goes and how wide it is, row by row: a box of the message's
// width plus 8, centred in the 80 × 25 view, rows 10 to 15.
TEST(VtRenderer, TheMessageBoxHasItsPlaceAndWidth) {
    Screen screen;
    for (const char c : std::string("N = 3x")) screen.write(c);
    VtRenderer renderer;
    renderer.setSize({80, 25});
    MiniTerminal terminal(80, 25);
    terminal.feed(renderer.update(screen));
    terminal.feed(renderer.messageBox("Runtime error 106 at 0000:584E."));
    const std::u32string margin(20, U' ');
    const std::u32string rule(37, U'\u2500');
    const std::u32string blank(37, U' ');
    const std::u32string expected[] = {
        margin + U"\u250C" + rule + U"\u2510",
        margin + U"\u2502" + blank + U"\u2502",
        margin + U"\u2502   Runtime error 106 at 0000:584E.   \u2502",
        margin + U"\u2502" + blank + U"\u2502",
        margin + U"\u2502               [ OK ]                \u2502",
        margin + U"\u2514" + rule + U"\u2518",
    };
    for (int r = 1; r <= 25; ++r) {
        const std::u32string want = r == 1 ? U"N = 3x" : r >= 10 && r <= 15 ? expected[r - 10] : U"";
        EXPECT_TRUE(rowText(terminal, r, 80) == want) << "row " << r;
    }
}

TEST(VtRenderer, TheCursorEndsBelowTheContent) {
    struct Case {
        TerminalSize size;
        std::string codes;
        std::string expected;
    };
    const Case cases[] = {
        {{80, 25}, "a\rb\r", "\x1b[3;1H"},
        {{80, 25}, "a\rb", "\x1b[3;1H"},
        {{80, 40}, std::string(30, '\r') + "x", "\x1b[26;1H"},
        {{80, 25}, std::string(30, '\r') + "x", "\x1b[25;1H\r\n"},
        {{80, 25}, "", "\x1b[1;1H"},
    };
    for (const Case& c : cases) {
        Screen screen;
        VtRenderer renderer;
        renderer.setSize(c.size);
        for (const char code : c.codes) screen.write(static_cast<unsigned char>(code));
        renderer.update(screen);
        EXPECT_EQ(renderer.cursorBelowContent(screen), c.expected) << c.codes.size();
    }
}

// While the box is drawn, what comes below the run (a shell's lines after a
// stop) starts below the box, not through it; once the screen is drawn over
// it again, below the screen's own content.
TEST(VtRenderer, TheCursorEndsBelowTheMessageBox) {
    Screen screen;
    for (const char c : std::string("a\rb\r")) screen.write(static_cast<unsigned char>(c));
    VtRenderer renderer;
    renderer.setSize({80, 25});
    renderer.update(screen);
    renderer.messageBox("Runtime error 106 at 0000:584E.");
    EXPECT_EQ(renderer.cursorBelowContent(screen), "\x1b[16;1H");
    renderer.update(screen);
    EXPECT_EQ(renderer.cursorBelowContent(screen), "\x1b[3;1H");
}

}  // namespace
}  // namespace orb
