// Vec3: the four operations, the order of their Real operations (with values
// where another order or a wider intermediate rounds differently), outputs that
// are also inputs, and the overflow of vectorNorm's squares.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "mpfr_reference.hpp"
#include "real.hpp"
#include "support/run_time_error_trap.hpp"
#include "vec3.hpp"

using namespace orb;
namespace ref = orb::testing;

namespace {

Real integer(std::int64_t n) { return realFromInteger(n); }
constexpr Real powerOfTwo(int k) { return Real::fromFields(false, unsigned(k + Real::exponentBias), 0); }
// 1 + k·2^-39
constexpr Real aboveOne(std::uint64_t k) { return Real::fromFields(false, Real::exponentBias, k); }
const Real one = integer(1);

Vec3 vec(Real a, Real b, Real c) { return Vec3{{a, b, c}}; }
Vec3 vec(std::int64_t a, std::int64_t b, std::int64_t c) { return vec(integer(a), integer(b), integer(c)); }

std::string text(const Vec3& v) {
    std::string out = "(";
    for (int j = 1; j <= 3; ++j) {
        out += ref::describe(v.component(j));
        out += j < 3 ? ", " : ")";
    }
    return out;
}

TEST(Vec3, ComponentsAreNumberedFromOne) {
    Vec3 v = vec(1, 2, 3);
    EXPECT_EQ(v.component(1), integer(1));
    EXPECT_EQ(v.component(3), integer(3));
    v.component(2) = integer(7);
    EXPECT_EQ(v.components[1], integer(7));
    const Vec3 copy = v;
    v.component(1) = integer(9);
    EXPECT_EQ(copy.component(1), integer(1));  // a plain value: the copy is its own
}

enum class Operation { cross, scale, add };

struct VectorCase {
    const char* what;
    Operation operation;
    Real k;  // the factor of scaleVector
    Vec3 a, b;
    Vec3 expected;
};

Vec3 run(const VectorCase& c) {
    Vec3 out = vec(99, 99, 99);  // never read: the old contents must not matter
    switch (c.operation) {
        case Operation::cross: crossProduct(c.a, c.b, out); break;
        case Operation::scale: scaleVector(c.k, c.a, out); break;
        case Operation::add: addVectors(c.a, c.b, out); break;
    }
    return out;
}

const Vec3 sample = vec(integer(3), -aboveOne(5), powerOfTwo(-30));

TEST(Vec3, EdgeCases) {
    const std::vector<VectorCase> cases = {
        {"x × y = z", Operation::cross, {}, vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)},
        {"y × x = -z", Operation::cross, {}, vec(0, 1, 0), vec(1, 0, 0), vec(0, 0, -1)},
        {"y × z = x", Operation::cross, {}, vec(0, 1, 0), vec(0, 0, 1), vec(1, 0, 0)},
        {"z × x = y", Operation::cross, {}, vec(0, 0, 1), vec(1, 0, 0), vec(0, 1, 0)},
        {"v × v = 0", Operation::cross, {}, sample, sample, vec(0, 0, 0)},
        {"(1,2,3) × (4,5,6) = (-3,6,-3)", Operation::cross, {}, vec(1, 2, 3), vec(4, 5, 6), vec(-3, 6, -3)},
        {"0·v = 0", Operation::scale, Real{}, sample, {}, vec(0, 0, 0)},
        {"-1·v = -v", Operation::scale, -one, sample, {},
         vec(-sample.component(1), -sample.component(2), -sample.component(3))},
        {"2·(1,-2,3)", Operation::scale, integer(2), vec(1, -2, 3), {}, vec(2, -4, 6)},
        {"v + (-1·v) = 0", Operation::add, {}, sample,
         vec(-sample.component(1), -sample.component(2), -sample.component(3)), vec(0, 0, 0)},
        {"(1,2,3) + (10,20,30)", Operation::add, {}, vec(1, 2, 3), vec(10, 20, 30), vec(11, 22, 33)},
    };
    for (const VectorCase& c : cases) {
        const Vec3 out = run(c);
        EXPECT_EQ(out, c.expected) << c.what << ": " << text(out);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(out.component(j).bits(), c.expected.component(j).bits()) << c.what;
    }
}

TEST(Vec3, NormEdgeCases) {
    EXPECT_EQ(vectorNorm(vec(3, 4, 0)), integer(5));
    EXPECT_EQ(vectorNorm(vec(0, 0, 0)), Real{});
    EXPECT_EQ(vectorNorm(vec(-2, 0, 0)), integer(2));
    EXPECT_EQ(vectorNorm(vec(2, -3, 6)), integer(7));
    EXPECT_EQ(vectorNorm(vec(0, 0, -5)), integer(5));
}

// Each product is rounded on its own before the difference: a fused or wider
// computation of a2·b3 − a3·b2 would give 2^-40 here, the Real steps give 2^-39.
TEST(Vec3, CrossProductRoundsEachProduct) {
    const Real a = aboveOne(std::uint64_t{1} << 19);  // 1 + 2^-20; its square 1 + 2^-19 + 2^-40 is a tie
    const Real b = aboveOne(std::uint64_t{1} << 20);  // 1 + 2^-19
    // out1 = a2·b3 − a3·b2 = (1 + 2^-20)² − 1·(1 + 2^-19)
    Vec3 out;
    crossProduct(vec(Real{}, a, one), vec(Real{}, b, a), out);
    EXPECT_EQ(out.component(1), powerOfTwo(-39)) << text(out);
    // The same in the other two components, which use the other pairs.
    crossProduct(vec(one, Real{}, a), vec(a, Real{}, b), out);
    EXPECT_EQ(out.component(2), powerOfTwo(-39)) << text(out);
    crossProduct(vec(a, one, Real{}), vec(b, a, Real{}), out);
    EXPECT_EQ(out.component(3), powerOfTwo(-39)) << text(out);
    // Each component is the first product minus the second, not the reverse.
    crossProduct(vec(Real{}, one, Real{}), vec(Real{}, Real{}, integer(5)), out);
    EXPECT_EQ(out, vec(5, 0, 0));
}

// The running sum goes v1², then v2² + s, then v3² + s. With v = (1, 2^-20, 2^-20)
// that is 1 + 2^-40 (a tie: 1 + 2^-39), then + 2^-40 (a tie again: 1 + 2^-38),
// whose root rounds to 1 + 2^-39. Summing the small squares first, or summing
// exactly, gives 1 + 2^-39, whose root rounds to 1.
TEST(Vec3, NormAccumulatesFromTheFirstComponent) {
    const Real small = powerOfTwo(-20);
    EXPECT_EQ(vectorNorm(vec(one, small, small)), aboveOne(1));
    EXPECT_EQ(vectorNorm(vec(small, small, one)), one);  // 2^-40 + 2^-40 = 2^-39, then + 1
    EXPECT_EQ(vectorNorm(vec(small, one, small)), aboveOne(1));

    // Cross-check on random vectors against the same steps done by MPFR at 40 bits.
    std::mt19937_64 random(0x5EED'2026'0003ull);
    auto component = [&] {
        return Real::fromFields(random() & 1, unsigned(120 + random() % 20), random() & ((1ull << 39) - 1));
    };
    for (int i = 0; i < 20'000; ++i) {
        const Vec3 v = vec(component(), component(), component());
        RealResult sum{};
        for (int j = 1; j <= 3; ++j) {
            const RealResult square = ref::referenceMultiply(v.component(j), v.component(j));
            sum = ref::referenceAdd(square.value, sum.value);
        }
        const RealResult norm = ref::referenceSqrt(sum.value);
        ASSERT_EQ(vectorNorm(v).bits(), norm.value.bits()) << text(v);
    }
}

// Inputs are copies taken before the output is written.
TEST(Vec3, OutputMayBeAnInput) {
    const Vec3 a0 = vec(1, 2, 3), b0 = vec(-4, 5, 7);
    Vec3 expected;
    crossProduct(a0, b0, expected);

    Vec3 a = a0, b = b0;
    crossProduct(a, b, a);
    EXPECT_EQ(a, expected) << "a × b into a";
    a = a0;
    crossProduct(a, b, b);
    EXPECT_EQ(b, expected) << "a × b into b";
    a = a0;
    crossProduct(a, a, a);
    EXPECT_EQ(a, vec(0, 0, 0)) << "a × a into a";

    Vec3 v = vec(1, -2, 3);
    scaleVector(integer(2), v, v);
    EXPECT_EQ(v, vec(2, -4, 6)) << "2·v into v";

    Vec3 s = vec(1, 2, 3);
    const Vec3 t = vec(10, 20, 30);
    addVectors(s, t, s);
    EXPECT_EQ(s, vec(11, 22, 33)) << "s + t into s";
    s = vec(1, 2, 3);
    addVectors(s, s, s);
    EXPECT_EQ(s, vec(2, 4, 6)) << "s + s into s";
}

TEST(Vec3, OverflowStopsWith205) {
    const Real big = powerOfTwo(64);  // its square 2^128 is above the largest Real
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    };
    Vec3 out;
    const std::vector<Case> cases = {
        // The length 2^64.5 would fit, but the first square does not.
        {"norm of (2^64, 2^64, 0)", [&] { (void)vectorNorm(vec(big, big, Real{})); }, 205},
        {"norm of (0, 0, 2^64)", [&] { (void)vectorNorm(vec(Real{}, Real{}, big)); }, 205},
        // Each square fits; their sum does not.
        {"norm of (1.5·2^63, 0, 0): the square 2.25·2^126", [&] {
             const Real x = Real::fromFields(false, 129 + 63, (1ull << 38));  // 1.5·2^63, square 2.25·2^126
             (void)vectorNorm(vec(x, Real{}, Real{}));
         },
         205},
        {"norm of (2^63, 2^63, 0): each square 2^126, the sum 2^127", [&] {
             (void)vectorNorm(vec(powerOfTwo(63), powerOfTwo(63), Real{}));
         },
         205},
        {"norm of (2^63, 0, 0) = 2^63 fits", [&] { EXPECT_EQ(vectorNorm(vec(powerOfTwo(63), Real{}, Real{})), powerOfTwo(63)); }, 0},
        {"cross product with a product above the largest",
         [&] { crossProduct(vec(Real{}, big, Real{}), vec(Real{}, Real{}, big), out); }, 205},
        {"cross product difference above the largest", [&] {
             const Real x = powerOfTwo(63);
             crossProduct(vec(Real{}, x, -x), vec(Real{}, x, x), out);  // 2^126 + 2^126
         },
         205},
        {"scale above the largest", [&] { scaleVector(constants::largest, vec(1, 2, 0), out); }, 205},
        {"sum above the largest",
         [&] { addVectors(vec(constants::largest, Real{}, Real{}), vec(constants::largest, Real{}, Real{}), out); }, 205},
        {"tiny products become zero without a stop", [&] {
             scaleVector(constants::smallest, vec(constants::smallest, one, Real{}), out);
             EXPECT_EQ(out, vec(Real{}, constants::smallest, Real{}));
         },
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(ref::runTimeErrorCodeOf(c.call), c.code) << c.what;
}

}  // namespace
