#include "terminal_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "child_process.hpp"

namespace orb::testing {
namespace {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TerminalSession::TerminalSession(const std::string& executable, std::vector<std::string> arguments, int columns,
                                 int rows) {
    std::string pattern = ::testing::TempDir() + "terminal_session_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    // The server's socket lives in the session's directory, so nothing is left
    // behind once the directory is removed.
    socket_ = file("tmux.socket");

    std::ofstream(file("tmux.conf")) << "set -g status off\nset -g history-limit 2000\n";
    std::string command = std::string("sh -c 'echo $$ > ") + file("pid") + "; exec \"$@\"' program " + shellQuoted(executable);
    for (const std::string& a : arguments) command += std::string(" ") + shellQuoted(a);
    std::ofstream(file("run.sh")) << "stty -g > " << file("before") << "\n"
                                  << command << "\n"
                                  << "echo $? > " << file("code.part") << "\n"
                                  << "stty -g > " << file("after") << "\n"
                                  << "mv " << file("code.part") << " " << file("code") << "\n"
                                  << "exec sleep 100000\n";
    // A terminal type for tmux whatever the caller's (CI may have none), and no
    // sign of an enclosing tmux, which would refuse to nest.
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("TMUX");
    if (tmux({"-f", file("tmux.conf"), "new-session", "-d", "-s", "orb", "-x", std::to_string(columns), "-y",
              std::to_string(rows), std::string("sh ") + file("run.sh")}) != 0) {
        return;
    }
    started_ = waitUntil(5000, [&] { return programPid() > 0; });
}

TerminalSession::~TerminalSession() {
    if (!socket_.empty()) tmux({"kill-server"});
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

int TerminalSession::tmux(std::vector<std::string> arguments, std::string* output) {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
    return runCommand(arguments, output);
}

std::string TerminalSession::file(const std::string& name) const { return directory_ + "/" + name; }

int TerminalSession::programPid() {
    if (pid_ == 0) {
        const std::string text = readWholeFile(file("pid"));
        if (!text.empty() && text.back() == '\n') pid_ = std::atoi(text.c_str());
    }
    return pid_;
}

void TerminalSession::type(std::string_view text) { tmux({"send-keys", "-t", "orb", "-l", "--", std::string(text)}); }

void TerminalSession::pressEnter() { pressKey("Enter"); }

void TerminalSession::pressKey(const std::string& tmuxKeyName) { tmux({"send-keys", "-t", "orb", tmuxKeyName}); }

void TerminalSession::pressKeys(const std::vector<std::string>& tmuxKeyNames) {
    std::vector<std::string> arguments = {"send-keys", "-t", "orb"};
    arguments.insert(arguments.end(), tmuxKeyNames.begin(), tmuxKeyNames.end());
    tmux(arguments);
}

std::string TerminalSession::screen() {
    std::string text;
    tmux({"capture-pane", "-p", "-t", "orb"}, &text);
    return text;
}

std::string TerminalSession::history() {
    std::string text;
    tmux({"capture-pane", "-p", "-S", "-", "-t", "orb"}, &text);
    return text;
}

std::string TerminalSession::screenRow(int row) {
    std::istringstream lines(screen());
    std::string line;
    for (int r = 1; std::getline(lines, line); ++r) {
        if (r == row) return line;
    }
    return {};
}

bool TerminalSession::waitForScreenText(std::string_view text, int timeoutMs) {
    // The terminal keeps no trailing blanks in a row, so a prompt ending in
    // blanks is looked for without them.
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return waitUntil(timeoutMs, [&] { return screen().find(text) != std::string::npos; });
}

std::pair<int, int> TerminalSession::cursor() {
    std::string text;
    tmux({"display-message", "-p", "-t", "orb", "#{cursor_y} #{cursor_x}"}, &text);
    std::istringstream in(text);
    int y = -1, x = -1;
    in >> y >> x;
    return {y + 1, x + 1};
}

std::string TerminalSession::title() {
    std::string text;
    tmux({"display-message", "-p", "-t", "orb", "#{pane_title}"}, &text);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool TerminalSession::cursorVisible() {
    std::string text;
    tmux({"display-message", "-p", "-t", "orb", "#{cursor_flag}"}, &text);
    return text.starts_with("1");
}

std::optional<int> TerminalSession::waitForExit(int timeoutMs) {
    std::optional<int> code;
    waitUntil(timeoutMs, [&] {
        const std::string text = readWholeFile(file("code"));
        if (text.empty()) return false;
        code = std::atoi(text.c_str());
        return true;
    });
    return code;
}

bool TerminalSession::terminalRestored() {
    const std::string before = readWholeFile(file("before"));
    return !before.empty() && before == readWholeFile(file("after"));
}

bool TerminalSession::programRunning() {
    // A program that ended but was not reaped yet (its wrapper died with the
    // pane) shows as a zombie: it is not running.
    return programPid() > 0 && processRunning(programPid());
}

std::string TerminalSession::paneTty() {
    std::string tty;
    tmux({"display-message", "-p", "-t", "orb", "#{pane_tty}"}, &tty);
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return tty;
}

bool TerminalSession::waitForTypedAhead(std::size_t count, int timeoutMs) {
    const int fd = ::open(paneTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool arrived = waitUntil(timeoutMs, [&] {
        int queued = 0;
        return ::ioctl(fd, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) >= count;
    });
    ::close(fd);
    return arrived;
}

bool TerminalSession::waitForLineMode(int timeoutMs) {
    const int fd = ::open(paneTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool lineMode = waitUntil(timeoutMs, [&] {
        termios modes{};
        return ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 &&
               (modes.c_iflag & ICRNL) != 0;
    });
    ::close(fd);
    return lineMode;
}

void TerminalSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "orb", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    // tmux gives the pane's terminal its new size a little later; the program
    // is told (SIGWINCH) only then. Wait for it, so keys sent next come after.
    const int fd = ::open(paneTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    waitUntil(5000, [&] {
        winsize size{};
        return ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col == columns && size.ws_row == rows;
    });
    ::close(fd);
}

void TerminalSession::signal(int signo) {
    if (programPid() > 0) ::kill(programPid(), signo);
}

bool TerminalSession::killPaneAndWaitForProgramEnd(int timeoutMs) {
    tmux({"kill-server"});
    return waitUntil(timeoutMs, [&] { return !programRunning(); });
}

}  // namespace orb::testing
