#include <gtest/gtest.h>

#include "real.hpp"

using namespace orb;

TEST(RealSmoke, BasicArithmetic) {
    const Real two = realFromInteger(2), three = realFromInteger(3);
    EXPECT_EQ(two + three, realFromInteger(5));
    EXPECT_EQ(two * three, realFromInteger(6));
    EXPECT_EQ(three - two, realFromInteger(1));
    EXPECT_EQ(two - three, realFromInteger(-1));
    EXPECT_EQ(realFromInteger(6) / three, two);
    EXPECT_EQ(sqrt(realFromInteger(9)), three);
    EXPECT_EQ(toLongDouble(realFromInteger(1) / three) , toLongDouble(exactRatio(1, 3)));
    EXPECT_NEAR((double)toLongDouble(realFromInteger(2) / three), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR((double)toLongDouble(constants::pi), 3.14159265358979, 1e-11);
    EXPECT_NEAR((double)toLongDouble(sqrt(two)), 1.41421356237309505, 1e-12);
    EXPECT_NEAR((double)toLongDouble(sin(constants::halfPi)), 1.0, 1e-12);
}
