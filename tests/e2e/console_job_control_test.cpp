// The console as a job of an interactive shell with job control (bash and
// dash, in tmux): stopped from outside and brought back with fg or bg, asked
// to end while stopped, started in the background. Each case checks the exit
// code, the terminal modes (stty -g) before, while stopped and after, and for
// a continue the screen drawn again over what the shell wrote meanwhile.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/job_control_shell.hpp"

namespace orb {
namespace {

using testing::JobControlShell;
using testing::waitUntil;

constexpr const char* probePath = CONSOLE_PROBE_PATH;

// What TerminalSession::screen gives for a 25-row terminal showing these rows.
std::string screenOf(const std::vector<std::string>& rows) {
    std::string screen;
    for (const std::string& row : rows) screen += row + "\n";
    for (std::size_t r = rows.size(); r < 25; ++r) screen += "\n";
    return screen;
}

bool screenBecomes(JobControlShell& shell, const std::string& expected) {
    return waitUntil(5000, [&] { return shell.terminal().screen() == expected; });
}

// Stops the job from outside and waits until the shell has taken note of it
// (its "Stopped" line), so that what the test does next meets a shell at its
// prompt, as a user's would.
bool stopJob(JobControlShell& shell, int pid, int signo = SIGTSTP) {
    ::kill(pid, signo);
    return JobControlShell::waitForJobState(pid, 'T') && shell.terminal().waitForScreenText("Stopped");
}

// The job back in the foreground, as a user types it at the shell's prompt.
void bringToForeground(JobControlShell& shell) {
    shell.type("fg");
    shell.terminal().pressEnter();
}

// At the probe's whole-number question ("int"): an answer that is not one,
// and the run-time error box it brings up.
bool showTheErrorBox(JobControlShell& shell) {
    shell.type("3x");
    shell.terminal().pressEnter();
    return shell.terminal().waitForScreenText("[ OK ]");
}

class ConsoleJobControl : public ::testing::TestWithParam<std::string> {};

TEST_P(ConsoleJobControl, StoppedFromOutsideThenBroughtBackWithFg) {
    for (const int signo : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signo));
        JobControlShell shell(GetParam());
        ASSERT_TRUE(shell.ready());
        const std::string modes = shell.terminalModes();
        ASSERT_FALSE(modes.empty());
        const std::string title = shell.terminal().title();
        const int pid = shell.startJob(probePath, {"lines:3", "text:N = ", "real", "close"});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
        shell.type("12");
        ASSERT_TRUE(shell.terminal().waitForScreenText("N = 12"));

        ASSERT_TRUE(stopJob(shell, pid, signo));
        // While it is stopped the terminal is the user's: modes, cursor, a
        // shell that reads and echoes.
        EXPECT_EQ(shell.terminalModes(), modes);
        EXPECT_TRUE(shell.terminal().cursorVisible());

        bringToForeground(shell);
        // Everything drawn again, the answer typed so far included, and the
        // run waits where it was.
        EXPECT_TRUE(screenBecomes(shell, screenOf({"line 1", "line 2", "line 3", "N = 12"})))
            << shell.terminal().screen();
        EXPECT_EQ(shell.terminal().cursor(), std::make_pair(4, 7));
        EXPECT_TRUE(shell.terminal().cursorVisible());
        EXPECT_EQ(shell.terminal().title(), probePath);

        shell.type("3");
        shell.terminal().pressEnter();
        ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
        EXPECT_EQ(shell.lastStatus(), 0);
        EXPECT_EQ(shell.terminal().screenRow(4), "N = 123");
        EXPECT_EQ(shell.terminal().screenRow(5), "= 1.2300000000E+02");
        EXPECT_EQ(shell.terminalModes(), modes);
        EXPECT_EQ(shell.terminal().title(), title);
    }
}

TEST_P(ConsoleJobControl, KeysTypedAheadAreKeptAcrossAStop) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const int pid = shell.startJob(probePath, {"text:ready", "nl", "sleep:2500", "key", "key", "close"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("ready"));
    shell.type("ab");  // while it computes: the keys wait in the terminal
    ASSERT_TRUE(shell.terminal().waitForTypedAhead(2));
    ASSERT_TRUE(stopJob(shell, pid));
    // The shell did not get the keys: its command line ran as typed.
    EXPECT_EQ(shell.terminalModes(), modes);
    bringToForeground(shell);
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_EQ(shell.lastStatus(), 0);
    EXPECT_EQ(shell.terminal().screenRow(2), "key=97");
    EXPECT_EQ(shell.terminal().screenRow(3), "key=98");
    EXPECT_EQ(shell.terminalModes(), modes);
}

// As a script runs it: the job's first process is an sh, which the shell
// watches, so the shell takes the terminal back as soon as the sh stops; the
// sh outlives SIGTERM and tells the program's exit code.
TEST_P(ConsoleJobControl, AStoppedRunAskedToEndEndsAtOnce) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const JobControlShell::ScriptJob job = shell.startScriptJob(probePath, {"text:N = ", "real", "close"});
    ASSERT_GT(job.pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
    ::kill(-job.group, SIGTSTP);
    ASSERT_TRUE(JobControlShell::waitForJobState(job.pid, 'T'));
    ASSERT_TRUE(shell.terminal().waitForScreenText("Stopped"));
    EXPECT_EQ(shell.terminalModes(), modes);
    if (GetParam() == "bash") {
        ASSERT_TRUE(shell.run("kill %1"));  // SIGTERM, then SIGCONT
    } else {
        // dash's kill sends no SIGCONT: a second shell's kill, from outside.
        ::kill(-job.group, SIGTERM);
        ::kill(-job.group, SIGCONT);
    }
    // It ends in the background, not held by the terminal it handed back.
    EXPECT_EQ(JobControlShell::exitCodeOf(job, 3000), 255) << "state " << testing::processState(job.pid);
    EXPECT_EQ(shell.terminalModes(), modes);
}

TEST_P(ConsoleJobControl, StartedInTheBackgroundItWaitsForTheForeground) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const int pid = shell.startJob(probePath, {"text:N = ", "real", "close"}, true);
    ASSERT_GT(pid, 0);
    // Stopped as it takes the terminal, before it changed anything.
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 'T'));
    EXPECT_EQ(shell.terminalModes(), modes);
    bringToForeground(shell);
    EXPECT_TRUE(screenBecomes(shell, screenOf({"N ="}))) << shell.terminal().screen();
    shell.type("4");
    shell.terminal().pressEnter();
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_EQ(shell.lastStatus(), 0);
    EXPECT_EQ(shell.terminal().screenRow(2), "= 4.0000000000E+00");
    EXPECT_EQ(shell.terminalModes(), modes);
}

TEST_P(ConsoleJobControl, ContinuedInTheBackgroundItWaitsForTheForeground) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const int pid = shell.startJob(probePath, {"text:N = ", "real", "close"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
    shell.type("7");
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = 7"));
    ASSERT_TRUE(stopJob(shell, pid));
    // In the background it may not draw: it stops again, as a background job
    // that writes to the terminal, and leaves the terminal alone.
    ASSERT_TRUE(shell.run("bg"));
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 'T'));
    EXPECT_EQ(shell.terminalModes(), modes);
    bringToForeground(shell);
    EXPECT_TRUE(screenBecomes(shell, screenOf({"N = 7"}))) << shell.terminal().screen();
    shell.type("5");
    shell.terminal().pressEnter();
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_EQ(shell.lastStatus(), 0);
    EXPECT_EQ(shell.terminal().screenRow(2), "= 7.5000000000E+01");
    EXPECT_EQ(shell.terminalModes(), modes);
}

TEST_P(ConsoleJobControl, TheErrorBoxIsDrawnAgainAfterAStop) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const int pid = shell.startJob(probePath, {"text:N = ", "int"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
    ASSERT_TRUE(showTheErrorBox(shell));
    ASSERT_TRUE(stopJob(shell, pid));
    EXPECT_EQ(shell.terminalModes(), modes);
    shell.run("printf '\\033[H\\033[2J'");  // nothing of the box left on the terminal
    ASSERT_EQ(shell.terminal().screen().find("[ OK ]"), std::string::npos);
    bringToForeground(shell);
    ASSERT_TRUE(shell.terminal().waitForScreenText("[ OK ]"));
    EXPECT_EQ(shell.terminal().screenRow(1), "N = 3x");
    EXPECT_NE(shell.terminal().screen().find("Runtime error 106 at "), std::string::npos);
    shell.terminal().pressEnter();
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_EQ(shell.lastStatus(), 106);
    EXPECT_EQ(shell.terminalModes(), modes);
}

// The rows of a screen as TerminalSession::screen gives it.
std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(screen.substr(start, end - start));
    return rows;
}

// The 0-based index of the last row that starts with the text, -1 if none.
int lastRowStartingWith(const std::vector<std::string>& rows, const std::string& text) {
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
        if (rows[r].starts_with(text)) return r;
    return -1;
}

// The probe's first line in the tests that look for a drawing that must not
// happen. Typed as \e, drawn as é: the command line in the history never
// holds it, however the terminal's width wraps that line, so the history
// holds it only when the program drew.
const std::string drawnMark = "text:\\e";
bool showsTheDrawnMark(const std::string& history) { return history.find("\u00e9") != std::string::npos; }

// The 0-based index of the last row that is not empty, -1 if none.
int lastUsedRow(const std::vector<std::string>& rows) {
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
        if (!rows[r].empty()) return r;
    return -1;
}

// As the shell runs it after `sleep 1; PROGRAM`: typed during the sleep, the
// keys went through the terminal's own modes (Enter became a line feed),
// and they answer the program's first question.
TEST_P(ConsoleJobControl, KeysTypedBeforeTheProgramStartsAnswerTheFirstQuestion) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    shell.type("sleep 1; " + testing::shellQuoted(probePath) + " 'text:N = ' real close");
    shell.terminal().pressEnter();
    shell.type("5");
    shell.terminal().pressEnter();
    ASSERT_TRUE(shell.terminal().waitForScreenText("= 5.0000000000E+00")) << shell.terminal().screen();
    EXPECT_EQ(shell.terminal().screenRow(1), "N = 5");
    EXPECT_EQ(shell.lastStatus(), 0);
    EXPECT_EQ(shell.terminalModes(), modes);
}

// SIGSTOP cannot be caught: the run stops with the terminal in its modes
// and the shell takes it. Continued from outside while the shell shows its
// prompt, the run draws nothing and stops again, as after bg. However it
// ends then (brought back and answered, or asked to end in the background),
// the title it saved at its start is the one shown at its end, and the
// cursor is visible.
TEST_P(ConsoleJobControl, ContinuedFromOutsideAfterSigstopItDrawsNothingAndStopsAgain) {
    for (const bool endsInTheBackground : {false, true}) {
        SCOPED_TRACE(endsInTheBackground ? "SIGTERM in the background" : "fg and an answer");
        JobControlShell shell(GetParam());
        ASSERT_TRUE(shell.ready());
        const std::string title = shell.terminal().title();
        const int pid = shell.startJob(probePath, {"lines:3", "text:N = ", "real", "close"});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
        shell.type("7");
        ASSERT_TRUE(shell.terminal().waitForScreenText("N = 7"));
        ASSERT_TRUE(stopJob(shell, pid, SIGSTOP));
        if (GetParam() == "dash") {
            // dash leaves the terminal as the stopped job had it: raw.
            shell.type("stty sane");
            shell.terminal().pressKey("C-j");
            // The next line's Enter must come in line mode, where it ends the line.
            ASSERT_TRUE(shell.terminal().waitForLineMode());
        }
        const std::string modes = shell.terminalModes();
        ASSERT_FALSE(modes.empty());
        const std::string screen = shell.terminal().screen();
        const unsigned long switches = testing::contextSwitches(pid);
        ::kill(pid, SIGCONT);
        EXPECT_TRUE(waitUntil(5000, [&] {
            return testing::contextSwitches(pid) != switches && testing::processState(pid) == 'T';
        })) << "state " << testing::processState(pid);
        EXPECT_EQ(shell.terminal().screen(), screen);
        EXPECT_EQ(shell.terminalModes(), modes);

        if (endsInTheBackground) {
            ::kill(pid, SIGTERM);  // held until the process continues
            ::kill(pid, SIGCONT);
            ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
            EXPECT_EQ(shell.terminal().screen().find("N = 7", screen.find("N = 7") + 1), std::string::npos)
                << shell.terminal().screen();
        } else {
            bringToForeground(shell);
            EXPECT_TRUE(screenBecomes(shell, screenOf({"line 1", "line 2", "line 3", "N = 7"})))
                << shell.terminal().screen();
            shell.type("5");
            shell.terminal().pressEnter();
            ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
            EXPECT_EQ(shell.lastStatus(), 0);
            EXPECT_EQ(shell.terminal().screenRow(5), "= 7.5000000000E+01");
        }
        EXPECT_EQ(shell.terminalModes(), modes);
        EXPECT_TRUE(waitUntil(5000, [&] { return shell.terminal().title() == title; }))
            << shell.terminal().title();
        EXPECT_TRUE(shell.terminal().cursorVisible());
    }
}

// Whether a row holds a piece of the error box's frame or its button.
bool showsTheBox(const std::string& row) {
    return row.find("\u2502") != std::string::npos || row.find("\u2514") != std::string::npos ||
           row.find("\u250C") != std::string::npos || row.find("[ OK ]") != std::string::npos;
}

// The first row, from the top of the history, where the shell's own lines
// start: its "Stopped" line (bash "[1]+  Stopped", dash "[1] + Stopped").
int firstShellRow(const std::vector<std::string>& rows) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[r].starts_with("[1]")) return r;
    return -1;
}

// Asked to end while stopped, the run ends once continued, before it has
// drawn its screen again: the shell's lines stay as they are, the cursor
// where the shell left it; a closing note goes on a line of its own. The
// lines are read with the terminal's history, since the shell's may scroll
// the screen (a long command line shown over several rows by `jobs` and fg).
TEST_P(ConsoleJobControl, EndingAfterAStopBeforeARepaintMovesNothing) {
    struct Case {
        const char* name;
        int signo;
        bool errorBox;     // the run-time error box waits: it ends with 106 and its note
        bool broughtBack;  // continued by fg, else from outside in the background
        bool longCommand;  // the shell shows the job's command line over several rows
    };
    const Case cases[] = {
        {"SIGTERM, then fg", SIGTERM, false, true, false},
        {"SIGINT, then fg", SIGINT, false, true, false},
        {"SIGTERM during the error box, then fg", SIGTERM, true, true, false},
        {"SIGTERM during the error box, then fg, a long command line", SIGTERM, true, true, true},
        {"SIGTERM during the error box, continued in the background", SIGTERM, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobControlShell shell(GetParam());
        ASSERT_TRUE(shell.ready());
        const std::string modes = shell.terminalModes();
        std::vector<std::string> steps = {"lines:3", "text:N = ", c.errorBox ? "int" : "real", "close"};
        if (c.longCommand) steps.push_back(std::string(240, 'y'));  // not a step: the probe passes over it
        const int pid = shell.startJob(probePath, steps);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
        if (c.errorBox) {
            ASSERT_TRUE(showTheErrorBox(shell));
        }
        ASSERT_TRUE(stopJob(shell, pid));
        ::kill(pid, c.signo);  // held until the process continues
        const std::vector<std::string> before = rowsOf(shell.terminal().history());
        const int promptRow = lastRowStartingWith(before, "orb$");
        ASSERT_GE(promptRow, 0);
        if (c.broughtBack) {
            bringToForeground(shell);
        } else {
            ::kill(pid, SIGCONT);
        }
        ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
        std::vector<std::string> after;
        const bool noteLeft = waitUntil(5000, [&] {
            after = rowsOf(shell.terminal().history());
            return !c.errorBox || lastRowStartingWith(after, "Runtime error 106 at ") > promptRow;
        });
        EXPECT_TRUE(noteLeft) << shell.terminal().history();
        // The rows above the shell's prompt, the program's old screen and the
        // shell's "Stopped" line among them, are untouched.
        ASSERT_GT(after.size(), static_cast<std::size_t>(promptRow));
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + promptRow),
                  std::vector<std::string>(before.begin(), before.begin() + promptRow))
            << shell.terminal().history();
        EXPECT_TRUE(after[promptRow].starts_with("orb$")) << shell.terminal().history();
        // The shell wrote below the box, never through it, and nothing of the
        // box came back among its lines.
        const int shellRow = firstShellRow(after);
        ASSERT_GE(shellRow, 0) << shell.terminal().history();
        for (std::size_t r = static_cast<std::size_t>(shellRow); r < after.size(); ++r)
            EXPECT_FALSE(showsTheBox(after[r])) << "row " << r << ":\n" << shell.terminal().history();
        if (c.broughtBack) {
            std::vector<std::string> screen;
            EXPECT_TRUE(waitUntil(5000, [&] {
                screen = rowsOf(shell.terminal().screen());
                return lastUsedRow(screen) >= 0 && screen[lastUsedRow(screen)] == "orb$";
            })) << shell.terminal().screen();
            EXPECT_EQ(shell.terminal().cursor(), std::make_pair(lastUsedRow(screen) + 1, 6));
            // The history shows where the shell saw the job end ("Terminated"
            // from bash when a signal's default action ended it).
            EXPECT_EQ(shell.lastStatus(), c.errorBox ? 106 : 255) << shell.terminal().history();
        }
        EXPECT_EQ(shell.terminalModes(), modes);
    }
}

// Stopped while the error box is up, the run hands the cursor back below the
// box: what the shell prints next never runs through it.
TEST_P(ConsoleJobControl, AStopDuringTheErrorBoxHandsTheCursorBackBelowTheBox) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const int pid = shell.startJob(probePath, {"lines:3", "text:N = ", "int"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
    ASSERT_TRUE(showTheErrorBox(shell));
    ASSERT_TRUE(stopJob(shell, pid));
    ASSERT_TRUE(shell.run("seq 1 9"));
    const std::vector<std::string> rows = rowsOf(shell.terminal().history());
    const int shellRow = firstShellRow(rows);
    ASSERT_GT(shellRow, lastRowStartingWith(rows, "N = 3x")) << shell.terminal().history();
    for (std::size_t r = static_cast<std::size_t>(shellRow); r < rows.size(); ++r)
        EXPECT_FALSE(showsTheBox(rows[r])) << "row " << r << ":\n" << shell.terminal().history();
    EXPECT_GT(lastRowStartingWith(rows, "9"), shellRow) << shell.terminal().history();
    bringToForeground(shell);
    ASSERT_TRUE(shell.terminal().waitForScreenText("[ OK ]"));
    EXPECT_EQ(shell.terminal().screenRow(4), "N = 3x");
    shell.terminal().pressEnter();
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_EQ(shell.lastStatus(), 106);
}

// Its keys from a file or a pipe and its output the terminal, started in the
// background: it stops before it draws anything (as a background job that
// writes, SIGTTOU) and draws only once brought to the foreground, so a
// command line half typed at the shell's prompt stays as it is.
TEST_P(ConsoleJobControl, WithItsKeysFromAFileStartedInTheBackgroundItDrawsOnlyInTheForeground) {
    for (const bool piped : {false, true}) {
        SCOPED_TRACE(piped ? "(sleep 1; cat answers) | PROGRAM &" : "PROGRAM < answers &");
        JobControlShell shell(GetParam());
        ASSERT_TRUE(shell.ready());
        const std::string modes = shell.terminalModes();
        const std::string answers = shell.writeFile("answers", "4\n");
        JobControlShell::Input input;
        if (piped) {
            input.command = "sleep 1; cat " + testing::shellQuoted(answers);
        } else {
            input.file = answers;
        }
        const int pid =
            shell.startJob(probePath, {drawnMark, "nl", "text:N = ", "real", "close"}, true, input);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(JobControlShell::waitForJobState(pid, 'T')) << "state " << testing::processState(pid);
        shell.type("echo half");
        ASSERT_TRUE(shell.terminal().waitForScreenText("orb$ echo half"));
        EXPECT_FALSE(showsTheDrawnMark(shell.terminal().history())) << shell.terminal().history();
        shell.terminal().pressKey("C-u");
        bringToForeground(shell);
        ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0, 8000));
        EXPECT_EQ(shell.lastStatus(), 0);
        EXPECT_EQ(shell.terminal().screenRow(1), "\u00e9");
        EXPECT_EQ(shell.terminal().screenRow(2), "N = 4");
        EXPECT_EQ(shell.terminal().screenRow(3), "= 4.0000000000E+00");
        EXPECT_EQ(shell.terminalModes(), modes);
    }
}

// With no shell left to bring it to the foreground (its process group
// orphaned, as `( PROGRAM < answers & )` leaves it), a stop would do
// nothing: it writes nothing to the terminal and ends with 255.
TEST_P(ConsoleJobControl, OrphanedInTheBackgroundItWritesNothingAndEndsWith255) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const std::string modes = shell.terminalModes();
    const std::string code = shell.path("orphan-code");
    const std::string probe =
        testing::shellQuoted(probePath) + " " + testing::shellQuoted(drawnMark) + " real close < /dev/null";
    ASSERT_TRUE(shell.run("( (sleep 0.5; " + probe + "; echo $? > " + code + ".part; mv " + code + ".part " + code +
                          ") & )"));
    std::string text;
    ASSERT_TRUE(waitUntil(5000, [&] {
        std::ifstream in(code);
        return static_cast<bool>(std::getline(in, text));
    })) << shell.terminal().history();
    EXPECT_EQ(text, "255");
    EXPECT_FALSE(showsTheDrawnMark(shell.terminal().history())) << shell.terminal().history();
    EXPECT_EQ(shell.terminalModes(), modes);
}

// The closing note of a run-time error is written once the terminal is the
// user's again, so the shell's next prompt starts in column 1 below it.
TEST_P(ConsoleJobControl, AfterTheErrorBoxTheShellsPromptStartsInColumnOne) {
    JobControlShell shell(GetParam());
    ASSERT_TRUE(shell.ready());
    const int pid = shell.startJob(probePath, {"text:N = ", "int"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.terminal().waitForScreenText("N = "));
    ASSERT_TRUE(showTheErrorBox(shell));
    shell.terminal().pressEnter();
    ASSERT_TRUE(JobControlShell::waitForJobState(pid, 0));
    EXPECT_TRUE(waitUntil(5000, [&] { return shell.terminal().screenRow(3) == "orb$"; })) << shell.terminal().screen();
    EXPECT_EQ(shell.terminal().screenRow(1), "N = 3x");
    EXPECT_TRUE(shell.terminal().screenRow(2).starts_with("Runtime error 106 at ")) << shell.terminal().screen();
    EXPECT_EQ(shell.terminal().cursor(), std::make_pair(3, 6));
}

INSTANTIATE_TEST_SUITE_P(Shells, ConsoleJobControl, ::testing::Values("bash", "dash"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace orb
