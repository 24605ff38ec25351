// The one gravitational parameter of ELEMVEC: the Earth's, in km³/s². The
// orbital period and the state vectors both use it; the user cannot change it.
#pragma once

#include "real.hpp"

namespace orb::elemvec {

inline constexpr Real geocentricMu = exactRatio(39860064, 100);  // 398600.64

}  // namespace orb::elemvec
