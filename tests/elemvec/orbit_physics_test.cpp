// The state vectors checked against laws of the two-body problem, evaluated
// in long double from the program's outputs alone: vis-viva for the speed,
// the angular momentum along W with magnitude √(mu·a·(1 − e²)), and an
// orthonormal perifocal basis.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "position_on_orbit.hpp"
#include "state_vectors.hpp"

using namespace orb;
using namespace orb::elemvec;

namespace {

using Vector = std::array<long double, 3>;

Vector toVector(const Vec3& v) {
    return {toLongDouble(v.component(1)), toLongDouble(v.component(2)), toLongDouble(v.component(3))};
}
long double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
long double length(const Vector& a) { return std::sqrt(dot(a, a)); }
Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct Orbit {
    const char* name;
    std::int64_t aKm;
    std::int64_t eMillionths;
    std::int64_t inclination, argumentOfPerigee, nodeLongitude, eccentricAnomaly;  // degrees
};

const std::vector<Orbit> orbits = {
    {"low circular", 6678, 0, 28, 0, 0, 123},
    {"low, slightly eccentric", 7000, 1000, 51, 90, 250, 10},
    {"sun-synchronous, retrograde", 7078, 1200, 98, 300, 45, 200},
    {"transfer orbit at perigee", 24400, 730000, 7, 178, 0, 0},
    {"Molniya near apogee", 26600, 740000, 63, 270, 40, 170},
    {"Molniya after perigee", 26600, 740000, 63, 270, 40, 5},
    {"geostationary", 42164, 0, 0, 0, 0, 75},
    {"highly eccentric, inclined", 67000, 950000, 120, 33, 310, 300},
    {"negative eccentricity", 9000, -200000, 45, 60, 15, 100},
    {"angles beyond a turn", 12000, 300000, 400, -30, 725, 1000},
};

constexpr long double relativeTolerance = 1e-9L;

}  // namespace

TEST(OrbitPhysics, StateVectorsObeyTheTwoBodyLaws) {
    const Real mu = exactRatio(39860064, 100);
    const long double muL = toLongDouble(mu);
    for (const Orbit& orbit : orbits) {
        SCOPED_TRACE(orbit.name);
        const OrbitalElements elements{realFromInteger(orbit.aKm),
                                       exactRatio(orbit.eMillionths, 1000000),
                                       degreesToRadians(realFromInteger(orbit.inclination)),
                                       degreesToRadians(realFromInteger(orbit.argumentOfPerigee)),
                                       degreesToRadians(realFromInteger(orbit.nodeLongitude)),
                                       degreesToRadians(realFromInteger(orbit.eccentricAnomaly)),
                                       Real{}};
        Vec3 P, Q, W, r, V;
        stateVectorsFromElements(mu, elements, P, Q, W, r, V);
        const Vector p = toVector(P), q = toVector(Q), w = toVector(W), position = toVector(r),
                     velocity = toVector(V);
        const long double a = static_cast<long double>(orbit.aKm);
        const long double e = static_cast<long double>(orbit.eMillionths) / 1e6L;

        // Vis-viva: V² = mu·(2/r − 1/a).
        const long double speedSquared = dot(velocity, velocity);
        const long double visViva = muL * (2 / length(position) - 1 / a);
        EXPECT_NEAR(speedSquared, visViva, visViva * relativeTolerance);

        // r × V is the angular momentum: along +W, of magnitude √(mu·a·(1 − e²)).
        const Vector momentum = cross(position, velocity);
        const long double expectedMomentum = std::sqrt(muL * a * (1 - e * e));
        EXPECT_NEAR(length(momentum), expectedMomentum, expectedMomentum * relativeTolerance);
        EXPECT_LT(length(cross(momentum, w)), length(momentum) * relativeTolerance);
        EXPECT_GT(dot(momentum, w), 0);

        // The perifocal basis is orthonormal and right-handed.
        for (const Vector* unit : {&p, &q, &w}) EXPECT_NEAR(length(*unit), 1, relativeTolerance);
        EXPECT_NEAR(dot(p, q), 0, relativeTolerance);
        EXPECT_NEAR(dot(cross(p, q), w), 1, relativeTolerance);
    }
}
