// Bytes typed at a terminal in raw mode to key codes: UTF-8 characters with a
// Windows-1252 code become that code (others are dropped), the Backspace key's
// DEL becomes backspace 8, and the escape sequences of arrows, function and
// editing keys are swallowed whole. A control byte right after an Escape is
// that control key (Ctrl+C a break), not an Alt combination: no sequence goes
// on with one, and Escape then Ctrl+C typed quickly must still break at once.
// Pure logic; the console feeds the bytes.
#pragma once

#include <cstddef>
#include <optional>

namespace orb {

class TerminalKeyDecoder {
public:
    // The key a byte completes, if any.
    std::optional<unsigned char> feed(unsigned char byte);

    // True while an Escape is held back to see whether a sequence follows.
    bool escapePending() const noexcept { return state_ == State::afterEscape; }
    // No byte followed soon enough: the held-back Escape was the Escape key.
    std::optional<unsigned char> endOfBurst();

private:
    enum class State { ground, afterEscape, controlSequence, controlSequenceBracket, singleShift, utf8 };
    std::optional<unsigned char> ground(unsigned char byte);

    State state_ = State::ground;
    unsigned char utf8_[4] = {};
    std::size_t utf8Have_ = 0;
    std::size_t utf8Length_ = 0;
};

}  // namespace orb
