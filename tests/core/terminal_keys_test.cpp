#include "console/vt/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orb {
namespace {

// The keys of one burst of bytes, as read at once from the terminal.
std::vector<int> keysOf(const std::string& bytes) {
    TerminalKeyDecoder decoder;
    std::vector<int> keys;
    for (const char b : bytes) {
        if (const std::optional<unsigned char> key = decoder.feed(static_cast<unsigned char>(b))) keys.push_back(*key);
    }
    if (const std::optional<unsigned char> key = decoder.endOfBurst()) keys.push_back(*key);
    return keys;
}

TEST(TerminalKeys, Decoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"plain characters and Enter", "a1\r", {'a', '1', 13}},
        {"the Backspace key's DEL is backspace", "\x7f", {8}},
        {"Ctrl+H is backspace", "\b", {8}},
        {"Ctrl+C comes through as 3", "\x03", {3}},
        {"UTF-8 e acute is 0xE9", "\xC3\xA9", {0xE9}},
        {"a character outside Windows-1252 is ignored", "\xE2\x88\x9Ex", {'x'}},
        {"invalid UTF-8 is ignored", "\xFFz\xC3(", {'z', '('}},
        {"arrow keys are not characters", "\x1b[A\x1b[B\x1bOCx", {'x'}},
        {"function and editing keys are not characters", "\x1b[15~\x1b[3~\x1b[1;5D\x1bOP\x1b[[A", {}},
        {"a lone Escape is the Escape key", "\x1b", {27}},
        {"Escape twice", "\x1b\x1b", {27, 27}},
        {"Alt with a key gives nothing", "\x1b" "a", {}},
        {"Escape then Ctrl+C is the break, not Alt+Ctrl+C", "\x1b\x03", {3}},
        {"Escape then Enter is Enter", "\x1b\r", {13}},
        {"a control byte ends a sequence cut short and is itself", "\x1bO\x03\x1b[1;\x03\x1b[[\r", {3, 3, 13}},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

TEST(TerminalKeys, AnEscapeWaitsForTheRestOfItsSequence) {
    TerminalKeyDecoder decoder;
    EXPECT_EQ(decoder.feed(0x1b), std::nullopt);
    EXPECT_TRUE(decoder.escapePending());
    EXPECT_EQ(decoder.feed('['), std::nullopt);  // the sequence went on in a later read
    EXPECT_FALSE(decoder.escapePending());
    EXPECT_EQ(decoder.feed('D'), std::nullopt);
    EXPECT_EQ(decoder.endOfBurst(), std::nullopt);
    EXPECT_EQ(decoder.feed('q'), 'q');
}

}  // namespace
}  // namespace orb
