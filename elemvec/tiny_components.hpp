// Result components too small to matter are printed as zero.
#pragma once

#include "real.hpp"
#include "vec3.hpp"

namespace orb::elemvec {

// The same limit for every vector, whatever its unit.
inline constexpr Real tinyComponentLimit = exactRatio(1, 1000000);

// Sets to zero each component of v whose magnitude is strictly below
// tinyComponentLimit; the limit itself is kept.
void clearTinyComponents(Vec3& v);

}  // namespace orb::elemvec
