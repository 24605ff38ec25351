/*
 * Checks the mapping between Windows-1252 bytes and Unicode characters in both directions,
 * together with UTF-8 encoding and decoding. The two directions report a gap differently: a byte
 * without a character gives U+FFFD, a character without a byte gives an empty optional. The tests
 * share no state and can run in any order.
 */
#include "console/windows1252.hpp"

#include <gtest/gtest.h>

namespace orb {
namespace {

TEST(Windows1252, EveryCharacterCodeComesBackFromItsCharacter) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 32; code < 256; ++code) {
        const char32_t c = characterOfWindows1252(static_cast<unsigned char>(code));
        // Several codes share U+FFFD, so it cannot lead back to one of them.
        if (c == 0xFFFD) continue;
        EXPECT_EQ(windows1252OfCharacter(c), code) << code;
    }
}

// 0x80..0x9F, where Windows-1252 is not Latin-1, written out from the code
// page's published table; 0 marks the five codes without a character.
TEST(Windows1252, TheWholeBlockFrom0x80To0x9F) {
    const char32_t table[32] = {
        U'\u20AC', 0,          U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
        U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', 0,          U'\u017D', 0,
        0,          U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
        U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', 0,          U'\u017E', U'\u0178',
    };
    for (int i = 0; i < 32; ++i) {
        const auto code = static_cast<unsigned char>(0x80 + i);
        // For i = 1 the entry is 0, so code 0x81 must give U+FFFD.
        const char32_t expected = table[i] == 0 ? U'\uFFFD' : table[i];
        EXPECT_EQ(characterOfWindows1252(code), expected) << std::hex << int{code};
        if (table[i] != 0) {
            EXPECT_EQ(windows1252OfCharacter(table[i]), code) << std::hex << int{code};
        }
        // The C1 control of the same number is no character of the code page.
        EXPECT_EQ(windows1252OfCharacter(char32_t(0x80 + i)), std::nullopt) << std::hex << int{code};
    }
}

TEST(Windows1252, KnownCharacters) {
    EXPECT_EQ(characterOfWindows1252(0xE9), U'\u00E9');
    EXPECT_EQ(characterOfWindows1252(0x80), U'\u20AC');
    EXPECT_EQ(characterOfWindows1252(0x9F), U'\u0178');
    EXPECT_EQ(characterOfWindows1252('A'), U'A');
    // 0x7F lies below the block tabled above, so its gap is checked here.
    for (unsigned char hole : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(characterOfWindows1252(hole), U'\uFFFD') << int{hole};
    }
    EXPECT_EQ(windows1252OfCharacter(U'\u0085'), std::nullopt);  // a C1 control has no code
    EXPECT_EQ(windows1252OfCharacter(U'\u221E'), std::nullopt);
    EXPECT_EQ(windows1252OfCharacter(U'\u00A0'), 0xA0);
}

TEST(Windows1252, Utf8Form) {
    std::string out;
    appendWindows1252AsUtf8(0xE9, out);
    appendWindows1252AsUtf8('x', out);
    appendWindows1252AsUtf8(0x80, out);
    // The three calls append to one string: U+00E9 takes two bytes, x one, U+20AC three.
    EXPECT_EQ(out, "\xC3\xA9x\xE2\x82\xAC");
}

TEST(Windows1252, Utf8Decoding) {
    struct Case {
        std::string bytes;
        std::optional<char32_t> character;
    };
    // Decoded without checks, the last three would give U+002F, U+D800 and U+110000.
    const Case cases[] = {
        {"A", U'A'},
        {"\xC3\xA9", U'\u00E9'},
        {"\xE2\x82\xAC", U'\u20AC'},
        {"\xF0\x9F\x98\x80", U'\U0001F600'},
        {"\xC3\x28", std::nullopt},          // bad continuation
        {"\xE0\x80\xAF", std::nullopt},      // overlong
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(decodeUtf8Sequence(bytes, c.bytes.size()), c.character) << c.bytes;
    }
    // Length 0 marks a byte that cannot start a sequence: 0xC1 could only begin an overlong form,
    // 0x80 is a continuation byte, and 0xF5 would pass U+10FFFF.
    EXPECT_EQ(utf8SequenceLength(0xC1), 0u);
    EXPECT_EQ(utf8SequenceLength(0x80), 0u);
    EXPECT_EQ(utf8SequenceLength(0xF5), 0u);
}

}  // namespace
}  // namespace orb
