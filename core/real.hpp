// Real: the 48-bit floating-point number every computation of the programs uses.
//
// Value set: zero, or ±(1 + f/2^39)·2^(e−129) with e in 1..255 and f in 0..2^39−1.
// No negative zero, no infinity, no NaN, no gradual underflow.
//
// Representation: the 48 bits packed in a uint64_t, sign at bit 47, exponent in
// bits 39..46, fraction in bits 0..38. Zero is the all-zero pattern, so the
// magnitude of two values orders like their low 47 bits.
//
// Every arithmetic result goes through one rounding routine, roundToReal: the
// exact result (an integer times a power of two) is rounded to 40 significant
// bits with ties away from zero, then the exponent range is checked. With ties
// away from zero the rounding needs only the floor of the exact value one bit
// below the last kept bit, never a sticky bit: that is why every operation
// below hands over a floor.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

namespace orb {

// Why an operation has no Real result. The operators turn a fault into the
// run-time error stop; the checked* functions hand it to callers that must
// report the failure differently (the number reader reports 106, not 205).
enum class RealFault : std::uint8_t { none = 0, divisionByZero, overflow, invalidOperation };

namespace detail {
struct RealPacking;
}

class Real {
public:
    static constexpr int fractionBits = 39;
    static constexpr int significandBits = 40;
    static constexpr int exponentBias = 129;
    static constexpr int maxExponentField = 255;
    // value = significand · 2^(exponentField − scaleOffset)
    static constexpr int scaleOffset = exponentBias + fractionBits;

    constexpr Real() noexcept = default;

    // A pattern whose exponent field is 0 is zero, whatever its sign and fraction:
    // the one zero keeps equality and isZero a comparison of the bits.
    static constexpr Real fromBits(std::uint64_t bits) noexcept {
        return (bits & exponentMask) == 0 ? Real() : Real(bits & allBits);
    }
    static constexpr Real fromFields(bool negative, unsigned exponentField, std::uint64_t fraction) noexcept {
        return fromBits((std::uint64_t{negative} << signShift) | (std::uint64_t{exponentField & 0xFFu} << fractionBits) |
                        (fraction & fractionMask));
    }

    constexpr std::uint64_t bits() const noexcept { return bits_; }
    constexpr bool isZero() const noexcept { return bits_ == 0; }
    constexpr bool isNegative() const noexcept { return (bits_ >> signShift) != 0; }
    constexpr unsigned exponentField() const noexcept { return unsigned(bits_ >> fractionBits) & 0xFFu; }
    constexpr std::uint64_t fraction() const noexcept { return bits_ & fractionMask; }
    // 1 + f/2^39 as the integer 2^39 + f; 0 for zero.
    constexpr std::uint64_t significand() const noexcept {
        return isZero() ? 0 : (fraction() | (std::uint64_t{1} << fractionBits));
    }
    // The magnitude bits: orders like |x|.
    constexpr std::uint64_t magnitudeBits() const noexcept { return bits_ & magnitudeMask; }

    constexpr Real operator-() const noexcept { return isZero() ? *this : Real(bits_ ^ signBit); }

    friend constexpr bool operator==(Real, Real) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Real a, Real b) noexcept {
        return a.orderKey() <=> b.orderKey();
    }

private:
    static constexpr int signShift = 47;
    static constexpr std::uint64_t signBit = std::uint64_t{1} << signShift;
    static constexpr std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
    static constexpr std::uint64_t magnitudeMask = signBit - 1;
    static constexpr std::uint64_t allBits = (std::uint64_t{1} << 48) - 1;
    static constexpr std::uint64_t exponentMask = std::uint64_t{0xFF} << fractionBits;

    friend struct detail::RealPacking;
    constexpr explicit Real(std::uint64_t bits) noexcept : bits_(bits) {}
    constexpr std::int64_t orderKey() const noexcept {
        auto magnitude = static_cast<std::int64_t>(magnitudeBits());
        return isNegative() ? -magnitude : magnitude;
    }

    std::uint64_t bits_ = 0;
};

struct RealResult {
    Real value;
    RealFault fault = RealFault::none;
};

namespace detail {
__extension__ typedef unsigned __int128 Wide;  // GCC and clang: the 80-bit products need it

// The one rounding routine. `floorMagnitude` is the floor of the exact
// magnitude in units of 2^binaryExponent, not zero, and it carries at least 41
// significant bits whenever the exact value is not an integer in those units,
// so that its bits hold the round bit and nothing below it matters.
//
// The value is shifted up until its top bit is bit 63; its top 41 bits plus
// one, halved, are the significand rounded half away from zero. The packing
// adds the significand, hidden bit included, to (field − 1)·2^39: a carry out
// of the significand then moves into the exponent field by itself, and a
// field below 1 or above 255 shows as a packed value outside 2^39..2^47 − 1.
// The rounding routine below builds a Real from bits it has already checked,
// without the test that the public builders make.
struct RealPacking {
    static constexpr Real fromCheckedBits(std::uint64_t bits) noexcept { return Real(bits); }
};

// Packs a rounded significand (2^39 to 2^40, hidden bit included: 2^40 is the
// carry of a rounding up) with its exponent field, checking the range.
constexpr RealResult packRounded(std::uint64_t signBit, std::uint64_t significand, std::int64_t field) noexcept {
    const std::int64_t packed = (field - 1) * (std::int64_t{1} << Real::fractionBits) + std::int64_t(significand);
    constexpr std::int64_t smallestPacked = std::int64_t{1} << Real::fractionBits;
    constexpr std::int64_t largestPacked = (std::int64_t{1} << 47) - 1;
    if (packed > largestPacked) [[unlikely]]
        return {Real{}, RealFault::overflow};
    if (packed < smallestPacked) [[unlikely]]
        return {};  // below the smallest Real: zero, without an error
    return {RealPacking::fromCheckedBits(signBit | std::uint64_t(packed)), RealFault::none};
}

constexpr RealResult roundToReal(bool negative, std::uint64_t floorMagnitude, int binaryExponent) noexcept {
    const int leadingZeros = std::countl_zero(floorMagnitude);
    const std::uint64_t top41 = (floorMagnitude << leadingZeros) >> (63 - Real::significandBits);
    const std::int64_t field = std::int64_t{binaryExponent} - leadingZeros + 63 - Real::significandBits + 1 +
                               Real::scaleOffset;
    return packRounded(std::uint64_t{negative} << 47, (top41 + 1) >> 1, field);
}

// Every Real is a double: the 47 magnitude bits shifted up by 13 put the
// fraction under the double's and the field under its exponent, which then
// needs the difference of the biases (1023 − 129) added. For nonzero x only.
inline constexpr int doubleShift = 52 - Real::fractionBits;
inline constexpr std::uint64_t biasDifference = 1023 - Real::exponentBias;
constexpr double nonzeroToDouble(Real x) noexcept {
    const std::uint64_t bits =
        ((x.magnitudeBits() << doubleShift) + (biasDifference << 52)) | (std::uint64_t{x.isNegative()} << 63);
    return std::bit_cast<double>(bits);
}

// The 13 bits of a double below a Real's last bit hold 0x1000 exactly when the
// double is halfway between two Reals.
constexpr bool isHalfwayBetweenReals(double d) noexcept {
    return (std::bit_cast<std::uint64_t>(d) & ((std::uint64_t{1} << doubleShift) - 1)) ==
           (std::uint64_t{1} << (doubleShift - 1));
}

// A normal double rounded to the nearest Real, halfway away from zero: half a
// unit added to the magnitude bits, a carry moving into the exponent by
// itself, then the biases exchanged and the range checked.
constexpr RealResult fromNormalDouble(double d) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    const auto packed = std::int64_t((magnitude + (std::uint64_t{1} << (doubleShift - 1))) >> doubleShift) -
                        std::int64_t(biasDifference << Real::fractionBits);
    if (packed > (std::int64_t{1} << 47) - 1) [[unlikely]]
        return {Real{}, RealFault::overflow};
    if (packed < (std::int64_t{1} << Real::fractionBits)) [[unlikely]]
        return {};  // below the smallest Real: zero, without an error
    return {RealPacking::fromCheckedBits(((bits >> 63) << 47) | std::uint64_t(packed)), RealFault::none};
}

constexpr int scaleOf(Real x) noexcept { return int(x.exponentField()) - Real::scaleOffset; }

// Guard bits for addition: 40 + 23 = 63, so an aligned sum fits in 64 bits.
inline constexpr int additionGuardBits = 23;
}  // namespace detail

// Exact integer conversion, rounded like any other result beyond 2^40.
constexpr Real realFromInteger(std::int64_t value) noexcept {
    if (value == 0) return Real{};
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    return detail::roundToReal(negative, magnitude, 0).value;
}

constexpr RealResult checkedAdd(Real a, Real b) noexcept {
    // `big` is the operand of the larger magnitude. The exchange and the sign
    // handling below are mask arithmetic, so that they compile without
    // branches: which operand is larger and whether the signs agree are data,
    // not predictable paths.
    const std::uint64_t exchange = std::uint64_t{0} - std::uint64_t{a.magnitudeBits() < b.magnitudeBits()};
    const std::uint64_t difference = (a.bits() ^ b.bits()) & exchange;
    const std::uint64_t big = a.bits() ^ difference;
    const std::uint64_t small = b.bits() ^ difference;
    if (Real::fromBits(small).isZero()) return {Real::fromBits(big)};
    using detail::additionGuardBits;
    constexpr std::uint64_t hiddenBit = std::uint64_t{1} << Real::fractionBits;
    constexpr std::uint64_t fractionMask = hiddenBit - 1;
    // The distance of the exponents, taken from a and b directly so that it is
    // ready as soon as the exchange. Past 63 the smaller operand lies wholly
    // below the last bit of an aligned 63-bit significand; at 63 exactly it
    // still does, and the masked bits then say so: the same result as any
    // larger distance.
    const int aField = int(a.exponentField()), bField = int(b.exponentField());
    const int bigField = aField > bField ? aField : bField;
    int distance = aField > bField ? aField - bField : bField - aField;
    distance = distance > 63 ? 63 : distance;
    const std::uint64_t bigAligned = ((big & fractionMask) | hiddenBit) << additionGuardBits;
    const std::uint64_t smallExact = ((small & fractionMask) | hiddenBit) << additionGuardBits;
    const std::uint64_t smallAligned = smallExact >> distance;
    const std::uint64_t nothingLost = (smallExact & ((std::uint64_t{1} << distance) - 1)) == 0;  // in the alignment
    // For opposite signs: floor(big − (small + lost fraction)) is big − small,
    // less one when bits were lost, that is big + ~small, plus one when none
    // were. `opposite` is all ones or zero.
    constexpr int signShift = 47;
    const std::uint64_t opposite = std::uint64_t{0} - (((big ^ small) >> signShift) & 1);
    const std::uint64_t sum = bigAligned + (smallAligned ^ opposite) + (nothingLost & opposite);
    const std::uint64_t signBit = big & (std::uint64_t{1} << signShift);
    // A sum is below 2^62 only after a subtraction; below 2^61 only when the
    // operands were within one binade: cancellation, whose result is exact.
    if (sum < (std::uint64_t{1} << 61)) [[unlikely]] {
        if (sum == 0) return {};  // exact cancellation: +0
        return detail::roundToReal(signBit != 0, sum, bigField - Real::scaleOffset - additionGuardBits);
    }
    // Otherwise the top bit is bit 61, 62 or 63, and the 41 bits to round start
    // there: 21, 22 or 23 bits lie below them.
    const int shift = 21 + int(sum >= (std::uint64_t{1} << 62)) + int(sum >= (std::uint64_t{1} << 63));
    const std::uint64_t top41 = sum >> shift;
    return detail::packRounded(signBit, (top41 + 1) >> 1, std::int64_t{bigField} + shift - 22);
}

constexpr RealResult checkedSubtract(Real a, Real b) noexcept { return checkedAdd(a, -b); }

constexpr RealResult checkedMultiply(Real a, Real b) noexcept {
    if (a.isZero() || b.isZero()) return {};
    // Shifted up by 24, a Real's bits leave the fraction just below bit 63 and
    // drop the sign and all but the lowest exponent bit; setting bit 63 makes it
    // the significand at the top of 64 bits. The high half of the 128-bit
    // product is then the floor of the exact product over 2^16, from 2^62 to
    // below 2^64: its top bit says where the 41 bits to round are.
    constexpr std::uint64_t topBit = std::uint64_t{1} << 63;
    const detail::Wide product = detail::Wide{(a.bits() << 24) | topBit} * ((b.bits() << 24) | topBit);
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const std::uint64_t top = high >> 63;
    // 41 or 42 bits from high >> 22; half a unit of the last kept bit added, then dropped.
    const std::uint64_t significand = ((high >> 22) + (std::uint64_t{1} << top)) >> (1 + top);
    const std::int64_t field = std::int64_t(a.exponentField()) + std::int64_t(b.exponentField()) - Real::exponentBias +
                               std::int64_t(top);
    return detail::packRounded((a.bits() ^ b.bits()) & (std::uint64_t{1} << 47), significand, field);
}

constexpr RealResult checkedDivide(Real a, Real b) noexcept {
    if (b.isZero()) return {Real{}, RealFault::divisionByZero};
    if (a.isZero()) return {};
    // 2^80 / 2^40 leaves a quotient of at least 41 bits: the round bit is in it.
    constexpr int extraBits = 41;
    const detail::Wide numerator = detail::Wide{a.significand()} << extraBits;
    const auto quotient = static_cast<std::uint64_t>(numerator / b.significand());
    return detail::roundToReal(a.isNegative() != b.isNegative(), quotient,
                               detail::scaleOf(a) - detail::scaleOf(b) - extraBits);
}

RealResult checkedSqrt(Real x) noexcept;

// Every failing operator ends here. It is kept out of line so that its return
// address names the code that called the failing operation.
[[noreturn, gnu::noinline, gnu::cold]] void raiseRealFault(RealFault fault);

namespace detail {
[[gnu::always_inline]] inline Real valueOrStop(RealResult result) {
    if (result.fault != RealFault::none) [[unlikely]]
        raiseRealFault(result.fault);
    return result.value;
}
}  // namespace detail

[[gnu::always_inline]] inline Real operator+(Real a, Real b) { return detail::valueOrStop(checkedAdd(a, b)); }
[[gnu::always_inline]] inline Real operator-(Real a, Real b) { return detail::valueOrStop(checkedSubtract(a, b)); }
[[gnu::always_inline]] inline Real operator*(Real a, Real b) { return detail::valueOrStop(checkedMultiply(a, b)); }
[[gnu::always_inline]] inline Real operator/(Real a, Real b) { return detail::valueOrStop(checkedDivide(a, b)); }
[[gnu::always_inline]] inline Real sqrt(Real x) { return detail::valueOrStop(checkedSqrt(x)); }

constexpr Real abs(Real x) noexcept { return x.isNegative() ? -x : x; }

// The standard functions accept every Real and never fail. They are evaluated
// by the C library in double and rounded once to Real, which gives the nearest
// Real unless the double result lies within a few of its units of a point
// halfway between two Reals; then in long double (64-bit significand) and
// rounded once. The result is the nearest Real or, rarely, its neighbour.
Real sin(Real x) noexcept;
Real cos(Real x) noexcept;
Real atan(Real x) noexcept;

// Exact conversions to and from long double, for the standard functions and
// for tests that compare against an outside reference. fromLongDouble rounds
// like the arithmetic does and reports overflow.
long double toLongDouble(Real x) noexcept;
RealResult fromLongDouble(long double value) noexcept;

// The Real nearest to numerator/denominator, for the decimal constants of the
// programs (398600.64 is 39860064/100): both integers are exact Reals, so the
// one correctly rounded division gives the nearest Real.
constexpr Real exactRatio(std::int64_t numerator, std::int64_t denominator) noexcept {
    return checkedDivide(realFromInteger(numerator), realFromInteger(denominator)).value;
}

namespace constants {
// π is 1.5707963267948966…·2, significand 0xC90FDAA221 (the remainder below it is 0.41 of a unit).
inline constexpr Real pi = Real::fromFields(false, 130, 0xC90FDAA221ull - (1ull << 39));
inline constexpr Real halfPi = Real::fromFields(false, 129, 0xC90FDAA221ull - (1ull << 39));
inline constexpr Real twoPi = Real::fromFields(false, 131, 0xC90FDAA221ull - (1ull << 39));
inline constexpr Real largest = Real::fromFields(false, 255, (1ull << 39) - 1);
inline constexpr Real smallest = Real::fromFields(false, 1, 0);
}  // namespace constants

}  // namespace orb
