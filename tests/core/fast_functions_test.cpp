// The fast stage of sin, cos and atan against MPFR: its constants are the
// doubles they claim to be, its error stays within the bound its proof gives,
// its decision is right every time it takes one, and it leaves the rest to
// the double-double stage about as often as the 13 extra bits of a double
// predict.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fast_functions.hpp"
#include "mpfr_reference.hpp"
#include "real.hpp"

using namespace orb;
namespace ref = orb::testing;
using ref::describe;

namespace {

constexpr mpfr_prec_t wide = 256;

// The double nearest an MPFR value.
double nearestDouble(mpfr_srcptr value) { return mpfr_get_d(value, MPFR_RNDN); }

TEST(FastFunctionConstants, AreTheDoublesTheyStandFor) {
    ref::MpfrNumber halfPi(wide), rest(wide), value(wide), centre(wide);
    mpfr_const_pi(halfPi.get(), MPFR_RNDN);
    mpfr_div_2ui(halfPi.get(), halfPi.get(), 1, MPFR_RNDN);

    // The head: π/2 cut to 33 significant bits.
    ref::MpfrNumber head(33);
    mpfr_set(head.get(), halfPi.get(), MPFR_RNDZ);
    EXPECT_EQ(detail::fast::halfPiHead, nearestDouble(head.get()));
    mpfr_sub_d(rest.get(), halfPi.get(), detail::fast::halfPiHead, MPFR_RNDN);
    EXPECT_EQ(detail::fast::halfPiTail, nearestDouble(rest.get()));
    // The finer split: the next 33 bits, then the double nearest the rest.
    ref::MpfrNumber second(33);
    mpfr_set(second.get(), rest.get(), MPFR_RNDZ);
    EXPECT_EQ(detail::fast::halfPiSecond, nearestDouble(second.get()));
    mpfr_sub_d(rest.get(), rest.get(), detail::fast::halfPiSecond, MPFR_RNDN);
    EXPECT_EQ(detail::fast::halfPiThird, nearestDouble(rest.get()));

    mpfr_ui_div(value.get(), 1, halfPi.get(), MPFR_RNDN);
    EXPECT_EQ(detail::fast::twoOverPi, nearestDouble(value.get()));

    auto expectDoubleDouble = [&](const dd::DoubleDouble& pair, mpfr_srcptr exact, const std::string& what) {
        EXPECT_EQ(pair.hi, nearestDouble(exact)) << what;
        mpfr_sub_d(rest.get(), exact, pair.hi, MPFR_RNDN);
        EXPECT_EQ(pair.lo, nearestDouble(rest.get())) << what;
    };
    expectDoubleDouble(detail::fast::halfPi, halfPi.get(), "pi/2");
    for (int binade = -4; binade <= 3; ++binade) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            // 2^binade · (1 + (2·eighth + 1)/16)
            mpfr_set_ui_2exp(centre.get(), static_cast<unsigned long>(16 + 2 * eighth + 1), binade - 4, MPFR_RNDN);
            mpfr_atan(value.get(), centre.get(), MPFR_RNDN);
            expectDoubleDouble(detail::fast::arcTangentOfCentres[static_cast<std::size_t>((binade + 4) * 8 + eighth)],
                               value.get(), "atan of centre " + std::to_string(mpfr_get_d(centre.get(), MPFR_RNDN)));
        }
    }
}

// The decision reads the 13 bits below a Real's last bit: within one unit
// of the halfway pattern 0x1000 it leaves the answer to the slow stage.
TEST(FastFunctionDecision, LeavesOnlyTheThreePatternsAroundAHalfwayPoint) {
    const std::uint64_t base = std::bit_cast<std::uint64_t>(0.75) & ~std::uint64_t{0x1FFF};
    for (std::uint64_t low = 0; low < 0x2000; ++low) {
        const bool nearHalfway = low >= 0x0FFF && low <= 0x1001;
        for (std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63}) {
            const double y = std::bit_cast<double>(base | low | sign);
            ASSERT_EQ(detail::roundsLikeTheTrueValue(y), !nearHalfway) << std::hex << low;
        }
    }
}

struct FastFunction {
    const char* name;
    detail::FastEstimate (*fast)(Real) noexcept;
    int (*mpfr)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    double bound;  // units in the last place of the fast stage's double
};

void PrintTo(const FastFunction& f, std::ostream* out) { *out << f.name; }

// Arguments from every binade the fast stage serves, with random fractions;
// for sine and cosine also the neighbourhoods of the multiples of π/4 (where
// the reduced argument reaches ±π/4 and the tail of the series is largest)
// and of π/2 (where it nears zero).
std::vector<Real> testArguments(bool periodic) {
    std::mt19937_64 random(0x5EED'2026'0F57ull);
    std::vector<Real> arguments;
    auto randomFraction = [&] { return random() & ((std::uint64_t{1} << Real::fractionBits) - 1); };
    const int lastField = periodic ? Real::exponentBias + 19 : Real::maxExponentField;
    for (int field = 1; field <= lastField; ++field)
        for (int i = 0; i < 2000; ++i) arguments.push_back(Real::fromFields(random() & 1, unsigned(field), randomFraction()));
    if (periodic) {
        const Real quarterPi = constants::halfPi / realFromInteger(2);
        for (int k = 1; k < 100'000; ++k) {
            const Real x = realFromInteger(k) * quarterPi;
            for (int step = -2; step <= 2; ++step) arguments.push_back(Real::fromBits(x.bits() + std::uint64_t(step)));
        }
    } else {
        // Both sides of every eighth's edge, where the reduction switches centre.
        for (int binade = -5; binade <= 4; ++binade) {
            for (int eighth = 0; eighth < 8; ++eighth) {
                const Real edge = Real::fromFields(false, unsigned(Real::exponentBias + binade),
                                                   std::uint64_t(eighth) << (Real::fractionBits - 3));
                for (int step = -300; step <= 300; ++step) arguments.push_back(Real::fromBits(edge.bits() + std::uint64_t(step)));
            }
        }
    }
    return arguments;
}

class FastFunctionAccuracy : public ::testing::TestWithParam<FastFunction> {};

// Over every argument the fast stage takes: its error in units in the last
// place of its double stays within the proven bound, and where it decides,
// its rounding is the nearest Real (ties away from zero). The share it
// leaves undecided is counted.
TEST_P(FastFunctionAccuracy, StaysWithinItsBoundAndDecidesRightly) {
    const FastFunction f = GetParam();
    const bool periodic = f.mpfr != mpfr_atan;
    const std::vector<Real> arguments = testArguments(periodic);
    ref::MpfrNumber x, exact(wide), difference(wide), nearest;
    long taken = 0, undecided = 0;
    double worst = 0;
    Real worstArgument;
    for (Real a : arguments) {
        const detail::FastEstimate estimate = f.fast(a);
        if (!estimate.decided && estimate.value == 0) continue;  // left wholly to the slow stage
        ++taken;
        ref::setFromReal(x.get(), a);
        f.mpfr(exact.get(), x.get(), MPFR_RNDN);
        mpfr_sub_d(difference.get(), exact.get(), estimate.value, MPFR_RNDN);
        int exponent = 0;
        std::frexp(estimate.value, &exponent);  // |value| in [2^(exponent−1), 2^exponent)
        const double units = std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN)) * std::ldexp(1.0, 53 - exponent);
        if (units > worst) {
            worst = units;
            worstArgument = a;
        }
        ASSERT_LE(units, f.bound) << f.name << ' ' << describe(a) << ": " << estimate.value;
        if (!estimate.decided) {
            ++undecided;
            continue;
        }
        mpfr_round_nearest_away(f.mpfr, nearest.get(), x.get());
        const RealResult expected = ref::realFromMpfr(nearest.get());
        ASSERT_EQ(detail::fromRoundedDouble(estimate.value).value, expected.value)
            << f.name << ' ' << describe(a) << ": " << estimate.value;
    }
    const double share = double(undecided) / double(taken);
    std::printf("%s: %zu arguments, %ld taken by the fast stage, worst error %.3f ulp (at %s, bound %.2f), "
                "%ld undecided (1 in %.0f)\n",
                f.name, arguments.size(), taken, worst, describe(worstArgument).c_str(), f.bound, undecided,
                1 / share);
    // Nearly everything within the reduction's reach is the fast stage's.
    EXPECT_GT(double(taken), 0.9 * double(arguments.size()));
    // 3 patterns of 8192 lie within one unit of a halfway point: expect about
    // one in 2700 undecided, and far fewer than one in 1000.
    EXPECT_LT(share, 1.0 / 1000);
    EXPECT_GT(undecided, 0);
}

INSTANTIATE_TEST_SUITE_P(Real, FastFunctionAccuracy,
                         ::testing::Values(FastFunction{"sin", detail::fastSine, mpfr_sin, detail::sineCosineErrorBound},
                                           FastFunction{"cos", detail::fastCosine, mpfr_cos, detail::sineCosineErrorBound},
                                           FastFunction{"atan", detail::fastArcTangent, mpfr_atan,
                                                        detail::arcTangentErrorBound}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the fast stage leaves wholly to the slow one: sine and cosine beyond
// 2^20. The Reals nearest the multiples of π/2 up there are its own still,
// through the finer reduction.
TEST(FastFunctionReach, EndsAtTwoToTheTwentieth) {
    const Real limit = Real::fromFields(false, Real::exponentBias + 20, 0);
    EXPECT_NE(detail::fastSine(limit).value, 0);
    EXPECT_EQ(detail::fastSine(Real::fromBits(limit.bits() + 1)).value, 0);
    EXPECT_EQ(detail::fastCosine(-constants::largest).value, 0);
    for (std::int64_t k : {1, 2, 3, 1000, 123'457, 667'000}) {
        const Real x = realFromInteger(k) * constants::halfPi;
        for (Real a : {x, Real::fromBits(x.bits() + 1), Real::fromBits(x.bits() - 1)}) {
            EXPECT_NE(detail::fastSine(a).value, 0) << describe(a);
            EXPECT_NE(detail::fastCosine(a).value, 0) << describe(a);
        }
    }
    // Every atan argument is the fast stage's.
    for (Real a : {constants::smallest, -constants::largest, constants::halfPi})
        EXPECT_NE(detail::fastArcTangent(a).value, 0) << describe(a);
}

}  // namespace
