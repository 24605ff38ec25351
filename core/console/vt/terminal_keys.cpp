#include "console/vt/terminal_keys.hpp"

#include "console/keys.hpp"
#include "console/windows1252.hpp"

namespace orb {
namespace {
constexpr unsigned char deleteKey = 127;
}  // namespace

std::optional<unsigned char> TerminalKeyDecoder::ground(unsigned char byte) {
    if (byte == keys::escape) {
        state_ = State::afterEscape;
        return std::nullopt;
    }
    if (byte == deleteKey) return keys::backspace;
    if (byte < 0x80) return byte;
    utf8Length_ = utf8SequenceLength(byte);
    if (utf8Length_ == 0) return std::nullopt;  // not UTF-8: no character
    utf8_[0] = byte;
    utf8Have_ = 1;
    state_ = State::utf8;
    return std::nullopt;
}

std::optional<unsigned char> TerminalKeyDecoder::feed(unsigned char byte) {
    switch (state_) {
        case State::ground:
            return ground(byte);
        case State::afterEscape:
            if (byte == keys::escape) return keys::escape;  // the first one was the key; hold the new one
            if (byte < 0x20) {
                state_ = State::ground;
                return byte;
            }
            state_ = byte == '[' ? State::controlSequence : byte == 'O' ? State::singleShift : State::ground;
            return std::nullopt;  // ESC + any other byte: an Alt combination, not a character
        case State::controlSequence:
            // Parameters and intermediates run until a final byte from '@' to '~';
            // "ESC [ [" starts the Linux console's function keys, one byte more.
            if (byte == '[') {
                state_ = State::controlSequenceBracket;
            } else if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::ground;
            } else if (byte < 0x20 || byte > 0x3F) {
                state_ = State::ground;  // a broken sequence: drop it, take the byte afresh
                return ground(byte);
            }
            return std::nullopt;
        case State::controlSequenceBracket:
        case State::singleShift:
            state_ = State::ground;
            if (byte < 0x20) return byte;
            return std::nullopt;
        case State::utf8:
            if ((byte & 0xC0) != 0x80) {
                state_ = State::ground;
                return ground(byte);
            }
            utf8_[utf8Have_++] = byte;
            if (utf8Have_ < utf8Length_) return std::nullopt;
            state_ = State::ground;
            if (const std::optional<char32_t> character = decodeUtf8Sequence(utf8_, utf8Have_)) {
                const std::optional<unsigned char> code = windows1252OfCharacter(*character);
                if (code && *code >= 32) return code;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<unsigned char> TerminalKeyDecoder::endOfBurst() {
    if (state_ != State::afterEscape) return std::nullopt;
    state_ = State::ground;
    return keys::escape;
}

}  // namespace orb
