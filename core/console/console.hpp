// The console: the only way the programs talk to the user. An 80 × 25 screen of
// Windows-1252 codes, line input with echo, single-key reads, and the ways a
// run ends. Texts are Windows-1252 bytes ("\xE9" is é).
#pragma once

#include <cstdint>
#include <string_view>

#include "real.hpp"

namespace orb {

void writeText(std::string_view text);
void newLine();
void writeReal(Real x, std::int16_t width);
Real readRealLine();
std::int16_t readIntegerLine();
unsigned char readKey();
[[noreturn]] void closeConsole();

}  // namespace orb
