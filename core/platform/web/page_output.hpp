// The screen drawn in the page's terminal (xterm.js, 80 × 25): the same VT
// renderer and error box as on a terminal, the document's title while the
// program runs, and the last screen left in place when the run ends. The
// same writes also go to the page as a pipe transcript would have them, for
// the page's log that screen readers read and its text view, the echo of an
// answer being typed told apart from what the program writes.
#pragma once

#include <optional>
#include <string>

#include "console/backend.hpp"
#include "console/vt/vt_renderer.hpp"

namespace orb::web {

class PageOutput final : public ConsoleOutput {
public:
    void open(const Screen& screen, UndoStack& undo) override;
    void wrote(unsigned char code, const WriteEffect& effect) override;
    bool show(const Screen& screen, bool cursorShown) override;
    bool redraw(const Screen& screen) override;
    void reading(Reading what) override;
    ErrorBox errorBox() const override { return ErrorBox::drawn; }
    void showErrorBox(std::string_view message) override;
    void hideErrorBox(const Screen& screen) override;
    void turnInactive(const Screen& screen) override;
    void close(const Screen& screen) override;

private:
    void flush();
    void handOverTranscript();

    VtRenderer renderer_;
    std::string pending_;     // terminal bytes not yet handed to the page
    std::string transcript_;  // transcript text not yet handed to the page
    bool transcriptIsAnswer_ = false;  // what transcript_ holds: an answer's echo or output
    // A line read runs from reading(line) to the next show without the
    // cursor: every code written in between is the echo of the answer typed
    // (the console shows the cursor, and only then, while a read waits).
    bool answering_ = false;
    std::optional<std::string> boxMessage_;
    bool bellRung_ = false;
    bool cursorShown_ = false;
    bool inactive_ = false;
};

}  // namespace orb::web
