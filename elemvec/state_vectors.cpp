#include "state_vectors.hpp"

namespace orb::elemvec {

void stateVectorsFromElements(Real mu, const OrbitalElements& elements, Vec3& P, Vec3& Q, Vec3& W, Vec3& r,
                              Vec3& V) {
    const Real one = realFromInteger(1);
    const Real a = elements.semiMajorAxis;
    const Real e = elements.eccentricity;
    const Real si = sin(elements.inclination), ci = cos(elements.inclination);
    const Real sw = sin(elements.argumentOfPerigee), cw = cos(elements.argumentOfPerigee);
    const Real sn = sin(elements.nodeLongitude), cn = cos(elements.nodeLongitude);
    const Real sE = sin(elements.eccentricAnomaly), cE = cos(elements.eccentricAnomaly);

    P.component(1) = cw * cn - (sw * ci) * sn;
    P.component(2) = cw * sn + (sw * ci) * cn;
    P.component(3) = sw * si;

    Q.component(1) = (-sw) * cn - (cw * ci) * sn;
    Q.component(2) = (-sw) * sn + (cw * ci) * cn;
    Q.component(3) = cw * si;

    crossProduct(P, Q, W);

    // V = √(mu·a)/ρ · (−sE·P + √(1 − e²)·cE·Q), with ρ the distance to the focus.
    Vec3 alongP, alongQ, sum;
    scaleVector(-sE, P, alongP);
    scaleVector(sqrt(one - e * e) * cE, Q, alongQ);
    addVectors(alongP, alongQ, sum);
    const Real distance = (one - cE * e) * a;
    scaleVector(sqrt(mu * a) / distance, sum, V);

    // r = a · ((cE − e)·P + √(1 − e²)·sE·Q): the factor a applies to the sum.
    scaleVector(cE - e, P, alongP);
    scaleVector(sqrt(one - e * e) * sE, Q, alongQ);
    addVectors(alongP, alongQ, sum);
    scaleVector(a, sum, r);
}

}  // namespace orb::elemvec
