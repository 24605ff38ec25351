// What the round-trip and accuracy tests of VECELEM share: the state vectors
// of chosen elements in long double (none of the programs' code enters them),
// the text a user reads off one program and types into the other, and the
// whole computation of each program without its console.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "elements_from_state.hpp"
#include "geocentric_mu.hpp"
#include "position_on_orbit.hpp"
#include "real_text.hpp"
#include "state_vectors.hpp"
#include "tiny_components.hpp"

namespace orb::testing {

using LongVec = std::array<long double, 3>;

inline constexpr long double piL = std::numbers::pi_v<long double>;
inline long double radiansOf(long double degrees) { return degrees * piL / 180; }
inline long double degreesOf(long double radians) { return radians * 180 / piL; }

inline long double dot(const LongVec& a, const LongVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline long double lengthOf(const LongVec& a) { return std::sqrt(dot(a, a)); }
inline LongVec cross(const LongVec& a, const LongVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline LongVec minus(const LongVec& a, const LongVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline LongVec longVectorOf(const Vec3& v) {
    return {toLongDouble(v.component(1)), toLongDouble(v.component(2)), toLongDouble(v.component(3))};
}

// The difference of two angles in degrees, brought within half a turn.
inline long double angleDifference(long double a, long double b) {
    const long double d = std::fmod(a - b, 360.0L);
    return d > 180 ? d - 360 : d < -180 ? d + 360 : d;
}

// Classical elements, angles in degrees; the position by its eccentric anomaly.
struct Elements {
    long double a, e, i, W, w, eccentricAnomaly;
};

struct LongState {
    LongVec r, V;
};

// The two-body state at the eccentric anomaly, from the perifocal basis.
inline LongState stateOf(long double mu, const Elements& el) {
    const long double i = radiansOf(el.i), W = radiansOf(el.W), w = radiansOf(el.w), E = radiansOf(el.eccentricAnomaly);
    const LongVec P{std::cos(W) * std::cos(w) - std::sin(W) * std::sin(w) * std::cos(i),
                    std::sin(W) * std::cos(w) + std::cos(W) * std::sin(w) * std::cos(i), std::sin(w) * std::sin(i)};
    const LongVec Q{-std::cos(W) * std::sin(w) - std::sin(W) * std::cos(w) * std::cos(i),
                    -std::sin(W) * std::sin(w) + std::cos(W) * std::cos(w) * std::cos(i), std::cos(w) * std::sin(i)};
    const long double root = std::sqrt(1 - el.e * el.e);
    const long double along = el.a * (std::cos(E) - el.e), across = el.a * root * std::sin(E);
    const long double speed = std::sqrt(mu / el.a) / (1 - el.e * std::cos(E));
    const long double vAlong = -speed * std::sin(E), vAcross = speed * root * std::cos(E);
    LongState s;
    for (int k = 0; k < 3; ++k) {
        s.r[static_cast<std::size_t>(k)] = along * P[static_cast<std::size_t>(k)] + across * Q[static_cast<std::size_t>(k)];
        s.V[static_cast<std::size_t>(k)] = vAlong * P[static_cast<std::size_t>(k)] + vAcross * Q[static_cast<std::size_t>(k)];
    }
    return s;
}

// A number as a user types it: the given significant digits of a long double.
inline std::string typedText(long double x, int digits = 12) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, x);
    return text;
}

// What readRealLine makes of a typed word.
inline Real typedReal(const std::string& word) { return readRealWord(word).value(); }

// A printed result, read off the screen and typed into the next program.
inline Real retyped(Real printed) {
    const std::string text = realText(printed, 17);
    return typedReal(text.substr(text.find_first_not_of(' ')));
}

// VECELEM's whole computation on typed state vectors.
inline vecelem::ElementsState vecelemOf(Real mu, const Vec3& r, const Vec3& V) {
    vecelem::ElementsState state;
    state.Mu = mu;
    state.r = r;
    state.V = V;
    vecelem::computeScales(state);
    vecelem::computeMomentum(state);
    vecelem::computeOrbitPlane(state);
    vecelem::computeEccentricityVector(state);
    vecelem::computeShapeAndOrientation(state);
    if (vecelem::isEllipse(state)) vecelem::computeTimeOnOrbit(state);
    return state;
}

// The answers ELEMVEC asks for, as typed; `position` is what the choice asks.
struct ElemvecAnswers {
    Real a, e, i, w, W;
    int choice;
    Real position;
};

struct PrintedState {
    Vec3 r, V;
};

// ELEMVEC's computation on its typed answers, and the r and V it prints, as
// read off its screen.
inline PrintedState elemvecOf(const ElemvecAnswers& answers) {
    using namespace orb::elemvec;
    OrbitalElements elements{answers.a, answers.e, degreesToRadians(answers.i), degreesToRadians(answers.w),
                             degreesToRadians(answers.W), Real{}, Real{}};
    Real anomaly;
    switch (answers.choice) {
        case 1: anomaly = answers.position; break;
        case 2: anomaly = eccentricAnomalyFromTrueAnomaly(answers.e, answers.position); break;
        case 3: anomaly = eccentricAnomalyFromTime(answers.a, answers.e, answers.position, geocentricMu); break;
        default: break;
    }
    elements.eccentricAnomaly = degreesToRadians(anomaly);
    Vec3 P, Q, W, r, V;
    stateVectorsFromElements(geocentricMu, elements, P, Q, W, r, V);
    clearTinyComponents(r);
    clearTinyComponents(V);
    PrintedState printed;
    for (int k = 1; k <= 3; ++k) {
        printed.r.component(k) = retyped(r.component(k));
        printed.V.component(k) = retyped(V.component(k));
    }
    return printed;
}

// VECELEM's printed elements typed into ELEMVEC with one of its choices:
// 1 the eccentric anomaly, 2 the true anomaly, 3 the time since perigee.
inline ElemvecAnswers answersFrom(const vecelem::ElementsState& s, int choice) {
    const Real position = choice == 1   ? s.eccentricAnomaly
                          : choice == 2 ? s.trueAnomaly
                                        : s.timeSincePerigee;
    return {retyped(s.semiMajorAxis), retyped(s.e),
            retyped(s.inclination),  retyped(s.argumentOfPerigee),
            retyped(s.nodeLongitude), choice,
            retyped(position)};
}

}  // namespace orb::testing
