// The seven console operations over one Console on this platform's back end,
// prepared before the program's first statement and opened by the first of
// them.
#include "console/console.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include "console/console_core.hpp"
#include "process.hpp"
#include "real_text.hpp"
#include "run_time_error.hpp"

namespace orb {
namespace {

void finishAtExit();

Console& theConsole() {
    static Console console({
        .openBackend = openBackend,
        .writeErrorLine = platform::writeErrorLine,
        .exitProcess = platform::exitProcess,
    });
    // A program that returns from main without closeConsole still leaves the
    // platform as it found it.
    static const bool registered = std::atexit(finishAtExit) == 0;
    (void)registered;
    return console;
}

void finishAtExit() { theConsole().finish(); }

void showRunTimeError(int code, CodePlace place) { theConsole().stop(code, runTimeErrorMessage(code, place)); }

// Prepared before the program's first statement: every run-time error stop,
// arithmetic or input, is shown the console's way.
[[maybe_unused]] const RunTimeErrorHandler previousHandler = setRunTimeErrorHandler(showRunTimeError);

}  // namespace

void writeText(std::string_view text) { theConsole().write(text); }

void newLine() { theConsole().write("\r"); }

void writeReal(Real x, std::int16_t width) { theConsole().write(realText(x, width)); }

[[gnu::noinline]] Real readRealLine() {
    const std::string word = theConsole().readWord();
    if (const std::optional<Real> value = readRealWord(word)) return *value;
    stopWithRunTimeError(invalidNumericFormat, __builtin_return_address(0));
}

[[gnu::noinline]] std::int16_t readIntegerLine() {
    const std::string word = theConsole().readWord();
    if (const std::optional<std::int16_t> value = readIntegerWord(word)) return *value;
    stopWithRunTimeError(invalidNumericFormat, __builtin_return_address(0));
}

unsigned char readKey() { return theConsole().readKey(); }

void closeConsole() { theConsole().close(); }

}  // namespace orb
