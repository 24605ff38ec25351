// Angles of a full turn from two coordinates, and their degrees as ELEMVEC
// reads them. Real's atan gives only half a turn; the quadrant comes from the
// signs, and the argument of atan is kept within [−1, 1], so no quotient of a
// large and a small coordinate can leave the range of Real.
#pragma once

#include "real.hpp"

namespace orb::vecelem {

// The angle in radians, from −π (excluded) to π, of the point (x, y): the
// angle from the +x axis toward the +y axis. The origin gives 0.
Real angleOf(Real y, Real x);

// x·180/π, in that order: the inverse of ELEMVEC's x·π/180.
Real radiansToDegrees(Real x);

// An angle in degrees brought into [0, 360) by one turn added or taken away;
// a sum that rounds to 360 itself becomes 0.
Real degreesInOneTurn(Real degrees);

}  // namespace orb::vecelem
