#include "console/line_input.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/screen.hpp"

namespace orb {
namespace {

// Keys from a string; the end of the string is the end of the input.
class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(const std::string& keys) : keys_(keys.begin(), keys.end()) {}
    std::optional<unsigned char> nextKey() override {
        if (keys_.empty()) return std::nullopt;
        const unsigned char key = static_cast<unsigned char>(keys_.front());
        keys_.pop_front();
        return key;
    }
    std::size_t left() const { return keys_.size(); }

private:
    std::deque<char> keys_;
};

class ScreenEcho final : public EchoTarget {
public:
    void echo(unsigned char code) override { screen.write(code); }
    Screen screen;
};

struct Typed {
    ScriptedKeys keys;
    ScreenEcho echo;
    LineInput input{keys, echo};
    explicit Typed(const std::string& text) : keys(text) {}
};

TEST(LineInput, WordsOfALine) {
    struct Case {
        const char* typed;
        const char* word;
    };
    const Case cases[] = {
        {"3\r", "3"},
        {"  3\r", "3"},
        {"3 4\r", "3"},
        {"3x\r", "3x"},
        {"\t3\r", "3"},
        {"caf\xE9 au lait\r", "caf\xE9"},
        {"-1.5e3\r", "-1.5e3"},
    };
    for (const Case& c : cases) {
        Typed t(c.typed);
        EXPECT_EQ(t.input.readWordAndDropLine(), c.word) << c.typed;
        EXPECT_TRUE(t.input.lineUsedUp()) << c.typed;
    }
}

TEST(LineInput, TheRestOfTheLineIsDroppedAndTheNextWordComesFromTheNextLine) {
    Typed t("3 4\r5\r");
    EXPECT_EQ(t.input.readWordAndDropLine(), "3");
    EXPECT_EQ(t.input.readWordAndDropLine(), "5");
    EXPECT_EQ(t.echo.screen.rowText(1), "3 4");
    EXPECT_EQ(t.echo.screen.rowText(2), "5");
}

TEST(LineInput, EmptyAndBlankLinesArePassedOver) {
    Typed t("\r   \r7\r");
    EXPECT_EQ(t.input.readWordAndDropLine(), "7");
    EXPECT_EQ(t.echo.screen.rowText(3), "7");  // each line end echoed, no prompt again
    EXPECT_EQ(t.echo.screen.cursorRow(), 4);
}

TEST(LineInput, EnterWritesALineEnd) {
    Typed t("12\r");
    t.echo.screen.write('?');
    t.input.readWordAndDropLine();
    EXPECT_EQ(t.echo.screen.rowText(1), "?12");
    EXPECT_EQ(t.echo.screen.cursorRow(), 2);
    EXPECT_EQ(t.echo.screen.cursorColumn(), 1);
}

TEST(LineInput, Editing) {
    struct Case {
        const char* name;
        std::string typed;
        std::string line;
    };
    const Case cases[] = {
        {"backspace removes the last character", "12\b3\r", "13"},
        {"backspace on an empty line does nothing", "\b\b1\r", "1"},
        {"backspace may empty the line", "1\b\r2\r", "2"},
        {"tab, escape and Ctrl+Z do nothing", "1\t\x1b\x1a"
                                              "2\r",
         "12"},
        {"line feed and other controls do nothing", std::string("1\n\x01\x00", 4) + "2\r", "12"},
    };
    for (const Case& c : cases) {
        Typed t(c.typed);
        t.input.readWordAndDropLine();
        EXPECT_EQ(t.input.line(), c.line) << c.name;
        EXPECT_EQ(t.echo.screen.rowText(t.echo.screen.cursorRow() - 1), c.line) << c.name;
    }
}

// Backspace takes back only what was typed on the line, never the prompt
// written before it.
TEST(LineInput, BackspaceErasesNothingOfThePrompt) {
    const struct {
        const char* typed;
        const char* row;
    } cases[] = {
        {"\b\b5\r", "N = 5"},
        {"12\b\b\b\b5\r", "N = 5"},
        {"\b\r\b7\r", "N ="},  // on the empty line after it too: "7" is on the next row
    };
    for (const auto& c : cases) {
        Typed t(c.typed);
        for (const char code : std::string("N = ")) t.echo.screen.write(static_cast<unsigned char>(code));
        t.input.readWordAndDropLine();
        EXPECT_EQ(t.echo.screen.rowText(1), c.row) << c.typed;
    }
}

TEST(LineInput, The127thCharacterIsNeitherEchoedNorKeptAndBackspaceRemovesThe126th) {
    std::string typed(125, 'a');
    typed += "bcd\b\r";  // b is the 126th, c the 127th, d the 128th
    Typed t(typed);
    t.input.readWordAndDropLine();
    EXPECT_EQ(t.input.line(), std::string(125, 'a'));
    // 80 on the first row, 45 on the second: nothing of b, c or d is left on it.
    EXPECT_EQ(t.echo.screen.rowText(2), std::string(45, 'a'));
    EXPECT_EQ(t.echo.screen.cursorRow(), 3);
}

TEST(LineInput, KeysAreTakenOnlyUpToTheEndOfTheLineNeeded) {
    Typed t("1\r2\r");
    t.input.readWordAndDropLine();
    EXPECT_EQ(t.keys.left(), 2u);  // typed ahead, not echoed yet
    EXPECT_EQ(t.echo.screen.rowText(2), "");
}

TEST(LineInput, EndOfInput) {
    {
        Typed t("4");  // a partly typed line is entered as by Enter
        EXPECT_EQ(t.input.readWordAndDropLine(), "4");
        EXPECT_EQ(t.echo.screen.cursorRow(), 2);
    }
    {
        Typed t("");
        EXPECT_EQ(t.input.readWordAndDropLine(), std::nullopt);
    }
    {
        Typed t("  \r \r");  // only blank lines before the end: no word
        EXPECT_EQ(t.input.readWordAndDropLine(), std::nullopt);
    }
    {
        Typed t("1\r");
        EXPECT_EQ(t.input.readWordAndDropLine(), "1");
        EXPECT_EQ(t.input.readWordAndDropLine(), std::nullopt);
    }
    {
        Typed t("12\b\b");  // typed and erased: nothing left to enter
        EXPECT_EQ(t.input.readWordAndDropLine(), std::nullopt);
    }
}

}  // namespace
}  // namespace orb
