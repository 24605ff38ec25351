#include "elements_from_state.hpp"

#include "turn_angles.hpp"

namespace orb::vecelem {

namespace {

constexpr Real one = realFromInteger(1);
constexpr Real halfTurnDegrees = realFromInteger(180);

// (a1·b1 + a2·b2) + a3·b3, accumulated from the first component as vectorNorm does.
Real dotProduct(const Vec3& a, const Vec3& b) {
    Real sum;
    for (int k = 1; k <= 3; ++k) sum = a.component(k) * b.component(k) + sum;
    return sum;
}

// The angle in radians, within half a turn either way, of a vector of the
// orbital plane, counted from the node line in the direction of motion.
Real angleFromNode(const ElementsState& state, const Vec3& v) {
    return angleOf(dotProduct(v, state.aheadOfNode), dotProduct(v, state.nodeDirection));
}

}  // namespace

void computeScales(ElementsState& state) {
    // A negative Mu stops the run at the root, a zero one at the division that follows.
    state.rootMu = sqrt(state.Mu);
    state.speedSquaredOverMu = dotProduct(state.V, state.V) / state.Mu;
    state.radialOverMu = dotProduct(state.r, state.V) / state.Mu;
    state.radius = vectorNorm(state.r);
    state.inverseRadius = one / state.radius;  // r at the origin stops the run here
    // The energy gives 1/a without the 1 − e² that loses every digit near
    // e = 1, where the orbit is nearly a straight line.
    state.inverseSemiMajorAxis = (state.inverseRadius + state.inverseRadius) - state.speedSquaredOverMu;
}

void computeMomentum(ElementsState& state) { crossProduct(state.r, state.V, state.H); }

void computeOrbitPlane(ElementsState& state) {
    state.momentum = vectorNorm(state.H);
    // A zero H (V zero or along r) has no plane: the run stops here.
    scaleVector(one / state.momentum, state.H, state.normal);

    // The sine and cosine of i are |H|·(the length of H's projection on the
    // reference plane) and H3: the angle of that pair is well conditioned at
    // every inclination, where an arccosine of H3/|H| is not near 0 and 180°.
    const Real H1 = state.H.component(1), H2 = state.H.component(2), H3 = state.H.component(3);
    const Real across = sqrt(H1 * H1 + H2 * H2);
    Real inclination = radiansToDegrees(angleOf(across, H3));
    if (inclination > halfTurnDegrees) inclination = halfTurnDegrees;  // π in degrees may round above 180
    state.inclination = inclination;

    // The ascending node lies along +z × H = (−H2, H1, 0).
    if (across < equatorialLimit * state.momentum) {
        state.nodeDirection = Vec3{{one, Real{}, Real{}}};
        state.nodeLongitude = Real{};
    } else {
        state.nodeDirection = Vec3{{-H2 / across, H1 / across, Real{}}};
        state.nodeLongitude = degreesInOneTurn(radiansToDegrees(angleOf(H1, -H2)));
    }
    crossProduct(state.normal, state.nodeDirection, state.aheadOfNode);
}

void computeEccentricityVector(ElementsState& state) {
    // E = ((|V|² − Mu/|r|)·r − (r·V)·V)/Mu, with Mu divided into each factor.
    Vec3 alongR, alongV;
    scaleVector(state.speedSquaredOverMu - state.inverseRadius, state.r, alongR);
    scaleVector(-state.radialOverMu, state.V, alongV);
    addVectors(alongR, alongV, state.E);
}

void computeShapeAndOrientation(ElementsState& state) {
    state.p = dotProduct(state.H, state.H) / state.Mu;
    state.e = vectorNorm(state.E);

    // The argument of latitude (the position's angle from the node) is well
    // conditioned whatever e; w and the true anomaly are not when e is small,
    // but taking the anomaly as the difference keeps their sum exact to the
    // rounding, and that sum is what places the position.
    const Real latitude = angleFromNode(state, state.r);
    const Real latitudeDegrees = degreesInOneTurn(radiansToDegrees(latitude));
    if (state.e < circularLimit) {
        state.argumentOfPerigee = Real{};
        state.trueAnomaly = latitudeDegrees;
        state.trueAnomalyRadians = latitude < Real{} ? latitude + constants::twoPi : latitude;
        return;
    }
    const Real perigee = angleFromNode(state, state.E);
    state.argumentOfPerigee = degreesInOneTurn(radiansToDegrees(perigee));
    state.trueAnomaly = degreesInOneTurn(latitudeDegrees - state.argumentOfPerigee);
    Real anomaly = latitude - perigee;  // within a full turn either way
    if (anomaly < Real{}) anomaly = anomaly + constants::twoPi;
    if (anomaly >= constants::twoPi) anomaly = anomaly - constants::twoPi;
    state.trueAnomalyRadians = anomaly;
}

bool isEllipse(const ElementsState& state) { return state.inverseSemiMajorAxis > Real{}; }

void computeTimeOnOrbit(ElementsState& state) {
    const Real e = state.e;
    state.semiMajorAxis = one / state.inverseSemiMajorAxis;

    // The eccentric anomaly E, from 0 to 2π, and e·sin E for Kepler's equation.
    Real anomaly, eSinAnomaly;
    if (e < stateAnomalyFrom) {
        // From the true anomaly, in the same half turn: sin E and cos E are
        // √(1 − e²)·sin ν and e + cos ν over 1 + e·cos ν. This keeps E tied to
        // the printed w and ν when the perigee's direction is uncertain.
        const Real oneLessSquare = (one - e) * (one + e);
        const Real nu = state.trueAnomalyRadians;
        anomaly = angleOf(sqrt(oneLessSquare) * sin(nu), e + cos(nu));
        if (anomaly < Real{}) anomaly = anomaly + constants::twoPi;
        eSinAnomaly = e * sin(anomaly);
    } else {
        // From the state: e·cos E = 1 − |r|/a and e·sin E = (r·V)/√(Mu·a).
        // Near e = 1 the true anomaly sits within a hair of apogee over most
        // of the orbit and 1 − e² has no digits left; these two keep theirs.
        const Real eCosAnomaly = one - state.radius * state.inverseSemiMajorAxis;
        eSinAnomaly = state.radialOverMu * (state.rootMu * sqrt(state.inverseSemiMajorAxis));
        anomaly = angleOf(eSinAnomaly, eCosAnomaly);
        if (anomaly < Real{}) anomaly = anomaly + constants::twoPi;
    }
    state.eccentricAnomaly = degreesInOneTurn(radiansToDegrees(anomaly));

    // Kepler's equation, M = E − e·sin E, from 0 to 2π as E is.
    Real mean = anomaly - eSinAnomaly;
    if (mean < Real{}) mean = Real{};  // just after perigee, e·sin E may round above E

    // a·√(a/Mu) seconds per radian of mean anomaly; a·a·a could leave the
    // range of Real where the period itself fits.
    const Real secondsPerRadian = state.semiMajorAxis * (sqrt(state.semiMajorAxis) / state.rootMu);
    state.period = constants::twoPi * secondsPerRadian / secondsPerDay;
    state.timeSincePerigee = mean * secondsPerRadian / secondsPerDay;
    // Just before perigee M may round up to a full turn, or stay a rounding
    // short of it and still give the period itself: either is the perigee
    // passage, a time of 0, not a whole period.
    if (!(state.timeSincePerigee < state.period)) {
        mean = Real{};
        state.timeSincePerigee = Real{};
    }
    state.meanAnomaly = degreesInOneTurn(radiansToDegrees(mean));
}

}  // namespace orb::vecelem
