// From the state vectors of a body (position r in km, velocity V in km/s)
// about a central body of gravitational parameter Mu to the classical
// elements of its orbit: the angular momentum H, the eccentricity vector E,
// the parameter p, the eccentricity e, the inclination i, the longitude of the
// ascending node W, the argument of perigee w, the true anomaly and, for an
// ellipse, the semi-major axis, the eccentric and mean anomalies, the time
// since the perigee passage and the period.
//
// The printed elements are meant to be typed into ELEMVEC, which must give the
// same r and V back; that decides every convention below. The work is cut into
// stages so that the dialogue can print H and E as soon as they exist. Nothing
// is tested in advance: a zero Mu, r or H ends the run through the Real
// operators, inside the stage that needs to divide by it.
#pragma once

#include "real.hpp"
#include "vec3.hpp"

namespace orb::vecelem {

// From this eccentricity on, the eccentric anomaly comes from the state
// itself rather than from the true anomaly (see computeTimeOnOrbit).
inline constexpr Real stateAnomalyFrom = exactRatio(1, 2);

// Below this eccentricity the orbit counts as circular: it has no perigee of
// its own, so w is 0 and the anomalies are counted from the ascending node.
inline constexpr Real circularLimit = exactRatio(1, 1'000'000'000);
// Below this sine of the inclination the orbit counts as equatorial: it has no
// node of its own, so W is 0 and the node line is the +x axis.
inline constexpr Real equatorialLimit = exactRatio(1, 1'000'000'000);

inline constexpr Real secondsPerDay = realFromInteger(86400);

// One run's inputs, intermediates and results. Every field is written by one
// stage only and read by the later ones. Angles in degrees are the printed
// ones, each in [0, 360) (the inclination in [0, 180]).
struct ElementsState {
    Real Mu;  // km³/s², input
    Vec3 r;   // km, input
    Vec3 V;   // km/s, input

    Real rootMu;               // √Mu
    Real speedSquaredOverMu;   // |V|²/Mu, 1/km
    Real radialOverMu;         // (r·V)/Mu, s
    Real radius;               // |r|, km
    Real inverseRadius;        // 1/|r|
    Real inverseSemiMajorAxis; // 2/|r| − |V|²/Mu, 1/km: positive for an ellipse

    Vec3 H;  // r × V, km²/s

    Real momentum;        // |H|
    Vec3 normal;          // H/|H|
    Vec3 nodeDirection;   // unit vector toward the ascending node (+x for an equatorial orbit)
    Vec3 aheadOfNode;     // normal × nodeDirection: 90° past the node in the direction of motion
    Real inclination;     // degrees
    Real nodeLongitude;   // W, degrees

    Vec3 E;  // eccentricity vector, along the perigee, of length e

    Real p;                   // km
    Real e;
    Real argumentOfPerigee;   // w, degrees
    Real trueAnomaly;         // degrees
    Real trueAnomalyRadians;  // the same angle, for the anomalies of an ellipse

    // Only for an ellipse.
    Real semiMajorAxis;       // km
    Real eccentricAnomaly;    // degrees
    Real meanAnomaly;         // degrees
    Real timeSincePerigee;    // days
    Real period;              // days
};

// Called once each, in this order; each needs what the earlier ones wrote.
// computeTimeOnOrbit only for an ellipse.
void computeScales(ElementsState& state);             // √Mu (207 when negative), |V|²/Mu (200 when zero), 1/|r| (200), 1/a
void computeMomentum(ElementsState& state);           // H
void computeOrbitPlane(ElementsState& state);         // the plane's basis (200 when H is zero), i, W
void computeEccentricityVector(ElementsState& state); // E
void computeShapeAndOrientation(ElementsState& state);  // p, e, w, the true anomaly
void computeTimeOnOrbit(ElementsState& state);        // a, the eccentric and mean anomalies, the time, the period

// Whether the orbit is closed: a semi-major axis, anomalies and a period
// exist. The sign of the energy decides, not e: near e = 1 the printed e is
// 1 for bound orbits as well.
bool isEllipse(const ElementsState& state);

}  // namespace orb::vecelem
