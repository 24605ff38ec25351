// The orbit's picture on the page, in headless Chromium: real runs of
// ELEMVEC (choice 2, e = 0.73, ν = 130°) and of GIBBSFIT (three positions of
// one orbit at known true anomalies) are typed into the terminal, and the
// drawing is measured in svg.orbit-plane's own coordinates against the
// orbit the answers describe; then the space view's turning, the saved SVG
// file, what a new run and a failed run do, and screenshots of both views in
// light and dark colours at desktop and phone width.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     ORB_SCREENSHOTS=build/web/screenshots node --test tests/web/orbit_picture.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, screenRows, waitForState } from './browser.mjs';
import { openPage as openSession } from './page_session.mjs';

const screenshotDir = process.env.ORB_SCREENSHOTS;
const downloads = mkdtempSync(join(tmpdir(), 'orb-picture-downloads-'));

let browser;
let context;
before(async () => {
  browser = await launchBrowser();
  context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
});
after(async () => {
  await browser?.close();
  rmSync(downloads, { recursive: true, force: true });
});

// A page of the context that saves downloads, offline and watched as every
// page test's is (page_session.mjs).
const openPage = (query, options) => openSession(context, query, options);

async function typeLines(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(String(line));
    await page.keyboard.press('Enter');
  }
}

// axe-core over the picture: no serious or critical violation of the WCAG 2
// A and AA rules (contrast of its labels, names of its images and buttons).
async function pictureViolations(page) {
  const axeSource = readFileSync(join(process.env.ORB_NODE_MODULES, 'axe-core', 'axe.min.js'), 'utf8');
  return page.evaluate(async (source) => {
    (0, eval)(source);
    const result = await window.axe.run({ include: ['#orbit-picture'] }, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
    });
    return result.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact))
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }, axeSource);
}

const rad = (deg) => (deg * Math.PI) / 180;
const deg = (radians) => (radians * 180) / Math.PI;
const angleBetween = (a, b) => ((((b - a) % 360) + 540) % 360) - 180;
const pictureShown = (page) => page.$eval('#orbit-picture', (section) => !section.hidden);

// What svg.orbit-plane holds, in its own coordinates: the focus, the
// perigee mark, the positions, the vertices of the orbit's path, the
// Earth's radius, and the two stated scales (the bar's km, the arrow's km
// for each km/s).
function planeDrawing(page) {
  return page.$eval('svg.orbit-plane', (svg) => {
    const centre = (node) => [Number(node.getAttribute('cx')), Number(node.getAttribute('cy'))];
    const number = (text) => Number(text.replace(/[\s\u202f\u00a0]/g, '').replace(',', '.'));
    const bar = svg.querySelector('.scale-bar path').getAttribute('d').match(/-?[\d.]+/g).map(Number);
    const legend = svg.querySelector('.legend')?.textContent ?? '';
    const velocity = svg.querySelector('line.velocity');
    return {
      focus: centre(svg.querySelector('.body')),
      bodyRadius: Number(svg.querySelector('.body').getAttribute('r')),
      earth: svg.querySelector('.body').classList.contains('earth'),
      perigee: centre(svg.querySelector('.perigee')),
      perigeeLabel: svg.querySelector('.perigee-label')?.textContent,
      positions: [...svg.querySelectorAll('.position')].map(centre),
      positionLabels: [...svg.querySelectorAll('.position-label')].map((label) => label.textContent),
      orbit: svg.querySelectorAll('.orbit').length === 1
        ? svg.querySelector('.orbit').getAttribute('d').match(/-?[\d.]+ -?[\d.]+/g).map((pair) => pair.split(' ').map(Number))
        : null,
      // The bar is drawn M x y V y' H x' V y: its length is x' - x.
      barUnits: bar[3] - bar[0],
      barKm: number(svg.querySelector('.scale-bar text').textContent.replace('km', '')),
      arrowKmPerKms: legend ? number(legend.replace(/.*pour/, '').replace('km', '')) : null,
      arrow: velocity && ['x1', 'y1', 'x2', 'y2'].map((name) => Number(velocity.getAttribute(name))),
      role: svg.getAttribute('role'),
      label: svg.getAttribute('aria-label'),
    };
  });
}

// The drawing against the orbit of parameter p and eccentricity e and its
// positions (true anomaly in degrees, distance in km).
function assertDrawnToScale(drawing, { p, e, positions, speed }) {
  const unitsPerKm = drawing.barUnits / drawing.barKm;
  const [fx, fy] = drawing.focus;
  const kmFromFocus = ([x, y]) => Math.hypot(x - fx, y - fy) / unitsPerKm;
  const anomaly = ([x, y]) => deg(Math.atan2(fy - y, x - fx));
  // The perigee mark: to the right of the focus, at p / (1 + e).
  assert.ok(Math.abs(drawing.perigee[1] - fy) < 0.02, 'perigee level with the focus');
  assert.ok(Math.abs(kmFromFocus(drawing.perigee) / (p / (1 + e)) - 1) < 0.01, 'perigee distance');
  assert.ok(drawing.perigee[0] > fx);
  assert.equal(drawing.perigeeLabel, 'périgée');
  assert.equal(drawing.positions.length, positions.length);
  positions.forEach(({ trueAnomaly, distance }, k) => {
    const drawn = drawing.positions[k];
    assert.ok(Math.abs(angleBetween(anomaly(drawn), trueAnomaly)) < 0.5, `position ${k}: ${anomaly(drawn)}° for ${trueAnomaly}°`);
    assert.ok(Math.abs(kmFromFocus(drawn) / distance - 1) < 0.01, `position ${k}: ${kmFromFocus(drawn)} km for ${distance}`);
  });
  assert.ok(drawing.orbit.length > 100);
  for (const vertex of drawing.orbit) {
    const conic = p / (1 + e * Math.cos(rad(anomaly(vertex))));
    assert.ok(Math.abs(kmFromFocus(vertex) / conic - 1) < 0.01, `${vertex} is off the conic`);
  }
  if (drawing.earth) assert.ok(Math.abs(drawing.bodyRadius / unitsPerKm / 6378.137 - 1) < 0.03, 'the Earth to scale');
  // The arrow at the first position, as long as the stated scale makes the speed.
  const [x1, y1, x2, y2] = drawing.arrow;
  assert.ok(Math.hypot(x1 - drawing.positions[0][0], y1 - drawing.positions[0][1]) < 0.02);
  assert.ok(Math.abs(Math.hypot(x2 - x1, y2 - y1) / unitsPerKm / (speed * drawing.arrowKmPerKms) - 1) < 0.01, 'the arrow to scale');
  assert.equal(drawing.role, 'img');
}

// The labels as the browser draws them, in both views: each within the box
// the geometry reserved for it (its width estimated from its length), so
// that boxes kept apart there keep the drawn texts apart; and no two drawn
// texts overlapping.
async function assertLabelsFit(page) {
  const views = await page.$$eval('svg.orbit-plane, svg.orbit-space', (svgs) => svgs.map((svg) =>
    [...svg.querySelectorAll('text.label:not(.legend)')].filter((text) => !text.closest('.scale-bar')).map((text) => {
      const box = text.getBBox();
      return { text: text.textContent, x: Number(text.getAttribute('x')), y: Number(text.getAttribute('y')),
               box: [box.x, box.y, box.x + box.width, box.y + box.height] };
    })));
  for (const labels of views) {
    assert.ok(labels.length >= 3, JSON.stringify(labels));
    for (const { text, x, y, box } of labels) {
      const [halfWidth, halfHeight] = [(8 * text.length + 6) / 2, 17 / 2];
      assert.ok(box[0] >= x - halfWidth - 0.5 && box[2] <= x + halfWidth + 0.5, `"${text}" wider than its box: ${box}`);
      assert.ok(box[1] >= y - halfHeight - 0.5 && box[3] <= y + halfHeight + 0.5, `"${text}" taller than its box: ${box}`);
    }
    labels.forEach((a, k) => labels.slice(k + 1).forEach((b) => {
      const apart = a.box[2] <= b.box[0] || b.box[2] <= a.box[0] || a.box[3] <= b.box[1] || b.box[3] <= a.box[1];
      assert.ok(apart, `"${a.text}" and "${b.text}" overlap`);
    }));
  }
  // The texts and graphics are hidden from screen readers: each view's label says it all.
  assert.deepEqual(await page.$$eval('svg.orbit-plane, svg.orbit-space', (svgs) => svgs.map((svg) =>
    [...svg.children].every((child) => child.getAttribute('aria-hidden') === 'true') && svg.getAttribute('aria-label') !== '')),
  [true, true]);
}

const elemvecRun = { a: 24400, e: 0.73, i: 7, w: 178, node: 15, nu: 130 };
const elemvecAnswers = [elemvecRun.a, elemvecRun.e, elemvecRun.i, elemvecRun.w, elemvecRun.node, 2, elemvecRun.nu];

// Three positions of one orbit at known true anomalies: p = 9000 km,
// e = 0.25, i = 30°, Ω = 40°, ω = 60°, ν = 10°, 55° and 120°.
const gibbsOrbit = { p: 9000, e: 0.25, i: 30, node: 40, w: 60, anomalies: [10, 55, 120] };
function gibbsPositions({ p, e, i, node, w, anomalies }) {
  const [si, ci, sw, cw, sn, cn] = [Math.sin(rad(i)), Math.cos(rad(i)), Math.sin(rad(w)), Math.cos(rad(w)),
                                    Math.sin(rad(node)), Math.cos(rad(node))];
  const P = [cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si];
  const Q = [-sw * cn - cw * ci * sn, -sw * sn + cw * ci * cn, cw * si];
  return anomalies.map((nu) => {
    const r = p / (1 + e * Math.cos(rad(nu)));
    return P.map((_, k) => (r * (Math.cos(rad(nu)) * P[k] + Math.sin(rad(nu)) * Q[k])).toFixed(6));
  });
}

async function runElemvec(page) {
  await typeLines(page, elemvecAnswers);
  await waitForState(page, ['waiting']);
  assert.equal(await pictureShown(page), false, 'nothing before the results');
  await page.keyboard.press('Enter');  // the key after "Notez vos donnees"
  await page.waitForSelector('svg.orbit-plane .orbit');
}

describe("the orbit's picture", () => {
  test('ELEMVEC: the orbit in its plane, to scale, from the printed results; it stays after the end', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await runElemvec(page);
    assert.equal(await waitForState(page, ['waiting']), 'waiting', 'drawn while the results wait for the last key');
    const { a, e, nu } = elemvecRun;
    const p = a * (1 - e * e);
    const r = p / (1 + e * Math.cos(rad(nu)));
    const speed = Math.sqrt(398600.64 * (2 / r - 1 / a));
    const drawing = await planeDrawing(page);
    assert.equal(drawing.earth, true);
    assertDrawnToScale(drawing, { p, e, positions: [{ trueAnomaly: nu, distance: r }], speed });
    assert.deepEqual(drawing.positionLabels, ['r']);
    await assertLabelsFit(page);
    assert.match(drawing.label, /^Dans le plan de l'orbite.*Orbite elliptique.*excentricité 0,73.*inclinaison 7°.*r à 130° du périgée/);
    // The space view: its text alternative, its focus.
    const space = await page.$eval('svg.orbit-space', (svg) => [svg.getAttribute('role'), svg.getAttribute('tabindex'),
                                                                svg.getAttribute('aria-label')]);
    assert.deepEqual(space.slice(0, 2), ['img', '0']);
    assert.match(space[2], /nœud ascendant à la longitude 15°/);
    // The console's screen is the program's alone: no row of it changed.
    const rows = await screenRows(page);
    assert.ok(rows.some((row) => row.includes('POUR FERMER LA FENETRE')));
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    assert.equal(await pictureShown(page), true, 'kept after the end');
    assert.deepEqual(await planeDrawing(page), drawing);
    await close();
  });

  test('GIBBSFIT: the three positions at their true anomalies on the printed p and e, V1 at x1', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT');
    const positions = gibbsPositions(gibbsOrbit);
    await typeLines(page, [398600.64, ...positions.flat()]);
    await page.waitForSelector('svg.orbit-plane .orbit');
    const { p, e, anomalies } = gibbsOrbit;
    const r1 = p / (1 + e * Math.cos(rad(anomalies[0])));
    const speed = Math.sqrt(398600.64 * (2 / r1 - (1 - e * e) / p));
    const drawing = await planeDrawing(page);
    assertDrawnToScale(drawing, {
      p, e, speed,
      positions: anomalies.map((nu) => ({ trueAnomaly: nu, distance: p / (1 + e * Math.cos(rad(nu))) })),
    });
    assert.equal(drawing.earth, true, "GIBBSFIT with the Earth's Mu draws the Earth");
    assert.deepEqual(drawing.positionLabels, ['x1', 'x2', 'x3']);
    await assertLabelsFit(page);
    assert.match(drawing.label, /excentricité 0,25.*inclinaison 30°.*x1 à 10° du périgée.*x2 à 55° du périgée.*x3 à 120° du périgée/);
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    await close();
  });

  test('VECELEM: the typed position at the true anomaly it printed, on the printed p and e', async () => {
    const { page, close } = await openPage('?program=VECELEM');
    const goldenDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'vecelem', 'golden');
    const answers = readFileSync(join(goldenDir, 'gibbsfit_example.in'), 'utf8').split('\n').slice(0, 7);
    const printed = readFileSync(join(goldenDir, 'gibbsfit_example.out'), 'utf8');
    const value = (label) => Number(printed.split('\n').find((row) => row.startsWith(label)).slice(label.length));
    await typeLines(page, answers);
    await page.waitForSelector('svg.orbit-plane .orbit');
    const [p, e, nu] = [value('      Parametre p en km= '), value('      Excentricite e= '), value('      Anomalie vraie en degres= ')];
    const r = Math.hypot(...answers.slice(1, 4).map(Number));
    const speed = Math.hypot(...answers.slice(4, 7).map(Number));
    const drawing = await planeDrawing(page);
    assert.equal(drawing.earth, true);
    assertDrawnToScale(drawing, { p, e, speed, positions: [{ trueAnomaly: nu, distance: r }] });
    assert.deepEqual(drawing.positionLabels, ['r']);
    await close();
  });

  test('the space view turns with the arrow keys once it has the focus, by dragging and by its buttons; "Vue initiale" puts it back', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await runElemvec(page);
    const view = () => page.$eval('svg.orbit-space', (svg) => [svg.querySelector('.orbit').getAttribute('d'),
                                                               svg.getAttribute('aria-label')]);
    const first = await view();
    const rows = await screenRows(page);
    await page.$eval('svg.orbit-space', (svg) => svg.focus());
    // Each arrow turns the view by one step; the four of them, one after the
    // other, bring it back.
    let before = first;
    for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']) {
      await page.keyboard.press(key);
      const now = await view();
      assert.notEqual(now[0], before[0], `${key} turns the view`);
      assert.notEqual(now[1], before[1], `${key} tells the new view`);
      before = now;
    }
    assert.deepEqual(before, first);
    await page.keyboard.press('ArrowUp');
    assert.notEqual((await view())[0], first[0]);
    // The keys went to the picture, not to the program: it still waits, its screen as it was.
    assert.equal(await waitForState(page, ['waiting', 'ended']), 'waiting');
    assert.deepEqual(await screenRows(page), rows);
    // Dragging turns it too.
    const box = await (await page.$('svg.orbit-space')).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 60, box.y + box.height / 2 + 20, { steps: 4 });
    await page.mouse.up();
    const dragged = (await view())[0];
    assert.notEqual(dragged, first[0]);
    // So do its buttons, for a pointer that cannot drag.
    await page.click('.orbit-turn[aria-label="Tourner vers la gauche"]');
    assert.notEqual((await view())[0], dragged);
    await page.click('.orbit-reset');
    assert.deepEqual(await view(), first);
    await close();
  });

  test('"Enregistrer l\'image" writes the plane view as a standalone SVG file', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await runElemvec(page);
    await page.click('.orbit-save');
    const file = join(downloads, 'orbite-ELEMVEC.svg');
    for (let tries = 0; tries < 100 && !readdirSync(downloads).includes('orbite-ELEMVEC.svg'); ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const text = readFileSync(file, 'utf8');
    assert.match(text, /^<\?xml version="1.0" encoding="UTF-8"\?>\n<svg [^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
    assert.match(text, /class="orbit-plane"/);
    assert.match(text, /<title>Dans le plan de l'orbite/);
    // It draws without the page's styles: the orbit's stroke is in the file.
    assert.match(text, /<path class="orbit" [^>]*style="[^"]*stroke:rgb\(42, 93, 176\)/);
    // A browser opens it as an image of the plane view.
    const image = await context.newPage();
    await image.goto(`file://${file}`);
    assert.equal(await image.$$eval('svg .position', (nodes) => nodes.length), 1);
    if (screenshotDir) await image.screenshot({ path: join(screenshotDir, 'orbit-picture-saved.png') });
    await image.close();
    await close();
  });

  test('a new run takes the picture away, and a run that fails draws nothing', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT');
    await typeLines(page, [398600.64, ...gibbsPositions(gibbsOrbit).flat()]);
    await page.waitForSelector('svg.orbit-plane .orbit');
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    await page.click('#rerun');
    await waitForState(page, ['waiting']);
    assert.equal(await pictureShown(page), false);
    assert.equal(await page.$('svg.orbit-plane .orbit'), null);
    await typeLines(page, ['1', '1', '0', '0', '1', '0', '0', '0', '1', '0']);  // two equal positions
    await waitForState(page, ['waiting']);
    await page.keyboard.press('Enter');  // the run-time error's box
    await waitForState(page, ['ended']);
    assert.equal(await pictureShown(page), false);
    await close();
  });

  test('both views in light and dark colours, at desktop and phone width, with no serious axe-core violation', async () => {
    for (const scheme of ['light', 'dark']) {
      for (const [name, viewport] of [['desktop', { width: 1100, height: 900 }],
                                      ['phone', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true }]]) {
        const { page, close } = await openPage('?program=ELEMVEC', { viewport, scheme });
        await runElemvec(page);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${name}: no sideways scrolling`);
        const colours = await page.$eval('svg.orbit-plane .orbit', (path) => getComputedStyle(path).stroke);
        assert.equal(colours, scheme === 'dark' ? 'rgb(122, 167, 240)' : 'rgb(42, 93, 176)');
        assert.deepEqual(await pictureViolations(page), [], `${scheme}, ${name}`);
        if (screenshotDir) {
          mkdirSync(screenshotDir, { recursive: true });
          const section = await page.$('#orbit-picture');
          await section.screenshot({ path: join(screenshotDir, `orbit-picture-${scheme}-${name}.png`) });
        }
        await close();
      }
    }
  });
});
