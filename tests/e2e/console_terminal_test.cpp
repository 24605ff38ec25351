// The console in a real terminal emulator (tmux): the screen as the terminal
// draws it, the exit code, and the terminal modes (stty -g) identical before
// and after, for every way a run ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/terminal_session.hpp"

namespace orb {
namespace {

using testing::TerminalSession;

constexpr const char* probePath = CONSOLE_PROBE_PATH;

// At the probe's whole-number question ("int"): an answer that is not one,
// and the run-time error box it brings up.
bool showTheErrorBox(TerminalSession& session) {
    session.type("3x");
    session.pressEnter();
    return session.waitForScreenText("[ OK ]");
}

TEST(ConsoleTerminal, ANormalRun) {
    TerminalSession session(probePath);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForScreenText("Nombre ? "));
    EXPECT_EQ(session.title(), probePath);
    session.type("12.5");
    session.pressEnter();
    ASSERT_TRUE(session.waitForScreenText("Appuyez sur une touche"));
    EXPECT_EQ(session.screenRow(1), "Nombre ? 12.5");
    EXPECT_EQ(session.screenRow(2), "= 1.2500000000E+01");
    session.type("x");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    // The final screen stays, with the cursor on the row below it.
    EXPECT_EQ(session.screenRow(1), "Nombre ? 12.5");
    EXPECT_EQ(session.screenRow(3), "Appuyez sur une touche");
    EXPECT_EQ(session.cursor(), std::make_pair(4, 1));
}

TEST(ConsoleTerminal, LineEditingKeys) {
    TerminalSession session(probePath, {"text:N = ", "real", "text:caf\\e", "close"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("19");
    session.pressKey("BSpace");
    session.pressKey("Up");
    session.pressKey("F5");
    session.pressKey("Escape");
    session.pressKey("Tab");
    session.type("\xC3\xA9");  // typed, echoed, part of the word: not a number
    session.pressKey("BSpace");
    session.type("2 7");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screenRow(1), "N = 12 7");
    EXPECT_EQ(session.screenRow(2), "= 1.2000000000E+01");
    EXPECT_EQ(session.screenRow(3), "caf\xC3\xA9");
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, KeysTypedWhileTheProgramComputesWaitInOrder) {
    TerminalSession session(probePath, {"text:ready", "nl", "sleep:700", "key", "key", "real", "close"});
    ASSERT_TRUE(session.waitForScreenText("ready"));
    session.type("ab");
    session.pressKey("Up");  // no character: never returned by readKey
    session.type("3");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screenRow(2), "key=97");
    EXPECT_EQ(session.screenRow(3), "key=98");
    EXPECT_EQ(session.screenRow(4), "3");
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, TheCursorIsShownOnlyWhileTheConsoleWaits) {
    TerminalSession session(probePath, {"text:computing", "sleep:1500", "text:, waiting", "wait", "close"});
    ASSERT_TRUE(session.waitForScreenText("computing"));
    EXPECT_FALSE(session.cursorVisible());
    ASSERT_TRUE(session.waitForScreenText("computing, waiting"));
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_EQ(session.cursor(), std::make_pair(1, 19));
    session.type(" ");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.cursorVisible());  // the terminal's own cursor is back
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, AProgramThatEndsWithoutClosingTheConsoleRestoresTheTerminal) {
    TerminalSession session(probePath, {"text:N = ", "real"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("4");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_EQ(session.screenRow(2), "= 4.0000000000E+00");
}

TEST(ConsoleTerminal, ControlCDuringAReadIsAUserBreak) {
    TerminalSession session(probePath, {"text:N = ", "real", "text:after"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("12");
    ASSERT_TRUE(session.waitForScreenText("N = 12"));
    session.pressKey("C-c");
    EXPECT_EQ(session.waitForExit(), 255);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_EQ(session.screenRow(1), "N = 12");
    EXPECT_EQ(session.screen().find("after"), std::string::npos);
}

// Escape then Ctrl+C in one burst: the control byte is not taken as the end
// of an Alt combination, the break acts at once.
TEST(ConsoleTerminal, EscapeThenControlCIsAUserBreak) {
    for (const bool duringTheErrorBox : {false, true}) {
        SCOPED_TRACE(duringTheErrorBox ? "during the error box" : "during a read");
        TerminalSession session(probePath, {"text:N = ", duringTheErrorBox ? "int" : "real"});
        ASSERT_TRUE(session.waitForScreenText("N = "));
        if (duringTheErrorBox) {
            ASSERT_TRUE(showTheErrorBox(session));
        }
        session.pressKeys({"Escape", "C-c"});
        EXPECT_EQ(session.waitForExit(), duringTheErrorBox ? 106 : 255);
        EXPECT_TRUE(session.terminalRestored());
    }
}

// A lone Escape is the Escape key once no byte of a sequence followed: it
// closes the error box.
TEST(ConsoleTerminal, ALoneEscapeClosesTheErrorBox) {
    TerminalSession session(probePath, {"text:N = ", "int"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    ASSERT_TRUE(showTheErrorBox(session));
    session.pressKey("Escape");
    EXPECT_EQ(session.waitForExit(), 106);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_EQ(session.screen().find("[ OK ]"), std::string::npos);
}

// Every signal whose default would end the program quietly, or with a core
// dump for SIGQUIT and SIGXCPU, is a request to end the run.
std::vector<int> endSignals() {
    std::vector<int> signals = {SIGHUP,  SIGTERM, SIGINT,    SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGRTMIN
    signals.push_back(SIGRTMIN);
#endif
    return signals;
}

TEST(ConsoleTerminal, SignalsFromOutsideEndTheRunWith255) {
    struct Moment {
        const char* name;
        std::vector<std::string> steps;
    };
    const Moment moments[] = {
        {"during a read", {"text:N = ", "real", "text:after"}},
        {"during a key wait", {"text:N = ", "wait", "text:after"}},
        {"while computing", {"text:N = ", "sleep:400", "real"}},
    };
    for (const int signo : endSignals()) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(strsignal(signo)) + " " + moment.name);
            TerminalSession session(probePath, moment.steps);
            ASSERT_TRUE(session.waitForScreenText("N = "));
            session.signal(signo);
            EXPECT_EQ(session.waitForExit(), 255);
            EXPECT_TRUE(session.terminalRestored());
            EXPECT_TRUE(session.cursorVisible());
            EXPECT_EQ(session.screenRow(1), "N =");
        }
    }
}

TEST(ConsoleTerminal, ASignalWhileTheErrorBoxWaitsEndsWithTheErrorCode) {
    for (const int signo : endSignals()) {
        SCOPED_TRACE(strsignal(signo));
        TerminalSession session(probePath, {"text:N = ", "int"});
        ASSERT_TRUE(session.waitForScreenText("N = "));
        ASSERT_TRUE(showTheErrorBox(session));
        session.signal(signo);
        EXPECT_EQ(session.waitForExit(), 106);
        EXPECT_TRUE(session.terminalRestored());
        EXPECT_EQ(session.screen().find("[ OK ]"), std::string::npos);  // the box taken away
        EXPECT_EQ(session.screenRow(1), "N = 3x");
    }
}

TEST(ConsoleTerminal, AStopSignalWithoutAJobControlShellChangesNothing) {
    // Run by a plain sh, the program's process group has no shell watching
    // over it (it is orphaned): a stop signal's default does nothing there,
    // and so the run goes on, its screen whole.
    TerminalSession session(probePath, {"lines:2", "text:N = ", "real", "close"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("1");
    ASSERT_TRUE(session.waitForScreenText("N = 1"));
    session.signal(SIGTSTP);
    session.type("2");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_EQ(session.screenRow(1), "line 1");
    EXPECT_EQ(session.screenRow(3), "N = 12");
    EXPECT_EQ(session.screenRow(4), "= 1.2000000000E+01");
}

TEST(ConsoleTerminal, ARunTimeErrorIsShownUntilAcknowledged) {
    TerminalSession session(probePath, {"text:before the error", "nl", "div0", "text:never"});
    ASSERT_TRUE(session.waitForScreenText("Runtime error 200 at "));
    ASSERT_TRUE(session.waitForScreenText("[ OK ]"));
    EXPECT_EQ(session.screenRow(1), "before the error");
    session.type("x");  // not an acknowledgement
    EXPECT_FALSE(session.waitForExit(300));
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 200);
    EXPECT_TRUE(session.terminalRestored());
    const std::string screen = session.screen();
    EXPECT_EQ(screen.find("[ OK ]"), std::string::npos);  // the box is gone, the screen behind it back
    EXPECT_EQ(session.screenRow(1), "before the error");
    // After the terminal is restored, the message stays as a line below the screen.
    EXPECT_NE(session.screenRow(2).find("Runtime error 200 at "), std::string::npos);
    EXPECT_EQ(screen.find("never"), std::string::npos);
}

TEST(ConsoleTerminal, ABreakWhileTheErrorBoxWaitsEndsWithTheErrorCode) {
    TerminalSession session(probePath, {"text:N = ", "int"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    ASSERT_TRUE(showTheErrorBox(session));
    ASSERT_TRUE(session.waitForScreenText("Runtime error 106 at "));
    session.pressKey("C-c");
    EXPECT_EQ(session.waitForExit(), 106);
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, AResizeRepaintsTheScreen) {
    TerminalSession session(probePath, {"lines:20", "text:Nombre ? ", "real", "close"});
    ASSERT_TRUE(session.waitForScreenText("Nombre ? "));
    session.resize(100, 30);
    ASSERT_TRUE(session.waitForScreenText("line 1\n"));
    EXPECT_EQ(session.screenRow(21), "Nombre ?");
    session.resize(40, 10);
    // The part of the screen that holds the cursor: rows 12 to 21.
    ASSERT_TRUE(session.waitForScreenText("line 12\n"));
    EXPECT_EQ(session.screenRow(1), "line 12");
    EXPECT_EQ(session.screenRow(10), "Nombre ?");
    session.resize(80, 25);
    ASSERT_TRUE(session.waitForScreenText("line 1\n"));
    session.type("5");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screenRow(21), "Nombre ? 5");
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, ASmallTerminalShowsThePartWithTheCursor) {
    TerminalSession session(probePath, {"lines:20", "text:Nombre ? ", "real", "text:", "close"}, 50, 12);
    ASSERT_TRUE(session.waitForScreenText("Nombre ? "));
    EXPECT_EQ(session.screenRow(1), "line 10");
    EXPECT_EQ(session.screenRow(12), "Nombre ?");
    session.type("7");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    const std::string screen = session.screen();
    EXPECT_NE(screen.find("Nombre ? 7\n= 7.0000000000E+00\n"), std::string::npos);
}

TEST(ConsoleTerminal, KeysFromTheTerminalWithATranscriptToAFile) {
    const std::string transcript = ::testing::TempDir() + "console_terminal_transcript";
    TerminalSession session("/bin/sh", {"-c", std::string(probePath) + " 'text:N = ' real key close > " + transcript});
    ASSERT_TRUE(session.started());
    session.type("7");
    session.pressKey("BSpace");
    session.type("8");
    session.pressKey("Up");  // a terminal key without a character: not a key for readKey
    session.pressEnter();
    session.pressKey("C-a");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    std::FILE* file = std::fopen(transcript.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char text[256] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    std::remove(transcript.c_str());
    EXPECT_EQ(std::string(text, length), "N = 7\b \b8\n= 8.0000000000E+00\nkey=1\n");
}

TEST(ConsoleTerminal, KeysFromTheTerminalWithTheTranscriptThroughTee) {
    const std::string log = ::testing::TempDir() + "console_terminal_tee";
    TerminalSession session("/bin/bash", {"-c", testing::shellQuoted(probePath) + " 'text:N = ' real lines:2 close | tee " +
                                                     log + "; exit ${PIPESTATUS[0]}"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("5");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    // Raw mode left the terminal's output processing on: each of tee's lines
    // starts in column 1.
    EXPECT_EQ(session.screenRow(1), "N = 5");
    EXPECT_EQ(session.screenRow(2), "= 5.0000000000E+00");
    EXPECT_EQ(session.screenRow(3), "line 1");
    EXPECT_EQ(session.screenRow(4), "line 2");
    std::remove(log.c_str());
}

TEST(ConsoleTerminal, KeysFromAPipeWithTheScreenOnTheTerminal) {
    TerminalSession session("/bin/sh", {"-c", "printf '5\\n' | " + std::string(probePath) + " 'text:N = ' real close"});
    ASSERT_TRUE(session.started());
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_EQ(session.screenRow(1), "N = 5");
    EXPECT_EQ(session.screenRow(2), "= 5.0000000000E+00");
}

TEST(ConsoleTerminal, ACrashStillRestoresTheTerminal) {
    TerminalSession session(probePath, {"text:N = ", "real", "crash"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    session.type("1");
    session.pressEnter();
    EXPECT_EQ(session.waitForExit(), 128 + SIGABRT);
    EXPECT_TRUE(session.terminalRestored());
}

TEST(ConsoleTerminal, AProgramWhoseTerminalWentAwayEnds) {
    TerminalSession session(probePath, {"text:N = ", "real", "close"});
    ASSERT_TRUE(session.waitForScreenText("N = "));
    EXPECT_TRUE(session.killPaneAndWaitForProgramEnd());
}

}  // namespace
}  // namespace orb
