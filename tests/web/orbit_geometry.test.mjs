// The orbit's picture without a browser: the printed values read back from
// the programs' transcripts (the golden ones, and VECELEM's as it prints),
// the perifocal frame from P, Q, W, from H and E and from GIBBSFIT's D and S,
// the conic (closed, open, circular), the orbits of the three programs'
// results with their odd cases, and the layout of both views.
//
//   node --test tests/web/orbit_geometry.test.mjs
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const geometry = require(join(here, '../../web/orbit_geometry.js'));
const results = require(join(here, '../../web/orbit_results.js'));
const golden = (program, name) => readFileSync(join(here, '..', program, 'golden', `${name}.out`), 'utf8');

const { dot, cross, norm } = geometry;
const rad = (deg) => (deg * Math.PI) / 180;
const close = (actual, expected, tolerance, what = '') =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what} ${actual} is not within ${tolerance} of ${expected}`);
const closeVector = (actual, expected, tolerance, what = '') =>
  actual.forEach((value, k) => close(value, expected[k], tolerance, `${what}[${k}]`));
// The angle from a to b in degrees, from -180 to 180.
const angleBetween = (a, b) => ((((b - a) % 360) + 540) % 360) - 180;

function assertOrthonormal({ P, Q, W }) {
  for (const [name, v] of Object.entries({ P, Q, W })) close(norm(v), 1, 1e-12, `|${name}|`);
  close(dot(P, Q), 0, 1e-12, 'P·Q');
  closeVector(cross(P, Q), W, 1e-12, 'P×Q');
}

// ELEMVEC's results for a set of elements (degrees), in double precision
// with the program's formulas, printed as it prints them.
function elemvecPrinted({ a, e, i, w, node, E }) {
  const [si, ci, sw, cw, sn, cn] = [Math.sin(rad(i)), Math.cos(rad(i)), Math.sin(rad(w)), Math.cos(rad(w)),
                                    Math.sin(rad(node)), Math.cos(rad(node))];
  const P = [cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si];
  const Q = [-sw * cn - cw * ci * sn, -sw * sn + cw * ci * cn, cw * si];
  const W = cross(P, Q);
  const [sE, cE] = [Math.sin(rad(E)), Math.cos(rad(E))];
  const root = Math.sqrt(1 - e * e);
  const mu = 398600.64;
  const speed = Math.sqrt(mu * a) / ((1 - cE * e) * a);
  const V = P.map((_, k) => speed * (-sE * P[k] + root * cE * Q[k]));
  const r = P.map((_, k) => a * ((cE - e) * P[k] + root * sE * Q[k]));
  const printed = (v) => v.map((x) => Number((Math.abs(x) < 1e-6 ? 0 : x).toExponential(10)));
  return { program: 'ELEMVEC', mu, P: printed(P), Q: printed(Q), W: printed(W), r: printed(r), V: printed(V) };
}

// The eccentric anomaly (degrees) of a true anomaly on an ellipse.
const eccentricAnomaly = (e, nu) => {
  const E = 2 * Math.atan(Math.sqrt((1 - e) / (1 + e)) * Math.tan(rad(nu) / 2));
  return ((E * 180) / Math.PI + 360) % 360;
};

describe('reading the printed values back', () => {
  test('rows as seen: backspaces taken back, bells dropped, an 80-column row joined to its wrapped rest', () => {
    const wrapped = `${'x'.repeat(80)}\nrest\n`;
    assert.deepEqual(results.logicalRows(`a= 12\b \b3\n\u0007bell\n${wrapped}tail not ended`),
                     ['a= 13', 'bell', `${'x'.repeat(80)}rest`]);
    // The Enter that ends an 80-column row gives an empty row after the wrap.
    assert.deepEqual(results.logicalRows(`${'y'.repeat(80)}\n\nnext\n`), ['y'.repeat(80), 'next']);
  });

  test('a typed word is read as the programs read a number, or not at all', () => {
    const cases = [['12', 12], ['-3.5', -3.5], ['5.', 5], ['.5', 0.5], ['+4', 4], ['1e-7', 1e-7], ['2.5E+03', 2500],
                   ['1e$A', 1e10], ['-.', 0], ['.', 0], ['1,5', null], ['1.5.2', null], ['e5', null], ['1e', null],
                   ['$10', null], ['12km', null], [`1${'0'.repeat(70)}`, 1e63]];
    for (const [word, value] of cases) assert.equal(results.typedNumber(word), value, word);
  });

  test("ELEMVEC's five vectors, once the velocity's line is complete", () => {
    const transcript = golden('elemvec', 'inclined_time');
    const read = results.readResults('ELEMVEC', transcript);
    assert.deepEqual(read.P, [-1.2352027990E-01, -7.1314466851E-02, 9.8977623091E-01]);
    assert.deepEqual(read.Q, [-5.0000000000E-01, 8.6602540379E-01, 0]);
    assert.deepEqual(read.r, [2.0048639517E+03, -4.8413654479E+03, 4.7495430624E+03]);
    assert.deepEqual(read.V, [-3.2313288807E+00, 4.0243079660E+00, 5.4562588798E+00]);
    const velocityLine = transcript.indexOf('-3.2313288807E+00');
    assert.equal(results.readResults('ELEMVEC', transcript.slice(0, velocityLine + 30)), null, 'a line still growing');
    assert.equal(results.readResults('ELEMVEC', golden('elemvec', 'hyperbolic_true_anomaly')), null, 'a run that stopped');
  });

  test("GIBBSFIT's typed positions, over blank lines and extra words, and its printed results", () => {
    const read = results.readResults('GIBBSFIT', golden('gibbsfit', 'low_earth_orbit'));
    assert.equal(read.mu, 398600.64);
    assert.deepEqual([read.x1, read.x2, read.x3], [[-5762.06, 2526.439, 2470.705], [-5761.365, -2096.965, 3328.925],
                                                   [-2562.401, -6568.98, 2527.238]]);
    assert.deepEqual(read.S, [-6.9452369599E+05, -1.4037517046E+06, 6.1503327623E+05]);
    assert.deepEqual([read.p, read.e], [7.4249994280E+03, 9.9999964633E-02]);
    for (const stopped of ['equal_positions', 'negative_mu', 'invalid_component']) {
      assert.equal(results.readResults('GIBBSFIT', golden('gibbsfit', stopped)), null, stopped);
    }
  });

  test("VECELEM's typed state and elements, closed or open, complete only with the last element's row", () => {
    const transcript = golden('vecelem', 'textbook_retrograde');
    const read = results.readResults('VECELEM', transcript);
    assert.equal(read.mu, 398600);
    assert.equal(read.r.length, 3);
    assert.equal(read.V.length, 3);
    assert.equal(results.readResults('VECELEM', transcript.slice(0, transcript.indexOf('      Periode'))), null);
    const open = golden('vecelem', 'hyperbolic');
    assert.equal(results.readResults('VECELEM', open).e, 3);
    // Its open orbit's note is two rows: complete only once the second one is ended.
    assert.equal(results.readResults('VECELEM', open.slice(0, open.indexOf('      ni demi'))), null);
    assert.equal(results.readResults('VECELEM', open.slice(0, open.indexOf('periode') + 7)), null);
    assert.notEqual(results.readResults('VECELEM', open.slice(0, open.indexOf('periode') + 8)), null);
    for (const stopped of ['zero_velocity', 'velocity_along_position', 'zero_mu', 'invalid_component']) {
      assert.equal(results.readResults('VECELEM', golden('vecelem', stopped)), null, stopped);
    }
    assert.equal(results.readResults('NOSUCH', transcript), null);
  });
});

describe('the perifocal frame', () => {
  test('from a printed P, Q, W: orthonormal, along the printed vectors', () => {
    const printed = elemvecPrinted({ a: 7000, e: 0.1, i: 98.2, w: 90, node: 300, E: 10 });
    const frame = geometry.frameFromPQW(printed.P, printed.Q, printed.W);
    assertOrthonormal(frame);
    closeVector(frame.P, printed.P, 1e-10);
    closeVector(frame.Q, printed.Q, 1e-10);
  });

  test('from H and E: P along E, or the ascending node when circular, or x when also equatorial', () => {
    const cases = [
      { name: 'inclined ellipse', H: [0, -7000, 56000], E: [0.2, 0, 0], P: [1, 0, 0] },
      { name: 'circular, inclined', H: [0, -1, 1], E: [0, 0, 0], P: [1, 0, 0] },
      { name: 'circular, node on y', H: [1, 0, 1], E: [1e-12, 1e-12, 0], P: [0, 1, 0] },
      { name: 'circular, i = 0', H: [0, 0, 5], E: [0, 0, 0], P: [1, 0, 0], Q: [0, 1, 0] },
      { name: 'circular, i = 180: counted clockwise from +z', H: [0, 0, -5], E: [0, 0, 0], P: [1, 0, 0], Q: [0, -1, 0] },
      { name: 'ellipse, i = 180', H: [0, 0, -5], E: [0, 0.5, 0], P: [0, 1, 0], Q: [1, 0, 0] },
    ];
    for (const c of cases) {
      const frame = geometry.frameFromHE(c.H, c.E);
      assertOrthonormal(frame);
      closeVector(frame.P, c.P, 1e-12, c.name);
      closeVector(frame.W, geometry.unit(c.H), 1e-12, c.name);
      if (c.Q) closeVector(frame.Q, c.Q, 1e-12, c.name);
    }
  });

  test("from GIBBSFIT's D and S: Q along S, and the first position as reference when S is zero", () => {
    const frame = geometry.frameFromNormalAndQ([0, 0, 2], [0, 3, 0], [1, 1, 0]);
    closeVector(frame.P, [1, 0, 0], 1e-12);
    const circular = geometry.frameFromNormalAndQ([0, 0, 2], [0, 0, 0], [0, 5, 0]);
    assertOrthonormal(circular);
    closeVector(circular.P, [0, 1, 0], 1e-12);
  });
});

describe('the conic', () => {
  test('every point lies on r = p / (1 + e cos ν); an open arc reaches the given distance and no further', () => {
    for (const e of [0, 0.73, 0.999, 1, 1.5, 12]) {
      const p = 10000;
      const reach = 80000;
      const points = geometry.conicPoints(p, e, reach);
      for (const [x, y] of points) {
        close(Math.hypot(x, y), geometry.conicRadius(p, e, Math.atan2(y, x)), 1e-9 * Math.hypot(x, y), `e = ${e}`);
      }
      const radii = points.map(([x, y]) => Math.hypot(x, y));
      close(Math.min(...radii), p / (1 + e), 1e-9 * p, `perigee, e = ${e}`);
      if (e >= 1) {
        close(radii[0], reach, 1e-6 * reach, `start of the arc, e = ${e}`);
        close(radii.at(-1), reach, 1e-6 * reach, `end of the arc, e = ${e}`);
        assert.ok(points[0][1] < 0 && points.at(-1)[1] > 0, 'the arc runs counterclockwise');
      } else {
        close(Math.max(...radii), p / (1 - e), 1e-3 * p / (1 - e), `apogee, e = ${e}`);
      }
    }
  });

  test('round lengths for the scale bar and the arrows', () => {
    for (const [x, round] of [[7, 5], [1999, 1000], [2000, 2000], [0.031, 0.02], [98765, 50000]]) {
      close(geometry.roundLength(x), round, 1e-12 * round, String(x));
    }
  });
});

describe('the orbit of each program\'s results', () => {
  test('ELEMVEC: p, e and the position at its true anomaly, whatever the printed frame', () => {
    const cases = [
      { name: 'inclined ellipse', a: 24400, e: 0.73, i: 7, w: 178, node: 15, nu: 130 },
      { name: 'polar, past apogee', a: 7078, e: 0.0012, i: 98.2, w: 90, node: 300, nu: 250 },
      { name: 'i = 0', a: 42164, e: 0.2, i: 0, w: 0, node: 0, nu: 30 },
      { name: 'i = 180', a: 42164, e: 0.2, i: 180, w: 40, node: 0, nu: 300 },
      { name: 'circular', a: 7000, e: 0, i: 45, w: 0, node: 10, nu: 90 },
    ];
    for (const c of cases) {
      const model = geometry.orbitFromResults(elemvecPrinted({ ...c, E: eccentricAnomaly(c.e, c.nu) }));
      close(model.p, c.a * (1 - c.e * c.e), 1e-8 * c.a, c.name);
      close(model.e, c.e, 1e-8, c.name);
      if (c.e === 0) assert.equal(model.kind, 'circulaire', c.name);
      close(model.inclination, c.i, 1e-6, c.name);
      close(angleBetween(model.points[0].trueAnomaly, c.nu), 0, 1e-5, c.name);
      close(model.points[0].distance, (c.a * (1 - c.e * c.e)) / (1 + c.e * Math.cos(rad(c.nu))), 1e-8 * c.a, c.name);
      assert.equal(model.body.radius, geometry.earthRadius);
      assertOrthonormal(model.frame);
      assert.equal(model.nodeLongitude === null, c.i === 0 || c.i === 180, c.name);
    }
  });

  test('ELEMVEC with a negative eccentricity: P points to apogee, so the picture turns perigee to the right', () => {
    const model = geometry.orbitFromResults(elemvecPrinted({ a: 10000, e: -0.3, i: 20, w: 0, node: 0, E: 0 }));
    close(model.e, 0.3, 1e-9);
    close(model.points[0].trueAnomaly, 180, 1e-6);
    close(model.points[0].distance, 13000, 1e-5);
  });

  test('ELEMVEC with e = 1: a straight fall, no orbit to draw', () => {
    assert.equal(geometry.orbitFromResults(elemvecPrinted({ a: 10000, e: 1, i: 20, w: 0, node: 0, E: 60 })), null);
  });

  test('GIBBSFIT: its positions at their true anomalies on its p and e; answers that do not give its D are refused', () => {
    const read = results.readResults('GIBBSFIT', golden('gibbsfit', 'low_earth_orbit'));
    const model = geometry.orbitFromResults(read);
    assert.deepEqual([model.p, model.e], [read.p, read.e]);
    for (const point of model.points) {
      close(point.distance, geometry.conicRadius(model.p, model.e, rad(point.trueAnomaly)), 1e-6 * point.distance, point.label);
    }
    // The motion from x1 to x2 to x3 turns counterclockwise.
    const [a, b, c] = model.points.map((point) => point.trueAnomaly);
    assert.ok(angleBetween(a, b) > 0 && angleBetween(b, c) > 0);
    assert.equal(geometry.orbitFromResults({ ...read, x2: [read.x2[0] + 1, read.x2[1], read.x2[2]] }), null);
    // Mu = 0: no velocity to draw, the orbit is still there.
    const still = geometry.orbitFromResults({ ...read, mu: 0, V1: [0, 0, 0] });
    assert.equal(still.velocity.speed, 0);
    assert.equal(geometry.planeScene(still).velocity, null);
  });

  test('GIBBSFIT: a circular orbit (S zero) takes x1 as its reference', () => {
    const read = results.readResults('GIBBSFIT', golden('gibbsfit', 'circular'));
    const model = geometry.orbitFromResults(read);
    assert.equal(model.kind, 'circulaire');
    close(model.points[0].trueAnomaly, 0, 1e-9);
  });

  test("VECELEM: the frame from H and E puts each position at the true anomaly it printed, circular and equatorial ones too", () => {
    for (const name of ['textbook_retrograde', 'gibbsfit_example', 'circular_inclined', 'circular_equatorial',
                        'equatorial_retrograde', 'hyperbolic', 'parabolic', 'nearly_radial']) {
      const read = results.readResults('VECELEM', golden('vecelem', name));
      const model = geometry.orbitFromResults(read);
      close(angleBetween(model.points[0].trueAnomaly, read.trueAnomaly), 0, 1e-6, name);
      close(model.inclination, read.i, 1e-6, name);
      if (model.nodeLongitude !== null) close(angleBetween(model.nodeLongitude, read.nodeLongitude), 0, 1e-6, name);
      assert.equal(model.nodeLongitude === null, read.i === 0 || read.i === 180, name);
      // The Earth for its parameter as the programs have it, or as a user may type it.
      assert.equal(model.body?.name, Math.abs(read.mu - 398600.5) < 1 ? 'Terre' : undefined, name);
    }
    // Answers that do not give the printed H are refused.
    const read = results.readResults('VECELEM', golden('vecelem', 'textbook_retrograde'));
    assert.equal(geometry.orbitFromResults({ ...read, r: [read.r[0] + 1, read.r[1], read.r[2]] }), null);
  });

  test('an open orbit is drawn out to ten perigee distances, with no apogee and no centre', () => {
    for (const [name, perigee] of [['hyperbolic', 1], ['parabolic', 2]]) {
      const model = geometry.orbitFromResults(results.readResults('VECELEM', golden('vecelem', name)));
      assert.deepEqual([model.semiMajorAxis, model.body], [null, null]);
      const scene = geometry.planeScene(model);
      const focus = scene.body.centre;
      const km = (q) => Math.hypot(q[0] - focus[0], q[1] - focus[1]) / scene.unitsPerKm;
      close(km(scene.orbit[0]), 10 * perigee, 1e-6, `${name}: the start of the arc`);
      close(km(scene.orbit.at(-1)), 10 * perigee, 1e-6, `${name}: the end of the arc`);
      assert.deepEqual(scene.marks.map((mark) => mark.label), ['périgée'], name);
      assert.equal(scene.closed, false);
    }
    assert.equal(geometry.orbitFromResults(results.readResults('VECELEM', golden('vecelem', 'hyperbolic'))).kind,
                 'hyperbolique');
  });

  test('a nearly radial ellipse that prints e = 1 is drawn closed, out to its apogee at 2a − p/(1 + e)', () => {
    const read = results.readResults('VECELEM', golden('vecelem', 'nearly_radial'));
    assert.deepEqual([read.e, read.a], [1, 3800.3263628]);
    const model = geometry.orbitFromResults(read);
    assert.deepEqual([model.kind, model.semiMajorAxis], ['elliptique', 3800.3263628]);
    close(model.apogeeDistance, 2 * 3800.3263628 - model.perigeeDistance, 1e-9);
    const scene = geometry.planeScene(model);
    assert.equal(scene.closed, true);
    assert.deepEqual(scene.marks.map((mark) => mark.label), ['périgée', 'apogée', 'centre']);
    const farthest = Math.max(...scene.orbit.map((q) => Math.hypot(q[0] - scene.body.centre[0], q[1] - scene.body.centre[1])));
    close(farthest / scene.unitsPerKm, model.apogeeDistance, 1e-6 * model.apogeeDistance);
    assert.equal(results.readResults('VECELEM', golden('vecelem', 'hyperbolic')).a, null);
  });

  test('a circle has no perigee, apogee or centre in either view: its plane view says "orbite circulaire"', () => {
    const model = geometry.orbitFromResults(results.readResults('VECELEM', golden('vecelem', 'circular_inclined')));
    assert.equal(model.kind, 'circulaire');
    const plane = geometry.planeScene(model);
    assert.deepEqual(plane.marks, []);
    assert.deepEqual(plane.labels.map((label) => label.text).sort(), ['V', 'orbite circulaire', 'r']);
    const space = geometry.spaceScene(model);
    assert.equal(space.perigee, null);
    assert.ok(!space.labels.some((label) => label.text === 'périgée'));
  });

  test('the space view marks the perigee, at p / (1 + e) along P', () => {
    const model = geometry.orbitFromResults(results.readResults('VECELEM', golden('vecelem', 'gibbsfit_example')));
    const above = geometry.spaceScene(model, { azimuth: 0, elevation: 90 });
    // Seen from straight above at azimuth 0, the picture's x runs along +y in space and its y along +x.
    const unitsPerKm = above.body.radius / geometry.earthRadius;
    const inSpace = [(above.perigee[1] - above.height / 2) / unitsPerKm, (above.perigee[0] - above.width / 2) / unitsPerKm];
    const expected = model.frame.P.map((component) => component * model.p / (1 + model.e));
    closeVector(inSpace, expected.slice(0, 2), 1e-6 * model.p);
    assert.equal(above.labels.filter((label) => label.text === 'périgée').length, 1);
  });
});

describe('the views', () => {
  const model = geometry.orbitFromResults(elemvecPrinted({ a: 24400, e: 0.73, i: 7, w: 178, node: 15,
                                                           E: eccentricAnomaly(0.73, 130) }));

  test('plane: the body at the focus, perigee to its right at p / (1 + e), the whole picture inside', () => {
    const scene = geometry.planeScene(model);
    const [fx, fy] = scene.body.centre;
    const perigee = scene.marks.find((mark) => mark.label === 'périgée').point;
    close(perigee[1], fy, 1e-9);
    close((perigee[0] - fx) / scene.unitsPerKm, model.p / (1 + model.e), 1e-6 * model.p);
    close(scene.body.radius / scene.unitsPerKm, geometry.earthRadius, 1e-9);
    const apogee = scene.marks.find((mark) => mark.label === 'apogée').point;
    close((fx - apogee[0]) / scene.unitsPerKm, model.p / (1 - model.e), 1e-6 * model.p);
    for (const [x, y] of [...scene.orbit, scene.velocity.to]) {
      assert.ok(x >= 0 && x <= scene.width && y >= 0 && y <= scene.height, `${x}, ${y} outside`);
    }
    // The position above the perigee line at 130°: up and to the left on the screen.
    const [px, py] = scene.points[0].centre;
    close((Math.atan2(fy - py, px - fx) * 180) / Math.PI, 130, 1e-4);
    assert.equal(scene.kmPerKms, geometry.roundLength(scene.kmPerKms));
  });

  test('space: every view turns the drawing but keeps its scale; elevation stays within ±90°', () => {
    const first = geometry.spaceScene(model);
    const turned = geometry.spaceScene(model, geometry.turnedView(geometry.firstView(model), 30, -10));
    assert.notDeepEqual(first.orbitNear, turned.orbitNear);
    // An inclined orbit is cut in two where it crosses the equatorial plane,
    // the pieces joined end to end; seen from below, the sides swap.
    assert.deepEqual([first.orbitNear.length + first.orbitBeyond.length >= 2, first.orbitBeyond.length >= 1], [true, true]);
    const ends = [...first.orbitNear, ...first.orbitBeyond].flatMap((piece) => [piece[0], piece.at(-1)]);
    for (const end of ends) assert.ok(ends.filter((other) => Math.hypot(other[0] - end[0], other[1] - end[1]) < 1e-9).length >= 2);
    const below = geometry.spaceScene(model, { azimuth: first.view.azimuth, elevation: -first.view.elevation });
    assert.equal(below.orbitNear.flat().length, first.orbitBeyond.flat().length);
    assert.equal(first.body.radius, turned.body.radius);
    assert.deepEqual(geometry.turnedView({ azimuth: 350, elevation: 85 }, 20, 20), { azimuth: 10, elevation: 90 });
    // Seen from straight above, the equator is a circle round the centre and z points at the viewer.
    const above = geometry.spaceScene(model, { azimuth: 0, elevation: 90 });
    const z = above.axes.find((axis) => axis.label === 'z');
    closeVector(z.to, z.from, 1e-9);
    assert.ok(first.nodes, 'an inclined orbit has its line of nodes');
    const equatorial = geometry.orbitFromResults(elemvecPrinted({ a: 9000, e: 0.1, i: 0, w: 0, node: 0, E: 0 }));
    assert.equal(geometry.spaceScene(equatorial).nodes, null);
  });
});

// The labels of a scene can all be read: inside the picture (in the plane
// view, above its legend), no two boxes overlapping, none over the body or
// over another position's dot, and none crossing an axis or the line of
// nodes of the space view.
function assertLegible(scene, what) {
  const bottom = scene.scaleBar ? scene.height - 36 : scene.height;
  const boxes = scene.labels.map((label) => label.box);
  scene.labels.forEach(({ text, box }, k) => {
    const name = `${what}, "${text}"`;
    assert.ok(box[0] >= 0 && box[1] >= 0 && box[2] <= scene.width && box[3] <= bottom, `${name} outside: ${box}`);
    close(box[2] - box[0], geometry.labelWidth(text), 1e-9, `${name}: its width`);
    for (let other = k + 1; other < boxes.length; ++other) {
      const b = boxes[other];
      const apart = box[2] <= b[0] || b[2] <= box[0] || box[3] <= b[1] || b[3] <= box[1];
      assert.ok(apart, `${name} overlaps "${scene.labels[other].text}"`);
    }
    const nearest = (centre) => [Math.min(Math.max(centre[0], box[0]), box[2]), Math.min(Math.max(centre[1], box[1]), box[3])];
    const clearOf = (centre, radius) => Math.hypot(...nearest(centre).map((value, i) => value - centre[i])) >= radius;
    assert.ok(clearOf(scene.body.centre, scene.body.radius), `${name} over the body`);
    for (const point of scene.points) assert.ok(clearOf(point.centre, 4.5), `${name} over the dot of ${point.label}`);
    const lines = [...(scene.axes ?? []).map((axis) => [`the ${axis.label} axis`, axis]),
                   ...(scene.nodes ? [['the line of nodes', scene.nodes]] : [])];
    for (const [line, { from, to }] of lines) {
      for (let t = 0; t <= 1; t += 1 / 256) {
        const [x, y] = [from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1])];
        assert.ok(!(x > box[0] && x < box[2] && y > box[1] && y < box[3]), `${name} on ${line}`);
      }
    }
  });
}

describe('the labels', () => {
  const goldenRuns = ['elemvec', 'gibbsfit', 'vecelem'].flatMap((folder) =>
    readdirSync(join(here, '..', folder, 'golden')).filter((file) => file.endsWith('.out'))
      .map((file) => [folder.toUpperCase(), file.slice(0, -4), readFileSync(join(here, '..', folder, 'golden', file), 'utf8')]));

  test('every golden run of the three programs: both views legible, the space view from every side', () => {
    let drawn = 0;
    for (const [program, name, transcript] of goldenRuns) {
      const read = results.readResults(program, transcript);
      const model = read && geometry.orbitFromResults(read);
      if (!model) continue;
      ++drawn;
      assertLegible(geometry.planeScene(model), `${name}, plane`);
      assertLegible(geometry.spaceScene(model), `${name}, space`);
      for (let azimuth = 0; azimuth < 360; azimuth += 45) {
        for (const elevation of [-60, 0, 30, 90]) {
          assertLegible(geometry.spaceScene(model, { azimuth, elevation }), `${name}, space from ${azimuth}°, ${elevation}°`);
        }
      }
    }
    assert.ok(drawn >= 15, `${drawn} golden runs drawn`);
  });

  test("the names of GIBBSFIT's example: each label beside its own point, the axes' letters beside their ends", () => {
    const model = geometry.orbitFromResults(results.readResults('GIBBSFIT', golden('gibbsfit', 'low_earth_orbit')));
    for (const scene of [geometry.planeScene(model), geometry.spaceScene(model)]) {
      const anchors = [...scene.points.map((point) => [point.label, point.centre]),
                       ...(scene.axes ?? []).map((axis) => [axis.label, axis.to])];
      for (const [label, anchor] of anchors) {
        const { box } = scene.labels.find((candidate) => candidate.text === label);
        const gap = Math.hypot(Math.max(box[0] - anchor[0], 0, anchor[0] - box[2]), Math.max(box[1] - anchor[1], 0, anchor[1] - box[3]));
        assert.ok(gap <= 60, `"${label}" is ${gap} from its point`);
      }
    }
  });
});

describe('any orbit the programs can print', () => {
  // A small seeded generator, so that a failure can be replayed.
  function random(seed) {
    let state = seed >>> 0;
    return () => {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = Math.imul(state ^ (state >>> 15), 1 | state);
      t ^= t + Math.imul(t ^ (t >>> 7), 61 | t);
      return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
    };
  }
  const insidePicture = (scene, points, what) => {
    for (const [x, y] of points) {
      assert.ok(Number.isFinite(x) && Number.isFinite(y), `${what}: ${x}, ${y}`);
      assert.ok(x >= -1e-6 && x <= scene.width + 1e-6 && y >= -1e-6 && y <= scene.height + 1e-6, `${what}: ${x}, ${y} outside`);
    }
  };

  test('ELEMVEC over random elements, from circles to e = 0.9999 and every inclination: both views inside their pictures', () => {
    const next = random(18);
    for (let run = 0; run < 300; ++run) {
      const e = run % 10 === 0 ? 0 : run % 10 === 1 ? 0.9999 : next() * 0.99;
      const c = { a: 6600 + next() * 400000, e, i: run % 7 === 0 ? 180 * (run % 2) : next() * 180,
                  w: next() * 360, node: next() * 360, E: next() * 360 };
      const model = geometry.orbitFromResults(elemvecPrinted(c));
      assert.ok(model, JSON.stringify(c));
      const plane = geometry.planeScene(model);
      insidePicture(plane, [...plane.orbit, plane.body.centre, ...plane.points.map((point) => point.centre),
                            ...plane.marks.map((mark) => mark.point), ...(plane.velocity ? plane.velocity.head : [])],
                    `plane ${JSON.stringify(c)}`);
      const view = { azimuth: next() * 360, elevation: -90 + next() * 180 };
      const space = geometry.spaceScene(model, view);
      insidePicture(space, [...space.orbitNear.flat(), ...space.orbitBeyond.flat(), ...space.equator,
                            ...space.points.map((point) => point.centre), ...(space.velocity ? space.velocity.head : [])],
                    `space ${JSON.stringify(c)}`);
      assertLegible(plane, `plane ${JSON.stringify(c)}`);
      assertLegible(space, `space ${JSON.stringify(c)} from ${JSON.stringify(view)}`);
    }
  });

  test('GIBBSFIT over random positions, closed and open orbits: positions on the conic, both views inside', () => {
    const next = random(3);
    for (let run = 0; run < 300; ++run) {
      const [p, e] = [1000 + next() * 50000, run % 3 === 0 ? 1 + next() * 4 : next()];
      const limit = e < 1 ? Math.PI : Math.acos(-1 / e) * 0.9;
      const anomalies = [0, 1, 2].map(() => (next() * 2 - 1) * limit).sort((x, y) => x - y);
      const c = { i: next() * 180, node: next() * 360, w: next() * 360 };
      const [si, ci, sw, cw, sn, cn] = [Math.sin(rad(c.i)), Math.cos(rad(c.i)), Math.sin(rad(c.w)), Math.cos(rad(c.w)),
                                        Math.sin(rad(c.node)), Math.cos(rad(c.node))];
      const P = [cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si];
      const Q = [-sw * cn - cw * ci * sn, -sw * sn + cw * ci * cn, cw * si];
      const [x1, x2, x3] = anomalies.map((nu) => {
        const r = p / (1 + e * Math.cos(nu));
        return P.map((_, k) => r * (Math.cos(nu) * P[k] + Math.sin(nu) * Q[k]));
      });
      const D = geometry.cross(x1, x2).map((value, k) => value + geometry.cross(x2, x3)[k] + geometry.cross(x3, x1)[k]);
      const [r1, r2, r3] = [x1, x2, x3].map(norm);
      const S = x1.map((_, k) => (r2 - r3) * x1[k] + (r3 - r1) * x2[k] + (r1 - r2) * x3[k]);
      if (norm(D) < 1e-6 * (r1 * r2 + r2 * r3 + r3 * r1)) continue;  // three points nearly on one line
      const model = geometry.orbitFromResults({ program: 'GIBBSFIT', mu: 398600.64, x1, x2, x3, D, N: D, S,
                                                V1: geometry.cross(D, x1), p, e: norm(S) / norm(D) });
      assert.ok(model, JSON.stringify({ p, e, anomalies, ...c }));
      for (const point of model.points) {
        close(point.distance, geometry.conicRadius(model.p, model.e, rad(point.trueAnomaly)), 1e-6 * point.distance);
      }
      const plane = geometry.planeScene(model);
      insidePicture(plane, [...plane.orbit, ...plane.points.map((point) => point.centre)], `plane ${p} ${e}`);
      const space = geometry.spaceScene(model);
      insidePicture(space, [...space.orbitNear.flat(), ...space.orbitBeyond.flat()], `space ${p} ${e}`);
      assertLegible(plane, `plane ${p} ${e}`);
      assertLegible(space, `space ${p} ${e}`);
    }
  });

  test('garbage, cut and repeated transcripts read as no results, without an exception', () => {
    const next = random(7);
    const pieces = ['\n', '\b \b', '\u0007', '      Mu= ', '     x1[1]=', '1.5', ' ', 'abc', '    Vecteur focal P\n',
                    '      Parametre p= ', ' 1.0000000000E+04', '      Excentricite= ', '\u00e9', 'x'.repeat(90)];
    for (let run = 0; run < 500; ++run) {
      let text = '';
      for (let k = 0; k < 40; ++k) text += pieces[Math.floor(next() * pieces.length)];
      for (const program of ['ELEMVEC', 'GIBBSFIT', 'VECELEM']) assert.equal(results.readResults(program, text), null);
    }
    const whole = golden('gibbsfit', 'low_earth_orbit');
    for (let cut = 0; cut < whole.length; cut += 7) {
      const read = results.readResults('GIBBSFIT', whole.slice(0, cut));
      assert.ok(read === null || whole.slice(0, cut).includes('Excentricite='));
    }
  });
});
