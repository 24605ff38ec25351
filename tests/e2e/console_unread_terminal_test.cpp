// The console on a pseudo-terminal of the test's own that nobody reads, its
// descriptors blocking or non-blocking (as a program sharing the terminal may
// leave them): the output fills up, and every signal that ends a run must
// still end it with 255 at once, not when a reader comes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "support/child_process.hpp"
#include "support/terminal_session.hpp"

namespace orb {
namespace {

using testing::waitUntil;

constexpr const char* probePath = CONSOLE_PROBE_PATH;

// The probe as the leader of a session whose controlling terminal is the
// pseudo-terminal: its foreground, as under a terminal emulator.
class UnreadTerminal {
public:
    UnreadTerminal(const std::vector<std::string>& steps, bool nonBlocking) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const std::string slave = ::ptsname(master_);
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setsid();
        const int fd = ::open(slave.c_str(), O_RDWR);  // the controlling terminal
        if (fd < 0) ::_exit(127);
        ::ioctl(fd, TIOCSCTTY, 0);
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ::ioctl(fd, TIOCSWINSZ, &size);
        if (nonBlocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        for (int standard = 0; standard <= 2; ++standard) ::dup2(fd, standard);
        if (fd > 2) ::close(fd);
        ::close(master_);
        for (int signo = 1; signo < NSIG; ++signo) {
            if (signo != SIGKILL && signo != SIGSTOP) ::signal(signo, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<std::string> all = {probePath};
        all.insert(all.end(), steps.begin(), steps.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    ~UnreadTerminal() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    pid_t pid() const noexcept { return pid_; }

    // Waiting for room on the full terminal (in poll, or in the terminal's write).
    bool waitsForTheOutput() {
        return waitUntil(5000, [&] {
            std::ifstream in("/proc/" + std::to_string(pid_) + "/wchan");
            std::string where;
            std::getline(in, where);
            return testing::processState(pid_) == 'S' &&
                   (where.find("poll") != std::string::npos || where.find("tty_write") != std::string::npos ||
                    where.find("n_tty") != std::string::npos || where.find("wait_woken") != std::string::npos);
        });
    }

    // Everything the terminal holds and gets until the program's side is
    // closed (or the time is up), read as a terminal emulator would.
    std::string drain(int timeoutMs) {
        std::string text;
        waitUntil(timeoutMs, [&] {
            pollfd input{master_, POLLIN, 0};
            if (::poll(&input, 1, 10) != 1) return false;
            char buffer[65536];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0) return true;  // EIO: nobody has the terminal open any more
            text.append(buffer, static_cast<std::size_t>(count));
            return false;
        });
        return text;
    }

    // The exit code once it ended within the time, else empty (and it is killed).
    std::optional<int> exitCode(int timeoutMs) {
        int status = 0;
        const bool ended = waitUntil(timeoutMs, [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) return std::nullopt;
        exited_ = true;
        if (!WIFEXITED(status)) return -WTERMSIG(status);
        return WEXITSTATUS(status);
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
};

TEST(ConsoleUnreadTerminal, AnEndingSignalWhileTheOutputIsFullEndsTheRunWith255) {
    for (const bool nonBlocking : {false, true}) {
        for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(strsignal(signo)) + (nonBlocking ? ", non-blocking" : ", blocking"));
            UnreadTerminal terminal({"lines:1000000", "close"}, nonBlocking);
            ASSERT_GT(terminal.pid(), 0);
            ASSERT_TRUE(terminal.waitsForTheOutput());
            ::kill(terminal.pid(), signo);
            EXPECT_EQ(terminal.exitCode(5000), 255);
        }
    }
}

// Read again right after the end, the terminal gets the escapes that show
// its cursor, after the last one that hid it.
TEST(ConsoleUnreadTerminal, AReaderThatComesBackAtTheEndFindsTheCursorShown) {
    for (const bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
        UnreadTerminal terminal({"lines:1000000", "close"}, nonBlocking);
        ASSERT_GT(terminal.pid(), 0);
        ASSERT_TRUE(terminal.waitsForTheOutput());
        ::kill(terminal.pid(), SIGTERM);
        const std::string text = terminal.drain(5000);
        EXPECT_EQ(terminal.exitCode(5000), 255);
        const std::size_t shown = text.rfind("\x1b[?25h");
        ASSERT_NE(shown, std::string::npos)
            << text.size() << " bytes, ending " << text.substr(text.size() - std::min<std::size_t>(text.size(), 80));
        const std::size_t hidden = text.rfind("\x1b[?25l");
        EXPECT_TRUE(hidden == std::string::npos || hidden < shown);
    }
}

}  // namespace
}  // namespace orb
