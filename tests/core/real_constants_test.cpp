// Every constant the programs write is the Real nearest to its decimal (or to
// the true π, π/2, 2π): each is rounded once by MPFR from the exact value and
// compared bit for bit with the expression the programs use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpfr_reference.hpp"
#include "real.hpp"

using namespace orb;
namespace ref = orb::testing;

namespace {

struct DecimalConstant {
    const char* decimal;
    Real value;  // as the programs write it
};

const std::vector<DecimalConstant> programConstants = {
    {"398600.64", exactRatio(39860064, 100)},
    {"1e-6", exactRatio(1, 1'000'000)},
    {"0.999999", exactRatio(999999, 1'000'000)},
    {"1e-10", exactRatio(1, 10'000'000'000)},
    {"1e10", realFromInteger(10'000'000'000)},
    {"1", realFromInteger(1)},
    {"2", realFromInteger(2)},
    {"180", realFromInteger(180)},
    {"360", realFromInteger(360)},
    {"86400", realFromInteger(86400)},
    // The limits of the range, as decimals of their exact values.
    {"2.938735877055718769921841343055614194546663891930218803771879265696043148636817932128906250e-39",
     constants::smallest},
};

TEST(RealConstants, DecimalConstantsAreTheNearestReal) {
    for (const DecimalConstant& c : programConstants) {
        const RealResult nearest = ref::referenceDecimal(c.decimal);
        ASSERT_EQ(nearest.fault, RealFault::none) << c.decimal;
        EXPECT_EQ(c.value.bits(), nearest.value.bits())
            << c.decimal << ": " << ref::describe(c.value) << ", nearest " << ref::describe(nearest.value);
    }
}

TEST(RealConstants, PiAndItsMultiplesAreTheNearestReal) {
    EXPECT_EQ(constants::pi.bits(), ref::referencePiTimesPowerOfTwo(0).value.bits());
    EXPECT_EQ(constants::halfPi.bits(), ref::referencePiTimesPowerOfTwo(-1).value.bits());
    EXPECT_EQ(constants::twoPi.bits(), ref::referencePiTimesPowerOfTwo(1).value.bits());
}

TEST(RealConstants, LargestIsTwoMinusAUnitTimesTwoToThe126) {
    ref::MpfrNumber exact(200);
    mpfr_set_ui_2exp(exact.get(), 1, -39, MPFR_RNDN);
    mpfr_ui_sub(exact.get(), 2, exact.get(), MPFR_RNDN);
    mpfr_mul_2ui(exact.get(), exact.get(), 126, MPFR_RNDN);
    EXPECT_EQ(constants::largest.bits(), ref::realFromMpfr(exact.get()).value.bits());
    // 1.7014118346E+38 is what it prints: the nearest Real to that decimal is itself.
    EXPECT_EQ(constants::largest.bits(), ref::referenceDecimal("1.7014118346031449e38").value.bits());
}

// exactRatio gives the nearest Real for any two integers below 2^40, not just
// the ones above: a sweep of ratios with awkward denominators.
TEST(RealConstants, ExactRatioIsTheNearestReal) {
    const std::vector<std::int64_t> numerators = {1, 3, 7, 999999, 39860064, 1'000'000'007, (std::int64_t{1} << 40) - 1};
    const std::vector<std::int64_t> denominators = {3, 7, 10, 100, 1'000'000, 10'000'000'000, 999'999'999'989};
    for (std::int64_t n : numerators)
        for (std::int64_t d : denominators)
            for (std::int64_t sign : {1, -1}) {
                const std::string decimal = std::to_string(sign * n) + "/" + std::to_string(d);
                ref::MpfrNumber q;
                ref::MpfrNumber num(64), den(64);
                mpfr_set_sj(num.get(), sign * n, MPFR_RNDN);
                mpfr_set_sj(den.get(), d, MPFR_RNDN);
                mpfr_round_nearest_away(mpfr_div, q.get(), num.get(), den.get());
                EXPECT_EQ(exactRatio(sign * n, d).bits(), ref::realFromMpfr(q.get()).value.bits()) << decimal;
            }
}

}  // namespace
