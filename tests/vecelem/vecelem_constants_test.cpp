// VECELEM's own constants, as the program holds them, are the Real nearest to
// their decimals: each is compared bit for bit with MPFR's one rounding of the
// exact decimal value.
#include <gtest/gtest.h>

#include "core/mpfr_reference.hpp"
#include "elements_from_state.hpp"

namespace {

using namespace orb;

TEST(VecelemConstants, AreTheNearestRealToTheirDecimals) {
    const struct {
        const char* decimal;
        Real value;
    } cases[] = {
        {"1e-9", vecelem::circularLimit},
        {"1e-9", vecelem::equatorialLimit},
        {"86400", vecelem::secondsPerDay},
        {"0.5", vecelem::stateAnomalyFrom},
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
