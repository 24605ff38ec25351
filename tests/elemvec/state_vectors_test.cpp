/*
 * Checks stateVectorsFromElements on orbits whose vectors are known in closed form, on properties
 * that hold for general orbits, and on elements that must stop the run. Most tests go through
 * compute, which gathers the five output vectors, and compare components within a tolerance scaled
 * to the size of the vector. The failure test calls the function directly, so that it can still
 * look at the outputs after the stop.
 */
#include "state_vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "position_on_orbit.hpp"
#include "support/run_time_error_trap.hpp"

using namespace orb;
using namespace orb::elemvec;
using orb::testing::runTimeErrorCodeOf;

namespace {

const Real mu = exactRatio(39860064, 100);

long double ld(Real x) { return toLongDouble(x); }
// The elements hold their angles in radians, so the cases convert their whole degrees here.
Real degrees(std::int64_t d) { return degreesToRadians(realFromInteger(d)); }

struct Results {
    Vec3 P, Q, W, r, V;
};

// A stop inside the call is not trapped here, so this is for elements that are expected to
// succeed.
Results compute(const OrbitalElements& elements) {
    Results out;
    stateVectorsFromElements(mu, elements, out.P, out.Q, out.W, out.r, out.V);
    return out;
}

// Each component within tolerance·scale of the expected one.
void expectVectorNear(const Vec3& actual, long double x, long double y, long double z, long double scale,
                      const char* name) {
    // The tolerance is absolute and follows scale, since one relative to the component would be 0
    // wherever 0 is expected. Components count from 1 and this array from 0, hence k − 1 below.
    const long double expected[3] = {x, y, z};
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(ld(actual.component(k)), expected[k - 1], 1e-11L * scale) << name << " component " << k;
}

}  // namespace

TEST(StateVectors, CircularEquatorialAtPerigee) {
    // The elements not set here must start at 0: the expected vectors hold for a circular,
    // unrotated orbit at its starting point.
    OrbitalElements elements;
    elements.semiMajorAxis = realFromInteger(7000);
    const Results out = compute(elements);
    const long double speed = std::sqrt(ld(mu) / 7000);
    expectVectorNear(out.P, 1, 0, 0, 1, "P");
    expectVectorNear(out.Q, 0, 1, 0, 1, "Q");
    expectVectorNear(out.W, 0, 0, 1, 1, "W");
    expectVectorNear(out.r, 7000, 0, 0, 7000, "r");
    expectVectorNear(out.V, 0, speed, 0, speed, "V");
}

TEST(StateVectors, PolarOrbitAtRightAngle) {
    const Real a = realFromInteger(10000);
    // The third to sixth entries are inclination 90°, argument of perigee 0, node 90° and
    // eccentric anomaly 90°; swapping the middle two would turn the orbit plane.
    OrbitalElements elements{a, exactRatio(6, 10), degrees(90), Real{}, degrees(90), degrees(90), Real{}};
    const Results out = compute(elements);
    const long double speed = std::sqrt(ld(mu) / 10000);
    expectVectorNear(out.P, 0, 1, 0, 1, "P");
    expectVectorNear(out.Q, 0, 0, 1, 1, "Q");
    expectVectorNear(out.W, 1, 0, 0, 1, "W");
    // With e = 0.6, √(1 − e²) = 0.8. At E = 90°, r = a·(cos E − e)·P + a·√(1 − e²)·sin E·Q =
    // −6000·P + 8000·Q. The velocity has no part along Q because cos E = 0.
    expectVectorNear(out.r, 0, -6000, 8000, 10000, "r");
    expectVectorNear(out.V, 0, -speed, 0, speed, "V");
}

TEST(StateVectors, ApogeeIsOppositePerigeeAndSlowest) {
    const long double a = 26560, e = 0.3L;
    OrbitalElements elements{realFromInteger(26560), exactRatio(3, 10), degrees(55), degrees(30),
                             degrees(120), constants::pi, Real{}};
    const Results out = compute(elements);
    // At apogee the distance is a·(1 + e) = 34528 and the speed is the circular one times
    // √(0.7/1.3) ≈ 0.734. The loop measures r and V against P and Q of the same run, so it does
    // not check how those two are oriented.
    const long double speed = std::sqrt(ld(mu) / a) * std::sqrt((1 - e) / (1 + e));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(ld(out.r.component(k)), -a * (1 + e) * ld(out.P.component(k)), 1e-11L * a) << k;
        EXPECT_NEAR(ld(out.V.component(k)), -speed * ld(out.Q.component(k)), 1e-11L * speed) << k;
    }
}

TEST(StateVectors, PerigeeTimeChangesNothing) {
    OrbitalElements elements{realFromInteger(8000), exactRatio(1, 10), degrees(28), degrees(200),
                             degrees(-35), degrees(77), Real{}};
    const Results reference = compute(elements);
    for (Real time : {realFromInteger(1), exactRatio(-3, 7), constants::largest}) {
        // Only the time changes between runs, and the vectors are then compared for exact
        // equality, without a tolerance.
        elements.perigeeTime = time;
        const Results out = compute(elements);
        EXPECT_EQ(out.P, reference.P);
        EXPECT_EQ(out.Q, reference.Q);
        EXPECT_EQ(out.W, reference.W);
        EXPECT_EQ(out.r, reference.r);
        EXPECT_EQ(out.V, reference.V);
    }
}

// At e = ±1 the factor √(1 − e²) is 0: no stop, r and V lie along P.
TEST(StateVectors, ParabolicEccentricityGivesVectorsAlongP) {
    for (Real e : {realFromInteger(1), realFromInteger(-1)}) {
        OrbitalElements elements{realFromInteger(9000), e, degrees(40), degrees(10), degrees(20), degrees(60), Real{}};
        const Results out = compute(elements);
        // Each vector is its first component's multiple of P.
        for (const Vec3* v : {&out.r, &out.V}) {
            // The division needs a first component of P that is not 0; these angles give about
            // 0.88. For e = 1 the factor of r is 9000·(0.5 − 1) = −4500, which is why the
            // tolerance takes its magnitude.
            const long double factor = ld(v->component(1)) / ld(out.P.component(1));
            for (int k = 2; k <= 3; ++k)
                EXPECT_NEAR(ld(v->component(k)), factor * ld(out.P.component(k)), 1e-11L * std::fabs(factor));
        }
    }
}

TEST(StateVectors, FailuresBeforeAnyResult) {
    struct Case {
        const char* name;
        OrbitalElements elements;
        int code;
    };
    // For e = 1.5 the root of 1 − e² = −1.25 does not exist, hence 207; a zero axis ends in a
    // division by zero, hence 200.
    const Case cases[] = {
        {"e = 1.5", {realFromInteger(7000), exactRatio(3, 2), degrees(10), degrees(20), degrees(30), Real{}, Real{}},
         207},
        {"a = 0", {Real{}, exactRatio(1, 10), degrees(10), degrees(20), degrees(30), degrees(45), Real{}}, 200},
        {"a < 0", {realFromInteger(-7000), exactRatio(1, 10), degrees(10), Real{}, Real{}, Real{}, Real{}}, 207},
    };
    for (const Case& c : cases) {
        // Declared outside the trapped call so that r can be inspected after the stop; compute
        // would lose its local results.
        Vec3 P, Q, W, r, V;
        EXPECT_EQ(runTimeErrorCodeOf([&] { stateVectorsFromElements(mu, c.elements, P, Q, W, r, V); }), c.code)
            << c.name;
        // The stop comes before r is written.
        EXPECT_EQ(r, Vec3{}) << c.name;
    }
}
