// sin, cos and atan of a Real, computed here rather than by the C library, so
// that every platform (glibc, the Windows runtime, the browser's) gives the
// same bits. Two stages: the fast one in plain double arithmetic
// (fast_functions.hpp) answers whenever its double certainly rounds to the
// nearest Real; the rest, about one call in 2700, and the arguments its
// reduction leaves out, take double-double arithmetic of about 106 bits, then
// one rounding to the nearest Real. That error before the rounding is far
// below 2^-100 of the result, so it can only miss the nearest Real when the
// true value lies that close to a point halfway between two Reals.
//
// The constants are the double-double forms of the mathematical values, as
// MPFR gives them at 2000 bits; one wrong bit in them would show as misses in
// the tests against MPFR.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "double_double.hpp"
#include "fast_functions.hpp"
#include "real.hpp"

namespace orb {
namespace {

using dd::DoubleDouble;

constexpr DoubleDouble halfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 2/π in 32-bit words after the binary point, most significant first.
constexpr std::array<std::uint32_t, 16> twoOverPiWords{
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
};

// (−1)^k / (2k+1)! for k = 1..14: sin r = r + r·r²·Σ c_k r^(2k−2). The first
// term left out, r^31/31!, is below 2^-112 of the result for |r| ≤ π/4.
constexpr std::array<DoubleDouble, 14> sineCoefficients{{
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57}, {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73}, {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80}, {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97}, {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112}, {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130}, {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149}, {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
}};

// (−1)^k / (2k)! for k = 1..15: cos r = 1 + r²·Σ c_k r^(2k−2).
constexpr std::array<DoubleDouble, 15> cosineCoefficients{{
    {-0x1p-1, 0}, {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65}, {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76}, {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92}, {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107}, {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124}, {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd1654p-143}, {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
}};

// atan(k/8) for k = 0..8, the centres of the arc tangent's reduction.
constexpr std::array<DoubleDouble, 9> arcTangentOfEighths{{
    {0, 0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
}};

// (−1)^k / (2k+1) for k = 1..14: atan t = t + t·t²·Σ c_k t^(2k−2), for
// |t| ≤ 1/16, where t^29/29 is below 2^-118.
constexpr std::array<DoubleDouble, 14> arcTangentCoefficients{{
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56}, {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57}, {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59}, {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60}, {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59}, {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60}, {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {-0x1.2f684bda12f68p-5, -0x1.2f684bda12f68p-59}, {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
}};

template <std::size_t n>
DoubleDouble horner(const std::array<DoubleDouble, n>& coefficients, DoubleDouble x) {
    DoubleDouble sum = coefficients[n - 1];
    for (std::size_t k = n - 1; k-- > 0;) sum = sum * x + coefficients[k];
    return sum;
}

DoubleDouble sineNearZero(DoubleDouble r) {
    const DoubleDouble r2 = r * r;
    return r + r * r2 * horner(sineCoefficients, r2);
}

DoubleDouble cosineNearZero(DoubleDouble r) {
    const DoubleDouble r2 = r * r;
    return DoubleDouble{1} + r2 * horner(cosineCoefficients, r2);
}

// x = q·π/2 + r with |r| ≤ π/4, q taken modulo 4. Below π/4 x is r itself;
// above, x·2/π is formed exactly enough in integers (Payne and Hanek's way):
// x = m·2^e with m < 2^40, and only the words of 2/π that reach the last two
// bits of the integer part and the next 200-odd bits of the fraction count.
struct Reduced {
    int quadrant;
    DoubleDouble r;
};

Reduced reduced(Real x) {
    const double d = x.toDouble();
    if (std::fabs(d) < 0.78) return {0, DoubleDouble{d}};
    const std::uint64_t m = x.significand();
    const int e = detail::scaleOf(x);
    constexpr int words = 10;
    const int first = e >= 2 ? (e - 2) / 32 : 0;  // earlier words give multiples of 4
    // S = m · (words first .. first+9 of 2/π), little-endian 32-bit limbs.
    std::array<std::uint32_t, words + 2> limbs{};
    const std::uint64_t mLow = m & 0xFFFFFFFF, mHigh = m >> 32;
    for (int i = 0; i < words; ++i) {
        const std::uint64_t word = twoOverPiWords[static_cast<std::size_t>(first + words - 1 - i)];
        std::uint64_t carry = 0;
        for (int k = 0; k < 2; ++k) {
            const std::uint64_t product = word * (k == 0 ? mLow : mHigh);
            const std::uint64_t low = std::uint64_t{limbs[static_cast<std::size_t>(i + k)]} + (product & 0xFFFFFFFF) + carry;
            limbs[static_cast<std::size_t>(i + k)] = static_cast<std::uint32_t>(low);
            carry = (low >> 32) + (product >> 32);
        }
        for (std::size_t k = static_cast<std::size_t>(i + 2); carry != 0 && k < limbs.size(); ++k) {
            const std::uint64_t sum = std::uint64_t{limbs[k]} + carry;
            limbs[k] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    // x·2/π ≡ S·2^-s (mod 4), s the number of fraction bits.
    const int s = 32 * (first + words) - e;
    auto bit = [&](int position) {
        if (position < 0 || position >= 32 * int(limbs.size())) return 0u;
        return (limbs[static_cast<std::size_t>(position / 32)] >> (position % 32)) & 1u;
    };
    int quadrant = int(bit(s) | (bit(s + 1) << 1));
    // The fraction F = S mod 2^s; from one half up, 1 − F with the next quadrant.
    std::array<std::uint32_t, words + 2> fraction = limbs;
    for (int k = 0; k < int(fraction.size()); ++k) {
        const int low = 32 * k;
        if (low >= s) {
            fraction[static_cast<std::size_t>(k)] = 0;
        } else if (low + 32 > s) {
            fraction[static_cast<std::size_t>(k)] &= (std::uint32_t{1} << (s - low)) - 1;
        }
    }
    const bool upperHalf = bit(s - 1) != 0;
    if (upperHalf) {
        // 2^s − F in the same limbs: the complement plus one, within s bits.
        std::uint64_t carry = 1;
        for (int k = 0; k < int(fraction.size()); ++k) {
            const int low = 32 * k;
            if (low >= s) break;
            const std::uint32_t mask = low + 32 > s ? (std::uint32_t{1} << (s - low)) - 1 : 0xFFFFFFFF;
            const std::uint64_t sum = std::uint64_t{~fraction[static_cast<std::size_t>(k)] & mask} + carry;
            fraction[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(sum) & mask;
            carry = sum >> 32;
            if (mask != 0xFFFFFFFF) carry = 0;
        }
        quadrant += 1;
    }
    // F·2^-s as a double-double from its top five limbs (at least 128 bits).
    int top = int(fraction.size()) - 1;
    while (top > 0 && fraction[static_cast<std::size_t>(top)] == 0) --top;
    DoubleDouble f{};
    for (int k = top; k >= 0 && k > top - 5; --k) {
        f = f + DoubleDouble{std::ldexp(double(fraction[static_cast<std::size_t>(k)]), 32 * k - s)};
    }
    if (upperHalf) f = -f;
    DoubleDouble r = f * halfPi;
    if (x.isNegative()) {
        r = -r;
        quadrant = -quadrant;
    }
    return {quadrant & 3, r};
}

// The nearest Real to hi + lo. The double hi alone rounds the same way unless
// it is itself halfway between two Reals; then lo says on which side the sum
// lies (a sum exactly halfway would be a tie, rounded away from zero).
Real nearestReal(DoubleDouble v) {
    const DoubleDouble n = dd::quickTwoSum(v.hi, v.lo);
    double hi = n.hi;
    if (detail::isHalfwayBetweenReals(std::bit_cast<std::uint64_t>(hi)) && n.lo != 0 &&
        std::signbit(n.lo) != std::signbit(hi)) {
        hi = std::nextafter(hi, 0.0);
    }
    return detail::fromRoundedDouble(hi).value;
}

DoubleDouble sineOfQuadrant(int quadrant, DoubleDouble r) {
    switch (quadrant & 3) {
        case 0: return sineNearZero(r);
        case 1: return cosineNearZero(r);
        case 2: return -sineNearZero(r);
        default: return -cosineNearZero(r);
    }
}

// The double-double stage, out of line: the fast stage's callers stay short.
[[gnu::noinline]] Real sineOfQuadrantByDoubleDouble(Real x, int offset) {
    const Reduced y = reduced(x);
    return nearestReal(sineOfQuadrant(y.quadrant + offset, y.r));
}

// atan |x| = atan(k/8) + atan t with t = (b − k/8)/(1 + b·k/8), b = |x| or 1/|x|
// (then π/2 minus that), k/8 the eighth nearest b.
[[gnu::noinline]] Real arcTangentByDoubleDouble(Real x) {
    const double a = std::fabs(x.toDouble());
    const bool inverted = a > 1;
    const DoubleDouble b = inverted ? DoubleDouble{1} / DoubleDouble{a} : DoubleDouble{a};
    const int k = int(b.hi * 8 + 0.5);
    const double centre = k / 8.0;
    const DoubleDouble t = (b - DoubleDouble{centre}) / (DoubleDouble{1} + b * DoubleDouble{centre});
    const DoubleDouble t2 = t * t;
    DoubleDouble result = arcTangentOfEighths[static_cast<std::size_t>(k)] + (t + t * t2 * horner(arcTangentCoefficients, t2));
    if (inverted) result = halfPi - result;
    if (x.isNegative()) result = -result;
    return nearestReal(result);
}

// The fast stage's double, certain to round like the true value, rounded.
// (Results of sin, cos and atan lie inside the range: none reaches 2 in
// size, and none is smaller than about 2^-62 but sin x and atan x for tiny
// x, which round to x.)
Real nearestRealOf(const detail::FastEstimate& fast) { return detail::fromRoundedDouble(fast.value).value; }

}  // namespace

Real sin(Real x) noexcept {
    const detail::FastEstimate fast = detail::fastSine(x);
    if (fast.decided) [[likely]]
        return nearestRealOf(fast);
    return sineOfQuadrantByDoubleDouble(x, 0);
}

Real cos(Real x) noexcept {
    const detail::FastEstimate fast = detail::fastCosine(x);
    if (fast.decided) [[likely]]
        return nearestRealOf(fast);
    return sineOfQuadrantByDoubleDouble(x, 1);
}

Real atan(Real x) noexcept {
    const detail::FastEstimate fast = detail::fastArcTangent(x);
    if (fast.decided) [[likely]]
        return nearestRealOf(fast);
    return arcTangentByDoubleDouble(x);
}

}  // namespace orb
