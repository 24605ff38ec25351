// VECELEM's results against a reference evaluated in long double from the
// typed decimals themselves (64-bit significand: its own error is some 1e-16,
// far below the bounds), over random orbits with 0.05 ≤ e ≤ 0.98 and
// 2° ≤ i ≤ 178° about bodies from a small moon to the Sun.
//
// The bounds: 5e-9 of the value for p, e, a and the period; 5e-8° for every
// angle; 5e-9 of its length for each component of H and E (a component may be
// near zero by cancellation); the time since perigee within 5e-9 of its value
// plus the time of 5e-8° of mean anomaly, since near perigee the time is as
// ill-conditioned, relative to itself, as any angle near zero.
//
// The reference takes other routes than the program where it can: the
// semi-major axis from the energy, the node and the perigee from the node
// vector +z × H, the anomalies from half-angle tangents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "orbit_helpers.hpp"

namespace {

using namespace orb;
using namespace orb::testing;

struct Reference {
    LongVec H, E;
    long double p, e, i, W, w, trueAnomaly, a, eccentricAnomaly, meanAnomaly, time, period;
};

long double inTurn(long double degrees) {
    const long double d = std::fmod(degrees, 360.0L);
    return d < 0 ? d + 360 : d;
}

Reference referenceOf(long double mu, const LongVec& r, const LongVec& V) {
    Reference x;
    const long double radius = lengthOf(r), speedSquared = dot(V, V), radial = dot(r, V);
    x.H = cross(r, V);
    for (std::size_t k = 0; k < 3; ++k) x.E[k] = ((speedSquared - mu / radius) * r[k] - radial * V[k]) / mu;
    const long double h = lengthOf(x.H);
    x.p = h * h / mu;
    x.e = lengthOf(x.E);
    x.i = degreesOf(std::atan2(std::hypot(x.H[0], x.H[1]), x.H[2]));
    const LongVec node{-x.H[1], x.H[0], 0};
    x.W = inTurn(degreesOf(std::atan2(node[1], node[0])));
    const LongVec unitH{x.H[0] / h, x.H[1] / h, x.H[2] / h};
    // Angles in the plane, in the direction of motion: atan2(ĥ·(a × b), a·b).
    const auto angleBetween = [&](const LongVec& from, const LongVec& to) {
        return degreesOf(std::atan2(dot(unitH, cross(from, to)), dot(from, to)));
    };
    x.w = inTurn(angleBetween(node, x.E));
    x.trueAnomaly = inTurn(angleBetween(x.E, r));
    x.a = 1 / (2 / radius - speedSquared / mu);
    const long double nu = radiansOf(x.trueAnomaly);
    long double E = 2 * std::atan(std::sqrt((1 - x.e) / (1 + x.e)) * std::tan(nu / 2));
    if (E < 0) E += 2 * piL;
    x.eccentricAnomaly = degreesOf(E);
    const long double M = E - x.e * std::sin(E);
    x.meanAnomaly = degreesOf(M);
    const long double meanMotion = std::sqrt(mu / (x.a * x.a * x.a));
    x.time = M / meanMotion / 86400;
    x.period = 2 * piL / meanMotion / 86400;
    return x;
}

// The worst error seen of each kind, in units of its bound.
struct Worst {
    long double ratio = 0;
    std::string where;
    void note(long double error, long double bound, const std::string& what) {
        if (error / bound > ratio) {
            ratio = error / bound;
            where = what;
        }
    }
};

TEST(Accuracy, EveryResultWithinItsBoundOfTheTypedNumbers) {
    std::mt19937_64 random(20261225);
    const auto uniform = [&](long double low, long double high) {
        return low + (high - low) * std::uniform_real_distribution<long double>(0, 1)(random);
    };
    // Mu, with the range of semi-major axes of its orbits.
    const struct {
        const char* mu;
        long double lowestAxis, highestAxis;
    } bodies[] = {
        {"398600.64", 6600, 400000},   {"398600.4418", 7000, 50000},
        {"4902.8", 1800, 60000},       {"1.32712440018e11", 5e7L, 6e9L},
        {"1", 0.5L, 20},
    };
    constexpr long double relativeBound = 5e-9L, angleBound = 5e-8L;
    Worst worst;
    int orbits = 0;
    for (const auto& body : bodies) {
        const Real mu = typedReal(body.mu);
        const long double muTyped = std::strtold(body.mu, nullptr);
        for (int n = 0; n < 600; ++n, ++orbits) {
            const Elements el{std::exp(uniform(std::log(body.lowestAxis), std::log(body.highestAxis))),
                              uniform(0.05L, 0.98L), uniform(2, 178), uniform(0, 360), uniform(0, 360),
                              uniform(0, 360)};
            const LongState exact = stateOf(muTyped, el);
            // The typed numbers: 11 significant digits, as another program prints them.
            Vec3 r, V;
            LongVec typedR, typedV;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string rText = typedText(exact.r[k], 11), vText = typedText(exact.V[k], 11);
                r.component(int(k) + 1) = typedReal(rText);
                V.component(int(k) + 1) = typedReal(vText);
                typedR[k] = std::strtold(rText.c_str(), nullptr);
                typedV[k] = std::strtold(vText.c_str(), nullptr);
            }
            const Reference x = referenceOf(muTyped, typedR, typedV);
            const vecelem::ElementsState s = vecelemOf(mu, r, V);
            ASSERT_TRUE(vecelem::isEllipse(s));
            const std::string where = std::string(body.mu) + " orbit " + std::to_string(n);
            const auto relative = [&](Real value, long double expected, const char* name) {
                const long double error = std::fabs(toLongDouble(value) - expected);
                EXPECT_LE(error, relativeBound * std::fabs(expected)) << name << ", " << where;
                worst.note(error, relativeBound * std::fabs(expected), std::string(name) + ", " + where);
            };
            const auto angle = [&](Real value, long double expected, const char* name) {
                const long double error = std::fabs(angleDifference(toLongDouble(value), expected));
                EXPECT_LE(error, angleBound) << name << ", " << where;
                EXPECT_TRUE(value >= Real{} && toLongDouble(value) < 360) << name << ", " << where;
                worst.note(error, angleBound, std::string(name) + ", " + where);
            };
            const auto vector = [&](const Vec3& value, const LongVec& expected, const char* name) {
                const long double error = lengthOf(minus(longVectorOf(value), expected));
                EXPECT_LE(error, relativeBound * lengthOf(expected)) << name << ", " << where;
                worst.note(error, relativeBound * lengthOf(expected), std::string(name) + ", " + where);
            };
            vector(s.H, x.H, "H");
            vector(s.E, x.E, "E");
            relative(s.p, x.p, "p");
            relative(s.e, x.e, "e");
            angle(s.inclination, x.i, "i");
            angle(s.nodeLongitude, x.W, "W");
            angle(s.argumentOfPerigee, x.w, "w");
            angle(s.trueAnomaly, x.trueAnomaly, "true anomaly");
            relative(s.semiMajorAxis, x.a, "a");
            angle(s.eccentricAnomaly, x.eccentricAnomaly, "eccentric anomaly");
            angle(s.meanAnomaly, x.meanAnomaly, "mean anomaly");
            relative(s.period, x.period, "period");
            const long double timeBound = relativeBound * x.time + angleBound / 360 * x.period;
            const long double timeError = std::fabs(toLongDouble(s.timeSincePerigee) - x.time);
            EXPECT_LE(timeError, timeBound) << "time, " << where;
            worst.note(timeError, timeBound, "time, " + where);
        }
    }
    std::printf("%d orbits; the worst error is %.3Lg of its bound (%s)\n", orbits, worst.ratio, worst.where.c_str());
}

}  // namespace
