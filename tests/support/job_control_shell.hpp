// An interactive shell with job control (bash or dash) in a real terminal
// emulator, for the tests of stopping and continuing a program: command lines
// are typed at its prompt, the program runs as one of its jobs, and the test
// sends signals from outside as another shell's kill would.
//
//   orb::testing::JobControlShell shell("dash");
//   const std::string modes = shell.terminalModes();
//   const int pid = shell.startJob(PROBE_PATH, {"text:N = ", "real"});
//   ...
//   ::kill(pid, SIGTSTP);
//   ASSERT_TRUE(shell.waitForJobState(pid, 'T'));
//   EXPECT_EQ(shell.terminalModes(), modes);
//   shell.type("fg");
//   shell.terminal().pressEnter();
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terminal_session.hpp"

namespace orb::testing {

class JobControlShell {
public:
    // shell: "bash" or "dash", found in PATH, started interactive with no
    // start-up files and the prompt "orb$ ".
    explicit JobControlShell(const std::string& shell);
    ~JobControlShell();
    JobControlShell(const JobControlShell&) = delete;
    JobControlShell& operator=(const JobControlShell&) = delete;

    // The shell runs and shows its prompt.
    bool ready() const noexcept { return ready_; }
    TerminalSession& terminal() noexcept { return terminal_; }

    // Types the text at the prompt (or to the job in the foreground), with no
    // Enter after it.
    void type(const std::string& text);
    // Types the command line and Enter at the prompt, and waits until the
    // shell has run it; false if it did not within timeoutMs.
    bool run(const std::string& commandLine, int timeoutMs = 5000);
    // stty -g of the terminal, read at the prompt (empty if it could not be).
    std::string terminalModes();
    // A file in the shell's temporary directory, for answers; its path.
    std::string writeFile(const std::string& name, const std::string& contents);
    // A path in that directory, for a file a command line writes.
    std::string path(const std::string& name) const { return file(name); }
    // $? of the command or job that ended last, read at the prompt.
    std::optional<int> lastStatus();

    // Starts the program from the prompt as a job, in the foreground or with
    // "&" in the background: sh writes its pid and becomes it (exec), so the
    // job is the program alone (with the input's command, if any). Its pid,
    // 0 if it did not start.
    struct Input {
        std::string file;     // standard input from this file ("< file")
        std::string command;  // else from this shell command's output ("command | program")
    };
    int startJob(const std::string& program, const std::vector<std::string>& arguments, bool background = false,
                 const Input& input = {});
    // A job whose first process is an sh that runs the program (as a script
    // would), outlives SIGTERM and SIGHUP, and writes the program's exit code.
    struct ScriptJob {
        int group = 0;  // the sh: the job's process group
        int pid = 0;    // the program
        std::string exitCodeFile;
    };
    ScriptJob startScriptJob(const std::string& program, const std::vector<std::string>& arguments);
    // The program's exit code, once the sh wrote it.
    static std::optional<int> exitCodeOf(const ScriptJob& job, int timeoutMs = 5000);

    // Until the process is in that state ('T' stopped, 'S' waiting, ...);
    // 0 waits until it has ended (gone or not yet reaped).
    static bool waitForJobState(int pid, char state, int timeoutMs = 5000);

private:
    std::string file(const std::string& name) const;
    std::string nextName(const std::string& stem);

    TerminalSession terminal_;
    std::string directory_;
    int counter_ = 0;
    bool ready_ = false;
};

}  // namespace orb::testing
