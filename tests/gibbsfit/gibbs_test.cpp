// The five stages of Gibbs' method, in process: exact results where the
// arithmetic allows them, the failures at the stage where they must happen,
// and cases where the grouping of a sum or product decides the last bit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "gibbs.hpp"
#include "support/run_time_error_trap.hpp"

namespace {

using namespace orb;
using namespace orb::gibbsfit;
using orb::testing::runTimeErrorCodeOf;

Real integer(std::int64_t n) { return realFromInteger(n); }

Vec3 vec(Real a, Real b, Real c) {
    Vec3 v;
    v.component(1) = a;
    v.component(2) = b;
    v.component(3) = c;
    return v;
}

Vec3 vec(std::int64_t a, std::int64_t b, std::int64_t c) { return vec(integer(a), integer(b), integer(c)); }

// 2^exponent, exactly.
Real powerOfTwo(int exponent) {
    return Real::fromFields(false, static_cast<unsigned>(exponent + Real::exponentBias), 0);
}

GibbsState stateOf(Real mu, Vec3 x1, Vec3 x2, Vec3 x3) {
    GibbsState state;
    state.Mu = mu;
    state.x1 = x1;
    state.x2 = x2;
    state.x3 = x3;
    return state;
}

using Stage = void (*)(GibbsState&);
constexpr std::array<Stage, 5> stages{computeD, computeN, computeParameterAndS, computeVelocity, computeEccentricity};

void runAllStages(GibbsState& state) {
    for (Stage stage : stages) stage(state);
}

const Vec3 zero{};

TEST(GibbsStages, CircularOrbitOfUnitRadius) {
    GibbsState state = stateOf(integer(1), vec(1, 0, 0), vec(0, 1, 0), vec(-1, 0, 0));
    runAllStages(state);

    EXPECT_EQ(state.D, vec(0, 0, 2));
    EXPECT_EQ(state.N, vec(0, 0, 2));
    EXPECT_EQ(state.S, zero);
    EXPECT_EQ(state.p, integer(1));  // |N| and |D| are lengths of one and the same scaled vector
    EXPECT_EQ(state.e, Real{});
    EXPECT_NEAR(static_cast<double>(toLongDouble(state.lambda)), 0.5, 1e-11);
    // Circular speed √(Mu/r1) = 1, along the motion from x1 towards x2.
    EXPECT_EQ(state.V1.component(1), Real{});
    EXPECT_NEAR(static_cast<double>(toLongDouble(state.V1.component(2))), 1.0, 1e-11);
    EXPECT_EQ(state.V1.component(3), Real{});
}

TEST(GibbsStages, EqualRadiiGiveExactlyZeroSAndEccentricity) {
    // Every position has length exactly 7000 km (Pythagorean components).
    GibbsState state = stateOf(exactRatio(39860064, 100), vec(7000, 0, 0), vec(4200, 5600, 0), vec(2000, 3000, 6000));
    runAllStages(state);

    EXPECT_EQ(state.r1, integer(7000));
    EXPECT_EQ(state.r2, integer(7000));
    EXPECT_EQ(state.r3, integer(7000));
    EXPECT_NE(state.D, zero);
    EXPECT_EQ(state.S, zero);
    EXPECT_EQ(state.e, Real{});
}

TEST(GibbsStages, ZeroMuGivesZeroVelocityAndLeavesTheRestUnchanged) {
    const Vec3 x1 = vec(7000, 100, -20), x2 = vec(-1500, 6800, 300), x3 = vec(-6900, -900, 150);
    GibbsState withMu = stateOf(exactRatio(39860064, 100), x1, x2, x3);
    GibbsState withoutMu = stateOf(Real{}, x1, x2, x3);
    runAllStages(withMu);
    runAllStages(withoutMu);

    EXPECT_EQ(withoutMu.lambda, Real{});
    EXPECT_EQ(withoutMu.V1, zero);
    EXPECT_NE(withMu.V1, zero);
    EXPECT_EQ(withoutMu.D, withMu.D);
    EXPECT_EQ(withoutMu.N, withMu.N);
    EXPECT_EQ(withoutMu.S, withMu.S);
    EXPECT_EQ(withoutMu.p, withMu.p);
    EXPECT_EQ(withoutMu.e, withMu.e);
}

// Each case runs the stages in order: the ones before `failingStage` must
// pass, that one must stop with `code`.
struct FailureCase {
    std::string name;
    Real mu;
    Vec3 x1, x2, x3;
    std::size_t failingStage;  // index into `stages`
    int code;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class GibbsFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GibbsFailures, StopAtTheirStage) {
    const FailureCase& c = GetParam();
    GibbsState state = stateOf(c.mu, c.x1, c.x2, c.x3);
    for (std::size_t i = 0; i < c.failingStage; ++i)
        ASSERT_EQ(runTimeErrorCodeOf([&] { stages[i](state); }), 0) << "stage " << i;
    EXPECT_EQ(runTimeErrorCodeOf([&] { stages[c.failingStage](state); }), c.code);
}

const Real earthMu = exactRatio(39860064, 100);
const Real huge = integer(10'000'000'000) * integer(10'000'000'000);  // 1e20: a product of two is beyond the range

INSTANTIATE_TEST_SUITE_P(
    Cases, GibbsFailures,
    ::testing::Values(
        FailureCase{"FirstTwoPositionsEqual", earthMu, vec(7000, 10, 0), vec(7000, 10, 0), vec(0, 7000, 5), 2, 200},
        FailureCase{"LastTwoPositionsEqual", earthMu, vec(7000, 10, 0), vec(0, 7000, 5), vec(0, 7000, 5), 2, 200},
        FailureCase{"FirstAndLastPositionsEqual", earthMu, vec(7000, 10, 0), vec(0, 7000, 5), vec(7000, 10, 0), 2,
                    200},
        FailureCase{"FirstPositionAtTheOrigin", earthMu, vec(0, 0, 0), vec(7000, 0, 0), vec(0, 7000, 0), 3, 200},
        FailureCase{"NegativeMu", -earthMu, vec(7000, 0, 0), vec(0, 7000, 0), vec(-7000, 0, 0), 3, 207},
        FailureCase{"CrossProductBeyondTheRange", earthMu, vec(huge, huge, Real{}), vec(-huge, huge, Real{}),
                    vec(Real{}, huge, huge), 0, 205}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(GibbsStages, TwoEqualPositionsGiveExactlyZeroD) {
    // Decimal components, so the cross products round: they must still cancel exactly.
    const Vec3 twice = vec(exactRatio(6524834, 1000), exactRatio(6862875, 1000), exactRatio(6448296, 1000));
    GibbsState state = stateOf(earthMu, twice, vec(-4000, 3000, 5000), twice);
    computeD(state);
    EXPECT_EQ(state.D, zero);
}

TEST(GibbsStages, FirstPositionAtTheOriginGivesZeroNAndParameter) {
    GibbsState state = stateOf(earthMu, vec(0, 0, 0), vec(7000, 0, 0), vec(0, 7000, 0));
    computeD(state);
    computeN(state);
    computeParameterAndS(state);
    EXPECT_EQ(state.D, vec(0, 0, 49'000'000));  // x2 × x3
    EXPECT_EQ(state.N, zero);
    EXPECT_EQ(state.p, Real{});
}

// D = c12 + (c23 + c31). With x1 = (1, 0, 0), x2 = (0, 1, 0) and
// x3 = (−2^−41, −2^−41, 0) the third components are 1, 2^−41 and 2^−41: the
// inner sum 2^−40 is half a unit of 1's last place and rounds away to 1 + 2^−39,
// while adding either small term to 1 first loses it and leaves 1.
TEST(GibbsGrouping, InnerSumOfDIsFormedFirst) {
    const Real tiny = powerOfTwo(-41);
    GibbsState state = stateOf(integer(1), vec(1, 0, 0), vec(0, 1, 0), vec(-tiny, -tiny, Real{}));
    computeD(state);
    EXPECT_EQ(state.D.component(3), integer(1) + powerOfTwo(-39));
}

// A fixture of decimal positions for which every plausible other order of the
// operations gives a different last bit somewhere. Each check first makes sure
// of that (ASSERT_NE), then that the stages follow the method's order.
class GibbsGroupingOnDecimalPositions : public ::testing::Test {
protected:
    void SetUp() override {
        state = stateOf(earthMu, vec(exactRatio(572656306, 100000), exactRatio(-676118077, 100000), exactRatio(68499471, 100000)),
                        vec(exactRatio(187160513, 100000), exactRatio(-589414046, 100000), exactRatio(-595949645, 100000)),
                        vec(exactRatio(128021207, 100000), exactRatio(-326780043, 100000), exactRatio(-534215724, 100000)));
        runAllStages(state);
    }

    // The method's vector sum a + (b + c) against (a + b) + c, per component.
    static void expectInnerSumFirst(Vec3 a, Vec3 b, Vec3 c, Vec3 actual) {
        bool groupingMatters = false;
        for (int j = 1; j <= 3; ++j) {
            const Real method = a.component(j) + (b.component(j) + c.component(j));
            groupingMatters = groupingMatters || method != (a.component(j) + b.component(j)) + c.component(j);
            EXPECT_EQ(actual.component(j), method) << "component " << j;
        }
        ASSERT_TRUE(groupingMatters) << "the fixture does not tell the groupings apart";
    }

    static Vec3 scaled(Real k, Vec3 v) {
        Vec3 out;
        scaleVector(k, v, out);
        return out;
    }

    GibbsState state;
};

TEST_F(GibbsGroupingOnDecimalPositions, D) { expectInnerSumFirst(state.c12, state.c23, state.c31, state.D); }

TEST_F(GibbsGroupingOnDecimalPositions, N) {
    expectInnerSumFirst(scaled(state.r3, state.c12), scaled(state.r1, state.c23), scaled(state.r2, state.c31),
                        state.N);
}

TEST_F(GibbsGroupingOnDecimalPositions, S) {
    expectInnerSumFirst(scaled(state.r1 - state.r2, state.x3), scaled(state.r2 - state.r3, state.x1),
                        scaled(state.r3 - state.r1, state.x2), state.S);
}

TEST_F(GibbsGroupingOnDecimalPositions, ParameterFromTheScaledLengths) {
    const Real unscaled = vectorNorm(state.N) / vectorNorm(state.D);
    const Real scaledLengths = vectorNorm(state.scaledN) / vectorNorm(state.scaledD);
    ASSERT_NE(unscaled, scaledLengths);
    EXPECT_EQ(state.p, scaledLengths);
}

TEST_F(GibbsGroupingOnDecimalPositions, EccentricityFromTheLengthOfDItself) {
    const Real fromD = vectorNorm(state.S) / vectorNorm(state.D);
    ASSERT_NE(fromD, vectorNorm(state.S) / vectorNorm(state.scaledD) * scaleDown);
    EXPECT_EQ(state.e, fromD);
}

TEST_F(GibbsGroupingOnDecimalPositions, VelocityFactorAsTwoDivisionsThenRootThenScale) {
    const Real lengthN = vectorNorm(state.scaledN), lengthD = vectorNorm(state.scaledD);
    const Real method = sqrt(state.Mu / lengthN / lengthD) * scaleDown;
    ASSERT_NE(method, sqrt(state.Mu / (lengthN * lengthD)) * scaleDown);
    ASSERT_NE(method, sqrt(state.Mu / lengthD / lengthN) * scaleDown);
    EXPECT_EQ(state.lambda, method);
}

TEST_F(GibbsGroupingOnDecimalPositions, VelocityQuotientBeforeScaleUp) {
    Vec3 dCrossX1;
    crossProduct(state.scaledD, state.x1, dCrossX1);
    const Vec3 fromS = scaled(state.lambda, state.S);
    const auto velocityWith = [&](Real k) {
        Vec3 v;
        addVectors(scaled(k, dCrossX1), fromS, v);
        return v;
    };
    const Vec3 method = velocityWith((state.lambda / state.r1) * scaleUp);
    ASSERT_NE(method, velocityWith(state.lambda * (scaleUp / state.r1)));
    EXPECT_EQ(state.V1, method);
}

}  // namespace
