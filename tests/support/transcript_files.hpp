// Golden transcripts as the terminal tests compare them with a live screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orb::testing {

// A whole file, byte for byte (empty when it cannot be read).
std::string contentsOfFile(const std::string& path);

// Whether a program's standard error is the expected text, where "%04X:%04X"
// in the expected text stands for any two groups of four upper-case
// hexadecimal digits (the place of a run-time error differs between builds).
bool matchesErrorText(const std::string& actual, const std::string& expected);

// The names of a golden directory's cases: each <case>.in without its
// extension, sorted.
std::vector<std::string> goldenCaseNames(const std::string& directory);

// The exit code a run that leaves `expectedErr` on standard error ends with:
// the error code of "Runtime error N at ...", 0 for anything else.
int exitCodeOfErrorText(const std::string& expectedErr);

// The lines of a file, without their "\n".
std::vector<std::string> linesOfFile(const std::string& path);

// The screen a transcript leaves: its last `rows` lines, trailing blanks cut,
// one "\n" after each, as TerminalSession::screen gives them.
std::string screenLeftByTranscript(const std::vector<std::string>& transcript, std::size_t rows);

}  // namespace orb::testing
