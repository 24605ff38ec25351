// Vec3: three Real components numbered 1 to 3, and the four operations on it.
//
// Every operation takes its vector inputs by value, so an output that is also
// an input gives the same result as a separate output. Every product and sum is
// one Real operation, in the order written, rounded on its own.
#pragma once

#include <array>

#include "real.hpp"

namespace orb {

struct Vec3 {
    std::array<Real, 3> components{};

    // Components are numbered 1, 2, 3.
    constexpr Real& component(int k) { return components[static_cast<std::size_t>(k - 1)]; }
    constexpr Real component(int k) const { return components[static_cast<std::size_t>(k - 1)]; }

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// out = a × b
void crossProduct(Vec3 a, Vec3 b, Vec3& out);
// out = k·v
void scaleVector(Real k, Vec3 v, Vec3& out);
// out = a + b
void addVectors(Vec3 a, Vec3 b, Vec3& out);
// The length of v: s = vj·vj + s for j = 1, 2, 3 from s = 0, then √s.
Real vectorNorm(Vec3 v);

}  // namespace orb
