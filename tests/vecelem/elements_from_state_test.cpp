// The stages of VECELEM on worked examples of the textbooks (state vectors to
// elements, figures as the books print them), on small orbits whose elements
// are known exactly (the circular and equatorial conventions among them), and
// on the inputs that stop the run; and the full-turn angle it is built on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "elements_from_state.hpp"
#include "orbit_helpers.hpp"
#include "real_text.hpp"
#include "support/run_time_error_trap.hpp"
#include "turn_angles.hpp"

namespace {

using namespace orb;
using namespace orb::vecelem;

Real typed(const std::string& word) { return readRealWord(word).value(); }

struct TypedState {
    const char* Mu;
    std::array<const char*, 3> r, V;
};

ElementsState elementsOf(const TypedState& typedState) {
    ElementsState state;
    state.Mu = typed(typedState.Mu);
    for (int k = 1; k <= 3; ++k) {
        state.r.component(k) = typed(typedState.r[static_cast<std::size_t>(k - 1)]);
        state.V.component(k) = typed(typedState.V[static_cast<std::size_t>(k - 1)]);
    }
    computeScales(state);
    computeMomentum(state);
    computeOrbitPlane(state);
    computeEccentricityVector(state);
    computeShapeAndOrientation(state);
    if (isEllipse(state)) computeTimeOnOrbit(state);
    return state;
}

long double value(Real x) { return toLongDouble(x); }

// A textbook's figure, given to its last printed digit: the result must lie
// within half a unit of that digit (a little more where the book rounded
// its intermediate values, as its own text shows).
struct Figure {
    const char* name;
    Real computed;
    long double printed;
    long double halfUnit;
};

void expectFigures(std::initializer_list<Figure> figures) {
    for (const Figure& f : figures) EXPECT_NEAR(value(f.computed), f.printed, f.halfUnit) << f.name;
}

// Curtis, Orbital Mechanics for Engineering Students, example 4.3: a
// retrograde orbit (i > 90°) of the Earth, Mu = 398600 km³/s².
TEST(TextbookExamples, CurtisRetrogradeEarthOrbit) {
    const ElementsState s = elementsOf({"398600", {"-6045", "-3490", "2500"}, {"-3.457", "6.618", "2.533"}});
    ASSERT_TRUE(isEllipse(s));
    expectFigures({
        {"h", s.momentum, 58310, 5},
        {"i", s.inclination, 153.2L, 0.05L},
        {"W", s.nodeLongitude, 255.3L, 0.05L},
        {"e", s.e, 0.1712L, 0.00005L},
        {"w", s.argumentOfPerigee, 20.07L, 0.005L},
        {"true anomaly", s.trueAnomaly, 28.45L, 0.005L},
        {"a", s.semiMajorAxis, 8788, 0.5L},
    });
}

// Vallado, Fundamentals of Astrodynamics and Applications, example 2-5 (RV2COE),
// Mu = 398600.4418 km³/s²; the book's p and a carry rounding of its own in their
// last digits, and its i and W are good to one unit of the last digit.
TEST(TextbookExamples, ValladoHighlyEccentricNearlyPolarOrbit) {
    const ElementsState s = elementsOf(
        {"398600.4418", {"6524.834", "6862.875", "6448.296"}, {"4.901327", "5.533756", "-1.976341"}});
    ASSERT_TRUE(isEllipse(s));
    expectFigures({
        {"p", s.p, 11067.790L, 0.01L},
        {"a", s.semiMajorAxis, 36127.343L, 0.01L},
        {"e", s.e, 0.832853L, 0.0000005L},
        {"i", s.inclination, 87.87L, 0.01L},
        {"W", s.nodeLongitude, 227.89L, 0.01L},
        {"w", s.argumentOfPerigee, 53.38L, 0.005L},
        {"true anomaly", s.trueAnomaly, 92.335L, 0.0005L},
    });
}

// GIBBSFIT's example: three positions of the orbit a = 7500 km, e = 0.1,
// i = 28.5°, W = 110°, w = 40° give V1 at the true anomaly 10°; V1 carries
// GIBBSFIT's own rounding, a few units of the 7th digit, which e = 0.1 turns
// into 1e-4° in w and the anomaly, but not in their sum.
TEST(TextbookExamples, GibbsfitVelocityGivesBackTheOrbitOfItsPositions) {
    const ElementsState s = elementsOf({"398600.64",
                                        {"-5762.06", "2526.439", "2470.705"},
                                        {"-2.2720715795", "-7.3011066764", "2.5150660553"}});
    ASSERT_TRUE(isEllipse(s));
    expectFigures({
        {"a", s.semiMajorAxis, 7500, 0.01L},
        {"e", s.e, 0.1L, 1e-6L},
        {"i", s.inclination, 28.5L, 1e-5L},
        {"W", s.nodeLongitude, 110, 1e-5L},
        {"w", s.argumentOfPerigee, 40, 1e-4L},
        {"true anomaly", s.trueAnomaly, 10, 1e-4L},
    });
    EXPECT_NEAR(value(s.argumentOfPerigee) + value(s.trueAnomaly), 50, 1e-5L);
}

// The elements, each within a few units of Real's last bit of the exact
// value, of orbits chosen so that every element is a round number.
struct KnownOrbit {
    const char* name;
    TypedState state;
    long double p, e, i, W, w, trueAnomaly;
    long double a, eccentricAnomaly, meanAnomaly;  // ignored for an open orbit
    bool ellipse;
};

void PrintTo(const KnownOrbit& orbit, std::ostream* os) { *os << orbit.name; }

class KnownOrbits : public ::testing::TestWithParam<KnownOrbit> {};

TEST_P(KnownOrbits, GiveTheirElements) {
    const KnownOrbit& o = GetParam();
    const ElementsState s = elementsOf(o.state);
    constexpr long double relative = 1e-11L, degrees = 1e-9L;
    EXPECT_NEAR(value(s.p), o.p, o.p * relative);
    EXPECT_NEAR(value(s.e), o.e, relative);
    EXPECT_NEAR(value(s.inclination), o.i, degrees);
    EXPECT_NEAR(value(s.nodeLongitude), o.W, degrees);
    EXPECT_NEAR(value(s.argumentOfPerigee), o.w, degrees);
    EXPECT_NEAR(value(s.trueAnomaly), o.trueAnomaly, degrees);
    ASSERT_EQ(isEllipse(s), o.ellipse);
    if (!o.ellipse) return;
    EXPECT_NEAR(value(s.semiMajorAxis), o.a, o.a * relative);
    EXPECT_NEAR(value(s.eccentricAnomaly), o.eccentricAnomaly, degrees);
    EXPECT_NEAR(value(s.meanAnomaly), o.meanAnomaly, degrees);
    // t = M/n and T = 2π/n, with n = √(Mu/a³), in days.
    const long double mu = value(s.Mu), n = std::sqrt(mu / (o.a * o.a * o.a));
    const long double pi = std::numbers::pi_v<long double>;
    EXPECT_NEAR(value(s.period), 2 * pi / n / 86400, 2 * pi / n / 86400 * relative);
    EXPECT_NEAR(value(s.timeSincePerigee), o.meanAnomaly * pi / 180 / n / 86400, 2 * pi / n / 86400 * relative);
}

// With Mu = 1, r = 1 and a speed of 1.2 at right angles, the position is the
// perigee of an ellipse with e = 0.44, p = 1.44, a = 1.44/(1 − 0.44²).
constexpr long double perigeeAxis = 1.44L / (1 - 0.44L * 0.44L);

INSTANTIATE_TEST_SUITE_P(
    Orbits, KnownOrbits,
    ::testing::Values(
        // Circular, i = atan(0.6/0.8): w is 0 and the anomaly counts from the node (+x here), 90° ahead.
        KnownOrbit{"CircularInclined", {"1", {"0", "0.8", "0.6"}, {"-1", "0", "0"}},
                   1, 0, 36.869897645844021L, 0, 0, 90, 1, 90, 90, true},
        // Circular and equatorial: the anomaly counts from +x, in the direction of motion.
        KnownOrbit{"CircularEquatorial", {"1", {"0", "-1", "0"}, {"1", "0", "0"}}, 1, 0, 0, 0, 0, 270, 1, 270, 270,
                   true},
        // Equatorial, prograde: w counts from +x counterclockwise seen from +z.
        KnownOrbit{"EquatorialPrograde", {"1", {"0", "1", "0"}, {"-1.2", "0", "0"}},
                   1.44L, 0.44L, 0, 0, 90, 0, perigeeAxis, 0, 0, true},
        // Equatorial, retrograde: w counts clockwise seen from +z, so +y is at 270°.
        KnownOrbit{"EquatorialRetrograde", {"1", {"0", "1", "0"}, {"1.2", "0", "0"}},
                   1.44L, 0.44L, 180, 0, 270, 0, perigeeAxis, 0, 0, true},
        // Polar, node on +y (W = 90°), the position at apogee beyond the north pole.
        KnownOrbit{"PolarAtApogee", {"1", {"0", "0", "1"}, {"0", "-0.6", "0"}},
                   0.36L, 0.64L, 90, 90, 270, 180, 0.36L / (1 - 0.64L * 0.64L), 180, 180, true},
        // e exactly 1 and 3: open orbits, no semi-major axis.
        KnownOrbit{"Parabolic", {"1", {"2", "0", "0"}, {"0", "1", "0"}}, 4, 1, 0, 0, 0, 0, 0, 0, 0, false},
        KnownOrbit{"Hyperbolic", {"1", {"1", "0", "0"}, {"0", "2", "0"}}, 4, 3, 0, 0, 0, 0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<KnownOrbit>& info) { return std::string(info.param.name); });

// On either side of the limits the conventions change: an eccentricity of
// 1e-9 or more has a perigee of its own, a sine of the inclination of 1e-9 or
// more a node of its own. Mu = 1 and r = (0, 1, 0): a speed of √(1 + e) along
// −x is the perigee of eccentricity e; a tilt s of V out of the plane puts
// the node on +y, at an inclination of s radians.
TEST(Conventions, ChangeAtTheLimitsOfCircularAndEquatorial) {
    const struct {
        const char* name;
        const char* speed;
        const char* tilt;
        long double W, w, trueAnomaly;
    } cases[] = {
        {"e = 8e-10: circular, the anomaly from +x", "1.0000000004", "0", 0, 0, 90},
        {"e = 2e-9: the perigee on +y", "1.000000001", "0", 0, 90, 0},
        {"sin i = 5e-10: equatorial, the anomaly from +x", "1", "5e-10", 0, 0, 90},
        {"sin i = 2e-9: the node on +y", "1", "2e-9", 90, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string minusSpeed = std::string("-") + c.speed;
        const ElementsState s = elementsOf({"1", {"0", "1", "0"}, {minusSpeed.c_str(), "0", c.tilt}});
        EXPECT_NEAR(value(s.nodeLongitude), c.W, 1e-6L);
        EXPECT_NEAR(value(s.argumentOfPerigee), c.w, 1e-6L);
        EXPECT_NEAR(value(s.trueAnomaly), c.trueAnomaly, 1e-6L);
    }
}

// The equatorial limit is on sin i, the part of H across the z axis relative
// to |H|, not on that part itself: with |H| = 0.1 and with |H| = 1e4, a sine
// just above 1e-9 has its node (here at 45°) and one just below has none.
TEST(Conventions, EquatorialLimitIsRelativeToTheMomentum) {
    const struct {
        const char* name;
        TypedState state;
        long double W, w;
    } cases[] = {
        {"|H| = 0.1, sin i = 1.4e-9", {"1", {"0.01", "0.01", "0"}, {"0", "10", "1e-8"}}, 45, 247.5L},
        {"|H| = 0.1, sin i = 7e-10", {"1", {"0.01", "0.01", "0"}, {"0", "10", "5e-9"}}, 0, 292.5L},
        {"|H| = 1e4, sin i = 2.1e-9", {"1", {"100", "100", "0"}, {"0", "100", "1.5e-7"}}, 45, 314.99995949L},
        {"|H| = 1e4, sin i = 4.9e-10", {"1", {"100", "100", "0"}, {"0", "100", "3.5e-8"}}, 0, 359.99995949L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementsState s = elementsOf(c.state);
        EXPECT_NEAR(value(s.nodeLongitude), c.W, 1e-7L);
        EXPECT_NEAR(value(s.argumentOfPerigee), c.w, 1e-7L);
    }
}

// Just before perigee the eccentric anomaly is a hair below a full turn and
// e·sin E, a hair below zero, may round Kepler's mean anomaly up to 2π or
// beyond: that is the perigee passage, a time of 0, not a whole period. Over
// eccentricities on both routes to E (through the true anomaly, and from the
// state), positions from 1e-11° to 1e-5° of eccentric anomaly before perigee.
TEST(TimeSincePerigee, JustBeforePerigeeIsAlmostZeroNotAPeriod) {
    int positions = 0;
    for (const long double e : {0.05L, 0.2L, 0.45L, 0.55L, 0.8L, 0.97L}) {
        for (long double before = 1e-11L; before < 1e-5L; before *= 1.2L, ++positions) {
            const orb::testing::Elements el{7000, e, 30, 40, 50, 360 - before};
            const orb::testing::LongState exact = orb::testing::stateOf(398600.64L, el);
            TypedState typedState{"398600.64", {}, {}};
            std::array<std::string, 6> texts;
            for (std::size_t k = 0; k < 3; ++k) {
                texts[k] = orb::testing::typedText(exact.r[k], 12);
                texts[k + 3] = orb::testing::typedText(exact.V[k], 12);
                typedState.r[k] = texts[k].c_str();
                typedState.V[k] = texts[k + 3].c_str();
            }
            const ElementsState s = elementsOf(typedState);
            ASSERT_TRUE(isEllipse(s));
            // Within 1e-5° of mean anomaly of the passage, on either side of
            // it, and short of a whole period.
            const long double time = value(s.timeSincePerigee), period = value(s.period);
            EXPECT_LE(std::min(time, period - time), 1e-5L / 360 * period) << "e = " << e << ", " << before << "°";
            EXPECT_LT(s.timeSincePerigee, s.period) << "e = " << e << ", " << before << "° before: a whole period";
            EXPECT_LT(value(s.meanAnomaly), 360) << "e = " << e;
        }
    }
    EXPECT_GT(positions, 300);
}

// The stops, each in the stage that divides by the zero or takes the root of
// the negative value; the earlier stages return normally.
TEST(Stops, ComeInTheStageThatNeedsTheMissingValue) {
    enum Stage { scales, plane };
    const struct {
        const char* name;
        TypedState state;
        Stage stage;
        int code;
    } cases[] = {
        {"Mu = 0", {"0", {"7000", "0", "0"}, {"0", "7.5", "0"}}, scales, 200},
        {"Mu < 0", {"-398600.64", {"7000", "0", "0"}, {"0", "7.5", "0"}}, scales, 207},
        {"r = 0", {"398600.64", {"0", "0", "0"}, {"0", "7.5", "0"}}, scales, 200},
        {"V = 0", {"398600.64", {"7000", "1000", "0"}, {"0", "0", "0"}}, plane, 200},
        {"V along r", {"398600.64", {"7000", "1000", "0"}, {"3.5", "0.5", "0"}}, plane, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElementsState s;
        s.Mu = typed(c.state.Mu);
        for (int k = 1; k <= 3; ++k) {
            s.r.component(k) = typed(c.state.r[static_cast<std::size_t>(k - 1)]);
            s.V.component(k) = typed(c.state.V[static_cast<std::size_t>(k - 1)]);
        }
        const int scalesCode = orb::testing::runTimeErrorCodeOf([&] { computeScales(s); });
        if (c.stage == scales) {
            EXPECT_EQ(scalesCode, c.code);
            continue;
        }
        EXPECT_EQ(scalesCode, 0);
        EXPECT_EQ(orb::testing::runTimeErrorCodeOf([&] { computeMomentum(s); }), 0);
        EXPECT_EQ(s.H, Vec3{});
        EXPECT_EQ(orb::testing::runTimeErrorCodeOf([&] { computeOrbitPlane(s); }), c.code);
    }
}

// The full-turn angle against long double's atan2, in every quadrant, on the
// axes, and for coordinates whose quotient lies far outside the range of Real.
TEST(AngleOf, MatchesTheFullTurnAngleEverywhere) {
    const long double pi = std::numbers::pi_v<long double>;
    const struct {
        const char* y;
        const char* x;
    } cases[] = {
        {"0", "1"},  {"1", "1"},    {"1", "0"},   {"1", "-1"},   {"0", "-1"},   {"-1", "-1"},
        {"-1", "0"}, {"-1", "1"},   {"3", "-4"},  {"-4", "3"},   {"0.5", "-7"}, {"-7", "-0.5"},
        {"1e30", "1e-30"}, {"1e-30", "-1e30"}, {"-1e30", "-1e-30"}, {"-1e-30", "1e30"},
    };
    for (const auto& c : cases) {
        const Real y = typed(c.y), x = typed(c.x);
        const long double expected = std::atan2(value(y), value(x));
        EXPECT_NEAR(value(angleOf(y, x)), expected, 4 * pi * 0x1p-40L) << "(" << c.x << ", " << c.y << ")";
    }
    EXPECT_EQ(angleOf(Real{}, Real{}), Real{});
    EXPECT_EQ(angleOf(Real{}, typed("-2")), constants::pi);  // the negative x axis is +π, not −π
}

TEST(DegreesInOneTurn, BringsEveryAngleIntoZeroTo360) {
    const struct {
        const char* degrees;
        const char* expected;
    } cases[] = {
        {"0", "0"}, {"359.5", "359.5"}, {"-90", "270"}, {"360", "0"}, {"-1e-14", "0"}, {"-359", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(degreesInOneTurn(typed(c.degrees)), typed(c.expected)) << c.degrees;
}

}  // namespace
