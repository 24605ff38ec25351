// The run-time error stop: the one way a failed input or arithmetic operation
// ends a program. It names the failing code and the place it was called from.
#pragma once

#include <cstdint>
#include <string>

namespace orb {

enum RunTimeErrorCode : int {
    invalidNumericFormat = 106,
    divisionByZero = 200,
    floatingPointOverflow = 205,
    invalidFloatingPointOperation = 207,
};

// Where the failing operation was called from, as the two 16-bit halves of the
// return address's offset from the executable's load base: stable from run to
// run of one build, different for different call sites.
struct CodePlace {
    std::uint16_t high = 0;
    std::uint16_t low = 0;
};

CodePlace codePlaceOf(const void* returnAddress) noexcept;

// "Runtime error 200 at 0000:1A2B."
std::string runTimeErrorMessage(int code, CodePlace place);

// Who shows the message and ends the run. The default writes the message as a
// line on standard error and exits with the code; the console installs its own
// that shows the message on the screen first. A handler must not return; if it
// does, the default ends the run.
using RunTimeErrorHandler = void (*)(int code, CodePlace place);
RunTimeErrorHandler setRunTimeErrorHandler(RunTimeErrorHandler handler) noexcept;

[[noreturn]] void stopWithRunTimeError(int code, const void* returnAddress);

}  // namespace orb
