// A program run in a real terminal emulator, for end-to-end tests: tmux on a
// server of its own (its socket in a temporary directory), one pane of the given size, driven by keys and read back
// as the screen the terminal shows.
//
// The program runs inside a small shell wrapper that records `stty -g` before
// and after it and its exit code, then keeps the pane alive so the final
// screen can still be read. The destructor kills the tmux server, and the
// pane's terminal dies with it, so a failing test never leaves a terminal in
// raw mode behind.
//
//   orb::testing::TerminalSession session(GIBBSFIT_PATH);
//   ASSERT_TRUE(session.waitForScreenText("Mu ="));
//   session.type("398600.64");
//   session.pressEnter();
//   ...
//   EXPECT_EQ(session.waitForExit(), 0);
//   EXPECT_TRUE(session.terminalRestored());
//   EXPECT_NE(session.screen().find("..."), std::string::npos);
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace orb::testing {

// Until the condition holds (true) or timeoutMs passed (false), looking every
// 20 ms.
template <typename Condition>
bool waitUntil(int timeoutMs, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class TerminalSession {
public:
    explicit TerminalSession(const std::string& executable, std::vector<std::string> arguments = {},
                             int columns = 80, int rows = 25);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // False when tmux could not start the pane or the program never began.
    bool started() const noexcept { return started_; }

    void type(std::string_view text);                // literal characters, UTF-8
    void pressEnter();
    void pressKey(const std::string& tmuxKeyName);  // "C-c", "Escape", "BSpace", "Up", "Tab", ...
    // Several keys in one write to the terminal, as a fast typist's burst.
    void pressKeys(const std::vector<std::string>& tmuxKeyNames);

    // The visible rows of the terminal, one "\n" after each, trailing blanks cut.
    std::string screen();
    // The rows scrolled off the top (up to 2000), then the visible ones, as
    // screen gives them.
    std::string history();
    // One row, 1-based, trailing blanks cut.
    std::string screenRow(int row);
    // Until the text is on the screen; trailing blanks of the text are not
    // looked for, since screen() has none.
    bool waitForScreenText(std::string_view text, int timeoutMs = 5000);
    // The terminal's cursor, 1-based (row, column).
    std::pair<int, int> cursor();
    std::string title();  // the pane's title, as the program set it
    bool cursorVisible();

    // The program's exit code, once it has ended; empty if it did not end in time.
    std::optional<int> waitForExit(int timeoutMs = 5000);
    // stty -g after the program equals stty -g before it (call after waitForExit).
    bool terminalRestored();
    bool programRunning();

    // The pane's terminal device (/dev/pts/N).
    std::string paneTty();
    // Until at least count typed bytes wait in the terminal, not yet read by
    // the program (which is busy computing).
    bool waitForTypedAhead(std::size_t count, int timeoutMs = 5000);

    // Until the terminal is in line mode again (canonical, with echo), as a
    // `stty sane` typed at a shell leaves it: keys typed before that are read
    // in the modes they came in.
    bool waitForLineMode(int timeoutMs = 5000);

    void resize(int columns, int rows);
    void signal(int signo);  // to the program itself, not the wrapper shell
    // Kills the pane and its terminal (a hang-up for the program); returns
    // whether the program was gone within timeoutMs after.
    bool killPaneAndWaitForProgramEnd(int timeoutMs = 5000);

private:
    int tmux(std::vector<std::string> arguments, std::string* output = nullptr);
    std::string file(const std::string& name) const;
    int programPid();

    std::string directory_;
    std::string socket_;
    bool started_ = false;
    int pid_ = 0;
};

}  // namespace orb::testing
