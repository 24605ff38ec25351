// Raw mode on the input terminal: no echo, no line editing, no signals from
// the keyboard, 8-bit bytes, one byte at a time.
#pragma once

#include <cstddef>

namespace orb {
class UndoStack;
}

namespace orb::posix {

// The modes found are kept and put back by the undo stack. Output processing
// is turned off only when the program draws on this same terminal: when the
// transcript goes to a pipe (`GIBBSFIT | tee log`), whatever else writes to
// the terminal still gets its line ends translated.
void enterRawMode(int fd, bool outputToo, UndoStack& undo) noexcept;

// The terminal in raw mode, -1 when there is none.
int rawModeDescriptor() noexcept;

// Keys typed before raw mode was entered (while a shell ran `sleep 1`
// before the program, or after a stop) went through the found modes, which
// turn the Enter key's CR into LF. Given the bytes read next from the
// terminal, in order, this turns those LFs back into the CR that was typed.
void undoLineEndTranslation(unsigned char* bytes, std::size_t count) noexcept;

// For signal handlers (async-signal-safe). The modes found back on the
// terminal, while the process is stopped or before it dies; the undo step
// has nothing left to do then.
void restoreFoundModes() noexcept;
// After a stop that no handler saw (SIGSTOP), continued in the background:
// the terminal's modes are the shell's now, nothing is to be put back, and
// raw mode taken again rereads them as the ones to put back.
void handOverFoundModes() noexcept;
// Raw mode again after a stop. With rereadFound, the terminal's modes now
// become the ones to put back (the user may have changed them while the
// process was stopped).
void reapplyRawModes(bool rereadFound) noexcept;

}  // namespace orb::posix
