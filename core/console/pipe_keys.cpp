#include "console/pipe_keys.hpp"

#include <utility>

#include "console/keys.hpp"
#include "console/windows1252.hpp"

namespace orb {
namespace {

constexpr char32_t noCharacter = 0xFFFD;  // has no Windows-1252 code: "?"

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<unsigned char> PipeKeyDecoder::takeByte(ByteSource& bytes) {
    if (pushedBackCount_ > 0) return pushedBack_[--pushedBackCount_];
    return bytes.nextByte();
}

void PipeKeyDecoder::pushBack(const unsigned char* taken, std::size_t count) {
    for (std::size_t i = count; i > 0; --i) pushedBack_[pushedBackCount_++] = taken[i - 1];
}

std::optional<unsigned char> PipeKeyDecoder::nextKey(ByteSource& bytes) {
    if (encoding_ == Encoding::notYetKnown) encoding_ = encodingFromMark(bytes);
    for (;;) {
        const std::optional<unsigned char> key =
            encoding_ == Encoding::bytes ? nextByteKey(bytes) : nextUtf16Key(bytes);
        if (!key) return std::nullopt;
        const bool lineFeedOfPair = afterCarriageReturn_ && *key == keys::lineFeed;
        afterCarriageReturn_ = *key == keys::enter;
        if (lineFeedOfPair) continue;
        if (*key == keys::lineFeed) return keys::enter;
        return key;
    }
}

// Looks at no more bytes than a mark needs; what is not a mark is read again.
PipeKeyDecoder::Encoding PipeKeyDecoder::encodingFromMark(ByteSource& bytes) {
    unsigned char taken[3] = {};
    std::size_t have = 0;
    auto take = [&] {
        const std::optional<unsigned char> next = takeByte(bytes);
        if (next) taken[have++] = *next;
        return next.has_value();
    };
    if (!take()) return Encoding::bytes;
    if (taken[0] == 0xEF) {
        if (take() && taken[1] == 0xBB && take() && taken[2] == 0xBF) return Encoding::bytes;
    } else if (taken[0] == 0xFF || taken[0] == 0xFE) {
        if (take() && taken[1] == (taken[0] ^ 0x01)) {
            return taken[0] == 0xFF ? Encoding::utf16LittleEndian : Encoding::utf16BigEndian;
        }
    }
    pushBack(taken, have);
    return Encoding::bytes;
}

std::optional<unsigned char> PipeKeyDecoder::nextByteKey(ByteSource& bytes) {
    const std::optional<unsigned char> first = takeByte(bytes);
    if (!first) return std::nullopt;
    const unsigned char lead = *first;
    if (lead < 0x80) return lead;

    const std::size_t length = utf8SequenceLength(lead);
    if (length == 0) return lead;
    unsigned char sequence[4] = {lead};
    std::size_t have = 1;
    while (have < length) {
        const std::optional<unsigned char> next = takeByte(bytes);
        if (!next) break;
        sequence[have++] = *next;
        if ((*next & 0xC0) != 0x80) break;
    }
    if (const std::optional<char32_t> character = decodeUtf8Sequence(sequence, have)) {
        return windows1252OfCharacter(*character).value_or(keys::unknownCharacter);
    }
    // Not a valid sequence: the lead byte stands for itself and the bytes
    // after it are read again as bytes of their own.
    pushBack(sequence + 1, have - 1);
    return lead;
}

std::optional<char32_t> PipeKeyDecoder::takeUtf16Unit(ByteSource& bytes) {
    if (pushedBackUnit_) return std::exchange(pushedBackUnit_, std::nullopt);
    const std::optional<unsigned char> first = takeByte(bytes);
    if (!first) return std::nullopt;
    const std::optional<unsigned char> second = takeByte(bytes);
    if (!second) return noCharacter;  // half a unit at the end
    return encoding_ == Encoding::utf16LittleEndian ? char32_t(*second) << 8 | *first : char32_t(*first) << 8 | *second;
}

std::optional<unsigned char> PipeKeyDecoder::nextUtf16Key(ByteSource& bytes) {
    const std::optional<char32_t> unit = takeUtf16Unit(bytes);
    if (!unit) return std::nullopt;
    char32_t character = *unit;
    if (isLowSurrogate(character)) {
        character = noCharacter;
    } else if (isHighSurrogate(character)) {
        const std::optional<char32_t> next = takeUtf16Unit(bytes);
        if (next && isLowSurrogate(*next)) {
            character = 0x10000 + ((character - 0xD800) << 10) + (*next - 0xDC00);
        } else {
            character = noCharacter;
            pushedBackUnit_ = next;
        }
    }
    // The ASCII range as the bytes of the other form give it, DEL included.
    if (character < 0x80) return static_cast<unsigned char>(character);
    return windows1252OfCharacter(character).value_or(keys::unknownCharacter);
}

}  // namespace orb
