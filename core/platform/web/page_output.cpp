#include "platform/web/page_output.hpp"

#include "console/transcript.hpp"
#include "process.hpp"
#include "platform/web/page_bridge.hpp"

namespace orb::web {
namespace {
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showUnderlineCursor = "\x1b[4 q\x1b[?25h";
}  // namespace

void PageOutput::open(const Screen& screen, UndoStack&) {
    // The page's terminal is exactly the screen's size; the page scales its
    // font, never its rows and columns.
    renderer_.setSize(TerminalSize{});
    setTitle(platform::executablePath());
    pending_ += hideCursor;
    pending_ += renderer_.repaint(screen);
    flush();
}

void PageOutput::wrote(unsigned char code, const WriteEffect& effect) {
    if (effect.rang) bellRung_ = true;
    if (answering_ != transcriptIsAnswer_) {
        handOverTranscript();
        transcriptIsAnswer_ = answering_;
    }
    appendTranscriptOf(code, effect, transcript_);
}

bool PageOutput::show(const Screen& screen, bool cursorShown) {
    if (!cursorShown) answering_ = false;
    if (!cursorShown && cursorShown_) {
        pending_ += hideCursor;
        cursorShown_ = false;
    }
    // While the error box is up the screen does not change, and an update
    // would draw the cells under the box again.
    if (!boxMessage_) pending_ += renderer_.update(screen);
    if (cursorShown && !cursorShown_ && !boxMessage_) {
        pending_ += showUnderlineCursor;
        cursorShown_ = true;
    }
    flush();
    return true;  // the page is there as long as the module runs
}

bool PageOutput::redraw(const Screen& screen) {
    pending_ += renderer_.repaint(screen);
    if (boxMessage_) pending_ += renderer_.messageBox(*boxMessage_);
    flush();
    return true;
}

void PageOutput::reading(Reading what) {
    answering_ = what == Reading::line;
    tellReading(what == Reading::key ? web::Reading::key : web::Reading::line);
}

void PageOutput::showErrorBox(std::string_view message) {
    boxMessage_ = std::string(message);
    pending_ += renderer_.messageBox(message);
    showErrorMessage(*boxMessage_);
}

void PageOutput::hideErrorBox(const Screen&) {
    boxMessage_.reset();
    showErrorMessage("");
}

void PageOutput::turnInactive(const Screen&) {
    inactive_ = true;
    setTitle("(Inactive " + platform::executablePath() + ")");
}

void PageOutput::close(const Screen& screen) {
    transcript_ += transcriptEnding(screen);
    pending_ += renderer_.update(screen);
    pending_ += hideCursor;
    cursorShown_ = false;
    flush();
    // After a break the inactive title stays until the next run; otherwise
    // the console is gone and the page has its own title back.
    if (!inactive_) setTitle("");
}

void PageOutput::flush() {
    // The screen first, then the same writes as text: the page shows and
    // announces them in the same frame.
    writeToTerminal(pending_);
    pending_.clear();
    handOverTranscript();
    if (bellRung_) ringBell();  // one sound or flash for the bells of one update
    bellRung_ = false;
}

void PageOutput::handOverTranscript() {
    addToTranscript(transcript_, transcriptIsAnswer_ ? TranscriptPiece::answer : TranscriptPiece::output);
    transcript_.clear();
}

}  // namespace orb::web
