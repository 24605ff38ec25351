// What the rest of the library needs to know about the running process, one
// definition per platform folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orb::platform {

// Where the executable's image starts in memory, so a code address minus it
// names the same place in every run (ELF header, PE image base, 0 in wasm).
std::uintptr_t moduleBase() noexcept;

// The full path of the running executable, as the title shows it (UTF-8).
std::string executablePath();

// One line for the user outside the console (standard error): the run-time
// error message or "end of input" once the console is gone. A "\n" follows.
void writeErrorLine(std::string_view line) noexcept;

// Ends the process with this exit code; the console has already put
// everything back (std::exit where the platform has nothing else to do).
[[noreturn]] void exitProcess(int code);

}  // namespace orb::platform
