// The console's rules against a scripted back end: which keys a read takes,
// when a break, a request to end or a view change acts, what the error box
// waits for, and how each run ends. Each case is a script of what the user
// does, a program of console operations, and what must follow.
//
// Script of events, in the order they happen:
//   a character   a typed key ("\r" is Enter)     ^   a break (Ctrl+C)
//   #             a request to end (closed, hang-up, signal)
//   $             the end of the input              ~   the view must be redrawn
//   |             the user waits until the program blocks in a read: what
//                 follows arrives only then (what comes before is already there)
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console_core.hpp"

namespace orb {
namespace {

struct RunEnded {
    int code;
};

struct Log {
    std::vector<std::string> calls;
    std::string note;
    bool contains(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Calls after the first `from` and before the next `to`.
    std::vector<std::string> between(const std::string& from, const std::string& to) const {
        std::vector<std::string> inside;
        bool in = false;
        for (const std::string& call : calls) {
            if (in && call == to) break;
            if (in) inside.push_back(call);
            if (call == from) in = true;
        }
        return inside;
    }
};

ConsoleEvent eventOf(char c) {
    switch (c) {
        case '^': return {ConsoleEvent::Kind::userBreak};
        case '#': return {ConsoleEvent::Kind::endRequested};
        case '$': return {ConsoleEvent::Kind::inputEnded};
        case '~': return {ConsoleEvent::Kind::viewChanged};
        default: return {ConsoleEvent::Kind::key, static_cast<unsigned char>(c)};
    }
}

class ScriptedInput final : public ConsoleInput {
public:
    ScriptedInput(bool live, std::string_view script, Log& log) : live_(live), log_(log) {
        batches_.emplace_back();
        for (const char c : script) {
            if (c == '|') {
                batches_.emplace_back();
            } else {
                batches_.back().push_back(eventOf(c));
            }
        }
        for (const ConsoleEvent& event : batches_.front()) ready_.push_back(event);
        batches_.pop_front();
    }

    bool live() const override { return live_; }

    std::optional<ConsoleEvent> poll() override {
        if (ready_.empty()) return std::nullopt;
        // Keys of a pipe are not taken here: only what is not a key, when it
        // comes first.
        if (!live_ && ready_.front().kind == ConsoleEvent::Kind::key) return std::nullopt;
        return take();
    }

    ConsoleEvent wait(const std::function<void()>& beforeBlocking) override {
        if (ready_.empty()) {
            beforeBlocking();
            log_.calls.push_back("block");
            if (batches_.empty()) throw std::logic_error("the program waits for ever");
            for (const ConsoleEvent& event : batches_.front()) ready_.push_back(event);
            batches_.pop_front();
            if (ready_.empty()) throw std::logic_error("an empty batch");
        }
        return take();
    }

private:
    ConsoleEvent take() {
        const ConsoleEvent event = ready_.front();
        ready_.pop_front();
        return event;
    }

    bool live_;
    Log& log_;
    std::deque<ConsoleEvent> ready_;
    std::deque<std::vector<ConsoleEvent>> batches_;
};

class RecordingOutput final : public ConsoleOutput {
public:
    RecordingOutput(ErrorBox box, Log& log, int showsBeforeGone) : box_(box), log_(log), showsLeft_(showsBeforeGone) {}

    void open(const Screen&, UndoStack& undo) override {
        log_.calls.push_back("open");
        undo.push([this] { log_.calls.push_back("undo output"); });
    }
    void wrote(unsigned char, const WriteEffect& effect) override {
        if (effect.rang) log_.calls.push_back("bell");
    }
    bool show(const Screen&, bool cursorShown) override {
        log_.calls.push_back(cursorShown ? "show with cursor" : "show");
        return showsLeft_ < 0 || showsLeft_-- > 0;
    }
    bool redraw(const Screen&) override {
        log_.calls.push_back("redraw");
        return true;
    }
    ErrorBox errorBox() const override { return box_; }
    void showErrorBox(std::string_view message) override { log_.calls.push_back("box " + std::string(message)); }
    void hideErrorBox(const Screen&) override { log_.calls.push_back("box gone"); }
    void acknowledgeError(std::string_view message) override { log_.calls.push_back("modal " + std::string(message)); }
    void reading(Reading what) override { log_.calls.push_back(what == Reading::key ? "reading key" : "reading line"); }
    void turnInactive(const Screen&) override { log_.calls.push_back("inactive"); }
    void close(const Screen&) override { log_.calls.push_back("close"); }

private:
    ErrorBox box_;
    Log& log_;
    int showsLeft_;
};

// A program of console operations: "w<text>" writes, "r" reads a word (shown
// as "[word]"), "k" reads a key (shown as "<code>"), "e<code>" stops with that
// run-time error, "c" closes.
void runProgram(Console& console, const std::vector<std::string>& program) {
    for (const std::string& step : program) {
        switch (step[0]) {
            case 'w': console.write(step.substr(1)); break;
            case 'r': console.write("[" + console.readWord() + "]"); break;
            case 'k': console.write("<" + std::to_string(console.readKey()) + ">"); break;
            case 'e': console.stop(std::stoi(step.substr(1)), "Runtime error " + step.substr(1)); break;
            case 'c': console.close();
        }
    }
    console.finish();
    throw RunEnded{-1};  // the program returned without an end
}

struct Outcome {
    int exitCode = 0;
    std::string screen;  // the rows down to the last one used, joined by "/"
    Log log;
};

std::string screenText(const Screen& screen) {
    int last = 1;
    for (int row = 1; row <= screenRows; ++row) {
        if (!screen.rowText(row).empty()) last = row;
    }
    std::string text;
    for (int row = 1; row <= last; ++row) {
        if (row > 1) text += '/';
        text += screen.rowText(row);
    }
    return text;
}

Outcome run(bool live, ConsoleOutput::ErrorBox box, std::string_view script, const std::vector<std::string>& program,
            int showsBeforeGone = -1) {
    Outcome outcome;
    Log& log = outcome.log;
    Console console({
        .openBackend =
            [&](UndoStack& undo) {
                undo.push([&log] { log.calls.push_back("undo input"); });
                return Backend{std::make_unique<ScriptedInput>(live, script, log),
                               std::make_unique<RecordingOutput>(box, log, showsBeforeGone)};
            },
        .writeErrorLine = [&](std::string_view line) { log.note = line; },
        .exitProcess = [](int code) { throw RunEnded{code}; },
    });
    try {
        runProgram(console, program);
    } catch (const RunEnded& ended) {
        outcome.exitCode = ended.code;
    }
    outcome.screen = screenText(console.screen());
    return outcome;
}

constexpr bool live = true;
constexpr bool piped = false;
using Box = ConsoleOutput::ErrorBox;

struct Case {
    const char* name;
    bool live;
    Box box;
    const char* script;
    std::vector<std::string> program;
    int exitCode;
    const char* screen;  // at the end
    const char* note;    // the closing line on standard error
    const char* call = "";  // a call the output must have had
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConsoleRules : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleRules, EndAsScripted) {
    const Case& c = GetParam();
    const Outcome outcome = run(c.live, c.box, c.script, c.program);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.screen, c.screen);
    EXPECT_EQ(outcome.log.note, c.note);
    if (*c.call != '\0') {
        EXPECT_TRUE(outcome.log.contains(c.call)) << "no call " << c.call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ConsoleRules,
    ::testing::Values(
        Case{"KeysTypedAheadAreTakenInOrder", live, Box::drawn, "12\r3|\r", {"wA", "r", "r", "c"}, 0, "A12/[12]3/[3]", ""},
        Case{"AKeyTypedAheadSatisfiesReadKey", live, Box::drawn, "x", {"k", "c"}, 0, "<120>", ""},
        Case{"ABreakActsAheadOfKeysWaitingAtAWrite", live, Box::drawn, "12\r^", {"wA", "r", "c"}, 255, "A", "", "inactive"},
        Case{"ABreakActsAheadOfKeysTypedWithIt", live, Box::drawn, "|12^\r", {"r", "c"}, 255, "", ""},
        Case{"APipedBreakActsInOrder", piped, Box::none, "12\r^", {"r", "r", "c"}, 255, "12/[12]", ""},
        Case{"AWriteEndsOnAPendingRequest", live, Box::drawn, "#", {"wA", "wB", "c"}, 255, "A", ""},
        Case{"APipedWriteEndsOnAPendingRequest", piped, Box::none, "#1\r", {"wA", "wB", "c"}, 255, "A", ""},
        Case{"ARequestDuringAReadEnds", live, Box::drawn, "1|#", {"r", "c"}, 255, "1", ""},
        Case{"AViewChangeIsRedrawnAndTheReadGoesOn", live, Box::drawn, "1|~2\r", {"r", "c"}, 0, "12/[12]", "", "redraw"},
        Case{"TheEndOfInputEntersAPartLine", piped, Box::none, "12$", {"r", "c"}, 0, "12/[12]", ""},
        Case{"TheEndOfInputBeforeAWordEndsWith255", piped, Box::none, "\r$", {"r", "c"}, 255, "", "end of input"},
        Case{"ReadKeyAtTheEndOfInputGivesEnter", piped, Box::none, "$", {"k", "c"}, 0, "<13>", ""},
        Case{"OnlyEnterSpaceOrEscapeAnswerTheBox", live, Box::drawn, "|ab\x1b", {"e207"}, 207, "", "Runtime error 207"},
        Case{"ABreakDuringTheBoxKeepsTheErrorCode", live, Box::drawn, "|^", {"e205"}, 205, "", "Runtime error 205"},
        Case{"ACloseDuringTheBoxKeepsTheErrorCode", live, Box::drawn, "|#", {"e205"}, 205, "", "Runtime error 205"},
        Case{"APipedErrorHasNoBox", piped, Box::drawn, "", {"wA", "e106"}, 106, "A", "Runtime error 106"},
        Case{"AModalErrorIsAcknowledgedByTheOutput", live, Box::modal, "", {"e200"}, 200, "", "Runtime error 200",
             "modal Runtime error 200"},
        Case{"AProgramReturningFromMainLeavesCleanly", live, Box::drawn, "", {"wA"}, -1, "A", "", "undo input"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ConsoleRules, TheBoxWaitsForAFreshKeyWithoutTheCursor) {
    // The second Enter was typed before the error; only the Space answers.
    const Outcome outcome = run(live, Box::drawn, "1\r\r|x| ", {"wA", "r", "e200"});
    ASSERT_EQ(outcome.exitCode, 200);
    const std::vector<std::string> during = outcome.log.between("box Runtime error 200", "box gone");
    EXPECT_NE(std::find(during.begin(), during.end(), "block"), during.end()) << "the box was answered without a wait";
    EXPECT_EQ(std::find(during.begin(), during.end(), "show with cursor"), during.end()) << "cursor shown over the box";
}

TEST(ConsoleRules, TheCursorIsShownOnlyWhileAReadBlocks) {
    const Outcome outcome = run(live, Box::drawn, "|1\r", {"wA", "r", "wB", "c"});
    const std::vector<std::string>& calls = outcome.log.calls;
    const auto block = std::find(calls.begin(), calls.end(), "block");
    ASSERT_NE(block, calls.end());
    EXPECT_EQ(*(block - 1), "show with cursor");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show with cursor"), 1);
    EXPECT_EQ(calls.back(), "undo input");
}

TEST(ConsoleRules, TheOutputHearsWhatEachReadWaitsForBeforeItWaits) {
    const Outcome outcome = run(live, Box::drawn, "|1\r|x", {"r", "k", "c"});
    std::vector<std::string> heard;
    for (const std::string& call : outcome.log.calls) {
        if (call.starts_with("reading") || call == "block") heard.push_back(call);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"reading line", "block", "reading key", "block"}));
}

TEST(ConsoleRules, ABreakDuringTheBoxDoesNotTurnTheConsoleInactive) {
    const Outcome outcome = run(live, Box::drawn, "|^", {"e205"});
    EXPECT_FALSE(outcome.log.contains("inactive"));
}

TEST(ConsoleRules, ABreakTurnsTheConsoleInactiveThenEverythingIsUndoneNewestFirst) {
    const Outcome outcome = run(live, Box::drawn, "|^", {"wA", "r"});
    EXPECT_EQ(outcome.exitCode, 255);
    const std::vector<std::string>& calls = outcome.log.calls;
    const std::vector<std::string> ending(calls.end() - 4, calls.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"inactive", "close", "undo output", "undo input"}));
}

TEST(ConsoleRules, AnOutputNobodyReadsEndsTheRun) {
    const Outcome outcome = run(live, Box::drawn, "", {"wA", "wB", "wC", "c"}, 2);
    EXPECT_EQ(outcome.exitCode, 255);
    EXPECT_EQ(outcome.screen, "ABC");
}

TEST(ConsoleRules, TheBellRingsThroughTheOutput) {
    const Outcome outcome = run(piped, Box::none, "", {"w\a", "c"});
    EXPECT_TRUE(outcome.log.contains("bell"));
}

}  // namespace
}  // namespace orb
