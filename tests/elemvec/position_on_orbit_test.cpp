/*
 * Checks the angle conversions, the inverse cosine with its snapped zones, the orbital period, and
 * the eccentric anomaly found from the true anomaly or from time. Expected values are worked out
 * in long double and compared within a tolerance, or are Real values that must match exactly.
 * Failing input runs inside runTimeErrorCodeOf, which gives the code of the stop: 200 for a
 * division by zero, 207 for an invalid operation. The tests by time build their times from
 * orbitalPeriodDays, so they also check that both functions agree on the period.
 */
#include "position_on_orbit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/run_time_error_trap.hpp"

using namespace orb;
using namespace orb::elemvec;
using orb::testing::runTimeErrorCodeOf;

namespace {

// 39860064/100 = 398600.64, written as a ratio of integers so that no binary floating-point
// literal comes in between.
const Real mu = exactRatio(39860064, 100);
const Real pi = constants::pi;

long double ld(Real x) { return toLongDouble(x); }
Real ratio(std::int64_t n, std::int64_t d) { return exactRatio(n, d); }
Real integer(std::int64_t n) { return realFromInteger(n); }
// Relies on the bit patterns of positive values being ordered like the values themselves, so that
// the pattern plus 1 is the next larger Real.
Real nextAbove(Real x) { return Real::fromBits(x.bits() + 1); }  // for positive x

// Written out here and not taken from constants::pi, so that expected values do not inherit the
// rounding of a Real.
constexpr long double piL = 3.141592653589793238462643383279502884L;
// A few units of the 40-bit significand, relative.
constexpr long double roundingTolerance = 1e-11L;

}  // namespace

TEST(AngleConversion, HalfTurnIsPiAndBack) {
    EXPECT_NEAR(ld(degreesToRadians(integer(180))), ld(pi), ld(pi) * roundingTolerance);
    EXPECT_NEAR(ld(radiansToDegrees(pi)), 180.0L, 180.0L * roundingTolerance);
    // 90° is π/2 after the product by π and the quotient by 180.
    EXPECT_EQ(degreesToRadians(integer(90)), integer(90) * pi / integer(180));
    EXPECT_EQ(degreesToRadians(Real{}), Real{});
}

// The three zones of the inverse cosine and its exact values at the ends.
TEST(InverseCosine, SnapsExactlyNearTheEnds) {
    // Half of the 1e-6 zone width, so these cases lie well inside their zones: near 1 the result
    // is 0, near −1 it is π, near 0 it is π/2.
    const Real halfMicro = ratio(1, 2000000);
    const Real justBelowOne = ratio(1999999, 2000000);  // 1 − 5e-7
    const Real justAboveOne = ratio(2000001, 2000000);  // 1 + 5e-7
    struct Case {
        const char* name;
        Real x;
        Real expected;
    };
    // The last two cases lie a single Real outside the limits, where the snap must already apply;
    // the next test shows that the limits themselves are not snapped.
    const std::vector<Case> cases = {
        {"1", integer(1), Real{}},
        {"-1", integer(-1), pi},
        {"0", Real{}, constants::halfPi},
        {"1 - 5e-7", justBelowOne, Real{}},
        {"-(1 - 5e-7)", -justBelowOne, pi},
        {"1 + 5e-7", justAboveOne, Real{}},
        {"-(1 + 5e-7)", -justAboveOne, pi},
        {"5e-7", halfMicro, constants::halfPi},
        {"-5e-7", -halfMicro, constants::halfPi},
        {"just above 0.999999", nextAbove(inverseCosineUpperLimit), Real{}},
        {"just below 1e-6", Real::fromBits(inverseCosineLowerLimit.bits() - 1), constants::halfPi},
    };
    for (const Case& c : cases) EXPECT_EQ(inverseCosine(c.x), c.expected) << c.name;
}

TEST(InverseCosine, InsideTheLimitsFollowsTheArcCosine) {
    struct Case {
        const char* name;
        Real x;
        // Relative because the results run from about √(2·1e-6) ≈ 0.0014 at 0.999999 up to about
        // 3.14 at −0.999999.
        long double tolerance;  // relative
    };
    // Near 0.999999, 1/x/x − 1 cancels all but about 19 bits of the quotient:
    // the result keeps only about 7 significant digits there.
    const std::vector<Case> cases = {
        {"0.5", ratio(1, 2), roundingTolerance},
        {"-0.5", ratio(-1, 2), roundingTolerance},
        {"0.999999 itself", inverseCosineUpperLimit, 1e-6L},
        {"-0.999999 itself", -inverseCosineUpperLimit, 1e-6L},
        {"1e-6 itself", inverseCosineLowerLimit, roundingTolerance},
        {"-1e-6 itself", -inverseCosineLowerLimit, roundingTolerance},
        {"0.1", ratio(1, 10), roundingTolerance},
        {"-0.9", ratio(-9, 10), roundingTolerance},
    };
    for (const Case& c : cases) {
        // The reference takes the Real's own value, so the rounding of 0.1 or 0.9 into a Real does
        // not count as an error of inverseCosine.
        const long double expected = std::acos(ld(c.x));
        EXPECT_NEAR(ld(inverseCosine(c.x)), expected, expected * c.tolerance) << c.name;
    }
    EXPECT_NEAR(ld(inverseCosine(ratio(1, 2))), piL / 3, 1e-11L);
    EXPECT_NEAR(ld(inverseCosine(ratio(-1, 2))), 2 * piL / 3, 1e-11L);
    // The ends of the first zone are not snapped.
    EXPECT_GT(inverseCosine(inverseCosineUpperLimit), ratio(14, 10000));
    // At ±1e-6 the angle differs from π/2 by about 1e-6, while Reals of that size are about 2e-12
    // apart, so a strict comparison tells it from the snapped value.
    EXPECT_LT(inverseCosine(inverseCosineLowerLimit), constants::halfPi);
    EXPECT_GT(inverseCosine(-inverseCosineLowerLimit), constants::halfPi);
}

// No angle has a cosine of magnitude 1 + 1e-6 or more: the run stops with 207.
TEST(InverseCosine, BeyondOneStopsWithInvalidOperation) {
    // The first Real whose distance to 1, computed in Real, reaches 1e-6.
    Real firstBeyond = integer(1);
    while (abs(firstBeyond - integer(1)) < inverseCosineLowerLimit) firstBeyond = nextAbove(firstBeyond);
    // One Real earlier the distance is still below 1e-6 and the value snaps to 0. The loop gets
    // there one Real at a time, about 1e-6 / 2^−39 ≈ 550,000 steps.
    EXPECT_EQ(inverseCosine(Real::fromBits(firstBeyond.bits() - 1)), Real{});
    // The largest magnitudes must give 207 as well, and not the stop of an overflow.
    for (Real x : {firstBeyond, -firstBeyond, ratio(1000001, 1000000), integer(2), integer(-2), constants::largest,
                   -constants::largest})
        EXPECT_EQ(runTimeErrorCodeOf([x] { inverseCosine(x); }), 207) << ld(x);
}

TEST(OrbitalPeriod, MatchesKeplersThirdLaw) {
    for (Real a : {ratio(6678137, 1000), integer(42164), integer(1)}) {
        // T = 2π·√(a³/μ) is in seconds; 86400 turns it into days. For a = 42164 this gives about
        // 86164 s, or 0.997 days.
        const long double expected = 2 * piL * std::sqrt(ld(a) * ld(a) * ld(a) / ld(mu)) / 86400;
        EXPECT_NEAR(ld(orbitalPeriodDays(a, mu)), expected, expected * roundingTolerance) << ld(a);
    }
    // A zero axis is accepted and gives a period of 0. For a = −7000 the quotient a³/μ is negative
    // and has no real root, so the run stops.
    EXPECT_EQ(orbitalPeriodDays(Real{}, mu), Real{});
    EXPECT_EQ(runTimeErrorCodeOf([] { orbitalPeriodDays(integer(-7000), mu); }), 207);
}

TEST(EccentricAnomalyFromTrueAnomaly, TableOfPositions) {
    struct Case {
        Real e;
        Real nu;
        long double expected;
    };
    const Real half = ratio(1, 2);
    // With e = 0.5 and ν = 90°, cos E = (0.5 + 0)/(1 + 0) = 0.5, so E = 60°. The cosine is the
    // same at 270°, where the answer is 360 − 60 = 300. The cases −90 → 60 and 450 → 300 fix that
    // ν is not first reduced to one turn. At 180° the quotient is (e − 1)/(1 − e) = −1, so E is
    // 180° for each e listed.
    const std::vector<Case> cases = {
        {Real{}, integer(90), 90},   {Real{}, integer(270), 270}, {Real{}, integer(45), 45},
        {half, integer(90), 60},     {half, integer(270), 300},   {half, integer(-90), 60},
        {half, integer(450), 300},   {half, integer(180), 180},   {ratio(99, 100), integer(180), 180},
        {ratio(-1, 2), integer(180), 180},
        // e = 0.5, ν = 60°: cos E = (0.5 + 0.5)/(1.25) = 0.8.
        {half, integer(60), std::acos(0.8L) * 180 / piL},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ld(eccentricAnomalyFromTrueAnomaly(c.e, c.nu)), c.expected, 1e-9L)
            << "e=" << ld(c.e) << " nu=" << ld(c.nu);
}

// At ν = 0 the numerator and the denominator are both 1 + e, so the quotient is exactly 1 and the
// inverse cosine gives exactly 0.
TEST(EccentricAnomalyFromTrueAnomaly, PerigeeIsExactlyZero) {
    for (Real e : {Real{}, ratio(1, 2), ratio(-1, 2), ratio(999, 1000)})
        EXPECT_EQ(eccentricAnomalyFromTrueAnomaly(e, Real{}), Real{}) << ld(e);
}

// The stops with 200 need a denominator of exactly 0, so the cosine of the converted 180° has to
// come out as exactly −1. In the last case cos E = (1.5 + 0)/(1 + 0) = 1.5, which the inverse
// cosine refuses.
TEST(EccentricAnomalyFromTrueAnomaly, FailuresOfTheQuotientAndTheCosine) {
    // c·e + 1 = 0: e = 1 at ν = 180 (c = −1), e = −1 at ν = 0 (c = 1).
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTrueAnomaly(integer(1), integer(180)); }), 200);
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTrueAnomaly(integer(-1), Real{}); }), 200);
    // A hyperbolic eccentricity gives a cosine beyond 1 at a right angle.
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTrueAnomaly(ratio(3, 2), integer(90)); }), 207);
}

// Each eccentricity of the instantiation below gets its own run. The member period is initialised
// from a, so a has to stay declared before it.
class EccentricAnomalyFromTime : public ::testing::TestWithParam<Real> {
protected:
    const Real a = ratio(6678137, 1000);
    const Real period = orbitalPeriodDays(a, mu);
};

TEST_P(EccentricAnomalyFromTime, WholeAndHalfPeriods) {
    const Real e = GetParam();
    EXPECT_EQ(eccentricAnomalyFromTime(a, e, Real{}, mu), Real{});
    struct Case {
        Real t;
        long double expected;
    };
    // In Kepler's equation E − e·sin E = M the sine vanishes at each half turn, so there E = M
    // whatever e is. The result keeps whole turns and the sign: 1.5 periods give 540°, −1 period
    // gives −360°.
    const std::vector<Case> cases = {
        {period * ratio(1, 2), 180}, {period, 360}, {period * ratio(3, 2), 540}, {period * integer(-1), -360}};
    // The bound is absolute, in degrees. Near perigee dE/dM = 1/(1 − e), which is 10 for e = 0.9,
    // so a rounding error in the mean anomaly grows tenfold there.
    for (const Case& c : cases)
        EXPECT_NEAR(ld(eccentricAnomalyFromTime(a, e, c.t, mu)), c.expected, 1e-8L)
            << "e=" << ld(e) << " expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Eccentricities, EccentricAnomalyFromTime,
                         ::testing::Values(Real{}, exactRatio(1, 10), exactRatio(1, 2), exactRatio(9, 10)));

TEST(EccentricAnomalyFromTimeCircular, IsTheMeanAnomaly) {
    const Real a = integer(42164);
    const long double period = ld(orbitalPeriodDays(a, mu));
    for (Real t : {ratio(1, 10), ratio(123, 100), ratio(-7, 3)}) {
        // For t = −7/3 days this is about −842°, more than two turns backwards; the tolerance
        // below takes fabs because EXPECT_NEAR needs a bound that is not negative.
        const long double expected = 360 * ld(t) / period;
        EXPECT_NEAR(ld(eccentricAnomalyFromTime(a, Real{}, t, mu)), expected, std::fabs(expected) * 1e-11L);
    }
}

TEST(EccentricAnomalyFromTimeKepler, QuarterPeriodAtHalfEccentricity) {
    const Real a = integer(26560);
    const Real t = orbitalPeriodDays(a, mu) * ratio(1, 4);
    const long double E = ld(eccentricAnomalyFromTime(a, ratio(1, 2), t, mu)) * piL / 180;
    // A quarter period makes M = 2π/4 = π/2. The equation has no closed solution for E, so the
    // result is put back into E − e·sin E and must return M.
    EXPECT_NEAR(E - 0.5L * std::sin(E), piL / 2, 1e-10L);
}

// A zero axis stops with 200 at t = 1 and at t = 0 alike, so t = 0 is no shortcut past the
// division.
TEST(EccentricAnomalyFromTimeFailures, ZeroAndNegativeSemiMajorAxis) {
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTime(Real{}, ratio(1, 10), integer(1), mu); }), 200);
    // 0/0 is a division by zero too.
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTime(Real{}, ratio(1, 10), Real{}, mu); }), 200);
    EXPECT_EQ(runTimeErrorCodeOf([] { eccentricAnomalyFromTime(integer(-7000), ratio(1, 10), integer(1), mu); }),
              207);
}
