// Running other programs from tests: a command with its output captured, and a
// program fed through pipes with its transcript, standard error and exit code.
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

// Runs the program with `input` on a pipe to its standard input (closed after
// the last byte), standard output and error read through pipes. A run that
// lasts more than timeoutMs is killed, so a hang fails a test instead of
// stalling the suite. With closeOutputAfter set, the read end of standard
// output is closed once that many bytes arrived (a reader that went away).
PipedRun runPiped(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                  int timeoutMs = 10000, std::optional<std::size_t> closeOutputAfter = std::nullopt);

}  // namespace orb::testing
