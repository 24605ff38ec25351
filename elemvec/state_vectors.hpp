// From the classical elements and the eccentric anomaly of a position to the
// perifocal basis (P toward perigee, Q 90° ahead in the plane, W the normal
// along the angular momentum) and the state vectors r (km) and V (km/s), all
// in the geocentric frame of the elements.
#pragma once

#include "real.hpp"
#include "vec3.hpp"

namespace orb::elemvec {

// One run's elements. The angles are held in radians.
struct OrbitalElements {
    Real semiMajorAxis;      // km
    Real eccentricity;
    Real inclination;
    Real argumentOfPerigee;
    Real nodeLongitude;      // longitude of the ascending node
    Real eccentricAnomaly;   // of the position
    Real perigeeTime;        // the time origin; no result depends on it
};

// Writes P, Q, W, V and r, in that order. The five outputs must be distinct
// vectors: P and Q are read again after W and V have been written.
void stateVectorsFromElements(Real mu, const OrbitalElements& elements, Vec3& P, Vec3& Q, Vec3& W, Vec3& r,
                              Vec3& V);

}  // namespace orb::elemvec
