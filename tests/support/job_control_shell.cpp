#include "job_control_shell.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "child_process.hpp"

namespace orb::testing {
namespace {

constexpr const char* prompt = "orb$ ";

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> shellArguments(const std::string& shell) {
    // Nothing of the user's own set-up: no start-up files, no history file.
    std::vector<std::string> arguments = {std::string("PS1=") + prompt, "HISTFILE=", "ENV=", shell};
    if (shell == "bash") arguments.insert(arguments.end(), {"--norc", "--noprofile"});
    arguments.push_back("-i");
    return arguments;
}

}  // namespace

JobControlShell::JobControlShell(const std::string& shell) : terminal_("/usr/bin/env", shellArguments(shell)) {
    std::string pattern = ::testing::TempDir() + "job_control_shell_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    ready_ = terminal_.started() && terminal_.waitForScreenText(prompt);
}

JobControlShell::~JobControlShell() {
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

std::string JobControlShell::file(const std::string& name) const { return directory_ + "/" + name; }

std::string JobControlShell::writeFile(const std::string& name, const std::string& contents) {
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

std::string JobControlShell::nextName(const std::string& stem) { return stem + std::to_string(++counter_); }

void JobControlShell::type(const std::string& text) { terminal_.type(text); }

bool JobControlShell::run(const std::string& commandLine, int timeoutMs) {
    // The file appears only once the command line before it has run.
    const std::string done = file(nextName("done"));
    terminal_.type(commandLine + "; : > " + done);
    terminal_.pressEnter();
    return waitUntil(timeoutMs, [&] { return ::access(done.c_str(), F_OK) == 0; });
}

std::string JobControlShell::terminalModes() {
    const std::string modes = file(nextName("modes"));
    if (!run("stty -g > " + modes)) return {};
    return readWholeFile(modes);
}

std::optional<int> JobControlShell::lastStatus() {
    const std::string status = file(nextName("status"));
    if (!run("echo $? > " + status)) return std::nullopt;
    const std::string text = readWholeFile(status);
    if (text.empty()) return std::nullopt;
    return std::atoi(text.c_str());
}

int JobControlShell::startJob(const std::string& program, const std::vector<std::string>& arguments,
                              bool background, const Input& input) {
    const std::string pidFile = file(nextName("pid"));
    std::string command = "sh -c 'echo $$ > " + pidFile + ".part; mv " + pidFile + ".part " + pidFile +
                          "; exec \"$@\"' job " + shellQuoted(program);
    for (const std::string& a : arguments) command += " " + shellQuoted(a);
    if (!input.file.empty()) command += " < " + shellQuoted(input.file);
    if (!input.command.empty()) command = "(" + input.command + ") | " + command;
    if (background) command += " &";
    terminal_.type(command);
    terminal_.pressEnter();
    int pid = 0;
    waitUntil(5000, [&] {
        const std::string text = readWholeFile(pidFile);
        if (text.empty() || text.back() != '\n') return false;
        pid = std::atoi(text.c_str());
        return true;
    });
    return pid;
}

JobControlShell::ScriptJob JobControlShell::startScriptJob(const std::string& program,
                                                          const std::vector<std::string>& arguments) {
    ScriptJob job;
    const std::string pidFile = file(nextName("pid"));
    job.exitCodeFile = file(nextName("code"));
    std::string command = "sh -c 'trap : TERM HUP; echo $$ > " + pidFile + ".part; mv " + pidFile + ".part " +
                          pidFile + "; \"$@\"; echo $? > " + job.exitCodeFile + ".part; mv " + job.exitCodeFile +
                          ".part " + job.exitCodeFile + "' job " + shellQuoted(program);
    for (const std::string& a : arguments) command += " " + shellQuoted(a);
    terminal_.type(command);
    terminal_.pressEnter();
    waitUntil(5000, [&] {
        const std::string text = readWholeFile(pidFile);
        if (text.empty() || text.back() != '\n') return false;
        job.group = std::atoi(text.c_str());
        return true;
    });
    // The program: the sh's one child that runs it (the first may be mv).
    waitUntil(5000, [&] {
        const std::string g = std::to_string(job.group);
        const int child = std::atoi(readWholeFile("/proc/" + g + "/task/" + g + "/children").c_str());
        const std::string commandLine = readWholeFile("/proc/" + std::to_string(child) + "/cmdline");
        if (child <= 0 || commandLine.c_str() != program) return false;
        job.pid = child;
        return true;
    });
    return job;
}

std::optional<int> JobControlShell::exitCodeOf(const ScriptJob& job, int timeoutMs) {
    std::optional<int> code;
    waitUntil(timeoutMs, [&] {
        const std::string text = readWholeFile(job.exitCodeFile);
        if (text.empty()) return false;
        code = std::atoi(text.c_str());
        return true;
    });
    return code;
}

bool JobControlShell::waitForJobState(int pid, char state, int timeoutMs) {
    return waitUntil(timeoutMs, [&] {
        if (state == 0) return !processRunning(pid);
        return processState(pid) == state;
    });
}

}  // namespace orb::testing
