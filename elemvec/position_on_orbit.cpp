#include "position_on_orbit.hpp"

#include "run_time_error.hpp"

namespace orb::elemvec {

namespace {
constexpr Real one = realFromInteger(1);
constexpr Real two = realFromInteger(2);
constexpr Real halfTurnDegrees = realFromInteger(180);
constexpr Real fullTurnDegrees = realFromInteger(360);
constexpr Real secondsPerDay = realFromInteger(86400);
}  // namespace

Real degreesToRadians(Real x) { return x * constants::pi / halfTurnDegrees; }

Real radiansToDegrees(Real x) { return x * halfTurnDegrees / constants::pi; }

// Kept out of line so that a stop names the place that asked for the angle.
[[gnu::noinline]] Real inverseCosine(Real x) {
    const Real magnitude = abs(x);
    Real angle;
    if (inverseCosineLowerLimit <= magnitude && magnitude <= inverseCosineUpperLimit) {
        angle = atan(sqrt(one / x / x - one));
    } else if (abs(magnitude - one) < inverseCosineLowerLimit) {
        angle = Real{};
    } else if (magnitude < inverseCosineLowerLimit) {
        angle = constants::halfPi;
    } else {
        // No angle has this cosine.
        stopWithRunTimeError(invalidFloatingPointOperation, __builtin_return_address(0));
    }
    return x > Real{} ? angle : constants::pi - angle;
}

Real orbitalPeriodDays(Real a, Real mu) { return sqrt(a * a * a / mu) * constants::twoPi / secondsPerDay; }

Real eccentricAnomalyFromTrueAnomaly(Real e, Real nu) {
    const Real c = cos(degreesToRadians(nu));
    const Real x = (c + e) / (c * e + one);
    Real anomaly = radiansToDegrees(inverseCosine(x));
    if (nu >= halfTurnDegrees) anomaly = fullTurnDegrees - anomaly;
    return anomaly;
}

Real eccentricAnomalyFromTime(Real a, Real e, Real t, Real mu) {
    const Real period = orbitalPeriodDays(a, mu);
    const Real meanAnomaly = t * two * constants::pi / period;
    Real anomaly;
    for (int step = 1; step <= keplerIterations; ++step) anomaly = sin(anomaly) * e + meanAnomaly;
    return radiansToDegrees(anomaly);
}

}  // namespace orb::elemvec
