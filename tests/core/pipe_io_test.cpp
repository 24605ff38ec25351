#include "console/pipe_keys.hpp"
#include "console/transcript.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orb {
namespace {

class StringBytes final : public ByteSource {
public:
    explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    std::optional<unsigned char> nextByte() override {
        if (position_ == bytes_.size()) return std::nullopt;
        return static_cast<unsigned char>(bytes_[position_++]);
    }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

std::vector<int> keysOf(const std::string& bytes) {
    StringBytes source(bytes);
    PipeKeyDecoder decoder;
    std::vector<int> keys;
    while (const std::optional<unsigned char> key = decoder.nextKey(source)) keys.push_back(*key);
    return keys;
}

TEST(PipeKeys, Decoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"LF is Enter", "1\n2\n", {'1', 13, '2', 13}},
        {"CR LF is one Enter", "1\r\n2\r\n", {'1', 13, '2', 13}},
        {"a lone CR is Enter", "1\r2\r", {'1', 13, '2', 13}},
        {"CR CR LF is two Enters", "\r\r\n", {13, 13}},
        {"LF CR is two Enters", "\n\r", {13, 13}},
        {"CR LF LF is two Enters", "1\r\n\n2", {'1', 13, 13, '2'}},
        {"UTF-8 e acute is 0xE9", "\xC3\xA9", {0xE9}},
        {"UTF-8 euro sign is 0x80", "\xE2\x82\xAC", {0x80}},
        {"a character outside Windows-1252 is ?", "\xE2\x88\x9E!", {'?', '!'}},
        {"a four-byte character is ?", "\xF0\x9F\x98\x80", {'?'}},
        {"a lone Latin-1 byte stands for itself", "caf\xE9\n", {'c', 'a', 'f', 0xE9, 13}},
        {"a lead byte before ASCII stands for itself", "\xC3x", {0xC3, 'x'}},
        {"a truncated sequence at the end", "\xE2\x82", {0xE2, 0x82}},
        {"an overlong form is not UTF-8", "\xC0\xAF", {0xC0, 0xAF}},
        {"a stray continuation byte", "\x80\x41", {0x80, 'A'}},
        {"a sequence cut by another lead byte", "\xE2\xC3\xA9", {0xE2, 0xE9}},
        {"control bytes pass through", "\x03\x08\t\x1b", {3, 8, 9, 27}},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

// The bytes of a text in UTF-16, little- or big-endian, without a mark.
std::string utf16(std::u16string_view text, bool littleEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}
std::string utf16le(std::u16string_view text) { return "\xFF\xFE" + utf16(text, true); }
std::string utf16be(std::u16string_view text) { return "\xFE\xFF" + utf16(text, false); }

const std::string utf8Mark = "\xEF\xBB\xBF";

TEST(PipeKeys, ByteOrderMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"UTF-8 mark skipped", utf8Mark + "12\r\n", {'1', '2', 13}},
        {"UTF-8 mark, then UTF-8", utf8Mark + "\xC3\xA9", {0xE9}},
        {"UTF-8 mark alone", utf8Mark, {}},
        {"UTF-8 mark after the start is a character", "1" + utf8Mark, {'1', '?'}},
        {"a second UTF-8 mark is a character", utf8Mark + utf8Mark + "1", {'?', '1'}},
        {"half a UTF-8 mark", "\xEF\xBB" "1", {0xEF, 0xBB, '1'}},
        {"a lone FF", "\xFF", {0xFF}},
        {"FF then not FE", "\xFF" "1", {0xFF, '1'}},
        {"FE FE is no mark", "\xFE\xFE", {0xFE, 0xFE}},
        {"FF FE after the start are bytes", "1\xFF\xFE", {'1', 0xFF, 0xFE}},
        {"UTF-16 LE", utf16le(u"398600.64\r\n"), {'3', '9', '8', '6', '0', '0', '.', '6', '4', 13}},
        {"UTF-16 BE", utf16be(u"-1.5\r\n"), {'-', '1', '.', '5', 13}},
        {"UTF-16 mark alone", utf16le(u""), {}},
        {"UTF-16 line ends", utf16le(u"1\r\n2\r3\n\r\n\n"), {'1', 13, '2', 13, '3', 13, 13, 13}},
        {"UTF-16 Windows-1252 letters", utf16be(u"\u00E9\u20AC\u0178"), {0xE9, 0x80, 0x9F}},
        {"UTF-16 without a Windows-1252 code", utf16le(u"\u221E\u0085\u0100"), {'?', '?', '?'}},
        {"UTF-16 controls as bytes give them", utf16le(u"\u0003\u0008\u001B\u007F"), {3, 8, 27, 127}},
        {"UTF-16 surrogate pair", utf16le(u"\U0001F600!"), {'?', '!'}},
        {"UTF-16 unpaired high surrogate", utf16be(std::u16string(u"\xD83D") + u"A"), {'?', 'A'}},
        {"UTF-16 unpaired low surrogate", utf16le(std::u16string(u"\xDE00") + u"A"), {'?', 'A'}},
        {"UTF-16 high surrogate at the end", utf16le(u"\xD83D"), {'?'}},
        {"UTF-16 two high surrogates", utf16le(std::u16string(u"\xD83D\xD83D\xDE00")), {'?', '?'}},
        {"UTF-16 half a unit at the end", utf16le(u"1") + "2", {'1', '?'}},
        {"UTF-16 mark after the start is a character", utf16le(u"\uFEFF1\uFFFE"), {'?', '1', '?'}},
        {"UTF-16 after a UTF-8 mark is bytes", utf8Mark + "\xFF\xFE" "1", {0xFF, 0xFE, '1'}},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

TEST(PipeKeys, EnterFromCarriageReturnComesWithoutWaitingForTheNextByte) {
    // A source that fails the test if it is asked for more than it has given.
    class OneLine final : public ByteSource {
    public:
        explicit OneLine(std::string bytes) : bytes_(std::move(bytes)) {}
        std::optional<unsigned char> nextByte() override {
            EXPECT_LT(taken_, bytes_.size()) << "read past the carriage return";
            return taken_ < bytes_.size() ? static_cast<unsigned char>(bytes_[taken_++]) : 0;
        }

    private:
        std::string bytes_;
        std::size_t taken_ = 0;
    };
    for (const std::string& bytes : {std::string("7\r"), utf8Mark + "7\r", utf16le(u"7\r"), utf16be(u"7\r")}) {
        OneLine source(bytes);
        PipeKeyDecoder decoder;
        EXPECT_EQ(decoder.nextKey(source), '7');
        EXPECT_EQ(decoder.nextKey(source), 13);
    }
}

std::string transcriptOf(const std::string& codes) {
    Screen screen;
    std::string out;
    for (const char c : codes) {
        const auto code = static_cast<unsigned char>(c);
        appendTranscriptOf(code, screen.write(code), out);
    }
    return out + transcriptEnding(screen);
}

TEST(Transcript, Rules) {
    struct Case {
        const char* name;
        std::string codes;
        std::string transcript;
    };
    const Case cases[] = {
        {"a line end is \\n", "ab\rc\r", "ab\nc\n"},
        {"an unfinished last line gets one \\n", "ab", "ab\n"},
        {"nothing written, nothing shown", "", ""},
        {"Windows-1252 as UTF-8", "\xE9\x80", "\xC3\xA9\xE2\x82\xAC\n"},
        {"a backspace that moves the cursor", "ab\b", "ab\b \b\n"},
        {"a backspace in column 1 shows nothing", "\b\ra", "\na\n"},
        {"the bell", "\a\r", "\a\n"},
        {"line feed, tab and escape show nothing", "a\n\t\x1b\r", "a\n"},
        {"the wrap after column 80 is a line end", std::string(80, 'x') + "\r", std::string(80, 'x') + "\n\n"},
        {"a hole of the code page shows as U+FFFD", "\x81\r", "\xEF\xBF\xBD\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(transcriptOf(c.codes), c.transcript) << c.name;
}

TEST(Transcript, IsNotCutAt25Rows) {
    std::string codes, expected;
    for (int i = 1; i <= 40; ++i) {
        codes += std::to_string(i) + "\r";
        expected += std::to_string(i) + "\n";
    }
    EXPECT_EQ(transcriptOf(codes), expected);
}

}  // namespace
}  // namespace orb
