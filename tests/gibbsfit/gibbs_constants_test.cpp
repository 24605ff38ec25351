// The two scale factors of Gibbs' method, as the stages use them, are the Real
// nearest to 1e-10 and 1e10: compared bit for bit with MPFR's one rounding of
// the exact decimal value.
#include <gtest/gtest.h>

#include "core/mpfr_reference.hpp"
#include "gibbs.hpp"

namespace {

using namespace orb;

TEST(GibbsConstants, ScaleFactorsAreTheNearestRealToTheirDecimals) {
    EXPECT_EQ(gibbsfit::scaleDown.bits(), orb::testing::referenceDecimal("1e-10").value.bits());
    EXPECT_EQ(gibbsfit::scaleUp.bits(), orb::testing::referenceDecimal("1e10").value.bits());
}

}  // namespace
