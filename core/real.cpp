#include "real.hpp"

#include <cmath>

#include "run_time_error.hpp"

namespace orb {

namespace {
int codeOf(RealFault fault) {
    switch (fault) {
        case RealFault::divisionByZero: return divisionByZero;
        case RealFault::overflow: return floatingPointOverflow;
        case RealFault::invalidOperation:
        case RealFault::none: break;
    }
    return invalidFloatingPointOperation;
}

// floor(√n) for n < 2^84, exactly: a long double estimate, then integer steps
// until r² ≤ n < (r + 1)².
std::uint64_t floorSquareRoot(detail::Wide n) noexcept {
    auto root = static_cast<std::uint64_t>(sqrtl(static_cast<long double>(n)));
    while (detail::Wide{root} * root > n) --root;
    while (detail::Wide{root + 1} * (root + 1) <= n) ++root;
    return root;
}
}  // namespace

void raiseRealFault(RealFault fault) { stopWithRunTimeError(codeOf(fault), __builtin_return_address(0)); }

RealResult checkedSqrt(Real x) noexcept {
    if (x.isZero()) return {};
    if (x.isNegative()) return {Real{}, RealFault::invalidOperation};
    // x = s·2^t with s < 2^40. Make t even, then take s·2^42 (or 2^43) so that the
    // root has at least 41 bits: the floor of the root carries the round bit.
    int scale = detail::scaleOf(x);
    detail::Wide radicand = x.significand();
    if (scale & 1) {
        radicand <<= 1;
        --scale;
    }
    constexpr int extraBits = 42;
    radicand <<= extraBits;
    return detail::roundToReal(false, floorSquareRoot(radicand), (scale - extraBits) / 2);
}

long double toLongDouble(Real x) noexcept {
    const long double magnitude = ldexpl(static_cast<long double>(x.significand()), detail::scaleOf(x));
    return x.isNegative() ? -magnitude : magnitude;
}

RealResult fromLongDouble(long double value) noexcept {
    if (value == 0 || std::isnan(value)) return {};
    if (std::isinf(value)) return {Real{}, RealFault::overflow};
    int exponent = 0;
    const long double fraction = frexpl(fabsl(value), &exponent);  // in [0.5, 1)
    // The 64-bit significand of a long double as an exact integer.
    const auto significand = static_cast<std::uint64_t>(ldexpl(fraction, 64));
    return detail::roundToReal(value < 0, significand, exponent - 64);
}

Real sin(Real x) noexcept { return fromLongDouble(sinl(toLongDouble(x))).value; }
Real cos(Real x) noexcept { return fromLongDouble(cosl(toLongDouble(x))).value; }
Real atan(Real x) noexcept { return fromLongDouble(atanl(toLongDouble(x))).value; }

}  // namespace orb
