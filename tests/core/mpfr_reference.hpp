// The outside reference of the Real arithmetic tests: MPFR at 40 bits.
//
// Each reference operation is MPFR's correctly rounded operation wrapped in
// mpfr_round_nearest_away (ties away from zero), computed in MPFR's own wide
// exponent range; the Real range is then applied to that result here: above
// the largest Real is an overflow, below 2^-128 is zero. Values cross between
// Real and MPFR through their exact fields, not through the conversions of the
// code under test.
#pragma once

#define MPFR_USE_C99_FEATURE 1
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

#include "real.hpp"

namespace orb::testing {

// One MPFR number of 40 bits (or more), freed with its scope.
class MpfrNumber {
public:
    explicit MpfrNumber(mpfr_prec_t precision = Real::significandBits) { mpfr_init2(value_, precision); }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

private:
    mpfr_t value_;
};

// x exactly: significand · 2^(exponent field − 168).
inline void setFromReal(mpfr_ptr target, Real x) {
    if (x.isZero()) {
        mpfr_set_zero(target, 1);
        return;
    }
    mpfr_set_ui_2exp(target, static_cast<unsigned long>(x.significand()),
                     static_cast<long>(x.exponentField()) - Real::scaleOffset, MPFR_RNDN);
    if (x.isNegative()) mpfr_neg(target, target, MPFR_RNDN);
}

// What Real must give for a value MPFR holds at 40 bits: the same value, zero
// below 2^-128, an overflow above the largest Real.
inline RealResult realFromMpfr(mpfr_srcptr value) {
    if (mpfr_zero_p(value)) return {};
    // MPFR's exponent: value = m · 2^e with 0.5 ≤ |m| < 1.
    const long exponent = mpfr_get_exp(value);
    const long field = exponent - 1 + Real::exponentBias;
    if (field > Real::maxExponentField) return {Real{}, RealFault::overflow};
    if (field < 1) return {};
    // At 40 bits the value is exact in a double over the whole Real range.
    const double magnitude = std::fabs(mpfr_get_d(value, MPFR_RNDN));
    const auto significand =
        static_cast<std::uint64_t>(std::ldexp(magnitude, Real::fractionBits - static_cast<int>(exponent - 1)));
    return {Real::fromFields(mpfr_signbit(value) != 0, static_cast<unsigned>(field), significand)};
}

// The expected result of op(a, b) for an MPFR two-operand function.
template <typename MpfrBinary>
RealResult referenceBinary(MpfrBinary op, Real a, Real b) {
    MpfrNumber x, y, result;
    setFromReal(x.get(), a);
    setFromReal(y.get(), b);
    mpfr_round_nearest_away(op, result.get(), x.get(), y.get());
    return realFromMpfr(result.get());
}

template <typename MpfrUnary>
RealResult referenceUnary(MpfrUnary op, Real a) {
    MpfrNumber x, result;
    setFromReal(x.get(), a);
    mpfr_round_nearest_away(op, result.get(), x.get());
    return realFromMpfr(result.get());
}

inline RealResult referenceAdd(Real a, Real b) { return referenceBinary(mpfr_add, a, b); }
inline RealResult referenceSubtract(Real a, Real b) { return referenceBinary(mpfr_sub, a, b); }
inline RealResult referenceMultiply(Real a, Real b) { return referenceBinary(mpfr_mul, a, b); }
// MPFR gives ±infinity or NaN for a zero divisor; Real faults instead.
inline RealResult referenceDivide(Real a, Real b) {
    if (b.isZero()) return {Real{}, RealFault::divisionByZero};
    return referenceBinary(mpfr_div, a, b);
}
inline RealResult referenceSqrt(Real a) {
    if (a.isNegative()) return {Real{}, RealFault::invalidOperation};
    return referenceUnary(mpfr_sqrt, a);
}

// mpfr_strtofr in the shape mpfr_round_nearest_away calls; unlike mpfr_set_str
// it returns the ternary value that the rounding away needs.
inline int decimalToMpfr(mpfr_ptr target, const char* text, mpfr_rnd_t rounding) {
    return mpfr_strtofr(target, text, nullptr, 10, rounding);
}

// The Real nearest to a decimal written in text, rounded once from the exact decimal.
inline RealResult referenceDecimal(const std::string& text) {
    MpfrNumber result;
    mpfr_round_nearest_away(decimalToMpfr, result.get(), text.c_str());
    return realFromMpfr(result.get());
}

// mpfr_const_pi in the shape mpfr_round_nearest_away calls: one operand before the rounding mode.
inline int constPiWithUnusedOperand(mpfr_ptr target, int, mpfr_rnd_t rounding) { return mpfr_const_pi(target, rounding); }

// The Real nearest to π · 2^k.
inline RealResult referencePiTimesPowerOfTwo(long k) {
    MpfrNumber result;
    mpfr_round_nearest_away(constPiWithUnusedOperand, result.get(), 0);
    mpfr_mul_2si(result.get(), result.get(), k, MPFR_RNDN);
    return realFromMpfr(result.get());
}

// Text of a Real for failure messages: its bit pattern and its value.
inline std::string describe(Real x) {
    char text[80];
    std::snprintf(text, sizeof text, "%012llx (%.17Lg)", static_cast<unsigned long long>(x.bits()), toLongDouble(x));
    return text;
}

inline std::string describe(RealFault fault) {
    switch (fault) {
        case RealFault::none: return "no fault";
        case RealFault::divisionByZero: return "division by zero";
        case RealFault::overflow: return "overflow";
        case RealFault::invalidOperation: return "invalid operation";
    }
    return "?";
}

inline std::string describe(RealResult r) {
    return r.fault == RealFault::none ? describe(r.value) : describe(r.fault);
}

}  // namespace orb::testing
