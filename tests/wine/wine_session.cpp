#include "wine_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <thread>

namespace orb::testing {
namespace {

// Runs a wine tool with every standard stream on /dev/null: nothing it leaves
// running (the wineserver) holds a pipe of ours open.
int runQuietly(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

WineSession::WineSession(const std::string& prefix) {
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    // No offer to install Mono or Gecko into a new prefix.
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(prefix).parent_path(), ignored);
    struct stat info {};
    if (::stat((prefix + "/system.reg").c_str(), &info) != 0 && runQuietly({"wineboot", "--init"}) != 0) return;
    // A server still running (after wineboot, or one an interrupted run left
    // behind) cannot be made persistent: end it and wait until it has gone.
    runQuietly({"wineserver", "--kill"});
    runQuietly({"wineserver", "--wait"});
    if (runQuietly({"wineserver", "--persistent"}) != 0) return;
    // The first program of a session starts wine's own services, which live
    // as long as the wineserver and keep the standard streams they were
    // given: they get /dev/null, not a test's pipes.
    ready_ = runQuietly({WINE_PROGRAM, "cmd", "/c", "exit"}) == 0;
}

WineSession::~WineSession() { runQuietly({"wineserver", "--kill"}); }

PipedRun WineSession::runPiped(const std::string& program, const std::string& input, int timeoutMs) const {
    // Exit code 1 with nothing written at all is wine failing to start the
    // program (seen once in a few thousand starts on a fresh prefix): none of
    // the programs ever ends with 1, and every run writes its first prompt or
    // an error line. That start is made again, once.
    PipedRun run = orb::testing::runPiped(WINE_PROGRAM, {program}, input, timeoutMs);
    if (run.exitCode == 1 && run.out.empty() && run.err.empty())
        run = orb::testing::runPiped(WINE_PROGRAM, {program}, input, timeoutMs);
    return run;
}

std::optional<std::string> WineSession::output(const std::string& program,
                                               const std::vector<std::string>& arguments) const {
    const PipedRun run = orb::testing::runPiped(WINE_PROGRAM, [&] {
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }(), "", 20000);
    if (run.exitCode != 0) return std::nullopt;
    return run.out;
}

std::string windowsPathOf(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

StartedProgram::StartedProgram(const std::string& program) {
    pid_ = ::fork();
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        ::execl(WINE_PROGRAM, WINE_PROGRAM, "start", "/wait", "/unix", program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

StartedProgram::~StartedProgram() {
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> StartedProgram::waitForExit(int timeoutMs) {
    if (exitCode_ || pid_ <= 0) return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitCode_;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace orb::testing
