#include "console/console_core.hpp"

#include <cstdlib>

#include "console/keys.hpp"

namespace orb {

void Console::start() {
    if (started_) return;
    started_ = true;
    backend_ = platform_.openBackend(undo_);
    backend_.output->open(screen_, undo_);
}

void Console::write(std::string_view codes) {
    start();
    for (const char c : codes) writeCode(static_cast<unsigned char>(c));
    show(false);
    takeWaitingEvents();
}

std::string Console::readWord() {
    start();
    backend_.output->reading(ConsoleOutput::Reading::line);
    std::optional<std::string> word = lineInput_.readWordAndDropLine();
    show(false);
    if (!word) end(userBreakExitCode, "end of input");
    return *word;
}

unsigned char Console::readKey() {
    start();
    backend_.output->reading(ConsoleOutput::Reading::key);
    const std::optional<unsigned char> key = nextKey();
    show(false);
    return key.value_or(keys::enter);  // at the end of piped input: at once
}

void Console::close() { end(0, ""); }

void Console::stop(int code, const std::string& message) {
    if (finished_) end(code, message);
    start();
    endCode_ = code;
    endNote_ = message;
    switch (backend_.output->errorBox()) {
        case ConsoleOutput::ErrorBox::modal:
            backend_.output->acknowledgeError(message);
            break;
        case ConsoleOutput::ErrorBox::drawn:
            if (backend_.input->live()) acknowledgeDrawnError(message);
            break;
        case ConsoleOutput::ErrorBox::none:
            break;
    }
    end(code, message);
}

void Console::finish() { finishWith(""); }

std::optional<unsigned char> Console::nextKey() {
    for (;;) {
        if (!typedAhead_.empty()) {
            const unsigned char key = typedAhead_.front();
            typedAhead_.pop_front();
            return key;
        }
        if (inputEnded_) return std::nullopt;
        handle(waitForEvent());
        // A live input's keys typed together come in together, so that a
        // break among them acts ahead of the ones still waiting.
        if (backend_.input->live()) takeWaitingEvents();
    }
}

void Console::echo(unsigned char code) { writeCode(code); }

void Console::writeCode(unsigned char code) {
    const WriteEffect effect = screen_.write(code);
    backend_.output->wrote(code, effect);
}

void Console::show(bool cursorShown) {
    // Nobody reads the output any more (a closed pipe, a terminal gone): like
    // a closed console, the run ends.
    if (!backend_.output->show(screen_, cursorShown && !errorBoxShown_)) end(endCode_, endNote_);
}

// At the end of every write: a live input's keys typed meanwhile join the
// queue (a break among them ends the run now); any input's requests to end
// and view changes are acted on.
void Console::takeWaitingEvents() {
    while (const std::optional<ConsoleEvent> event = backend_.input->poll()) handle(*event);
}

ConsoleEvent Console::waitForEvent() {
    return backend_.input->wait([this] { show(true); });
}

void Console::handle(const ConsoleEvent& event) {
    switch (event.kind) {
        case ConsoleEvent::Kind::key:
            typedAhead_.push_back(event.code);
            break;
        case ConsoleEvent::Kind::userBreak:
            userBreak();
        case ConsoleEvent::Kind::endRequested:
            end(endCode_, endNote_);
        case ConsoleEvent::Kind::inputEnded:
            inputEnded_ = true;
            break;
        case ConsoleEvent::Kind::viewChanged:
            if (!backend_.output->redraw(screen_)) end(endCode_, endNote_);
            break;
    }
}

// The box over the screen until Enter, Space or Escape. Keys typed before the
// error do not answer it; a break or a request to end while it waits ends the
// run with the error's code.
void Console::acknowledgeDrawnError(const std::string& message) {
    show(false);
    takeWaitingEvents();
    typedAhead_.clear();
    backend_.output->showErrorBox(message);
    errorBoxShown_ = true;
    show(false);
    for (;;) {
        const std::optional<unsigned char> key = nextKey();
        if (!key) break;  // the input ended: nobody can answer
        if (*key == keys::enter || *key == keys::blank || *key == keys::escape) break;
    }
    errorBoxShown_ = false;
    backend_.output->hideErrorBox(screen_);
    show(false);
}

void Console::userBreak() {
    // During the error box a break only ends the wait: the error's code stands.
    if (!errorBoxShown_) backend_.output->turnInactive(screen_);
    end(endCode_, endNote_);
}

void Console::end(int code, std::string_view note) {
    finishWith(note);
    platform_.exitProcess(code);
    std::abort();  // exitProcess does not return
}

void Console::finishWith(std::string_view note) {
    if (finished_) return;
    finished_ = true;
    if (started_) backend_.output->close(screen_);
    undo_.runAll();
    if (!note.empty()) platform_.writeErrorLine(note);
}

}  // namespace orb
