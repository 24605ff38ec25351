// The text forms of numbers, as pure functions: a typed word to a Real or to a
// signed 16-bit integer, and a Real to the fixed-width scientific text that
// writeReal shows. No console, no error stop: a word that is not a number
// gives an empty optional, and the console turns that into run-time error 106.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "real.hpp"

namespace orb {

// Only the first 64 characters of a word count for a Real, 32 for an integer.
inline constexpr std::size_t realWordLimit = 64;
inline constexpr std::size_t integerWordLimit = 32;

// Any bytes, any length; the cut to the word limit is made here.
std::optional<Real> readRealWord(std::string_view word);
std::optional<std::int16_t> readIntegerWord(std::string_view word);

// The text of writeReal(x, width): sign, n = width − 6 significant digits
// (2 to 11), "E", sign and two exponent digits, padded on the left to width.
std::string realText(Real x, int width);

}  // namespace orb
