// The orbit's geometry for its picture, from the values a run printed
// (orbit_results.js): the perifocal frame, the conic, where each position
// and velocity lies in the orbit's plane, and both views laid out in the
// pictures' own coordinates. Pure computation, no DOM: the page and Node's
// tests load the same file. The drawing (orbit_picture.js) only turns the
// scenes built here into SVG elements.
'use strict';

(function exportOrbitGeometry(root, factory) {
  const api = factory();
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.orbitGeometry = api;
})(typeof self === 'object' ? self : this, () => {
  // Vectors are arrays of three numbers.
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const norm = (a) => Math.hypot(a[0], a[1], a[2]);
  const scale = (k, a) => [k * a[0], k * a[1], k * a[2]];
  const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
  const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const unit = (a) => scale(1 / norm(a), a);
  // The part of a that is at right angles to the unit vector n.
  const across = (a, n) => sub(a, scale(dot(a, n), n));
  const degrees = (radians) => (radians * 180) / Math.PI;
  const turnDegrees = (radians) => ((degrees(radians) % 360) + 360) % 360;

  const earthMu = 398600.64;
  const earthRadius = 6378.137;  // km, the equatorial radius
  // Below this, an eccentricity or the sine of an inclination is taken as
  // zero: the direction it would give is lost in the printed digits.
  const negligible = 1e-9;

  // The gravitational parameter is the Earth's, as typed (to within what a
  // user may type for it).
  const isEarth = (mu) => Math.abs(mu / earthMu - 1) < 1e-3;

  // The perifocal frame from a printed P, Q, W: W the normal, P in the plane
  // toward perigee, Q = W × P, made exactly orthonormal (the printed digits
  // and the cleared tiny components leave them slightly off).
  function frameFromPQW(P, Q, W) {
    const normal = unit(norm(W) > 0 ? W : cross(P, Q));
    const p = unit(across(P, normal));
    return { P: p, Q: cross(normal, p), W: normal };
  }

  // The frame from an angular momentum H and an eccentricity vector E, with
  // VECELEM's conventions where E gives no direction: a circular orbit's
  // reference is the ascending node, an equatorial one's the x axis.
  function frameFromHE(H, E, eccentricity = norm(E)) {
    const normal = unit(H);
    let toPerigee = across(E, normal);
    if (!(eccentricity >= negligible) || norm(toPerigee) === 0) {
      const node = [-normal[1], normal[0], 0];
      toPerigee = norm(node) >= negligible ? node : across([1, 0, 0], normal);
    }
    const p = unit(toPerigee);
    return { P: p, Q: cross(normal, p), W: normal };
  }

  // The frame from a normal and a vector along Q (GIBBSFIT's D and S); a
  // circular orbit (S zero) takes its reference from the first position.
  function frameFromNormalAndQ(normalVector, alongQ, reference) {
    const normal = unit(normalVector);
    const q = across(alongQ, normal);
    if (norm(q) > negligible * norm(alongQ) && norm(q) > 0) {
      const Q = unit(q);
      return { P: cross(Q, normal), Q, W: normal };
    }
    const p = unit(across(reference, normal));
    return { P: p, Q: cross(normal, p), W: normal };
  }

  // The orbit a state r, V gives about a body of parameter mu: the angular
  // momentum, the eccentricity vector, p and e.
  function stateElements(mu, r, v) {
    const h = cross(r, v);
    const eVector = scale(1 / mu, sub(scale(dot(v, v) - mu / norm(r), r), scale(dot(r, v), v)));
    return { h, eVector, p: dot(h, h) / mu, e: norm(eVector) };
  }

  // The conic's distance from the focus at a true anomaly.
  const conicRadius = (p, e, trueAnomaly) => p / (1 + e * Math.cos(trueAnomaly));

  // The semi-major axis of a closed orbit, null for an open one. A nearly
  // radial ellipse may print e = 1: then its printed a tells it is closed.
  const axisOf = (p, e, printed = null) => printed ?? (e < 1 ? p / (1 - e * e) : null);

  // The largest true anomaly of an open orbit's arc that stays within reach
  // of the focus (for an ellipse, π: the whole of it).
  function arcLimit(p, e, reach, closed = e < 1) {
    if (closed) return Math.PI;
    return Math.acos(Math.min(1, Math.max(-1, (p / reach - 1) / e)));
  }

  // Points of the conic in its plane, perigee on +x, the motion
  // counterclockwise: the whole ellipse (evenly in eccentric anomaly, so the
  // far end is not left in long chords), or the arc of an open orbit out to
  // the reach, evenly in true anomaly.
  function conicPoints(p, e, reach, count = 360, a = axisOf(p, e)) {
    const points = [];
    if (a !== null) {
      const b = Math.sqrt(p * a);
      for (let k = 0; k < count; ++k) {
        const E = (2 * Math.PI * k) / count;
        points.push([a * (Math.cos(E) - e), b * Math.sin(E)]);
      }
      return points;
    }
    const limit = arcLimit(p, e, reach);
    for (let k = 0; k <= count; ++k) {
      const nu = -limit + (2 * limit * k) / count;
      const r = conicRadius(p, e, nu);
      points.push([r * Math.cos(nu), r * Math.sin(nu)]);
    }
    return points;
  }

  // A round length near x and not above it: 1, 2 or 5 times a power of ten.
  function roundLength(x) {
    const power = 10 ** Math.floor(Math.log10(x));
    const leading = x / power;
    return (leading >= 5 ? 5 : leading >= 2 ? 2 : 1) * power;
  }

  // The positions agree with the results printed from them: otherwise the
  // typed answers were not read back as the program read them.
  function agrees(printed, recomputed, size) {
    return norm(sub(printed, recomputed)) <= 1e-6 * size;
  }

  const kindOf = (e, closed) => (e < negligible ? 'circulaire' : closed ? 'elliptique'
    : Math.abs(e - 1) < negligible ? 'parabolique' : 'hyperbolique');

  // The orbit as both views draw it, from the printed results: its frame
  // (P toward perigee, W toward the side the motion turns counterclockwise
  // from), p and e, the positions and the velocity. null when the results
  // describe no orbit to draw (no angular momentum, a p that is not
  // positive, answers that do not match the printed results).
  function orbitFromResults(results) {
    let frame;
    let p;
    let e;
    let points;
    let velocity;
    let mu;
    if (results.program === 'ELEMVEC') {
      ({ mu } = results);
      const state = stateElements(mu, results.r, results.V);
      if (!(norm(state.h) > negligible * norm(results.r) * norm(results.V))) return null;
      frame = frameFromPQW(results.P, results.Q, results.W);
      // P points to perigee for a positive eccentricity, to apogee for a
      // negative one: the state says which.
      if (state.e >= 1e-8 && dot(state.eVector, frame.P) < 0) {
        frame = { P: scale(-1, frame.P), Q: scale(-1, frame.Q), W: frame.W };
      }
      // Below 1e-8 the printed digits no longer tell an eccentricity: the
      // orbit is the circle they describe.
      p = state.p;
      e = state.e >= 1e-8 ? state.e : 0;
      points = [{ label: 'r', r: results.r }];
      velocity = { label: 'V', at: 0, v: results.V };
    } else if (results.program === 'GIBBSFIT') {
      const { x1, x2, x3 } = results;
      const D = add(cross(x1, x2), add(cross(x2, x3), cross(x3, x1)));
      const size = norm(cross(x1, x2)) + norm(cross(x2, x3)) + norm(cross(x3, x1));
      if (!agrees(results.D, D, size) || !(norm(results.D) > 0)) return null;
      frame = frameFromNormalAndQ(results.D, results.S, x1);
      ({ mu, p, e } = results);
      points = [{ label: 'x1', r: x1 }, { label: 'x2', r: x2 }, { label: 'x3', r: x3 }];
      velocity = { label: 'V1', at: 0, v: results.V1 };
    } else if (results.program === 'VECELEM') {
      const { r, V, H } = results;
      if (!agrees(H, cross(r, V), norm(r) * norm(V)) || !(norm(H) > 0)) return null;
      frame = frameFromHE(H, results.E, results.e);
      ({ mu, p, e } = results);
      points = [{ label: 'r', r }];
      velocity = { label: 'V', at: 0, v: V };
    } else {
      return null;
    }
    // The motion turns counterclockwise seen from W.
    const momentum = cross(points[velocity.at].r, velocity.v);
    if (norm(momentum) > 0 && dot(momentum, frame.W) < 0) {
      frame = { P: frame.P, Q: scale(-1, frame.Q), W: scale(-1, frame.W) };
    }
    if (!(p > 0 && Number.isFinite(p) && e >= 0 && Number.isFinite(e))) return null;

    const inPlane = (v) => [dot(v, frame.P), dot(v, frame.Q)];
    const placed = points.map(({ label, r }) => {
      const [x, y] = inPlane(r);
      return { label, r, plane: [x, y], distance: Math.hypot(x, y), trueAnomaly: turnDegrees(Math.atan2(y, x)) };
    });
    const farthest = Math.max(...placed.map((point) => point.distance));
    const perigeeDistance = p / (1 + e);
    const semiMajorAxis = axisOf(p, e, results.program === 'VECELEM' ? results.a : null);
    const closed = semiMajorAxis !== null;
    // An open orbit's arc runs out to ten perigee distances, far enough to
    // show its shape, and to twice the farthest position.
    const reach = closed ? 2 * Math.max(farthest, perigeeDistance) : Math.max(2 * farthest, 10 * perigeeDistance);
    // The arrows' scale, the same in both views: a round number of km for
    // each km/s, so that the arrow is about a quarter of the orbit's size.
    const speed = norm(velocity.v);
    const orbitSize = closed ? 2 * semiMajorAxis : reach;
    const kmPerKms = speed > 0 ? roundLength((0.25 * orbitSize) / speed) : null;
    const W = frame.W;
    const sinInclination = Math.hypot(W[0], W[1]);
    return {
      program: results.program,
      mu,
      p,
      e,
      kind: kindOf(e, closed),
      semiMajorAxis,
      frame,
      reach,
      perigeeDistance,
      apogeeDistance: closed ? 2 * semiMajorAxis - perigeeDistance : null,
      inclination: degrees(Math.atan2(sinInclination, W[2])),
      // The ascending node's longitude; null for an equatorial orbit.
      nodeLongitude: sinInclination >= negligible ? turnDegrees(Math.atan2(W[0], -W[1])) : null,
      body: isEarth(mu) ? { name: 'Terre', radius: earthRadius } : null,
      points: placed,
      velocity: { ...velocity, plane: inPlane(velocity.v), speed },
      kmPerKms,
    };
  }

  // An arrow from a point to a tip, its head two short strokes back from the
  // tip, in picture coordinates.
  function arrow(from, to, headLength) {
    const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
    if (!(length > 0)) return null;
    const back = [(from[0] - to[0]) / length, (from[1] - to[1]) / length];
    const size = Math.min(headLength, length / 2);
    const side = [-back[1], back[0]];
    const base = [to[0] + size * back[0], to[1] + size * back[1]];
    return {
      from,
      to,
      head: [[base[0] + 0.5 * size * side[0], base[1] + 0.5 * size * side[1]], to,
             [base[0] - 0.5 * size * side[0], base[1] - 0.5 * size * side[1]]],
    };
  }

  // The direction from one point to another, in picture coordinates; null
  // when they coincide.
  function directionFrom(from, to) {
    const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
    return length > 1e-9 ? [(to[0] - from[0]) / length, (to[1] - from[1]) / length] : null;
  }

  // A label's box in picture units: the text at 13 px in a sans-serif font,
  // its halo included, estimated on the wide side (the page's test measures
  // the drawn labels against it).
  const labelHeight = 17;
  const labelWidth = (text) => 8 * text.length + 6;

  // Whether a box [x0, y0, x1, y1] meets another box, a disc or a segment.
  const boxesMeet = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  function boxMeetsDisc(box, { centre, radius }) {
    const dx = Math.max(box[0] - centre[0], 0, centre[0] - box[2]);
    const dy = Math.max(box[1] - centre[1], 0, centre[1] - box[3]);
    return dx * dx + dy * dy < radius * radius;
  }
  // The segment clipped to the box's slab on each axis (Liang and Barsky):
  // something left means they meet.
  function boxMeetsSegment(box, [a, b]) {
    let [low, high] = [0, 1];
    for (let k = 0; k < 2; ++k) {
      const d = b[k] - a[k];
      if (Math.abs(d) < 1e-12) {
        if (a[k] <= box[k] || a[k] >= box[k + 2]) return false;
        continue;
      }
      let [t0, t1] = [(box[k] - a[k]) / d, (box[k + 2] - a[k]) / d];
      if (t0 > t1) [t0, t1] = [t1, t0];
      [low, high] = [Math.max(low, t0), Math.min(high, t1)];
      if (low >= high) return false;
    }
    return true;
  }

  // Distances from the anchor to the label's near side, and directions
  // tried at each, from the preferred one outward on both sides.
  const labelDistances = [4, 8, 13, 19, 26, 35, 46, 60, 78, 100, 130, 170, 220];
  const labelTurns = [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8].map((k) => (k * Math.PI) / 8);

  // Places labels in turn, each as near its anchor as it can be, clear of
  // the picture's edges (bounds [x0, y0, x1, y1]), of the obstacles (discs
  // {centre, radius} and segments [a, b]) and of the labels placed before
  // it. Each request is {text, className, at, toward}: toward is the
  // preferred direction from the anchor. A label with no clear place near
  // its anchor takes the nearest clear one in the picture (with none at
  // all, the first place tried).
  function placeLabels(requests, { discs, segments }, bounds) {
    const placed = [];
    const clear = (box) => box[0] >= bounds[0] && box[1] >= bounds[1] && box[2] <= bounds[2] && box[3] <= bounds[3]
      && !placed.some((label) => boxesMeet(box, label.box))
      && !discs.some((disc) => boxMeetsDisc(box, disc)) && !segments.some((segment) => boxMeetsSegment(box, segment));
    for (const { text, className, at, toward } of requests) {
      const [width, height] = [labelWidth(text), labelHeight];
      const preferred = Math.atan2((toward ?? [0, 1])[1], (toward ?? [0, 1])[0]);
      const boxAt = (centre) => ({
        centre, box: [centre[0] - width / 2, centre[1] - height / 2, centre[0] + width / 2, centre[1] + height / 2],
      });
      let chosen = null;
      search: for (const distance of labelDistances) {
        for (const turn of labelTurns) {
          const [dx, dy] = [Math.cos(preferred + turn), Math.sin(preferred + turn)];
          // The box's side nearest the anchor at the distance, its centre beyond.
          const candidate = boxAt([at[0] + dx * (distance + width / 2), at[1] + dy * (distance + height / 2)]);
          chosen ??= candidate;
          if (clear(candidate.box)) {
            chosen = candidate;
            break search;
          }
        }
      }
      // Crowded round its anchor (a body that fills the picture): the free
      // place nearest to it, anywhere in the picture.
      if (!clear(chosen.box)) {
        const grid = [];
        for (let x = bounds[0] + width / 2; x <= bounds[2] - width / 2; x += 4) {
          for (let y = bounds[1] + height / 2; y <= bounds[3] - height / 2; y += 4) grid.push(boxAt([x, y]));
        }
        const far = (c) => Math.hypot(c.centre[0] - at[0], c.centre[1] - at[1]);
        chosen = grid.filter((c) => clear(c.box)).sort((a, b) => far(a) - far(b))[0] ?? chosen;
      }
      // A label pushed away from its anchor is tied to it by a thin line.
      const [box, nearest] = [chosen.box, [0, 1].map((k) => Math.min(Math.max(at[k], chosen.box[k]), chosen.box[k + 2]))];
      const leader = Math.hypot(nearest[0] - at[0], nearest[1] - at[1]) > 14 ? [at, nearest] : null;
      placed.push({ text, className, at, centre: chosen.centre, box, leader });
    }
    return placed;
  }

  const dotRadius = 4.5;
  const dotOf = (centre) => ({ centre, radius: dotRadius + 1 });


  const planeWidth = 400;
  const planeMargin = 30;
  const planeLegend = 36;
  const smallBody = 4;

  // The orbit in its plane, laid out in a picture planeWidth wide: the body
  // at the focus, perigee to its right, the motion counterclockwise. Every
  // coordinate is in the picture's units (y downward, as SVG has it).
  function planeScene(model) {
    const closed = model.semiMajorAxis !== null;
    const orbit = conicPoints(model.p, model.e, model.reach, 360, model.semiMajorAxis);
    const extent = [...orbit, ...model.points.map((point) => point.plane)];
    if (model.body) extent.push([-model.body.radius, -model.body.radius], [model.body.radius, model.body.radius]);
    const { kmPerKms } = model;
    const from = model.points[model.velocity.at].plane;
    const tip = kmPerKms ? [from[0] + kmPerKms * model.velocity.plane[0], from[1] + kmPerKms * model.velocity.plane[1]] : from;
    extent.push(tip);

    const xs = extent.map((q) => q[0]);
    const ys = extent.map((q) => q[1]);
    const [xMin, xMax, yMin, yMax] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const width = planeWidth;
    let unitsPerKm = (width - 2 * planeMargin) / (xMax - xMin);
    let height = (yMax - yMin) * unitsPerKm + 2 * planeMargin + planeLegend;
    const [lowest, highest] = [260, 520];
    if (height > highest) {
      unitsPerKm = (highest - 2 * planeMargin - planeLegend) / (yMax - yMin);
      height = highest;
    }
    height = Math.max(height, lowest);
    const xOffset = (width - (xMax - xMin) * unitsPerKm) / 2;
    const yOffset = (height - planeLegend - (yMax - yMin) * unitsPerKm) / 2;
    const at = ([x, y]) => [xOffset + (x - xMin) * unitsPerKm, yOffset + (yMax - y) * unitsPerKm];

    const focus = at([0, 0]);
    // A circle has no perigee, apogee or centre of its own: it says so instead.
    const circular = model.kind === 'circulaire';
    const mark = (distanceKm, label, className, toward) => ({ point: at([distanceKm, 0]), label, className, toward });
    const marks = [];
    if (!circular) {
      marks.push(mark(model.perigeeDistance, 'périgée', 'perigee', [1, 0]));
      if (closed) {
        marks.push(mark(-model.apogeeDistance, 'apogée', 'apogee', [-1, 0]));
        // The centre only where it stands apart from the focus.
        const centreKm = model.perigeeDistance - model.semiMajorAxis;
        if (Math.abs(centreKm) * unitsPerKm >= 6) marks.push(mark(centreKm, 'centre', 'centre', [0, 1]));
      }
    }
    const barKm = roundLength(0.3 * (width - 2 * planeMargin) / unitsPerKm);
    const legendY = height - planeLegend / 2;
    const velocityArrow = arrow(at(from), at(tip), 9);
    const points = model.points.map((point) => ({ label: point.label, centre: at(point.plane) }));
    const bodyRadius = model.body ? model.body.radius * unitsPerKm : smallBody;

    const requests = points.map((point) => ({
      text: point.label, className: 'position-label', at: point.centre, toward: directionFrom(focus, point.centre),
    }));
    if (velocityArrow) {
      requests.push({ text: model.velocity.label, className: 'velocity-label', at: velocityArrow.to,
                      toward: directionFrom(velocityArrow.from, velocityArrow.to) });
    }
    for (const { point, label, className, toward } of marks) {
      requests.push({ text: label, className: `${className}-label`, at: point, toward });
    }
    if (circular) requests.push({ text: 'orbite circulaire', className: 'kind-label', at: at([0, model.p]), toward: [0, -1] });
    const labels = placeLabels(requests, {
      discs: [{ centre: focus, radius: bodyRadius + 1 }, ...points.map((point) => dotOf(point.centre)),
              ...marks.map((m) => dotOf(m.point))],
      segments: velocityArrow ? [[velocityArrow.from, velocityArrow.to]] : [],
    }, [0, 0, width, height - planeLegend]);
    return {
      width,
      height,
      unitsPerKm,
      kmPerKms,
      body: { centre: focus, radius: bodyRadius, toScale: !!model.body },
      orbit: orbit.map(at),
      closed,
      marks,
      points,
      velocity: velocityArrow && { label: model.velocity.label, ...velocityArrow },
      labels,
      scaleBar: { km: barKm, from: [planeMargin, legendY], to: [planeMargin + barKm * unitsPerKm, legendY] },
      legendAt: [width - planeMargin, legendY],
    };
  }

  const spaceSize = 400;
  const spaceMargin = 26;
  // The first view of an orbit: from 30° above the equatorial plane, turned
  // so that the line from the focus to perigee runs to the right, as in the
  // plane view (degrees).
  function firstView(model) {
    const { P } = model.frame;
    const toPerigee = Math.hypot(P[0], P[1]) > negligible ? degrees(Math.atan2(P[1], P[0])) : 90;
    return { azimuth: (Math.round(toPerigee - 90) + 360) % 360, elevation: 30 };
  }

  // Turns a view by degrees of azimuth and elevation, the elevation kept
  // between straight below and straight above.
  function turnedView(view, azimuthStep, elevationStep) {
    const azimuth = (((view.azimuth + azimuthStep) % 360) + 360) % 360;
    const elevation = Math.max(-90, Math.min(90, view.elevation + elevationStep));
    return { azimuth, elevation };
  }

  // The orbit cut where it crosses the equatorial plane into the pieces on
  // the viewer's side of that plane and those beyond it, each a list of
  // points (the crossings included, so that the pieces join).
  function piecesBySide(points, closed, viewerSide) {
    const loop = closed ? [...points, points[0]] : points;
    const size = Math.max(...loop.map(norm));
    const near = (point) => point[2] * viewerSide >= -1e-9 * size;
    const pieces = [];
    let piece = { near: near(loop[0]), points: [loop[0]] };
    for (let k = 1; k < loop.length; ++k) {
      const [a, b] = [loop[k - 1], loop[k]];
      if (near(b) !== piece.near) {
        const t = a[2] / (a[2] - b[2]);
        const crossing = add(a, scale(t, sub(b, a)));
        piece.points.push(crossing);
        pieces.push(piece);
        piece = { near: near(b), points: [crossing] };
      }
      piece.points.push(b);
    }
    pieces.push(piece);
    return pieces;
  }

  // The orbit in space, in an orthographic view from the direction of
  // azimuth and elevation (degrees, from the x axis toward y, and above the
  // equatorial plane), laid out in a square picture spaceSize wide. The
  // scale does not depend on the view, so turning it keeps the sizes.
  function spaceScene(model, view = firstView(model)) {
    const { P, Q, W } = model.frame;
    const inSpace = ([x, y]) => add(scale(x, P), scale(y, Q));
    const closed = model.semiMajorAxis !== null;
    const orbit = conicPoints(model.p, model.e, model.reach, 240, model.semiMajorAxis).map(inSpace);
    const bodyRadius = model.body ? model.body.radius : 0;
    const radius = Math.max(...orbit.map(norm), ...model.points.map((point) => norm(point.r)), bodyRadius);
    const equator = 1.05 * radius;
    const axis = 1.2 * radius;
    const { kmPerKms } = model;
    const start = model.points[model.velocity.at].r;
    const tip = kmPerKms ? add(start, scale(kmPerKms, model.velocity.v)) : start;
    const reachKm = Math.max(axis * 1.08, norm(tip));
    const unitsPerKm = (spaceSize / 2 - spaceMargin) / reachKm;

    const az = (view.azimuth * Math.PI) / 180;
    const el = (view.elevation * Math.PI) / 180;
    const [ca, sa, ce, se] = [Math.cos(az), Math.sin(az), Math.cos(el), Math.sin(el)];
    const at = (v) => [
      spaceSize / 2 + unitsPerKm * (-v[0] * sa + v[1] * ca),
      spaceSize / 2 - unitsPerKm * (v[2] * ce - (v[0] * ca + v[1] * sa) * se),
    ];
    const centre = at([0, 0, 0]);
    const circle = [];
    for (let k = 0; k < 72; ++k) {
      const angle = (2 * Math.PI * k) / 72;
      circle.push(at([equator * Math.cos(angle), equator * Math.sin(angle), 0]));
    }
    const axes = [['x', [1, 0, 0]], ['y', [0, 1, 0]], ['z', [0, 0, 1]]].map(([label, direction]) => ({
      label, from: centre, to: at(scale(axis, direction)),
    }));

    // The line of nodes, and the ascending node where the orbit (or, for an
    // open orbit that does not reach it, the equator's edge) crosses it.
    let nodes = null;
    if (model.nodeLongitude !== null) {
      const toNode = unit([-W[1], W[0], 0]);
      const angle = Math.atan2(dot(toNode, Q), dot(toNode, P));
      const onOrbit = Math.abs(angle) < arcLimit(model.p, model.e, model.reach, closed);
      const nodeKm = onOrbit ? conicRadius(model.p, model.e, angle) : equator;
      const ascending = at(scale(nodeKm, toNode));
      const reach = Math.max(equator, nodeKm);
      nodes = { from: at(scale(-reach, toNode)), to: at(scale(reach, toNode)), ascending };
    }
    const velocityArrow = arrow(at(start), at(tip), 9);
    const pieces = piecesBySide(orbit, closed, view.elevation >= 0 ? 1 : -1);
    const projected = (near) => pieces.filter((piece) => piece.near === near).map((piece) => piece.points.map(at));
    const perigee = model.kind === 'circulaire' ? null : at(scale(model.perigeeDistance, P));
    const points = model.points.map((point) => ({ label: point.label, centre: at(point.r) }));
    const bodyUnits = model.body ? model.body.radius * unitsPerKm : smallBody;

    // The axes' letters first, as near their ends as they can be; an axis
    // seen end on takes its letter above.
    const requests = axes.map((a) => ({ text: a.label, className: 'axis-label', at: a.to,
                                        toward: directionFrom(centre, a.to) ?? [0, -1] }));
    for (const point of points) {
      requests.push({ text: point.label, className: 'position-label', at: point.centre,
                      toward: directionFrom(centre, point.centre) });
    }
    if (velocityArrow) {
      requests.push({ text: model.velocity.label, className: 'velocity-label', at: velocityArrow.to,
                      toward: directionFrom(velocityArrow.from, velocityArrow.to) });
    }
    if (perigee) requests.push({ text: 'périgée', className: 'perigee-label', at: perigee, toward: directionFrom(centre, perigee) });
    if (nodes) {
      requests.push({ text: 'nœud ascendant', className: 'ascending-node-label', at: nodes.ascending,
                      toward: directionFrom(centre, nodes.ascending) });
    }
    const dots = [...points.map((point) => point.centre), ...(perigee ? [perigee] : []), ...(nodes ? [nodes.ascending] : [])];
    const labels = placeLabels(requests, {
      discs: [{ centre, radius: bodyUnits + 1 }, ...dots.map(dotOf)],
      segments: [...axes.map((a) => [a.from, a.to]), ...(nodes ? [[nodes.from, nodes.to]] : []),
                 ...(velocityArrow ? [[velocityArrow.from, velocityArrow.to]] : [])],
    }, [0, 0, spaceSize, spaceSize]);
    return {
      width: spaceSize,
      height: spaceSize,
      view,
      equator: circle,
      axes,
      // Drawn before the equatorial plane, the orbit beyond it shows through it.
      orbitBeyond: projected(false),
      orbitNear: projected(true),
      body: { centre, radius: bodyUnits, toScale: !!model.body },
      nodes,
      perigee,
      points,
      velocity: velocityArrow && { label: model.velocity.label, ...velocityArrow },
      labels,
    };
  }

  return {
    dot, cross, norm, unit,
    earthRadius,
    frameFromPQW, frameFromHE, frameFromNormalAndQ, stateElements,
    conicRadius, conicPoints, roundLength, labelWidth, labelHeight,
    orbitFromResults, planeScene, spaceScene, firstView, turnedView,
  };
});
