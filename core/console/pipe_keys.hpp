// Keys from a pipe or a file: typed bytes to key codes. Pure logic; a back end
// feeds it the bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>


namespace orb {

// Raw input bytes, oldest first; empty at the end of the input.
class ByteSource {
public:
    virtual std::optional<unsigned char> nextByte() = 0;

protected:
    ~ByteSource() = default;
};

// Each character is a typed key: LF, CR and CR LF are one Enter (13). What a
// character is depends on the byte-order mark at the very start of the input,
// as Windows editors and PowerShell write files:
//   - none, or EF BB BF (skipped): bytes. A UTF-8 sequence becomes its
//     Windows-1252 code, or "?" when it has none; a byte that does not start
//     or continue a valid sequence is taken as that code.
//   - FF FE or FE FF (skipped): UTF-16, little- or big-endian. Each character
//     becomes its Windows-1252 code or "?"; so does a surrogate pair, and an
//     unpaired surrogate or a lone last byte is "?".
// A mark anywhere else is a character like any other.
class PipeKeyDecoder {
public:
    // The next key, empty at the end of the input. An Enter from CR is given at
    // once, without waiting for a possible LF after it.
    std::optional<unsigned char> nextKey(ByteSource& bytes);

private:
    enum class Encoding { notYetKnown, bytes, utf16LittleEndian, utf16BigEndian };

    Encoding encodingFromMark(ByteSource& bytes);
    std::optional<unsigned char> nextByteKey(ByteSource& bytes);
    std::optional<unsigned char> nextUtf16Key(ByteSource& bytes);
    std::optional<char32_t> takeUtf16Unit(ByteSource& bytes);
    std::optional<unsigned char> takeByte(ByteSource& bytes);
    void pushBack(const unsigned char* taken, std::size_t count);

    Encoding encoding_ = Encoding::notYetKnown;
    unsigned char pushedBack_[4] = {};
    std::size_t pushedBackCount_ = 0;  // bytes to take again, last taken first
    std::optional<char32_t> pushedBackUnit_;  // a UTF-16 unit after an unpaired high surrogate
    bool afterCarriageReturn_ = false;
};

}  // namespace orb
