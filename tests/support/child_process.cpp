#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

namespace orb::testing {
namespace {

std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In a child about to exec: every signal at its default and none held, so a
// program under test starts the same whatever the test runner was started
// with (a runner started by nohup or in the background of a script ignores
// SIGHUP, SIGINT or SIGQUIT, and the program would keep them ignored).
void giveDefaultSignals() {
    for (int signo = 1; signo < NSIG; ++signo) {
        if (signo != SIGKILL && signo != SIGSTOP) ::signal(signo, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Asleep in the kernel's pipe write (wchan "pipe_write", "anon_pipe_write"),
// or in poll (waiting for room on a non-blocking output).
bool waitsForTheOutput(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return processState(pid) == 'S' &&
           (where.find("pipe_write") != std::string::npos || where.find("poll") != std::string::npos);
}

int waitStatus(pid_t pid, int* killedBy = nullptr) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (killedBy != nullptr && WIFSIGNALED(status)) *killedBy = WTERMSIG(status);
    return -1;
}

}  // namespace

int runCommand(const std::vector<std::string>& argv, std::string* output) {
    int outputPipe[2];
    if (::pipe(outputPipe) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(outputPipe[1], STDOUT_FILENO);
        ::close(outputPipe[0]);
        ::close(outputPipe[1]);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        giveDefaultSignals();
        std::vector<char*> args = argvOf(argv);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(outputPipe[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(outputPipe[0], buffer, sizeof buffer);
        if (count > 0) {
            if (output != nullptr) output->append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(outputPipe[0]);
    return waitStatus(pid);
}

PipedRun runPiped(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                  int timeoutMs, std::optional<std::size_t> closeOutputAfter) {
    PipedRunOptions options;
    options.timeoutMs = timeoutMs;
    options.closeOutputAfter = closeOutputAfter;
    return runPiped(program, arguments, input, options);
}

PipedRun runPiped(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                  const PipedRunOptions& options) {
    PipedRun run;
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return run;
    if (options.nonBlockingOutput) ::fcntl(out[1], F_SETFL, ::fcntl(out[1], F_GETFL) | O_NONBLOCK);
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        for (const int fd : options.closedDescriptors) ::close(fd);
        giveDefaultSignals();
        for (const int signo : options.ignoredSignals) ::signal(signo, SIG_IGN);
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> args = argvOf(all);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The test process must survive writing to a program that stopped reading.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    int inputFd = in[1], outputFd = out[0], errorFd = err[0];
    std::size_t written = 0;
    int heldInputFd = -1;  // kept open, without anything more to write
    auto inputDone = [&] {
        if (options.keepInputOpen) {
            heldInputFd = inputFd;
        } else {
            ::close(inputFd);
        }
        inputFd = -1;
    };
    if (input.empty()) inputDone();
    bool signalSent = options.signal == 0;
    bool outputHeld = false;  // not read any more, still open
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    bool timedOut = false;
    while ((outputFd >= 0 && !outputHeld) || errorFd >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // While the signal waits for a blocked write, the program is looked at
        // every 20 ms.
        const bool watching = !signalSent && options.signalWhenOutputBlocked;
        pollfd fds[3] = {{outputHeld ? -1 : outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}, {inputFd, POLLOUT, 0}};
        if (::poll(fds, 3, static_cast<int>(watching ? std::min<long long>(left, 20) : left)) < 0 && errno != EINTR)
            break;
        char buffer[4096];
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const ssize_t count = ::read(fds[k].fd, buffer, sizeof buffer);
            if (count > 0) {
                (k == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                (k == 0 ? outputFd : errorFd) = -1;
            }
        }
        if (!outputHeld && options.stopReadingOutputAfter && run.out.size() >= *options.stopReadingOutputAfter)
            outputHeld = true;
        const bool signalDue = options.signalWhenOutputBlocked
                                   ? outputHeld && waitsForTheOutput(pid)
                                   : run.out.find(options.signalWhenOutputHas) != std::string::npos;
        if (!signalSent && signalDue) {
            ::kill(pid, options.signal);
            signalSent = true;
        }
        if (outputFd >= 0 && options.closeOutputAfter && run.out.size() >= *options.closeOutputAfter) {
            ::close(outputFd);
            outputFd = -1;
        }
        if (inputFd >= 0 && fds[2].revents != 0) {
            const ssize_t count = ::write(inputFd, input.data() + written, input.size() - written);
            if (count > 0) written += static_cast<std::size_t>(count);
            if (count < 0 && errno != EINTR && errno != EAGAIN) {
                ::close(inputFd);
                inputFd = -1;
            } else if (written == input.size()) {
                inputDone();
            }
        }
    }
    if (timedOut) ::kill(pid, SIGKILL);
    for (int fd : {inputFd, heldInputFd, outputFd, errorFd}) {
        if (fd >= 0) ::close(fd);
    }
    const int status = waitStatus(pid, &run.signal);
    if (!timedOut && status >= 0) run.exitCode = status;
    ::sigaction(SIGPIPE, &previous, nullptr);
    return run;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

char processState(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    // pid (name) state ...: the name may hold blanks and parentheses.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size()) return 0;
    return stat[end + 2];
}

bool processRunning(int pid) {
    const char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

unsigned long contextSwitches(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    unsigned long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with("ctxt_switches:") || line.find("ctxt_switches:") == std::string::npos) continue;
        total += std::stoul(line.substr(line.find(':') + 1));
    }
    return total;
}

}  // namespace orb::testing
