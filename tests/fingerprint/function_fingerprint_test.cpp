// This build's sin, cos and atan give the bits every platform must give.
#include <gtest/gtest.h>

#include "expected_fingerprints.hpp"
#include "function_fingerprint.hpp"

TEST(FunctionFingerprints, AreTheSameOnEveryPlatform) {
    EXPECT_EQ(orb::testing::functionFingerprints(), orb::testing::expectedFunctionFingerprints);
}
