// Gibbs' method: from three positions of one body on one Keplerian orbit about
// a central body of gravitational parameter Mu, the vectors D, N and S, the
// orbit's parameter p (semi-latus rectum), its eccentricity e and the velocity
// V1 at the first position.
//
// The work is cut into five stages so that the dialogue can print each result
// as soon as it exists; a run-time failure in a later stage then leaves the
// earlier results on the screen. The stages test nothing about their input: a
// zero divisor or the root of a negative number ends the run through the Real
// operators, inside the stage where it happens.
#pragma once

#include "real.hpp"
#include "vec3.hpp"

namespace orb::gibbsfit {

// D and N are shrunk by 1e-10 before their lengths are taken, and the velocity
// factor grown back by 1e10: for positions as far out as the planets' (1e8 km
// and more) the squares of N's components, and the product of the lengths of
// N and D, would otherwise leave the range of Real although the results fit.
// Both factors are the Real nearest to the decimal value.
inline constexpr Real scaleDown = exactRatio(1, 10'000'000'000);
inline constexpr Real scaleUp = realFromInteger(10'000'000'000);

// One run's inputs, intermediates and results. Every field is written by one
// stage only and read by the later ones.
struct GibbsState {
    Real Mu;               // km³/s², input
    Vec3 x1, x2, x3;       // km, input, in the order entered
    Vec3 c12, c23, c31;    // km², x1 × x2, x2 × x3, x3 × x1
    Vec3 D;                // km²
    Real r1, r2, r3;       // km, lengths of x1, x2, x3
    Vec3 N;                // km³
    Vec3 scaledD, scaledN; // D and N times 1e-10, so their squared components stay in range
    Real p;                // km
    Vec3 S;                // km²
    Real lambda;           // 1/(km·s)
    Vec3 V1;               // km/s
    Real e;
};

// Called once each, in this order; each needs what the earlier ones wrote.
void computeD(GibbsState& state);              // c12, c23, c31, D
void computeN(GibbsState& state);              // r1, r2, r3, N
void computeParameterAndS(GibbsState& state);  // scaledD, scaledN, p, S
void computeVelocity(GibbsState& state);       // lambda, V1
void computeEccentricity(GibbsState& state);   // e

}  // namespace orb::gibbsfit
