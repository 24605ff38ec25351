#include "console/vt/vt_renderer.hpp"

#include <algorithm>
#include <vector>

#include "console/keys.hpp"
#include "console/windows1252.hpp"

namespace orb {
namespace {


std::string cursorPosition(int row, int column) {
    std::string text = "\x1b[";
    text += std::to_string(row);
    text += ';';
    text += std::to_string(column);
    text += 'H';
    return text;
}

int keepInView(int first, int count, int target) {
    if (target < first) return target;
    if (target >= first + count) return target - count + 1;
    return first;
}

}  // namespace

void VtRenderer::setSize(TerminalSize size) {
    size_.columns = std::max(size.columns, 1);
    size_.rows = std::max(size.rows, 1);
    painted_ = false;
}

VtRenderer::View VtRenderer::viewFor(const Screen& screen) const {
    View view;
    view.rows = std::min(size_.rows, screenRows);
    view.columns = std::min(size_.columns, screenColumns);
    // Rows follow the cursor line by line, so the view can scroll with it;
    // columns jump by half a view, so typing along a narrow view does not
    // repaint it at every character.
    view.top = std::clamp(keepInView(view_.top, view.rows, screen.cursorRow()), 1, screenRows - view.rows + 1);
    const int column = screen.cursorColumn();
    view.left = column >= view_.left && column < view_.left + view.columns ? view_.left : column - view.columns / 2;
    view.left = std::clamp(view.left, 1, screenColumns - view.columns + 1);
    return view;
}

void VtRenderer::moveTo(int row, int column, std::string& out) {
    if (terminalRow_ == row && terminalColumn_ == column) return;
    if (terminalRow_ == row && terminalColumn_ == column + 1) {
        out += '\b';
    } else if (terminalRow_ == row && column == 1 && terminalColumn_ != 0) {
        out += '\r';
    } else {
        out += cursorPosition(row, column);
    }
    terminalRow_ = row;
    terminalColumn_ = column;
}

void VtRenderer::wrote(int row, int column) {
    terminalRow_ = row;
    terminalColumn_ = column + 1;
    if (terminalColumn_ > size_.columns) terminalRow_ = terminalColumn_ = 0;  // pending wrap: not known
}

std::string VtRenderer::repaint(const Screen& screen) {
    view_ = viewFor(screen);
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    terminalRow_ = terminalColumn_ = 1;
    for (Screen::Row& row : shown_) row.fill(keys::blank);
    shownScrollCount_ = screen.scrollCount();
    painted_ = true;
    drawChanges(screen, out);
    return out;
}

std::string VtRenderer::update(const Screen& screen) {
    if (!painted_) return repaint(screen);
    const View next = viewFor(screen);
    if (next.left != view_.left || next.columns != view_.columns || next.rows != view_.rows) return repaint(screen);
    // How far the lines on the terminal move up: the screen's own scrolling
    // plus the view going down the screen. Letting the terminal move them
    // (inside the view's rows) costs a few bytes, not a redraw of every row.
    const std::uint64_t scrolls = screen.scrollCount() - shownScrollCount_;
    if (scrolls >= 2 * screenRows) return repaint(screen);
    const int shift = next.top - view_.top + static_cast<int>(scrolls);
    if (shift < 0 || shift >= next.rows) return repaint(screen);
    std::string out;
    if (shift > 0) {
        out += "\x1b[1;";
        out += std::to_string(next.rows);
        out += "r\x1b[";
        out += std::to_string(shift);
        out += "S\x1b[r";
        terminalRow_ = terminalColumn_ = 0;
    }
    scrollShown(static_cast<int>(scrolls));
    shownScrollCount_ = screen.scrollCount();
    view_ = next;
    for (int t = view_.rows - shift + 1; t <= view_.rows; ++t) shown_[view_.top + t - 2].fill(keys::blank);
    drawChanges(screen, out);
    return out;
}

void VtRenderer::scrollShown(int lines) {
    for (int r = 0; r < screenRows; ++r) {
        if (r + lines < screenRows) {
            shown_[r] = shown_[r + lines];
        } else {
            shown_[r].fill(keys::blank);
        }
    }
}

void VtRenderer::drawChanges(const Screen& screen, std::string& out) {
    const int lastColumn = view_.left + view_.columns - 1;
    for (int t = 1; t <= view_.rows; ++t) {
        const int row = view_.top + t - 1;
        const Screen::Row& now = screen.row(row);
        Screen::Row& shown = shown_[row - 1];
        int first = 0, last = 0;
        for (int c = view_.left; c <= lastColumn; ++c) {
            if (now[c - 1] != shown[c - 1]) {
                if (first == 0) first = c;
                last = c;
            }
        }
        if (first == 0) continue;
        const bool blankToEnd = std::all_of(now.begin() + first - 1, now.begin() + lastColumn,
                                            [](unsigned char code) { return code == keys::blank; });
        moveTo(t, first - view_.left + 1, out);
        if (blankToEnd && last > first) {
            out += "\x1b[K";
            std::fill(shown.begin() + first - 1, shown.begin() + lastColumn, keys::blank);
            continue;
        }
        for (int c = first; c <= last; ++c) {
            appendWindows1252AsUtf8(now[c - 1], out);
            shown[c - 1] = now[c - 1];
            wrote(t, c - view_.left + 1);
        }
    }
    moveTo(screen.cursorRow() - view_.top + 1, screen.cursorColumn() - view_.left + 1, out);
}

std::string VtRenderer::cursorBelowContent(const Screen& screen) const {
    // The cursor's row counts as used when something stands before the cursor.
    int lastUsed = screen.cursorRow() - view_.top + (screen.cursorColumn() > view_.left ? 1 : 0);
    const auto inView = [&](const Screen::Row& row, auto used) {
        return std::any_of(row.begin() + view_.left - 1, row.begin() + view_.left - 1 + view_.columns, used);
    };
    for (int t = view_.rows; t > lastUsed; --t) {
        // A row of the message box counts too: whatever comes below must not
        // be written through the box.
        const int row = view_.top + t - 1;
        if (inView(screen.row(row), [](unsigned char code) { return code != keys::blank; }) ||
            inView(shown_[row - 1], [](unsigned char code) { return code == unknownCell; })) {
            lastUsed = t;
            break;
        }
    }
    if (lastUsed < size_.rows) return cursorPosition(lastUsed + 1, 1);
    return cursorPosition(size_.rows, 1) + "\r\n";
}

std::string VtRenderer::messageBox(std::string_view message) {
    // Rows of the box as Unicode text, clipped to the view.
    const int width = std::min<int>(static_cast<int>(message.size()) + 8, view_.columns);
    const int inner = std::max(width - 2, 0);
    auto framed = [&](std::u32string_view left, std::u32string_view middle, std::u32string_view right) {
        std::u32string line(left);
        line += middle;
        line.resize(static_cast<std::size_t>(std::max(width - 1, 0)), U' ');
        if (width > 1) line += right;
        return line;
    };
    auto centred = [&](std::string_view text) {
        std::u32string line(static_cast<std::size_t>(inner), U' ');
        const std::size_t shown = std::min(text.size(), line.size());
        const std::size_t start = (line.size() - shown) / 2;
        for (std::size_t i = 0; i < shown; ++i) line[start + i] = static_cast<unsigned char>(text[i]);
        return framed(U"\u2502", line, U"\u2502");
    };
    const std::u32string rule(static_cast<std::size_t>(inner), U'\u2500');
    std::vector<std::u32string> lines = {framed(U"\u250C", rule, U"\u2510"), centred(""), centred(message),
                                         centred(""), centred("[ OK ]"), framed(U"\u2514", rule, U"\u2518")};
    if (view_.rows < static_cast<int>(lines.size())) lines = {centred(message), centred("[ OK ]")};
    if (view_.rows < 2) lines.resize(1);

    const int top = (view_.rows - static_cast<int>(lines.size())) / 2 + 1;
    const int left = (view_.columns - width) / 2 + 1;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int t = top + static_cast<int>(i);
        moveTo(t, left, out);
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
            appendUtf8(lines[i][k], out);
            const int column = view_.left + left - 1 + static_cast<int>(k);
            shown_[view_.top + t - 2][column - 1] = unknownCell;
            wrote(t, left + static_cast<int>(k));
        }
    }
    return out;
}

}  // namespace orb
