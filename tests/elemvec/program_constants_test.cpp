// ELEMVEC's own constants, as the program holds them, are the Real nearest to
// their decimals: each is compared bit for bit with MPFR's one rounding of the
// exact decimal value.
#include <gtest/gtest.h>

#include "core/mpfr_reference.hpp"
#include "geocentric_mu.hpp"
#include "position_on_orbit.hpp"
#include "tiny_components.hpp"

namespace {

using namespace orb;

TEST(ElemvecConstants, AreTheNearestRealToTheirDecimals) {
    const struct {
        const char* decimal;
        Real value;
    } cases[] = {
        {"398600.64", elemvec::geocentricMu},
        {"1e-6", elemvec::tinyComponentLimit},
        {"0.999999", elemvec::inverseCosineUpperLimit},
        {"1e-6", elemvec::inverseCosineLowerLimit},
    };
    for (const auto& c : cases) {
        const RealResult nearest = orb::testing::referenceDecimal(c.decimal);
        ASSERT_EQ(nearest.fault, RealFault::none) << c.decimal;
        EXPECT_EQ(c.value.bits(), nearest.value.bits())
            << c.decimal << ": " << orb::testing::describe(c.value) << ", nearest "
            << orb::testing::describe(nearest.value);
    }
}

}  // namespace
