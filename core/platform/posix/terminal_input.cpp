#include "platform/posix/terminal_input.hpp"

#include "console/keys.hpp"
#include "platform/posix/descriptors.hpp"
#include "platform/posix/job_control.hpp"
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

namespace orb::posix {
namespace {
// How long an Escape waits for the rest of an arrow or function key sequence.
constexpr int escapeSequenceWaitMs = 50;
}  // namespace

std::optional<ConsoleEvent> signalEvent() noexcept {
    if (endRequest() != 0) return ConsoleEvent{ConsoleEvent::Kind::endRequested};
    if (takeViewChange()) return ConsoleEvent{ConsoleEvent::Kind::viewChanged};
    return std::nullopt;
}

std::optional<ConsoleEvent> TerminalInput::takeQueued() {
    if (decoded_.empty()) return std::nullopt;
    const ConsoleEvent event = decoded_.front();
    decoded_.pop_front();
    return event;
}

std::optional<ConsoleEvent> TerminalInput::poll() {
    if (const std::optional<ConsoleEvent> event = signalEvent()) return event;
    if (decoded_.empty() && (keptInputWaiting() || waitForInput(fd_, 0) == WaitResult::inputReady)) readBytes();
    if (const std::optional<ConsoleEvent> event = signalEvent()) return event;
    return takeQueued();
}

ConsoleEvent TerminalInput::wait(const std::function<void()>& beforeBlocking) {
    for (;;) {
        if (const std::optional<ConsoleEvent> event = signalEvent()) return *event;
        if (const std::optional<ConsoleEvent> event = takeQueued()) return *event;
        if (keptInputWaiting()) {
            readBytes();
            continue;
        }
        WaitResult result = waitForInput(fd_, 0);
        if (result == WaitResult::timedOut) {
            beforeBlocking();
            const bool escapePending = decoder_.escapePending();
            result = waitForInput(fd_, escapePending ? escapeSequenceWaitMs : -1);
            if (result == WaitResult::timedOut && escapePending) {
                if (const std::optional<unsigned char> key = decoder_.endOfBurst()) {
                    return ConsoleEvent{ConsoleEvent::Kind::key, *key};
                }
            }
        }
        if (result == WaitResult::inputReady) readBytes();
    }
}

void TerminalInput::readBytes() {
    unsigned char bytes[256];
    std::size_t count = 0;
    {
        const StopsHeldForRead held;
        // The keys kept when the terminal was handed back for a stop come first.
        count = takeKeptInput(bytes, sizeof bytes);
        if (count == 0) {
            if (waitForInput(fd_, 0) != WaitResult::inputReady) return;
            const std::optional<std::size_t> read = readSome(fd_, bytes, sizeof bytes);
            if (!read) return;  // a request to end came: the wait takes it
            count = *read;
            if (count == 0) {
                // The terminal went away (a hang-up without the signal, a closed pty).
                decoded_.push_back({ConsoleEvent::Kind::endRequested});
                return;
            }
            undoLineEndTranslation(bytes, count);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<unsigned char> key = decoder_.feed(bytes[i]);
        if (!key) continue;
        if (*key == keys::userBreak) {
            decoded_.push_back({ConsoleEvent::Kind::userBreak});
        } else {
            decoded_.push_back({ConsoleEvent::Kind::key, *key});
        }
    }
}

}  // namespace orb::posix
