// VECELEM is the inverse of ELEMVEC, as a user chains them: every number read
// off one program's screen (11 digits) and typed into the other.
//
// State → VECELEM → ELEMVEC → state: the printed elements typed into ELEMVEC
// with the eccentric anomaly (choice 1), the true anomaly (2) and, where
// ELEMVEC's fixed 1000 steps of Kepler's equation have converged (e ≤ 0.8),
// the time since perigee (3) give back the typed r and V within 2e-8 of
// their lengths.
//
// Elements → ELEMVEC → VECELEM → elements: the elements come back, under the
// conventions of circular and equatorial orbits (there w, or W, is 0 and the
// angles before it are taken into the next one).
//
// ELEMVEC's Mu is the Earth's, so every orbit here is geocentric. ELEMVEC
// snaps the cosine of the eccentric anomaly to ±1 within 1e-6 of it and to 0
// below 1e-6, so for choice 2 no position of the table lies within 0.09° of
// the apsides or within 1e-4° of E = 90° or 270°, except exactly on them.
// ELEMVEC also prints as zero every component below 1e-6, whatever its unit,
// so no velocity of the table has a component between 2e-8 of its length and
// 1e-6 km/s: the inclinations of the nearly equatorial orbits are chosen so.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "orbit_helpers.hpp"

namespace {

using namespace orb;
using namespace orb::testing;

struct Orbit {
    const char* name;
    Elements elements;
};

void PrintTo(const Orbit& orbit, std::ostream* os) { *os << orbit.name; }

const Orbit orbits[] = {
    {"CircularLow", {6678, 0, 28.5L, 40, 0, 123}},
    {"CircularEquatorial", {42164, 0, 0, 0, 0, 75}},
    {"CircularEquatorialRetrograde", {10000, 0, 180, 0, 0, 200}},
    {"CircularAtTheNode", {7000, 0, 51.6L, 300, 0, 0}},
    {"EquatorialTransfer", {24400, 0.73L, 0, 0, 178, 30}},
    {"EquatorialRetrograde", {15000, 0.3L, 180, 0, 60, 250}},
    {"Molniya", {26600, 0.74L, 63.4L, 40, 270, 170}},
    {"SunSynchronous", {7078, 0.0012L, 98.2L, 45, 300, 200}},
    {"NearlyCircular", {8000, 1e-6L, 51.6L, 250, 90, 10}},
    {"NearlyEquatorial", {30000, 0.2L, 1e-4L, 120, 33, 300}},
    {"NearlyCircularAndEquatorial", {9000, 3e-7L, 5e-4L, 10, 20, 30}},
    {"EccentricRetrograde", {67000, 0.95L, 120, 310, 33, 300}},
    {"VeryEccentric", {100000, 0.98L, 2, 15, 200, 60}},
    {"NearlyEquatorialRetrograde", {12000, 0.3L, 178, 300, 200, 150}},
    {"AtApogee", {20000, 0.5L, 30, 10, 20, 180}},
    {"AtPerigee", {20000, 0.5L, 30, 10, 20, 0}},
};

const Real geocentricMu = elemvec::geocentricMu;

class RoundTrip : public ::testing::TestWithParam<Orbit> {};

TEST_P(RoundTrip, StateThroughVecelemAndElemvecComesBack) {
    const Elements& el = GetParam().elements;
    const LongState exact = stateOf(toLongDouble(geocentricMu), el);
    Vec3 r, V;
    for (int k = 1; k <= 3; ++k) {
        r.component(k) = typedReal(typedText(exact.r[static_cast<std::size_t>(k - 1)]));
        V.component(k) = typedReal(typedText(exact.V[static_cast<std::size_t>(k - 1)]));
    }
    const vecelem::ElementsState elements = vecelemOf(geocentricMu, r, V);
    ASSERT_TRUE(vecelem::isEllipse(elements));

    const LongVec typedR = longVectorOf(r), typedV = longVectorOf(V);
    for (int choice : {1, 2, 3}) {
        if (choice == 3 && el.e > 0.8L) continue;
        SCOPED_TRACE("choice " + std::to_string(choice));
        const PrintedState back = elemvecOf(answersFrom(elements, choice));
        EXPECT_LT(lengthOf(minus(longVectorOf(back.r), typedR)), 2e-8L * lengthOf(typedR));
        EXPECT_LT(lengthOf(minus(longVectorOf(back.V), typedV)), 2e-8L * lengthOf(typedV));
    }
}

// The elements VECELEM should give for typed elements: the typed ones where
// they are defined, and the conventions where they are not.
struct ExpectedAngles {
    long double W, w, trueAnomaly;
};

long double trueAnomalyOf(const Elements& el) {
    const long double E = radiansOf(el.eccentricAnomaly);
    return degreesOf(std::atan2(std::sqrt(1 - el.e * el.e) * std::sin(E), std::cos(E) - el.e));
}

ExpectedAngles conventionsOf(const Elements& el) {
    ExpectedAngles x{el.W, el.w, trueAnomalyOf(el)};
    if (std::sin(radiansOf(el.i)) < 1e-9L) {
        // No node: w counts from +x in the direction of motion, which is
        // clockwise seen from +z when the orbit is retrograde.
        x.w = std::cos(radiansOf(el.i)) > 0 ? el.W + el.w : el.w - el.W;
        x.W = 0;
    }
    if (el.e < 1e-9L) {
        // No perigee: the anomaly counts from the node.
        x.trueAnomaly += x.w;
        x.w = 0;
    }
    return x;
}

TEST_P(RoundTrip, ElementsThroughElemvecAndVecelemComeBack) {
    const Elements& el = GetParam().elements;
    const PrintedState printed = elemvecOf({typedReal(typedText(el.a)), typedReal(typedText(el.e)),
                                            typedReal(typedText(el.i)), typedReal(typedText(el.w)),
                                            typedReal(typedText(el.W)), 1,
                                            typedReal(typedText(el.eccentricAnomaly))});
    const vecelem::ElementsState s = vecelemOf(geocentricMu, printed.r, printed.V);
    ASSERT_TRUE(vecelem::isEllipse(s));

    // ELEMVEC prints 11 digits of r and V: the elements come back to about
    // 1e-10 of their size, to 1e-10/e in w and the anomaly, 1e-10/sin i in W.
    const long double a = toLongDouble(s.semiMajorAxis), e = toLongDouble(s.e);
    EXPECT_NEAR(a, el.a, 1e-9L * el.a);
    EXPECT_NEAR(e, el.e, 1e-9L);
    EXPECT_NEAR(toLongDouble(s.inclination), el.i, 1e-7L);

    const ExpectedAngles x = conventionsOf(el);
    const long double W = toLongDouble(s.nodeLongitude), w = toLongDouble(s.argumentOfPerigee),
                      nu = toLongDouble(s.trueAnomaly);
    const long double perigeeTolerance = 1e-7L / std::max(el.e, 1e-9L);
    const long double nodeTolerance = 1e-7L / std::max(std::sin(radiansOf(el.i)), 1e-9L);
    // Each angle where it is well defined, and always the sums that place the
    // position: the node and the angles after it, in the direction of motion.
    if (perigeeTolerance < 1e-6L) {
        EXPECT_LT(std::fabs(angleDifference(w, x.w)), perigeeTolerance);
        EXPECT_LT(std::fabs(angleDifference(nu, x.trueAnomaly)), perigeeTolerance);
    }
    if (nodeTolerance < 1e-6L) {
        EXPECT_LT(std::fabs(angleDifference(W, x.W)), nodeTolerance);
    }
    if (nodeTolerance < 1e-6L) {
        EXPECT_LT(std::fabs(angleDifference(w + nu, x.w + x.trueAnomaly)), 1e-7L);
    }
    const long double turn = std::cos(radiansOf(el.i)) > 0 ? 1 : -1;
    EXPECT_LT(std::fabs(angleDifference(turn * W + w + nu, turn * x.W + x.w + x.trueAnomaly)), 1e-7L);

    // Circular and equatorial conventions hold exactly where they apply.
    if (el.e < 1e-9L) {
        EXPECT_EQ(s.argumentOfPerigee, Real{});
    }
    if (std::sin(radiansOf(el.i)) < 1e-9L) {
        EXPECT_EQ(s.nodeLongitude, Real{});
    }
}

INSTANTIATE_TEST_SUITE_P(Orbits, RoundTrip, ::testing::ValuesIn(orbits),
                         [](const ::testing::TestParamInfo<Orbit>& info) { return std::string(info.param.name); });

}  // namespace
