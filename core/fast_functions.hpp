// The fast stage of sin, cos and atan: plain double arithmetic, our own
// reduction and polynomials in one fixed order of operations (the library is
// built without contraction into fused multiply-adds), so that every platform
// computes the same double. Its error is bounded (the proofs are beside each
// function) by less than 2 units in the last place of that double: when the
// double lies 2 units or more from every point halfway between two Reals,
// its rounding to 40 bits is the rounding of the true value, and it is the
// answer. Otherwise, and for the arguments the reduction here does not cover,
// the double-double evaluation (standard_functions.cpp) decides. A double has
// 13 bits below a Real's last bit, so 3 of its 8192 last-bit patterns around a
// halfway point are sent on: about one call in 2700.
//
// Notation of the proofs: u = 2^-53, the relative rounding error of one double
// operation (at most half a unit in the last place of its result); "ulp" is a
// unit in the last place of the fast stage's result y. A relative error ε of y
// is at most ε·2^53 ulp, since |y| < 2^53 ulp.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "double_double.hpp"
#include "real.hpp"

namespace orb::detail {

// The fast stage's double and whether its rounding to a Real is certain; for
// an argument beyond the fast stage's reach, 0 and not decided (a result 0 is
// always decided).
struct FastEstimate {
    double value = 0;
    bool decided = false;
};

// The proven bounds on the fast stage's error, in units in the last place of
// its result: what the tests hold the measured errors to.
inline constexpr double sineCosineErrorBound = 1.25;
inline constexpr double arcTangentErrorBound = 0.75;

// Whether a double within 2 units in its last place of a true value (in fact
// within the bounds above) rounds to the same Real as that value. The points
// halfway between two Reals are the doubles whose 13 low bits are 0x1000;
// those within 1 unit of one may lie on the other side of it from the true
// value. (Near a power of two the halfway point below lies half a Real's unit
// away, 0x800 units of the double above: far outside.)
constexpr bool roundsLikeTheTrueValue(double y) noexcept {
    const std::uint64_t low = std::bit_cast<std::uint64_t>(y) & 0x1FFF;
    return low - (0x1000 - 1) > 2;  // unsigned: outside 0x0FFF..0x1001
}

namespace fast {

// π/2 = halfPiHead + halfPiTail + δ: the head is π/2 cut to 33 significant
// bits, so that q·halfPiHead is exact for every |q| < 2^20; the tail is the
// double nearest the rest, |δ| < 2^-87. For the finer reduction the rest is
// split again: halfPiSecond, the next 33 bits (q·halfPiSecond exact too),
// and halfPiThird, the double nearest what is left, within 2^-122.
inline constexpr double halfPiHead = 0x1.921fb544p+0;
inline constexpr double halfPiTail = 0x1.0b4611a626331p-34;
inline constexpr double halfPiSecond = 0x1.0b4611a6p-34;
inline constexpr double halfPiThird = 0x1.3198a2e037073p-69;
inline constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
// Added and taken away again, it rounds a double below 2^51 in size to an
// integer (to nearest, ties to even), and the integer's low bits are then
// the low bits of the sum's pattern.
inline constexpr double integerShift = 0x1.8p+52;
// The reduction covers |x| ≤ 2^20, so |q| < 2^20.
inline constexpr double reductionLimit = 0x1p+20;
inline constexpr dd::DoubleDouble halfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// x = q·π/2 + r, r held as hi + lo with |lo| ≤ u·|hi|, and q modulo 4;
// `accurate` is false where the reduction cannot promise r to a relative
// 2^-61.
//
// q is the integer nearest the double x·(2/π) (its error leaves |r| at most
// π/4 plus 2^-30). r1 = x − q·halfPiHead is exact: for q ≠ 0, |x| > 1/2, so x
// is a multiple of 2^-40, and so is q·halfPiHead (a multiple of 2^-32), and
// |r1| < 1 needs only 40 bits. p = q·halfPiTail is off q·(π/2 − halfPiHead) by
// its rounding, u·|q|·2^-33, and by |q|·δ: together below 1.5·|q|·2^-86.
// hi + lo = r1 − p exactly (the rounded difference and its error, exact
// while |r1| ≥ |p|). So hi + lo is within 1.5·|q|·2^-86 of r, which is at
// most 2^-61 of |r| when |hi| ≥ |q|·2^-24 (that also gives |r1| ≥ |p|, as
// |p| < |q|·2^-32).
struct Reduction {
    double hi, lo, q;
    std::uint64_t quadrant;
    bool accurate;
};

inline Reduction reduced(double x) noexcept {
    const double shifted = x * twoOverPi + integerShift;
    const double q = shifted - integerShift;
    const double r1 = x - q * halfPiHead;
    const double p = q * halfPiTail;
    const double hi = r1 - p;
    const double lo = (r1 - hi) - p;
    return {hi, lo, q, std::bit_cast<std::uint64_t>(shifted), std::fabs(hi) >= std::fabs(q) * 0x1p-24};
}

// The same reduction for the arguments closer than that to a multiple of
// π/2 (a few in 2^24·|q| of them), with three parts of π/2: r1 as before,
// minus q·halfPiSecond, exact, as an exact sum s.hi + s.lo; minus
// q·halfPiThird, rounded (u·|q|·2^-68), which with the third's own error
// (|q|·2^-122) and the rounding of s.lo − q·halfPiThird (at most
// u·(u·|s.hi| + |q|·2^-68)) leaves hi + lo within |q|·2^-119 + 2^-106·|r| of
// r: 2^-61 of |r| when |hi| ≥ |q|·2^-56. (The renormalization's condition,
// |s.hi| above |s.lo − q·halfPiThird|, holds then too; where it does not, hi
// is below |q|·2^-63 and the argument is turned away.) Arguments nearer
// still, a few in 2^56·|q|, go to the double-double reduction.
[[gnu::noinline]] inline Reduction reducedFinely(double x, const Reduction& coarse) noexcept {
    const double q = coarse.q;
    const double r1 = x - q * halfPiHead;
    const dd::DoubleDouble s = dd::twoSum(r1, -(q * halfPiSecond));
    const dd::DoubleDouble r = dd::quickTwoSum(s.hi, s.lo - q * halfPiThird);
    return {r.hi, r.lo, q, coarse.quadrant, std::fabs(r.hi) >= std::fabs(q) * 0x1p-56};
}

// The Taylor coefficients, each the double nearest its value (factorials up
// to 18! are exact doubles, and a constant division rounds once).
inline constexpr double s3 = -1 / 6.0, s5 = 1 / 120.0, s7 = -1 / 5040.0, s9 = 1 / 362880.0,
                        s11 = -1 / 39916800.0, s13 = 1 / 6227020800.0, s15 = -1 / 1307674368000.0,
                        s17 = 1 / 355687428096000.0;
inline constexpr double c4 = 1 / 24.0, c6 = -1 / 720.0, c8 = 1 / 40320.0, c10 = -1 / 3628800.0,
                        c12 = 1 / 479001600.0, c14 = -1 / 87178291200.0, c16 = 1 / 20922789888000.0,
                        c18 = -1 / 6402373705728000.0;

// sin(hi + lo) for |hi| ≤ π/4 + 2^-30, |lo| ≤ u·|hi|:
//   sin(hi + lo) = sin hi + lo·cos hi (+ terms below u²·|hi|)
//               ≈ hi + [lo·(1 − hi²/2) + hi·hi²·P(hi²)],
// P the Taylor series of (sin r − r)/r³ to the term r^14/17!: its leading
// coefficient plus the rest, the rest in Estrin's order (shallower than
// Horner's), so that only one addition rounds at P's own size. Error,
// relative to |sin r| ≥ 0.9003·|r| (|r| ≤ π/4):
// - the tail t = hi·r2·P: r2, hi·r2, the product with P (u each), and P
//   itself: its leading coefficient's rounding, 0.39u, its last addition,
//   0.78u (P lies in [1/8, 1/4) and |P| > 0.1615), the rest (at most
//   0.0052, 5u of it: 0.16u) and r2's error seen through the rest, 0.03u.
//   4.36u of |t| ≤ 0.1028·|r|: 0.498u;
// - the addition of the lo term to t: u of at most 0.1142·|sin r|, 0.114u;
// - cos hi taken as 1 − hi²/2 in the lo term: |lo|·hi⁴/24, 0.018u;
// - the reduction's 2^-61 of |r|: 0.005u; the series' first term left out,
//   r^19/19! < 2^-62.9·|sin r|: 0.002u;
// and the last addition hi + tail, half a unit: in all below
// 0.5 ulp + 0.637·2^53·u = 1.14 ulp.
inline double sineNearZero(double hi, double lo) noexcept {
    const double r2 = hi * hi;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double high = (s11 + r2 * s13) + r4 * (s15 + r2 * s17);
    const double series = s3 + ((r2 * s5 + r4 * (s7 + r2 * s9)) + r8 * high);
    const double tail = lo - (lo * 0.5) * r2 + (hi * r2) * series;
    return hi + tail;
}

// cos(hi + lo) for the same hi and lo:
//   cos(hi + lo) = cos hi − lo·sin hi (+ terms below u²)
//               ≈ w + [(1 − h − w) + (hi⁴·Q(hi²) − lo·hi)],
// h = hi²/2, w = 1 − h rounded, 1 − h − w its rounding error, exact, and Q
// the Taylor series of (cos r − 1 + r²/2)/r⁴ to the term r^14/18!. Error,
// relative to cos r ≥ 0.7071:
// - h from the rounded r2: u·h ≤ 0.3084u, so 0.436u;
// - hi⁴·Q, at most 0.0158: r2 and r4 (3u), Q (its leading coefficient 0.5u,
//   its last addition 0.77u, the rest 0.13u) and the product (u), below 6u
//   of it: 0.134u;
// - sin hi taken as hi in the lo term: |lo|·|hi|³/6, 0.09u;
// - the two additions of the bracket: below 0.06u together;
// - the reduction (0.005u) and the series' first term left out (r^20/20!,
//   below 2^-68);
// and the last addition, half a unit: in all below 0.5 ulp + 0.73 ulp.
inline double cosineNearZero(double hi, double lo) noexcept {
    const double r2 = hi * hi;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double high = (c12 + r2 * c14) + r4 * (c16 + r2 * c18);
    const double series = c4 + ((r2 * c6 + r4 * (c8 + r2 * c10)) + r8 * high);
    const dd::DoubleDouble w = dd::quickTwoSum(1.0, -(r2 * 0.5));
    return w.hi + (w.lo + (r4 * series - lo * hi));
}

// sin x for quadrant offset 0, cos x for 1: the value of the reduced
// argument's quadrant plus the offset.
inline FastEstimate sineOfQuadrant(Real x, std::uint64_t offset) noexcept {
    const double d = x.toDouble();
    if (!(std::fabs(d) <= reductionLimit)) return {};
    Reduction y = reduced(d);
    if (!y.accurate) [[unlikely]] {
        y = reducedFinely(d, y);
        if (!y.accurate) return {};
    }
    const std::uint64_t quadrant = y.quadrant + offset;
    double value = (quadrant & 1) != 0 ? cosineNearZero(y.hi, y.lo) : sineNearZero(y.hi, y.lo);
    if ((quadrant & 2) != 0) value = -value;
    return {value, roundsLikeTheTrueValue(value)};
}

// atan(c) for the centres c = 2^e·(1 + (2j + 1)/16) of the eighths j of each
// binade e = −4..3, as the nearest double and the double nearest the rest.
inline constexpr std::array<dd::DoubleDouble, 64> arcTangentOfCentres{{
    {0x1.0f99ea71d52a7p-4, -0x1.2069feec3624fp-61},  // atan 0x1.1p-4
    {0x1.2f719318a4a9ap-4, 0x1.3fd1779b9801fp-63},  // atan 0x1.3p-4
    {0x1.4f3fd677292fbp-4, 0x1.008d36264979ep-59},  // atan 0x1.5p-4
    {0x1.6f03bdcea4b0dp-4, -0x1.3f00e512fa17dp-60},  // atan 0x1.7p-4
    {0x1.8ebc54478fb28p-4, 0x1.732880cad24ccp-59},  // atan 0x1.9p-4
    {0x1.ae68a71c722b8p-4, 0x1.c014e6910b9dbp-59},  // atan 0x1.bp-4
    {0x1.ce07c5c3cca32p-4, 0x1.138e6425918a7p-59},  // atan 0x1.dp-4
    {0x1.ed98c2190043bp-4, -0x1.3a598592c7b13p-61},  // atan 0x1.fp-4
    {0x1.0e6adccf40882p-3, -0x1.d71a31bb98d0dp-57},  // atan 0x1.1p-3
    {0x1.2dcbdb2fba1ffp-3, 0x1.8f28705561534p-58},  // atan 0x1.3p-3
    {0x1.4d087a9da4f17p-3, 0x1.1f323f1adf158p-57},  // atan 0x1.5p-3
    {0x1.6c1d4898933d9p-3, -0x1.2954a7603c427p-58},  // atan 0x1.7p-3
    {0x1.8b06ee2879c29p-3, -0x1.118cd30308c4fp-57},  // atan 0x1.9p-3
    {0x1.a9c231b403279p-3, 0x1.0e8bbe89cca85p-57},  // atan 0x1.bp-3
    {0x1.c84bf8a742e6ep-3, -0x1.95bdd0682ea26p-58},  // atan 0x1.dp-3
    {0x1.e6a148e96ec4dp-3, 0x1.866b22029f765p-57},  // atan 0x1.fp-3
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},  // atan 0x1.1p-2
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},  // atan 0x1.3p-2
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},  // atan 0x1.5p-2
    {0x1.614840309cfe2p-2, -0x1.a725715711fp-56},  // atan 0x1.7p-2
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},  // atan 0x1.9p-2
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},  // atan 0x1.bp-2
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca504p-56},  // atan 0x1.dp-2
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},  // atan 0x1.fp-2
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},  // atan 0x1.1p-1
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},  // atan 0x1.3p-1
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},  // atan 0x1.5p-1
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644fp-56},  // atan 0x1.7p-1
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},  // atan 0x1.9p-1
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},  // atan 0x1.bp-1
    {0x1.78f6bbd5d315ep-1, 0x1.406a08980374p-55},  // atan 0x1.dp-1
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},  // atan 0x1.fp-1
    {0x1.a1a25f2c82506p-1, -0x1.8b4c3611182fcp-57},  // atan 0x1.1p+0
    {0x1.bde70ed439fe7p-1, -0x1.a2b56372c05efp-56},  // atan 0x1.3p+0
    {0x1.d6e57cf4f0acap-1, -0x1.763b9456ae66ep-55},  // atan 0x1.5p+0
    {0x1.ed0d97c9041c9p-1, -0x1.2629e3b5da49p-58},  // atan 0x1.7p+0
    {0x1.006132e34d617p+0, 0x1.b343dfa868d93p-54},  // atan 0x1.9p+0
    {0x1.092ce471853ccp+0, 0x1.269f9b3e200c2p-55},  // atan 0x1.bp+0
    {0x1.110eb007f39f7p+0, -0x1.12b2ff85e55p-54},  // atan 0x1.dp+0
    {0x1.1825f074030d9p+0, -0x1.9523f0af0d3b5p-58},  // atan 0x1.fp+0
    {0x1.21862f3fade36p+0, 0x1.4887628d68748p-54},  // atan 0x1.1p+1
    {0x1.2c1a241d66dc3p+0, 0x1.82b2d58b6a8e9p-54},  // atan 0x1.3p+1
    {0x1.34f1fbb19eb09p+0, 0x1.80d79b4cf61d5p-55},  // atan 0x1.5p+1
    {0x1.3c6e650b38047p+0, 0x1.6b63b358e746dp-54},  // atan 0x1.7p+1
    {0x1.42d70411f9ec1p+0, 0x1.2b08db7f10896p-55},  // atan 0x1.9p+1
    {0x1.4861b4cfbe71p+0, -0x1.567d3d25932d1p-57},  // atan 0x1.bp+1
    {0x1.4d378c1999a0dp+0, -0x1.c857a639541c8p-57},  // atan 0x1.dp+1
    {0x1.51784fa1544bap+0, -0x1.236e3c857c019p-54},  // atan 0x1.fp+1
    {0x1.56f6f33a3e6a7p+0, -0x1.df6edd6f1ec3bp-56},  // atan 0x1.1p+2
    {0x1.5d013c41adabdp+0, 0x1.f82bba194dd5dp-54},  // atan 0x1.3p+2
    {0x1.61f06c6a92b89p+0, -0x1.487d50bceb1a5p-55},  // atan 0x1.5p+2
    {0x1.660b02c736a06p+0, -0x1.acb6afb332a0fp-56},  // atan 0x1.7p+2
    {0x1.698213a9d5053p+0, -0x1.b9839085189e3p-54},  // atan 0x1.9p+2
    {0x1.6c78c7edeb195p+0, 0x1.9239ad620ffe2p-54},  // atan 0x1.bp+2
    {0x1.6f08f07435fecp+0, -0x1.957a7170df016p-55},  // atan 0x1.dp+2
    {0x1.7145eac2088a4p+0, -0x1.fda5797b32a0bp-54},  // atan 0x1.fp+2
    {0x1.7424de90454d4p+0, -0x1.3a75d182e1a5fp-54},  // atan 0x1.1p+3
    {0x1.77467e364f601p+0, -0x1.bfda44f3537b8p-54},  // atan 0x1.3p+3
    {0x1.79d0f3fad1c92p+0, 0x1.38727dc4fb7d1p-55},  // atan 0x1.5p+3
    {0x1.7beb396c5699ap+0, -0x1.3dc969c7e2365p-55},  // atan 0x1.7p+3
    {0x1.7daff85a63058p+0, 0x1.1ee9bcca84eb2p-54},  // atan 0x1.9p+3
    {0x1.7f320a0f9f587p+0, 0x1.38dbb20936502p-56},  // atan 0x1.bp+3
    {0x1.807f2112987c7p+0, 0x1.178e474ec8c66p-54},  // atan 0x1.dp+3
    {0x1.81a16e43f190bp+0, -0x1.e6b0733383ad4p-54},  // atan 0x1.fp+3
}};

// The Taylor coefficients of (atan t − t)/t³ to the term t^10/13.
inline constexpr double a3 = -1 / 3.0, a5 = 1 / 5.0, a7 = -1 / 7.0, a9 = 1 / 9.0, a11 = -1 / 11.0, a13 = 1 / 13.0;

}  // namespace fast

inline FastEstimate fastSine(Real x) noexcept { return fast::sineOfQuadrant(x, 0); }
inline FastEstimate fastCosine(Real x) noexcept { return fast::sineOfQuadrant(x, 1); }

// atan |x| = base + atan t, three ways by the size of a = |x|:
// - a < 1/16: base 0, t = a, exact;
// - 1/16 ≤ a < 16: c the centre of a's eighth of its binade (its pattern:
//   a's sign, exponent and top 3 fraction bits, then a 1), base atan(c) from
//   the table, t = (a − c)/(1 + a·c); a − c and a·c are exact (Sterbenz;
//   40 bits times 5), so t carries two roundings, 2.01u;
// - a ≥ 16: base π/2, t = −1/a, one rounding.
// Then |t| ≤ 1/16 and atan t = t + t·t²·P(t²), P to the term t^10/13; the
// sum base.hi + (t + (base.lo + t·t²·P)), the sign of x put back.
//
// Error, relative to y = atan a: |t|/y is at most 0.063 in the last two
// cases (the worst binade is 1/16..1/8, where |t| ≤ 2^-8). There t's
// rounding gives 2.01u·0.063 = 0.127u, the addition of t 0.063u, the t³ term
// (below t²/3 ≤ 0.0013 of |t|, 10u of it) and base.lo (2^-105 off) almost
// nothing, and the first term left out, t^15/15 < 2^-59.9·|t|, 0.001u: 0.19u. In the first case t is exact and y ≈ t: the
// t³ term's 0.013u and the term left out, 0.0084u. With the last addition's
// half a unit: below 0.69 ulp.
inline FastEstimate fastArcTangent(Real x) noexcept {
    const double a = std::fabs(x.toDouble());
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const int binade = int(bits >> 52) - 1023;
    double t = a;
    dd::DoubleDouble base{};
    if (binade >= 4) {
        t = -1 / a;
        base = fast::halfPi;
    } else if (binade >= -4) {
        constexpr std::uint64_t eighthBits = (std::uint64_t{1} << 49) - 1;
        const double centre = std::bit_cast<double>((bits & ~eighthBits) | (std::uint64_t{1} << 48));
        t = (a - centre) / (1 + a * centre);
        base = fast::arcTangentOfCentres[static_cast<std::size_t>((binade + 4) * 8) + ((bits >> 49) & 7)];
    }
    using namespace fast;
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double series = (a3 + t2 * a5) + t4 * ((a7 + t2 * a9) + t4 * (a11 + t2 * a13));
    double value = base.hi + (t + (base.lo + t * (t2 * series)));
    if (x.isNegative()) value = -value;
    return {value, roundsLikeTheTrueValue(value)};
}

}  // namespace orb::detail
