#include "turn_angles.hpp"

namespace orb::vecelem {

namespace {
constexpr Real halfTurnDegrees = realFromInteger(180);
constexpr Real fullTurnDegrees = realFromInteger(360);
}  // namespace

Real angleOf(Real y, Real x) {
    if (x.isZero() && y.isZero()) return Real{};
    if (abs(y) <= abs(x)) {
        const Real angle = atan(y / x);  // within ±π/4
        if (x > Real{}) return angle;
        return y.isNegative() ? angle - constants::pi : angle + constants::pi;
    }
    const Real complement = atan(x / y);  // within ±π/4
    return y > Real{} ? constants::halfPi - complement : -constants::halfPi - complement;
}

Real radiansToDegrees(Real x) { return x * halfTurnDegrees / constants::pi; }

Real degreesInOneTurn(Real degrees) {
    if (degrees < Real{}) degrees = degrees + fullTurnDegrees;
    if (degrees >= fullTurnDegrees) degrees = degrees - fullTurnDegrees;
    return degrees;
}

}  // namespace orb::vecelem
