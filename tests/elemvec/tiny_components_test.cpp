/*
 * Checks that clearTinyComponents sets components of magnitude below 1e-6 to zero in place and
 * leaves larger ones, and 1e-6 itself, as they were. The second test carries the result on to
 * realText, where a sign left on a cleared value would be printed.
 */
#include "tiny_components.hpp"

#include <gtest/gtest.h>

#include "real_text.hpp"

using namespace orb;
using namespace orb::elemvec;

TEST(ClearTinyComponents, StrictlyBelowTheLimitBecomesZero) {
    // Built here from integers and not taken from the program's constant, so a change of that
    // constant would show.
    const Real limit = exactRatio(1, 1000000);
    struct Case {
        const char* name;
        Real value;
        Real expected;
    };
    const Case cases[] = {
        {"-4e-7", exactRatio(-4, 10000000), Real{}},
        {"4e-7", exactRatio(4, 10000000), Real{}},
        {"just below 1e-6", Real::fromBits(limit.bits() - 1), Real{}},
        {"-(just below 1e-6)", -Real::fromBits(limit.bits() - 1), Real{}},
        {"1e-6", limit, limit},
        {"-1e-6", -limit, -limit},
        {"-0.5", exactRatio(-1, 2), exactRatio(-1, 2)},
        {"7000", realFromInteger(7000), realFromInteger(7000)},
        {"0", Real{}, Real{}},
    };
    for (const Case& c : cases) {
        // The case's value in each place: the three components are treated alike.
        for (int k = 1; k <= 3; ++k) {
            // Three different values, all above the limit, so that a change to the wrong component
            // shows.
            Vec3 v{{realFromInteger(2), realFromInteger(-3), realFromInteger(5)}};
            Vec3 expected = v;
            v.component(k) = c.value;
            expected.component(k) = c.expected;
            clearTinyComponents(v);
            EXPECT_EQ(v, expected) << c.name << " in component " << k;
        }
    }
}

TEST(ClearTinyComponents, ClearedNegativeValuePrintsWithoutMinus) {
    // −4e-7 is cleared and prints with a blank in the sign place; −1e-6 lies on the limit and
    // keeps its minus.
    Vec3 v{{exactRatio(-4, 10000000), -exactRatio(1, 1000000), Real{}}};
    clearTinyComponents(v);
    EXPECT_EQ(realText(v.component(1), 17), " 0.0000000000E+00");
    EXPECT_EQ(realText(v.component(2), 17), "-1.0000000000E-06");
}
