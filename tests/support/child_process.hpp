// Running other programs from tests: a command with its output captured, a
// program fed through pipes with its transcript, standard error and exit code,
// and what state another process is in.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orb::testing {

// Runs argv[0] (searched in PATH) with no input and waits; its standard output
// goes to *output when given, its standard error nowhere. The exit status, or -1 when it could not run or was killed.
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

struct PipedRun {
    std::optional<int> exitCode;  // empty: killed by a signal or by the time limit
    int signal = 0;               // the signal that killed it, if one did
    std::string out;              // standard output, byte for byte
    std::string err;              // standard error
};

struct PipedRunOptions {
    // A run that lasts longer is killed, so a hang fails a test instead of
    // stalling the suite.
    int timeoutMs = 10000;
    // The read end of standard output is closed once that many bytes arrived
    // (a reader that went away).
    std::optional<std::size_t> closeOutputAfter;
    // Descriptors the program starts without (0, 1, 2: `<&-`, `>&-`).
    std::vector<int> closedDescriptors;
    // Signals the program starts with ignored (as under nohup).
    std::vector<int> ignoredSignals;
    // The input pipe stays open after the last byte: the program waits for more.
    bool keepInputOpen = false;
    // Once standard output holds this text, the signal is sent to the program.
    std::string signalWhenOutputHas;
    int signal = 0;
    // Standard output is no longer read (but kept open) once that many bytes
    // arrived: a reader that hangs (`| sleep 6`), so the pipe fills up.
    std::optional<std::size_t> stopReadingOutputAfter;
    // The signal is sent once the program waits in a write to that full pipe
    // (instead of after signalWhenOutputHas).
    bool signalWhenOutputBlocked = false;
    // The program's end of the output pipe is non-blocking (as a reader that
    // shares it may make it): a full pipe fails its writes with EAGAIN, and
    // it waits for room in poll instead of in the write.
    bool nonBlockingOutput = false;
};

// Runs the program with `input` on a pipe to its standard input (closed after
// the last byte unless the options keep it), standard output and error read
// through pipes.
PipedRun runPiped(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                  const PipedRunOptions& options);
PipedRun runPiped(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                  int timeoutMs = 10000, std::optional<std::size_t> closeOutputAfter = std::nullopt);

// The text in single quotes for sh, whatever it holds.
std::string shellQuoted(const std::string& text);

// The state letter of a process as the kernel shows it (R, S, T stopped,
// Z ended and not yet reaped, ...), 0 when there is no such process.
char processState(int pid);
// Neither gone nor a zombie.
bool processRunning(int pid);
// How many times the process left the processor (voluntary and not): it
// grows whenever the process ran, so a stopped process that is continued
// and stops again shows a new count, though its state is T before and after.
unsigned long contextSwitches(int pid);

}  // namespace orb::testing
