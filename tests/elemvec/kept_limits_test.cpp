// The limits the program keeps on purpose, measured and printed for the
// guide to the numbers (docs/numbers.md): Kepler's equation left unsolved by
// the fixed 1000 iterations at eccentricities close to 1 just after perigee,
// and the gap that the snapping inverse cosine leaves around 0 and π.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "position_on_orbit.hpp"

using namespace orb;
using namespace orb::elemvec;

namespace {

constexpr long double piL = 3.141592653589793238462643383279502884L;

// Kepler's equation E − e·sin E = M solved by Newton's method in long double.
long double solveKepler(long double e, long double M) {
    long double E = M < piL ? M + e : M;
    for (int step = 0; step < 100; ++step) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
    return E;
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

TEST(KeptLimits, InverseCosineGapAtTheEnds) {
    const long double exactGap = std::acos(toLongDouble(inverseCosineUpperLimit));
    const long double programGap = toLongDouble(inverseCosine(inverseCosineUpperLimit));
    std::printf("acos(0.999999) = %.12Le rad = %.10Le deg; inverseCosine(0.999999) = %.12Le rad (relative error "
                "%.2Le)\n",
                exactGap, exactGap * 180 / piL, programGap, std::fabs(programGap - exactGap) / exactGap);
    EXPECT_NEAR(exactGap, 1.41421e-3L, 1e-8L);
}
