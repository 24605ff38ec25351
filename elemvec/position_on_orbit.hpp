// The position on the orbit: angle conversions, the orbital period, and the
// two ways of turning a typed position (true anomaly, time since perigee) into
// the eccentric anomaly. Pure functions on Real; a domain error ends the run
// through the run-time error stop of the arithmetic.
#pragma once

#include "real.hpp"

namespace orb::elemvec {

// Kepler's equation is solved by this many fixed-point steps, always all of
// them: no convergence test, no early exit.
inline constexpr int keplerIterations = 1000;

// Above the upper limit (and below 1 + the lower limit) a cosine counts as
// ±1, below the lower limit as 0.
inline constexpr Real inverseCosineUpperLimit = exactRatio(999999, 1000000);
inline constexpr Real inverseCosineLowerLimit = exactRatio(1, 1000000);

// x·π/180, in that order.
Real degreesToRadians(Real x);
// x·180/π, in that order.
Real radiansToDegrees(Real x);

// The angle from 0 to π whose cosine is x, snapped to exactly 0, π/2 or π
// near the ends of the range. A magnitude of 1 + 1e-6 or more has no angle:
// the run stops with run-time error 207 (invalid floating-point operation).
Real inverseCosine(Real x);

// The period in days of an orbit of semi-major axis a (km) around a body of
// gravitational parameter mu (km³/s²).
Real orbitalPeriodDays(Real a, Real mu);

// The eccentric anomaly, in degrees, of the true anomaly nu (degrees) on an
// orbit of eccentricity e. Angles of 180° and more are mirrored to 360 − E,
// with no reduction of nu to one turn.
Real eccentricAnomalyFromTrueAnomaly(Real e, Real nu);

// The eccentric anomaly, in degrees, reached t days after the perigee passage
// on an orbit of semi-major axis a (km) and eccentricity e. Not reduced to
// one turn: more than one period gives more than 360°.
Real eccentricAnomalyFromTime(Real a, Real e, Real t, Real mu);

}  // namespace orb::elemvec
