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
// A Real word is read in Real arithmetic; its value is the Real nearest to the
// number written, except (rarely) in the last bit. A value below the smallest
// Real reads as zero; one beyond the largest is not a number.
std::optional<Real> readRealWord(std::string_view word);
// The low 16 bits of the word's 32-bit value: 65537 reads as 1.
std::optional<std::int16_t> readIntegerWord(std::string_view word);

// The text of writeReal(x, width): sign, n = width − 6 significant digits
// (2 to 11), "E", sign and two exponent digits, padded on the left to width.
// Never cut; a width beyond the 16-bit range is held to it.
std::string realText(Real x, int width);

}  // namespace orb
