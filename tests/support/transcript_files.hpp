// Golden transcripts as the terminal tests compare them with a live screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orb::testing {

// The lines of a file, without their "\n".
std::vector<std::string> linesOfFile(const std::string& path);

// The screen a transcript leaves: its last `rows` lines, trailing blanks cut,
// one "\n" after each, as TerminalSession::screen gives them.
std::string screenLeftByTranscript(const std::vector<std::string>& transcript, std::size_t rows);

}  // namespace orb::testing
