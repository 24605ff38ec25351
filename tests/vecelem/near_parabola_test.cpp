// VECELEM on orbits that are nearly straight lines: bound orbits with p/a
// from 1e-3 down to 1e-12 and below (e within 5e-13 of 1, printed as 1), at
// positions from near perigee to near apogee, in both senses of motion,
// falling in and climbing out; and open orbits just past the parabola.
//
// The reference is the textbook's formulas evaluated in MPFR at 200 bits
// (60 digits) on the Real values typed, so nothing of the program's own
// arithmetic or of long double enters it: 1/a = 2/|r| − |V|²/Mu,
// e·cos E = 1 − |r|/a, e·sin E = (r·V)/√(Mu·a), M = E − e·sin E,
// n = √(Mu/a³). The bounds: 1e-9 of the value for a and the period, 1e-7°
// for E and M, and for the time since perigee 1e-9 of itself plus the time
// of 1e-7° of mean anomaly (near perigee the time is as ill-conditioned,
// relative to itself, as an angle near zero).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/mpfr_reference.hpp"
#include "orbit_helpers.hpp"

namespace {

using namespace orb;
using namespace orb::testing;

// An MPFR number of 200 bits with the few operations the formulas need.
class Big {
public:
    static constexpr mpfr_prec_t bits = 200;
    Big() { mpfr_init2(x_, bits); }
    explicit Big(Real value) : Big() { setFromReal(x_, value); }
    Big(const Big& other) : Big() { mpfr_set(x_, other.x_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(x_, other.x_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(x_); }

    static Big of(long value) {
        Big b;
        mpfr_set_si(b.x_, value, MPFR_RNDN);
        return b;
    }
    static Big pi() {
        Big b;
        mpfr_const_pi(b.x_, MPFR_RNDN);
        return b;
    }
    template <typename Op>
    static Big apply(Op op, const Big& a, const Big& b) {
        Big result;
        op(result.x_, a.x_, b.x_, MPFR_RNDN);
        return result;
    }
    template <typename Op>
    static Big apply(Op op, const Big& a) {
        Big result;
        op(result.x_, a.x_, MPFR_RNDN);
        return result;
    }
    long double value() const { return mpfr_get_ld(x_, MPFR_RNDN); }
    int sign() const { return mpfr_sgn(x_); }
    mpfr_srcptr get() const { return x_; }

private:
    mpfr_t x_;
};

Big operator+(const Big& a, const Big& b) { return Big::apply(mpfr_add, a, b); }
Big operator-(const Big& a, const Big& b) { return Big::apply(mpfr_sub, a, b); }
Big operator*(const Big& a, const Big& b) { return Big::apply(mpfr_mul, a, b); }
Big operator/(const Big& a, const Big& b) { return Big::apply(mpfr_div, a, b); }
Big sqrt(const Big& a) { return Big::apply(mpfr_sqrt, a); }
Big atan2(const Big& y, const Big& x) { return Big::apply(mpfr_atan2, y, x); }

Big dotOf(const Vec3& a, const Vec3& b) {
    Big sum = Big::of(0);
    for (int k = 1; k <= 3; ++k) sum = sum + Big(a.component(k)) * Big(b.component(k));
    return sum;
}

// The exact elements of the time on the orbit, from the Real inputs; angles in degrees.
struct Exact {
    long double inverseAxis, pOverA, a, eccentricAnomaly, meanAnomaly, time, period;
};

Exact exactOf(Real mu, const Vec3& r, const Vec3& V) {
    const Big Mu(mu), radius = sqrt(dotOf(r, r)), radial = dotOf(r, V);
    const Big inverseAxis = Big::of(2) / radius - dotOf(V, V) / Mu;
    Vec3 H;
    crossProduct(r, V, H);  // only for p/a: exactness is not needed there
    Exact x{};
    x.inverseAxis = inverseAxis.value();
    x.pOverA = dot(longVectorOf(H), longVectorOf(H)) / toLongDouble(mu) * x.inverseAxis;
    if (inverseAxis.sign() <= 0) return x;
    const Big a = Big::of(1) / inverseAxis;
    const Big twoPi = Big::of(2) * Big::pi(), toDegrees = Big::of(180) / Big::pi();
    const Big eCos = Big::of(1) - radius * inverseAxis, eSin = radial / sqrt(Mu * a);
    Big E = atan2(eSin, eCos);
    if (E.sign() < 0) E = E + twoPi;
    Big M = E - eSin;
    if (M.sign() < 0) M = M + twoPi;
    const Big secondsPerRadian = a * sqrt(a / Mu), day = Big::of(86400);
    x.a = a.value();
    x.eccentricAnomaly = (E * toDegrees).value();
    x.meanAnomaly = (M * toDegrees).value();
    x.time = (M * secondsPerRadian / day).value();
    x.period = (twoPi * secondsPerRadian / day).value();
    return x;
}

Vec3 typedVector(const LongVec& v) {
    Vec3 result;
    for (int k = 1; k <= 3; ++k) result.component(k) = typedReal(typedText(v[static_cast<std::size_t>(k - 1)]));
    return result;
}

Vec3 vectorOf(const char* x, const char* y, const char* z) {
    return Vec3{{typedReal(x), typedReal(y), typedReal(z)}};
}

// The worst error of each kind, in units of its bound, for the printout.
struct Worst {
    long double ratio = 0;
    std::string where;
    void note(long double error, long double bound, const std::string& what) {
        if (error / bound > ratio) ratio = error / bound, where = what;
    }
};

// Compares VECELEM's time on the orbit with the exact one.
void expectExact(Real mu, const Vec3& r, const Vec3& V, const std::string& where, Worst& worst) {
    const Exact x = exactOf(mu, r, V);
    ASSERT_GT(x.inverseAxis, 0) << where << ": the case must be a bound orbit";
    const vecelem::ElementsState s = vecelemOf(mu, r, V);
    ASSERT_TRUE(vecelem::isEllipse(s)) << where << ", p/a = " << x.pOverA << ": called open";
    constexpr long double relative = 1e-9L, degrees = 1e-7L;
    const auto check = [&](long double error, long double bound, const char* name) {
        EXPECT_LE(error, bound) << name << ", " << where << ", p/a = " << x.pOverA;
        worst.note(error, bound, std::string(name) + ", " + where);
    };
    check(std::fabs(toLongDouble(s.semiMajorAxis) - x.a), relative * x.a, "a");
    check(std::fabs(toLongDouble(s.period) - x.period), relative * x.period, "period");
    check(std::fabs(angleDifference(toLongDouble(s.eccentricAnomaly), x.eccentricAnomaly)), degrees, "E");
    check(std::fabs(angleDifference(toLongDouble(s.meanAnomaly), x.meanAnomaly)), degrees, "M");
    check(std::fabs(toLongDouble(s.timeSincePerigee) - x.time), relative * x.time + degrees / 360 * x.period,
          "time");
}

TEST(NearParabola, BoundOrbitsKeepTheirAxisAnomaliesAndTimes) {
    const struct {
        const char* mu;
        long double a;
    } bodies[] = {{"398600.64", 7000}, {"1", 1}};
    // The radial direction and one at right angles to it: in the equator,
    // and tilted.
    const struct {
        const char* name;
        LongVec radial, across;
    } orientations[] = {
        {"equatorial", {1, 0, 0}, {0, 1, 0}},
        {"tilted", {2 / std::sqrt(29.0L), 3 / std::sqrt(29.0L), 4 / std::sqrt(29.0L)},
         {3 / std::sqrt(13.0L), -2 / std::sqrt(13.0L), 0}},
    };
    Worst worst;
    int cases = 0;
    for (const auto& body : bodies) {
        const long double mu = std::strtold(body.mu, nullptr);
        for (const long double pOverA : {1e-3L, 1e-6L, 1e-9L, 1e-12L}) {
            for (const long double rOverA : {0.02L, 0.3L, 1.0L, 1.7L, 1.99L}) {
                for (const auto& o : orientations) {
                    for (const int sense : {1, -1}) {
                        for (const int outward : {1, -1}) {
                            // At distance r on the orbit (a, p): the speed from
                            // the energy, its part across from |H| = √(Mu·p).
                            const long double radius = rOverA * body.a, p = pOverA * body.a;
                            const long double speedSquared = mu * (2 / radius - 1 / body.a);
                            const long double acrossSpeed = std::sqrt(mu * p) / radius;
                            const long double radialSpeed = std::sqrt(speedSquared - acrossSpeed * acrossSpeed);
                            LongVec r, V;
                            for (std::size_t k = 0; k < 3; ++k) {
                                r[k] = radius * o.radial[k];
                                V[k] = outward * radialSpeed * o.radial[k] + sense * acrossSpeed * o.across[k];
                            }
                            char where[160];
                            std::snprintf(where, sizeof where, "Mu %s, p/a %.0Le, r/a %.2Lf, %s, %s, %s", body.mu,
                                          pOverA, rOverA, o.name, sense > 0 ? "prograde" : "retrograde",
                                          outward > 0 ? "outbound" : "inbound");
                            const Real typedMu = typedReal(body.mu);
                            const Vec3 typedR = typedVector(r), typedV = typedVector(V);
                            // The reference against the orbit the state was
                            // made from (its a, and E from |r| = a(1 − e·cos E),
                            // in the half turn the radial motion says), so
                            // that its formulas are checked, not only assumed.
                            const Exact x = exactOf(typedMu, typedR, typedV);
                            const long double cosE = (1 - rOverA) / std::sqrt(1 - pOverA);
                            const long double E = degreesOf(std::acos(cosE));
                            EXPECT_NEAR(x.a, body.a, 1e-9L * body.a) << where;
                            EXPECT_NEAR(angleDifference(x.eccentricAnomaly, outward > 0 ? E : 360 - E), 0, 1e-6L)
                                << where;
                            expectExact(typedMu, typedR, typedV, where, worst);
                            ++cases;
                        }
                    }
                }
            }
        }
    }
    std::printf("%d near-parabolic orbits; the worst error is %.3Lg of its bound (%s)\n", cases, worst.ratio,
                worst.where.c_str());
}

// Three states that VECELEM once called open or gave a semi-major axis twice
// too large: nearly radial, all three far below the escape speed.
TEST(NearParabola, NearlyRadialStatesAreEllipses) {
    const Real mu = typedReal("398600.64");
    Worst worst;
    expectExact(mu, vectorOf("7000", "0", "0"), vectorOf("3", "1e-5", "0"), "V = (3, 1e-5, 0)", worst);
    expectExact(mu, vectorOf("7000", "0", "0"), vectorOf("3", "1e-7", "0"), "V = (3, 1e-7, 0)", worst);
    expectExact(mu, vectorOf("2000", "3000", "4000"), vectorOf("1", "1.5", "2.00001"), "tilted", worst);
    // The first one's exact elements, to the digits given.
    const vecelem::ElementsState s = vecelemOf(mu, vectorOf("7000", "0", "0"), vectorOf("3", "1e-5", "0"));
    EXPECT_NEAR(toLongDouble(s.semiMajorAxis), 3800.32636282L, 5e-9L);
    EXPECT_NEAR(toLongDouble(s.eccentricAnomaly), 147.3463L, 5e-5L);
    EXPECT_NEAR(toLongDouble(s.meanAnomaly), 116.4318L, 5e-5L);
    EXPECT_NEAR(toLongDouble(s.timeSincePerigee), 0.00872765L, 5e-9L);
    EXPECT_NEAR(toLongDouble(s.period), 0.02698538L, 5e-9L);
}

// Just past the escape speed, in any direction, the orbit is open; at the
// escape speed exactly (1/a = 0), a parabola, it is open too.
TEST(NearParabola, OrbitsJustPastTheEscapeSpeedAreOpen) {
    const struct {
        const char* name;
        const char* mu;
        Vec3 r, V;
    } cases[] = {
        // |V|² = 2·Mu/|r|·(1 + 1e-9) along, across and at 45°.
        {"nearly radial", "1", vectorOf("2", "0", "0"), vectorOf("1.0000000005", "1e-6", "0")},
        {"across", "1", vectorOf("2", "0", "0"), vectorOf("0", "1.0000000005", "0")},
        {"at 45°", "1", vectorOf("2", "0", "0"), vectorOf("0.70710678154", "0.70710678154", "0")},
        {"Earth, nearly radial", "398600.64", vectorOf("7000", "0", "0"), vectorOf("10.67174", "1e-5", "0")},
        {"parabola", "1", vectorOf("2", "0", "0"), vectorOf("0", "1", "0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Real mu = typedReal(c.mu);
        EXPECT_LE(exactOf(mu, c.r, c.V).inverseAxis, 0);
        EXPECT_FALSE(vecelem::isEllipse(vecelemOf(mu, c.r, c.V)));
    }
}

}  // namespace
