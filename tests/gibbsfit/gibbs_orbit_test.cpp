// Gibbs' method against the closed form of a Kepler orbit: three positions
// computed here in long double from chosen elements must give back the orbit's
// parameter, its eccentricity and the velocity at the first position. Nothing
// of the program's own code enters the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "gibbs.hpp"

namespace {

using namespace orb;
using namespace orb::gibbsfit;

// One case: the orbit's elements, with angles in degrees, and the three true anomalies where
// positions are taken. The name becomes part of the test's name, so it must be unique and free of
// spaces and punctuation.
struct Orbit {
    std::string name;
    long double mu;  // km³/s²
    long double semiMajorAxis, eccentricity;
    long double inclinationDeg, argumentOfPerigeeDeg, nodeLongitudeDeg;
    long double trueAnomalyDeg[3];
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes.
void PrintTo(const Orbit& orbit, std::ostream* os) { *os << orbit.name; }

struct LongVec {
    long double x, y, z;
};

long double radians(long double degrees) { return degrees * std::numbers::pi_v<long double> / 180.0L; }

long double lengthOf(LongVec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The geocentric vector of perifocal coordinates (along, across): along the
// perigee direction P and 90° ahead of it in the plane, Q.
LongVec fromPerifocal(const Orbit& orbit, long double along, long double across) {
    const long double i = radians(orbit.inclinationDeg), w = radians(orbit.argumentOfPerigeeDeg),
                      node = radians(orbit.nodeLongitudeDeg);
    // P and Q are the first two columns of the rotation by node, inclination and argument of
    // perigee. With all three angles 0 they are the x and y axes.
    const LongVec P{std::cos(node) * std::cos(w) - std::sin(node) * std::sin(w) * std::cos(i),
                    std::sin(node) * std::cos(w) + std::cos(node) * std::sin(w) * std::cos(i),
                    std::sin(w) * std::sin(i)};
    const LongVec Q{-std::cos(node) * std::sin(w) - std::sin(node) * std::cos(w) * std::cos(i),
                    -std::sin(node) * std::sin(w) + std::cos(node) * std::cos(w) * std::cos(i),
                    std::cos(w) * std::sin(i)};
    return {along * P.x + across * Q.x, along * P.y + across * Q.y, along * P.z + across * Q.z};
}

long double parameterOf(const Orbit& orbit) {
    // For LowEarthOrbit this is 7500·(1 − 0.01) = 7425 km.
    return orbit.semiMajorAxis * (1.0L - orbit.eccentricity * orbit.eccentricity);
}

LongVec positionAt(const Orbit& orbit, long double trueAnomalyDeg) {
    const long double nu = radians(trueAnomalyDeg);
    // At ν = 0 the LowEarthOrbit case gives 7425/1.1 = 6750 km, which is a·(1 − e). The
    // denominator stays positive as long as the eccentricity is below 1.
    const long double radius = parameterOf(orbit) / (1.0L + orbit.eccentricity * std::cos(nu));
    return fromPerifocal(orbit, radius * std::cos(nu), radius * std::sin(nu));
}

LongVec velocityAt(const Orbit& orbit, long double trueAnomalyDeg) {
    const long double nu = radians(trueAnomalyDeg);
    // The velocity is √(μ/p)·(−sin ν, e + cos ν) in the orbit plane; at perigee it points wholly
    // along Q.
    const long double speedScale = std::sqrt(orbit.mu / parameterOf(orbit));
    return fromPerifocal(orbit, -speedScale * std::sin(nu), speedScale * (orbit.eccentricity + std::cos(nu)));
}

// Rounds a reference value to Real; this rounding of the input is part of the error that the
// tolerance has to admit.
Real realOf(long double value) { return fromLongDouble(value).value; }

Vec3 realVectorOf(LongVec v) {
    Vec3 out;
    out.component(1) = realOf(v.x);
    out.component(2) = realOf(v.y);
    out.component(3) = realOf(v.z);
    return out;
}

LongVec longVectorOf(const Vec3& v) {
    return {toLongDouble(v.component(1)), toLongDouble(v.component(2)), toLongDouble(v.component(3))};
}

// Relative. One rounding to Real costs at most about 2^−40 ≈ 9e-13, so this leaves room for errors
// to grow through the differences and cross products of the stages.
constexpr long double tolerance = 1e-9L;

class GibbsOnKnownOrbits : public ::testing::TestWithParam<Orbit> {};

TEST_P(GibbsOnKnownOrbits, GiveBackParameterEccentricityAndVelocity) {
    const Orbit& orbit = GetParam();
    GibbsState state;
    state.Mu = realOf(orbit.mu);
    state.x1 = realVectorOf(positionAt(orbit, orbit.trueAnomalyDeg[0]));
    state.x2 = realVectorOf(positionAt(orbit, orbit.trueAnomalyDeg[1]));
    state.x3 = realVectorOf(positionAt(orbit, orbit.trueAnomalyDeg[2]));

    // The stages communicate through state, so their order matters: the second sum uses the cross
    // products of the first stage, the parameter needs both sums, and velocity and eccentricity
    // need the vector formed along with the parameter.
    computeD(state);
    computeN(state);
    computeParameterAndS(state);
    computeVelocity(state);
    computeEccentricity(state);

    const long double p = parameterOf(orbit);
    EXPECT_NEAR(toLongDouble(state.p) / p, 1.0L, tolerance);
    // Dividing by the reference makes the error relative, so a case must not have eccentricity 0;
    // the smallest here is 0.01.
    EXPECT_NEAR(toLongDouble(state.e) / orbit.eccentricity, 1.0L, tolerance);

    const LongVec expected = velocityAt(orbit, orbit.trueAnomalyDeg[0]);
    const LongVec actual = longVectorOf(state.V1);
    // The error is measured as the length of the difference against the whole speed, so a
    // component near 0 does not need a relative accuracy of its own.
    const LongVec error{actual.x - expected.x, actual.y - expected.y, actual.z - expected.z};
    EXPECT_LT(lengthOf(error) / lengthOf(expected), tolerance)
        << "V1 = (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

constexpr long double earthMu = 398600.64L;
constexpr long double sunMu = 1.32712440018e11L;

// The three anomalies of a case must give different positions, since two equal ones make the
// parameter stage divide by zero. The cases vary eccentricity, inclination (140° is retrograde),
// the part of the orbit covered and the central body.
INSTANTIATE_TEST_SUITE_P(
    Orbits, GibbsOnKnownOrbits,
    ::testing::Values(
        Orbit{"LowEarthOrbit", earthMu, 7500.0L, 0.1L, 28.5L, 40.0L, 110.0L, {10.0L, 50.0L, 95.0L}},
        Orbit{"HighlyEccentric", earthMu, 26600.0L, 0.74L, 63.4L, 270.0L, 30.0L, {-30.0L, 20.0L, 80.0L}},
        Orbit{"RetrogradeAroundApogee", earthMu, 12000.0L, 0.3L, 140.0L, 200.0L, 300.0L, {150.0L, 200.0L, 260.0L}},
        Orbit{"NearlyCircularGeostationary", earthMu, 42164.0L, 0.01L, 0.5L, 10.0L, 80.0L, {0.0L, 90.0L, 200.0L}},
        // Positions of 2e8 km: the squares of N's components (about 1e50) are far
        // beyond the range of Real, so only the scaled lengths let this through.
        Orbit{"HeliocentricAtMarsDistance", sunMu, 2.279e8L, 0.0934L, 1.85L, 286.5L, 49.6L, {0.0L, 60.0L, 130.0L}}),
    [](const ::testing::TestParamInfo<Orbit>& info) { return info.param.name; });

}  // namespace
