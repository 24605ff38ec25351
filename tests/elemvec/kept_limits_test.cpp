// The limits the program keeps on purpose, measured and printed for the
// guide to the numbers (docs/numbers.md): Kepler's equation left unsolved by
// the fixed 1000 iterations at eccentricities close to 1 near perigee and
// apogee, and the gap that the snapping inverse cosine leaves around 0 and π.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "position_on_orbit.hpp"
#include "state_vectors.hpp"

using namespace orb;
using namespace orb::elemvec;

namespace {

constexpr long double piL = 3.141592653589793238462643383279502884L;

// Kepler's equation E − e·sin E = M solved in long double by bisection,
// which cannot fail where Newton's method overshoots (M just below 2π at
// e = 0.99): E − e·sin E grows with E, and E lies within e of M.
long double solveKepler(long double e, long double M) {
    long double low = M - e, high = M + e;
    for (int step = 0; step < 200; ++step) {
        const long double middle = (low + high) / 2;
        (middle - e * std::sin(middle) < M ? low : high) = middle;
    }
    return (low + high) / 2;
}

struct KeplerError {
    long double worstResidual = 0;  // |E − e·sin E − M|, radians
    long double worstAnomalyError = 0;  // |E − exact E|, radians
    long double worstAtMeanAnomaly = 0;
};

// The worst over a sweep of the mean anomaly over (0, 0.1] rad: 200 even
// steps, and 160 steps on a log scale from 0.1 down to 1e-9, where the
// iteration contracts slowest.
KeplerError sweepJustAfterPerigee(Real e) {
    const Real mu = exactRatio(39860064, 100);
    const Real a = realFromInteger(26600);
    const Real period = orbitalPeriodDays(a, mu);
    const long double periodL = toLongDouble(period);
    const long double eL = toLongDouble(e);
    KeplerError worst;
    auto sample = [&](long double wantedMeanAnomaly) {
        const Real t = fromLongDouble(wantedMeanAnomaly * periodL / (2 * piL)).value;
        // The mean anomaly the program forms from t, to within its rounding.
        const long double M = 2 * toLongDouble(t) * toLongDouble(constants::pi) / periodL;
        const long double E = toLongDouble(eccentricAnomalyFromTime(a, e, t, mu)) * piL / 180;
        const long double residual = std::fabs(E - eL * std::sin(E) - M);
        if (residual > worst.worstResidual) {
            worst.worstResidual = residual;
            worst.worstAtMeanAnomaly = M;
        }
        worst.worstAnomalyError = std::fmax(worst.worstAnomalyError, std::fabs(E - solveKepler(eL, M)));
    };
    for (int k = 1; k <= 200; ++k) sample(0.1L * k / 200);
    for (int k = 1; k <= 160; ++k) sample(0.1L * std::pow(10.0L, -k / 20.0L));
    return worst;
}

}  // namespace

TEST(KeptLimits, KeplerIterationsJustAfterPerigee) {
    struct Case {
        const char* name;
        Real e;
        bool converges;  // to rounding, within the thousand iterations
    };
    const Case cases[] = {{"0.5", exactRatio(1, 2), true},
                          {"0.9", exactRatio(9, 10), true},
                          {"0.99", exactRatio(99, 100), false},
                          {"0.999", exactRatio(999, 1000), false}};
    for (const Case& c : cases) {
        const KeplerError error = sweepJustAfterPerigee(c.e);
        std::printf("e = %-5s M in (0, 0.1]: worst |E - e sin E - M| = %.3Le rad (at M = %.3Le), worst |E - exact E| "
                    "= %.3Le rad\n",
                    c.name, error.worstResidual, error.worstAtMeanAnomaly, error.worstAnomalyError);
        // Where the iteration does not converge, the error is the limit the
        // numbers guide states, far above rounding: not a fault to fix silently.
        if (c.converges) {
            EXPECT_LT(error.worstAnomalyError, 1e-10L) << c.name;
        } else {
            EXPECT_GT(error.worstAnomalyError, 1e-7L) << c.name;
        }
    }
}

namespace {

long double lengthOf(const Vec3& v) {
    long double sum = 0;
    for (int k = 1; k <= 3; ++k) sum += toLongDouble(v.component(k)) * toLongDouble(v.component(k));
    return std::sqrt(sum);
}

long double distance(const Vec3& a, const Vec3& b) {
    long double sum = 0;
    for (int k = 1; k <= 3; ++k) {
        const long double d = toLongDouble(a.component(k)) - toLongDouble(b.component(k));
        sum += d * d;
    }
    return std::sqrt(sum);
}

struct ChoiceGap {
    long double anomalyDegrees = 0;  // the largest |E of choice 3 − E of choice 1|
    long double position = 0;        // the largest |r3 − r1| / |r1|
    long double velocity = 0;        // the largest |V3 − V1| / |V1|
};

// What a user sees who types a time since perigee (choice 3) rather than the
// eccentric anomaly of that time (choice 1), computed exactly and rounded to
// Real: the worst over a sweep of the whole period (every degree of mean
// anomaly) and, where the iteration contracts slowest, 60 steps on a log scale
// from 0.1 rad down to 1e-7 rad on each side of perigee and of apogee.
ChoiceGap choiceThreeAgainstChoiceOne(Real e) {
    const Real mu = exactRatio(39860064, 100);
    const Real a = realFromInteger(26600);
    const long double periodDays =
        std::sqrt(26600.0L * 26600.0L * 26600.0L / toLongDouble(mu)) * 2 * piL / 86400;
    const long double eL = toLongDouble(e);
    OrbitalElements elements{a,
                             e,
                             degreesToRadians(exactRatio(634, 10)),
                             degreesToRadians(realFromInteger(270)),
                             degreesToRadians(realFromInteger(45)),
                             Real{},
                             Real{}};
    ChoiceGap worst;
    auto sample = [&](long double wantedMeanAnomaly) {
        const Real t = fromLongDouble(wantedMeanAnomaly * periodDays / (2 * piL)).value;
        const long double exactDegrees = solveKepler(eL, 2 * piL * toLongDouble(t) / periodDays) * 180 / piL;
        const Real byTime = eccentricAnomalyFromTime(a, e, t, mu);
        const Real typed = fromLongDouble(exactDegrees).value;
        Vec3 P, Q, W, r1, V1, r3, V3;
        elements.eccentricAnomaly = degreesToRadians(typed);
        stateVectorsFromElements(mu, elements, P, Q, W, r1, V1);
        elements.eccentricAnomaly = degreesToRadians(byTime);
        stateVectorsFromElements(mu, elements, P, Q, W, r3, V3);
        worst.anomalyDegrees =
            std::fmax(worst.anomalyDegrees, std::fabs(toLongDouble(byTime) - toLongDouble(typed)));
        worst.position = std::fmax(worst.position, distance(r3, r1) / lengthOf(r1));
        worst.velocity = std::fmax(worst.velocity, distance(V3, V1) / lengthOf(V1));
    };
    for (int k = 1; k < 360; ++k) sample(2 * piL * k / 360);
    for (int k = 0; k < 60; ++k) {
        const long double offset = 0.1L * std::pow(10.0L, -k / 10.0L);
        for (long double center : {0.0L, piL, 2 * piL}) {
            if (center > 0) sample(center - offset);
            if (center < 2 * piL) sample(center + offset);
        }
    }
    return worst;
}

}  // namespace

// The figures of the one statement of choice 3's limit. Up to e = 0.95 the
// thousand steps have converged and what is left is rounding; at e = 0.99 the
// gap is what 1000 steps leave unsolved, so a changed number of steps (900 or
// 1100) moves it out of its band.
TEST(KeptLimits, KeplerChoiceThreeAgainstChoiceOne) {
    struct Case {
        const char* name;
        Real e;
        long double lowestAnomalyGap, highestAnomalyGap;  // degrees
    };
    const Case cases[] = {{"0.8", exactRatio(8, 10), 0, 2e-8L},
                          {"0.9", exactRatio(9, 10), 0, 2e-8L},
                          {"0.95", exactRatio(95, 100), 0, 2e-8L},
                          {"0.99", exactRatio(99, 100), 2.5e-5L, 1e-4L}};
    for (const Case& c : cases) {
        const ChoiceGap gap = choiceThreeAgainstChoiceOne(c.e);
        std::printf("e = %-4s choice 3 against choice 1: worst |dE| = %.2Le deg, worst |dr|/|r| = %.2Le, "
                    "worst |dV|/|V| = %.2Le\n",
                    c.name, gap.anomalyDegrees, gap.position, gap.velocity);
        EXPECT_GE(gap.anomalyDegrees, c.lowestAnomalyGap) << c.name;
        EXPECT_LE(gap.anomalyDegrees, c.highestAnomalyGap) << c.name;
    }
}

TEST(KeptLimits, InverseCosineGapAtTheEnds) {
    const long double exactGap = std::acos(toLongDouble(inverseCosineUpperLimit));
    const long double programGap = toLongDouble(inverseCosine(inverseCosineUpperLimit));
    std::printf("acos(0.999999) = %.12Le rad = %.10Le deg; inverseCosine(0.999999) = %.12Le rad (relative error "
                "%.2Le)\n",
                exactGap, exactGap * 180 / piL, programGap, std::fabs(programGap - exactGap) / exactGap);
    EXPECT_NEAR(exactGap, 1.41421e-3L, 1e-8L);
}
