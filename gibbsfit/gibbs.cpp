#include "gibbs.hpp"

namespace orb::gibbsfit {

// Every sum below is grouped as the method's formulas are written, inner sum
// first; the grouping decides the rounding, so it is kept as it stands.

void computeD(GibbsState& state) {
    crossProduct(state.x1, state.x2, state.c12);
    crossProduct(state.x2, state.x3, state.c23);
    crossProduct(state.x3, state.x1, state.c31);
    Vec3 inner;
    addVectors(state.c23, state.c31, inner);
    addVectors(state.c12, inner, state.D);
}

void computeN(GibbsState& state) {
    state.r1 = vectorNorm(state.x1);
    state.r2 = vectorNorm(state.x2);
    state.r3 = vectorNorm(state.x3);
    Vec3 r1c23, r2c31, r3c12;
    scaleVector(state.r1, state.c23, r1c23);
    scaleVector(state.r2, state.c31, r2c31);
    scaleVector(state.r3, state.c12, r3c12);
    Vec3 inner;
    addVectors(r1c23, r2c31, inner);
    addVectors(r3c12, inner, state.N);
}

void computeParameterAndS(GibbsState& state) {
    scaleVector(scaleDown, state.D, state.scaledD);
    scaleVector(scaleDown, state.N, state.scaledN);
    const Real lengthN = vectorNorm(state.scaledN);
    const Real lengthD = vectorNorm(state.scaledD);
    state.p = lengthN / lengthD;  // a zero D ends the run here

    Vec3 termX1, termX2, termX3;
    scaleVector(state.r2 - state.r3, state.x1, termX1);
    scaleVector(state.r3 - state.r1, state.x2, termX2);
    scaleVector(state.r1 - state.r2, state.x3, termX3);
    Vec3 inner;
    addVectors(termX1, termX2, inner);
    addVectors(termX3, inner, state.S);
}

void computeVelocity(GibbsState& state) {
    Vec3 dCrossX1;
    crossProduct(state.scaledD, state.x1, dCrossX1);

    // Mu / (|N|·|D|) as two divisions, |N| first: a zero N (x1 at the origin)
    // ends the run at the first one, a negative Mu at the root.
    Real q = state.Mu / vectorNorm(state.scaledN);
    q = q / vectorNorm(state.scaledD);
    state.lambda = sqrt(q) * scaleDown;

    // scaledD carries the 1e-10 that scaleUp takes back out of k.
    const Real k = (state.lambda / state.r1) * scaleUp;
    Vec3 alongMotion, fromS;
    scaleVector(k, dCrossX1, alongMotion);
    scaleVector(state.lambda, state.S, fromS);
    addVectors(alongMotion, fromS, state.V1);
}

void computeEccentricity(GibbsState& state) {
    // The length of D itself: the quotient of two lengths needs no scaling.
    const Real lengthS = vectorNorm(state.S);
    const Real lengthD = vectorNorm(state.D);
    state.e = lengthS / lengthD;
}

}  // namespace orb::gibbsfit
