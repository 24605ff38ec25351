// Reading, writing and waiting on file descriptors, through EINTR, partial
// writes and non-blocking descriptors, woken by the console's signals.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/vt/vt_renderer.hpp"

namespace orb::posix {

bool isTerminal(int fd) noexcept;
// Whether the process was given this descriptor at all (it may start with 0,
// 1 or 2 closed).
bool isOpen(int fd) noexcept;
// Whether both descriptors are the same terminal device.
bool sameTerminal(int a, int b) noexcept;

enum class WaitResult { inputReady, woken, timedOut };
// Until fd has input, a signal came (woken) or timeoutMs passed (-1: no limit).
WaitResult waitForInput(int fd, int timeoutMs) noexcept;

// What read(2) gives: a count, 0 at the end of the input; EINTR is retried and
// any other error counts as the end. On a non-blocking descriptor with
// nothing to read (somebody else took the bytes) it waits as a blocking read
// would; empty when a request to end comes meanwhile.
std::optional<std::size_t> readSome(int fd, unsigned char* buffer, std::size_t size) noexcept;

// Every byte, through partial writes and EINTR; false when the output is gone,
// or when it holds the write (a full pipe, a terminal nobody reads, blocking
// or not) once a request to end has come: then the call waits for room 25 ms
// at most in all, so the run ends at once, not when the reader wakes up.
bool writeAll(int fd, std::string_view bytes) noexcept;

std::optional<TerminalSize> terminalSizeOf(int fd) noexcept;

}  // namespace orb::posix
