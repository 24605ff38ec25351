// The text forms of numbers: words read as a Real or a 16-bit integer, and a
// Real written in fixed-width scientific form. Values read are compared bit
// for bit with the Real nearest to the decimal, as MPFR rounds it once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "mpfr_reference.hpp"
#include "real.hpp"
#include "real_text.hpp"
#include "support/run_time_error_trap.hpp"

using namespace orb;
namespace ref = orb::testing;

namespace {

std::string zeros(std::size_t count) { return std::string(count, '0'); }

Real nearestTo(const std::string& decimal) {
    const RealResult nearest = ref::referenceDecimal(decimal);
    EXPECT_EQ(nearest.fault, RealFault::none) << decimal;
    return nearest.value;
}

// The neighbours of a nonzero x that is not an end of the range.
Real nextAway(Real x) { return Real::fromBits(x.bits() + 1); }
Real nextTowardsZero(Real x) { return Real::fromBits(x.bits() - 1); }

// The word a reader sees in a written text: without its leading blanks.
std::string_view wordOf(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string_view{} : std::string_view(text).substr(start);
}

std::string describe(const std::optional<Real>& value) {
    return value ? ref::describe(*value) : std::string("not a number");
}

// ---------------------------------------------------------------------------
// Reading a Real

struct RealWordCase {
    std::string word;
    std::string decimal;  // the number the word stands for
};

TEST(ReadRealWord, NumbersReadAsTheNearestReal) {
    const std::vector<RealWordCase> cases = {
        {"12", "12"},
        {"-3.5", "-3.5"},
        {"5.", "5"},
        {".5", "0.5"},
        {"+4", "4"},
        {"1e-7", "1e-7"},
        {"2.5E+03", "2.5e3"},
        {"0.1", "0.1"},
        {"-0.1", "-0.1"},
        {"398600.64", "398600.64"},
        {"6678.137", "6678.137"},
        {"-0.000123e-5", "-1.23e-9"},
        {"007", "7"},
        {"1099511627775", "1099511627775"},  // 2^40 - 1, the largest integer that accumulates exactly
        {"1099511627777", "1099511627777"},  // 2^40 + 1, halfway between two Reals: away from zero
        {"1E38", "1e38"},
        {"1.7014118346E+38", "1.7014118346e38"},
        {"2.9387358771E-39", "2.9387358771e-39"},
        {"1e-38", "1e-38"},
        {"100000000000000000000000000000000000000", "1e38"},  // 39 digits: the integer of all digits fits
        {"10000000000000000000000000.00000000000e-63", "1e-38"},  // p = -74
        // Longer digit runs round as they accumulate; what the roundings lose goes along.
        {"2.7182818284590452353602874713526624977", "2.7182818284590452353602874713526624977"},
        {"-.12345678901234567890123456789012345678e-20", "-.12345678901234567890123456789012345678e-20"},
        {"12345678901e-48", "12345678901e-48"},
        {"98765432109e-49", "98765432109e-49"},  // just above the smallest Real
        {"0.00000000001e-27", "1e-38"},  // p = -38
        {"3e+$A", "3e10"},             // the exponent in integer syntax, "$" hexadecimal too
        {"3e-$a", "3e-10"},
        {"3E0000000000000000012", "3e12"},
        {"1e$FFFFFFFF", "1e-1"},  // $FFFFFFFF is -1 in 32-bit two's complement
        {"0.1e39", "1e38"},       // p = 38 though the exponent is 39
        {".0000000000000000000000001E+63", "1e38"},  // the largest exponent, p = 38
        {"10000000000000000000000000E-63", "1e-38"},  // the smallest, p = -63
    };
    for (const RealWordCase& c : cases) {
        const std::optional<Real> value = readRealWord(c.word);
        const Real nearest = nearestTo(c.decimal);
        ASSERT_TRUE(value.has_value()) << c.word;
        EXPECT_EQ(value->bits(), nearest.bits())
            << c.word << " read as " << ref::describe(*value) << ", nearest " << ref::describe(nearest);
    }
}

TEST(ReadRealWord, ZeroInEveryFormIsTheOneZero) {
    // A lone point, a sign and a point, and values below the smallest Real all
    // read as zero, never as a negative zero.
    for (const std::string& word : std::vector<std::string>{"0", "-0", "+0", ".", "-.", "+.", "0.", "-.0", "0e38", "-0e-63", "1e-40", "-1e-40",
                                   "2.9387e-39", "1e-63", ".e5", "0.00000000001e-63", zeros(64)}) {
        const std::optional<Real> value = readRealWord(word);
        ASSERT_TRUE(value.has_value()) << word;
        EXPECT_EQ(value->bits(), 0u) << word;
    }
}

TEST(ReadRealWord, WordsThatAreNotNumbers) {
    const std::vector<std::string> words = {
        "", "+", "-", "1,5", "1.5.2", "e5", "E5", "-e5", "1e", "1e+", "1e-", "1e$", "1e-$", "$10", "1x", "3x",
        "x3", "0x10", "1d5", "inf", "nan", "--1", "+-1", "1e++5", "1e5.0", "1e5e5", "1 5", " 1", "1 ", "1\t",
        std::string("1\0", 2), "\xE9", "1\xE9", "1e$G", "1.5f",
        // The exponent must lie from -63 to 63, whatever its form.
        "1e64", "1e-64", "1E$40", "1e-$40", "1e2147483648", "1e99999999999", "1e$100000000",
        ".00000000000000000000000001E+64", "100000000000000000000000000E-64",  // as those just above, p in range
        // p, the exponent less the digits after the point, must lie from -74 to 38.
        "1E39", "0e39", "0.000000000001e-63", "10e38",
        // The value, and the integer of all digits, must not exceed the largest Real.
        "2e38", "1.7014118347E+38", "-2e38", "1E64",
        "1000000000000000000000000000000000000000",    // 10^39 in digits
        "100000000000000000000000000000000000000.0",   // 10^38, but its digits make 10^39
        "1.00000000000000000000000000000000000000000",  // 1, but its digits make 10^41
    };
    for (const std::string& word : words) {
        EXPECT_FALSE(readRealWord(word).has_value()) << '"' << word << "\" read as " << describe(readRealWord(word));
    }
}

TEST(ReadRealWord, OnlyTheFirst64CharactersCount) {
    const std::string one = zeros(63) + "1";  // 64 characters
    const struct {
        std::string word;
        std::optional<Real> value;
    } cases[] = {
        {one + "x", realFromInteger(1)},             // a letter as the 65th character is dropped
        {one + "e5", realFromInteger(1)},            // so is an exponent beyond the cut
        {zeros(62) + "1e" + "5", std::nullopt},      // cut after the "e"
        {zeros(61) + "1e5" + "0", nearestTo("1e5")}, // cut inside the exponent
        {zeros(69) + "7", Real{}},                   // a 70-digit word whose only nonzero digit is dropped
        {std::string(70, '1'), std::nullopt},        // 64 ones exceed the largest Real
        {"0." + zeros(61) + "5" + "9", Real{}},      // 5e-62 reads as zero; the 9 is not read
        {"-" + zeros(62) + "3" + std::string(1000, 'z'), realFromInteger(-3)},
    };
    for (const auto& c : cases) {
        const std::optional<Real> value = readRealWord(c.word);
        EXPECT_EQ(value.has_value(), c.value.has_value()) << c.word;
        if (value && c.value) {
            EXPECT_EQ(value->bits(), c.value->bits()) << c.word;
        }
    }
}

TEST(ReadRealWord, EveryPowerOfTenIsTheNearestReal) {
    // Each in-range power, written two ways, picks its entry of the powers table.
    for (int k = -38; k <= 38; ++k) {
        const std::string exponent = std::to_string(k);
        const Real nearest = nearestTo("1e" + exponent);
        const std::optional<Real> plain = readRealWord("1e" + exponent);
        ASSERT_TRUE(plain.has_value()) << k;
        EXPECT_EQ(plain->bits(), nearest.bits()) << "1e" << exponent;
        // The same number with its digits moved to the other side of the point.
        if (k >= -24) {
            const std::string shifted = "0.00000000000000" + std::string("1") + "e" + std::to_string(k + 15);
            const std::optional<Real> moved = readRealWord(shifted);
            ASSERT_TRUE(moved.has_value()) << shifted;
            EXPECT_EQ(moved->bits(), nearest.bits()) << shifted;
        }
    }
}

// Random words of a few significant digits over the whole scale range: the
// value read is the Real nearest to the decimal (MPFR), and a word is a number
// exactly when its nearest Real is in range. Counts the words whose last bit
// differs; the reading works in Real arithmetic, so a difference is allowed,
// but must stay rare and never exceed one unit.
struct NearestCount {
    long words = 0;
    long lastBitDiffers = 0;
};

NearestCount compareWithNearest(std::mt19937_64& random, long count, int minDigits, int maxDigits) {
    NearestCount tally;
    std::uniform_int_distribution<int> digitCount(minDigits, maxDigits);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> scale(-74, 38);
    ref::RunTimeErrorTrap trap;
    for (long i = 0; i < count; ++i) {
        const int length = digitCount(random);
        std::string digits(std::size_t(length), '0');
        for (char& c : digits) c = char('0' + digit(random));
        digits[0] = char('1' + digit(random) % 9);
        // Place the point somewhere in the digits and write the exponent that gives the scale.
        const int afterPoint = std::uniform_int_distribution<int>(0, length)(random);
        const int p = scale(random);
        const int exponent = p + afterPoint;
        if (exponent < -63 || exponent > 63) continue;
        std::string word = digits.substr(0, std::size_t(length - afterPoint));
        if (afterPoint > 0) word += "." + digits.substr(std::size_t(length - afterPoint));
        if (exponent != 0) word += "e" + std::to_string(exponent);
        if (word.size() > realWordLimit) continue;

        const std::string decimal = digits + "e" + std::to_string(p);
        const RealResult nearest = ref::referenceDecimal(decimal);
        const std::optional<Real> value = readRealWord(word);
        ++tally.words;
        if (nearest.fault != RealFault::none) {
            EXPECT_FALSE(value.has_value()) << word << " is beyond the largest Real";
            continue;
        }
        if (!value) {
            ADD_FAILURE() << word << " not read; nearest " << ref::describe(nearest.value);
            continue;
        }
        if (value->bits() == nearest.value.bits()) continue;
        ++tally.lastBitDiffers;
        const std::uint64_t a = value->magnitudeBits(), b = nearest.value.magnitudeBits();
        EXPECT_TRUE(value->isNegative() == nearest.value.isNegative() && (a > b ? a - b : b - a) == 1)
            << word << " read as " << ref::describe(*value) << ", nearest " << ref::describe(nearest.value);
    }
    return tally;
}

TEST(ReadRealWord, RandomWordsReadAsTheNearestReal) {
    std::mt19937_64 random(20261222);
    const NearestCount shortWords = compareWithNearest(random, 200'000, 1, 12);
    const NearestCount longWords = compareWithNearest(random, 50'000, 13, 25);
    std::cout << "last bit differs from the nearest Real: " << shortWords.lastBitDiffers << " of " << shortWords.words
              << " words of up to 12 digits, " << longWords.lastBitDiffers << " of " << longWords.words
              << " words of 13 to 25 digits\n";
    // Up to 12 digits the digits accumulate exactly and the power of ten is
    // applied with one rounding: a difference needs a product within about
    // 2^-78 of a halfway point.
    EXPECT_EQ(shortWords.lastBitDiffers, 0);
    // Longer digit runs round while they accumulate; what the roundings lose is
    // carried along, so a difference stays rare there too.
    EXPECT_LE(longWords.lastBitDiffers, longWords.words / 1000);
}

TEST(ReadRealWord, WordsOfAnyBytesNeverStop) {
    // Words drawn from the characters that matter to the syntax, plus any byte:
    // a value or nothing, never a run-time error. Whatever reads must write
    // and read back.
    std::mt19937_64 random(7);
    const std::string alphabet = "0123456789012345678901234567890123456789+-..eE$aAfFgx \x01\x80\xFF";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 70);
    std::uniform_int_distribution<int> anyByte(0, 255);
    ref::RunTimeErrorTrap trap;
    for (int i = 0; i < 100'000; ++i) {
        std::string word(std::size_t(length(random)), ' ');
        for (char& c : word) c = i % 10 == 0 ? char(anyByte(random)) : alphabet[pick(random)];
        (void)readIntegerWord(word);
        if (const std::optional<Real> value = readRealWord(word)) {
            const std::string text = realText(*value, 17);
            ASSERT_TRUE(readRealWord(wordOf(text)).has_value()) << word << " -> " << text;
        }
    }
}

// ---------------------------------------------------------------------------
// Reading an integer

TEST(ReadIntegerWord, IntegersAndTheirLow16Bits) {
    const struct {
        std::string word;
        std::int16_t value;
    } cases[] = {
        {"0", 0},
        {"10", 10},
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {"32767", 32767},
        {"32768", -32768},
        {"-32768", -32768},
        {"65535", -1},
        {"65536", 0},
        {"65537", 1},
        {"-65535", 1},
        {"2147483647", -1},
        {"-2147483647", 1},
        {"0000000000000000000000000000042", 42},
        {"$10", 16},
        {"$ff", 255},
        {"$FFFF", -1},
        {"$7FFF", 32767},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", -1},
        {"$80000000", 0},
        {"-$1", -1},
        {"-$FFFFFFFF", 1},
        {"+$aBcD", std::int16_t(0xABCD - 0x10000)},
        {"$000000010", 16},  // leading zeros beyond eight digits: only the value must fit 32 bits
        {"$00000000000000000000FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        const std::optional<std::int16_t> value = readIntegerWord(c.word);
        ASSERT_TRUE(value.has_value()) << c.word;
        EXPECT_EQ(*value, c.value) << c.word;
    }
}

TEST(ReadIntegerWord, WordsThatAreNotIntegers) {
    for (const std::string word :
         {"", "+", "-", "$", "-$", "+$", "1.0", "1.", ".5", "1e3", "-2147483648", "2147483648", "99999999999999999999",
          "$100000000", "$1G", "$-1", "$$1", "-+1", "--1", "1 ", " 1", "12a", "0x10", "1$", "\xE9", "１"}) {
        EXPECT_FALSE(readIntegerWord(word).has_value()) << '"' << word << '"';
    }
}

TEST(ReadIntegerWord, OnlyTheFirst32CharactersCount) {
    EXPECT_EQ(readIntegerWord(zeros(31) + "7x"), std::optional<std::int16_t>(7));
    EXPECT_EQ(readIntegerWord(zeros(32) + "5"), std::optional<std::int16_t>(0));
    EXPECT_EQ(readIntegerWord("$" + zeros(30) + "1F"), std::optional<std::int16_t>(1));
    EXPECT_EQ(readIntegerWord(std::string(33, '1')), std::nullopt);  // 32 ones exceed 2^31 - 1
}

// ---------------------------------------------------------------------------
// Writing a Real

struct TextCase {
    Real value;
    int width;
    std::string text;
};

TEST(RealText, TheExamplesAtWidth17) {
    const TextCase cases[] = {
        {Real{}, 17, " 0.0000000000E+00"},
        {realFromInteger(1), 17, " 1.0000000000E+00"},
        {realFromInteger(-1), 17, "-1.0000000000E+00"},
        {exactRatio(-1, 2), 17, "-5.0000000000E-01"},
        {exactRatio(6678137, 1000), 17, " 6.6781370000E+03"},
        {exactRatio(1, 10'000'000), 17, " 1.0000000000E-07"},
        {realFromInteger(2) / realFromInteger(3), 17, " 6.6666666667E-01"},
        {constants::twoPi, 17, " 6.2831853072E+00"},
        // The twelfth digit is a 5 in the exact value but not in the scaled Real.
        {realFromInteger(123456789015), 17, " 1.2345678901E+11"},
        {constants::largest, 17, " 1.7014118346E+38"},
        {-constants::largest, 17, "-1.7014118346E+38"},
        {constants::smallest, 17, " 2.9387358771E-39"},
        {nearestTo("1e38"), 17, " 1.0000000000E+38"},
        {nearestTo("1e-38"), 17, " 1.0000000000E-38"},
        {nearestTo("398600.64"), 17, " 3.9860064000E+05"},
        {nearestTo("0.1"), 17, " 1.0000000000E-01"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(realText(c.value, c.width), c.text) << ref::describe(c.value);
}

TEST(RealText, WidthSetsTheDigitsAndThePadding) {
    const Real twoThirds = realFromInteger(2) / realFromInteger(3);
    const TextCase cases[] = {
        {twoThirds, 12, " 6.66667E-01"},
        {twoThirds, 10, " 6.667E-01"},
        {twoThirds, 8, " 6.7E-01"},
        // Below 8 the text keeps its two digits and is not cut.
        {twoThirds, 7, " 6.7E-01"},
        {twoThirds, 0, " 6.7E-01"},
        {twoThirds, -1, " 6.7E-01"},
        {twoThirds, -32768, " 6.7E-01"},
        {twoThirds, std::numeric_limits<int>::min(), " 6.7E-01"},
        // Above 17 the eleven digits are padded on the left.
        {twoThirds, 20, "    6.6666666667E-01"},
        {-twoThirds, 18, " -6.6666666667E-01"},
        {Real{}, 10, " 0.000E+00"},
        {realFromInteger(-1), 8, "-1.0E+00"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(realText(c.value, c.width), c.text) << c.width;
    EXPECT_EQ(realText(twoThirds, 32767).size(), 32767u);
    // Widths come as 16-bit integers: a wider int is held to the largest of them.
    EXPECT_EQ(realText(twoThirds, std::numeric_limits<int>::max()).size(), 32767u);
}

TEST(RealText, RoundingCarriesToTheLeft) {
    // Exact binary values, so the digit after the last one kept is known.
    const TextCase cases[] = {
        {exactRatio(319, 32), 8, " 1.0E+01"},   // 9.96875: 9.9|6 carries out of the first digit
        {exactRatio(-319, 32), 8, "-1.0E+01"},
        {exactRatio(319, 32), 10, " 9.969E+00"},  // 9.968|75
        {exactRatio(19, 2), 8, " 9.5E+00"},     // 9.5|0 stays
        {exactRatio(1, 8), 8, " 1.3E-01"},      // 0.125: 1.2|5 rounds up
        {exactRatio(63, 64), 8, " 9.8E-01"},    // 0.984375: 9.8|4 rounds down
        {exactRatio(1023, 1024), 10, " 9.990E-01"},
        {exactRatio(1023, 1024), 8, " 1.0E+00"},  // 0.999|0234375: the carry raises E to 0
        {exactRatio(99999, 10), 8, " 1.0E+04"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(realText(c.value, c.width), c.text) << ref::describe(c.value);
}

TEST(RealText, PowersOfTenAndTheirNeighbours) {
    // At and beside every power of ten the scaled value must land in [1, 10):
    // the digits are 1 and zeros (or 9s rounded up) with the right exponent.
    for (int k = -38; k <= 38; ++k) {
        const Real power = nearestTo("1e" + std::to_string(k));
        const std::string exponent = (k < 0 ? "-" : "+") + std::string(std::abs(k) < 10 ? "0" : "") +
                                     std::to_string(std::abs(k));
        const std::string expected = " 1.0000000000E" + exponent;
        EXPECT_EQ(realText(power, 17), expected) << k;
        EXPECT_EQ(realText(nextAway(power), 17), expected) << k;
        EXPECT_EQ(realText(nextTowardsZero(power), 17), expected) << k;
        EXPECT_EQ(realText(-power, 8), "-1.0E" + exponent) << k;
    }
}

TEST(RealText, RandomValuesReadBackWithin11Digits) {
    // For values over the whole range, the text has the fixed form and reads
    // back to within half a unit of its eleventh digit, plus the cut at twelve
    // digits and the roundings of the Real arithmetic.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<unsigned> field(1, 255);
    std::uniform_int_distribution<std::uint64_t> fraction(0, (std::uint64_t{1} << 39) - 1);
    ref::RunTimeErrorTrap trap;
    int failures = 0;
    for (int i = 0; i < 1'000'000 && failures < 10; ++i) {
        const Real x = Real::fromFields(i % 2 == 1, field(random), fraction(random));
        const std::string text = realText(x, 17);
        const bool wellFormed = text.size() == 17 && text[0] == (x.isNegative() ? '-' : ' ') && text[1] >= '1' &&
                                text[1] <= '9' && text[2] == '.' && text[13] == 'E' &&
                                (text[14] == '+' || text[14] == '-') &&
                                text.find_first_not_of("0123456789", 3) == 13 &&
                                text.find_first_not_of("0123456789", 15) == std::string::npos;
        const std::optional<Real> back = readRealWord(wordOf(text));
        bool close = false;
        if (wellFormed && back) {
            const int exponent = std::atoi(text.c_str() + 14);
            const long double unit = std::pow(10.0L, exponent - 10);
            const long double error = std::fabs(toLongDouble(*back) - toLongDouble(x));
            close = error <= 0.6L * unit + 2 * std::ldexp(1.0L, int(x.exponentField()) - Real::scaleOffset);
            // And the value read back writes the same text again.
            close = close && realText(*back, 17) == text;
        }
        if (!close) {
            ++failures;
            ADD_FAILURE() << ref::describe(x) << " written \"" << text << "\", read back as " << describe(back);
        }
    }
}

}  // namespace
