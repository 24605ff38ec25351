// The page as the module sees it. The page's script gives every run its own
// module instance and, with it, a host object for the run; these functions
// call that host. Bytes for the terminal go out as they are (VT escapes and
// UTF-8); typed text comes in as the UTF-8 bytes of each piece xterm.js hands
// over, one key or one paste at a time.
#pragma once

#include <string>
#include <string_view>

namespace orb::web {

// What nextInput gives besides a byte (0 to 255).
inline constexpr int noInput = -1;       // nothing typed is waiting
inline constexpr int endOfPiece = -2;    // the bytes of one key or paste are all taken
inline constexpr int endRequested = -3;  // the page ends the run (another program or a new run was chosen)

void writeToTerminal(std::string_view bytes);
int nextInput();
// Suspends the program until the page has input or an end request for it:
// the stack is put aside (Asyncify) and the browser goes on; the next key
// resumes it.
void waitForInput();
void ringBell();
// The document's title; an empty one gives the page its own title back.
void setTitle(const std::string& title);
// The name of the program this run is for (ELEMVEC, GIBBSFIT).
std::string programName();
// A line for the page's status line: the run-time error message.
void showNote(const std::string& note);
// The run as linear text, as a pipe transcript has it (UTF-8, "\n" line
// ends, "\b \b" for a backspace): each piece as it is written, for the
// page's log that screen readers read and its text view. An answer is the
// echo of a line being typed, its Enter's line end included: the page shows
// it once it is entered, as what was typed, not key by key.
enum class TranscriptPiece { output = 0, answer = 1 };
void addToTranscript(std::string_view utf8, TranscriptPiece piece);
// The error box's message while the box is up, for the page to announce; an
// empty message when it has gone.
void showErrorMessage(const std::string& message);
// What the program waits for at its next read: an answer (a line) or a key.
enum class Reading { line = 0, key = 1 };
void tellReading(Reading reading);
// Hands the exit code to the page and leaves the module for good.
[[noreturn]] void endRun(int code);

}  // namespace orb::web
