// What the page's browser tests share: a page opened offline that records
// what must not happen, the golden cases of the three programs, typing
// answers, the status line's texts, axe-core, screenshots and focus names.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { pageUrl, waitForState } from './browser.mjs';

const testsDir = join(dirname(fileURLToPath(import.meta.url)), '..');
export const screenshotDir = process.env.ORB_SCREENSHOTS;

// A new page, offline, that records what must not happen: requests other
// than the page, console errors, page errors, in the browser or browser
// context given. The presentation is the one asked for ('screen' or 'text')
// as if the user had chosen it, or else the page's own choice for the window
// (nothing remembered).
export async function openPage(browser, query = '', { viewport = { width: 1100, height: 900 }, scheme = 'light',
                                                      beforeLoad = null, view = null } = {}) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => requests.push(request.url()));
  await page.setOfflineMode(true);
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  await page.evaluateOnNewDocument((chosen) => {
    if (chosen) localStorage.setItem('orb-view', chosen);
    else localStorage.removeItem('orb-view');
  }, view);
  await page.evaluateOnNewDocument(recordRunEvents);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(pageUrl(query), { waitUntil: 'load' });
  return {
    page,
    // Called at the end of each test: the page did nothing it must not.
    async close() {
      await page.close();
      assert.deepEqual(problems, []);
      // A blob: address is the page's own data (a saved file), not a request.
      assert.deepEqual(requests.filter((url) => !url.startsWith('blob:')), [pageUrl(query)]);
    },
  };
}

// The page's run events, as another script of the page sees them:
// window.__runEvents lists every orb-run, window.__transcript is the text of
// the last orb-transcript.
function recordRunEvents() {
  window.__runEvents = [];
  window.__transcript = null;
  document.addEventListener('orb-run', (event) => window.__runEvents.push(event.detail));
  document.addEventListener('orb-transcript', (event) => {
    window.__transcript = event.detail;
  });
}

// The text of the page's log (role="log"): the run as linear text, each
// answer as it was entered.
export const logText = (page) => page.$eval('#run-log', (log) => log.textContent);

// Each line typed, then Enter, as a user would.
export async function typeLines(page, lines) {
  for (const line of lines) {
    if (line) await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

// Once the typed lines are used up, Enter for every further key the run
// waits for (the same as the end of piped input gives readKey) and for the
// error box, until the run ends.
export async function pressEnterUntilTheEnd(page) {
  for (let keys = 0; keys < 6; ++keys) {
    if ((await waitForState(page, ['waiting', 'ended'])) === 'ended') return;
    await page.keyboard.press('Enter');
  }
  assert.fail('the run did not end');
}

// A key pressed with Control held down (Ctrl+C, Ctrl+Insert).
export async function pressWithControl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

export const linesOf = (text) => {
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines;
};

// The screen a pipe transcript leaves: its last 25 lines. The cursor ends at
// the start of a fresh row after every run's last line end, that is always
// but after GIBBSFIT's closing key prompt.
export function goldenScreen(transcript, endsAfterLineEnd) {
  const lines = linesOf(transcript).map((line) => line.trimEnd());
  if (endsAfterLineEnd) lines.push('');
  const screen = lines.slice(-25);
  while (screen.length < 25) screen.push('');
  return screen;
}

// The exit code of each golden run: ELEMVEC's and VECELEM's from their
// stored standard error, GIBBSFIT's as its transcript test has them.
const gibbsfitExitCodes = {
  circular: 0, low_earth_orbit: 0, zero_mu: 0, equal_positions: 200, first_position_at_origin: 200,
  negative_mu: 207, invalid_mu: 106, invalid_component: 106,
};

export function goldenCases() {
  const cases = [];
  for (const [program, folder] of [['ELEMVEC', 'elemvec'], ['GIBBSFIT', 'gibbsfit'], ['VECELEM', 'vecelem']]) {
    const dir = join(testsDir, folder, 'golden');
    for (const file of readdirSync(dir).filter((name) => name.endsWith('.in')).sort()) {
      const name = file.slice(0, -3);
      const base = join(dir, name);
      let exitCode;
      if (program !== 'GIBBSFIT') {
        exitCode = Number(/^Runtime error (\d+)/.exec(readFileSync(`${base}.err`, 'utf8'))?.[1] ?? 0);
      } else {
        exitCode = gibbsfitExitCodes[name];
        assert.notEqual(exitCode, undefined, `no exit code for the GIBBSFIT golden case ${name}`);
      }
      cases.push({ program, name, exitCode, input: readFileSync(`${base}.in`, 'utf8'),
                   transcript: readFileSync(`${base}.out`, 'utf8') });
    }
  }
  return cases;
}

export const goldenCase = (program, name) => goldenCases().find((golden) => golden.program === program
                                                                 && golden.name === name);

// What each exit code means, as the status line says it.
const meanings = {
  0: 'fin normale',
  106: "la réponse n'est pas un nombre, ou dépasse la plus grande valeur",
  200: 'division par zéro',
  205: 'dépassement de capacité : un résultat trop grand',
  207: "opération invalide : racine carrée d'un nombre négatif, ou arc cosinus au-delà de ±1",
  255: 'programme interrompu',
};

// The status line once a run has ended: "NAME terminé, code de sortie N
// (meaning)" in its live part, and after a run-time error its message in the
// part that is shown but not said again.
export async function assertEndStatus(page, program, exitCode) {
  const [status, note] = await page.evaluate(() => [document.getElementById('status').textContent,
                                                    document.getElementById('status-note').textContent]);
  assert.equal(status, `${program} terminé, code de sortie ${exitCode} (${meanings[exitCode]})`);
  if (exitCode === 0 || exitCode === 255) assert.equal(note, '');
  else assert.match(note, new RegExp(`^ : Runtime error ${exitCode} at [0-9A-F]{4}:[0-9A-F]{4}\\.$`));
}

// The accessibility tree's text, blanks collapsed as a screen reader reads it.
export async function accessibleText(page) {
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return names.join('\n').replace(/[ \u00a0]+/g, ' ');
}
export const collapsed = (text) => text.replace(/ +/g, ' ').trim();

// The text a screen reader reads in the log, in order: its texts one after
// the other (an answer continues its prompt's line in a text of its own).
export async function logAccessibleText(page) {
  const texts = [];
  const walk = (node) => {
    if (node.role === 'StaticText' || node.role === 'text') texts.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  const log = await page.$('#run-log');
  walk(await page.accessibility.snapshot({ root: log, interestingOnly: false }));
  await log.dispose();
  return texts.join('').replace(/[ \u00a0]+/g, ' ');
}

export const focusedName = (page) => page.evaluate(() => {
  const element = document.activeElement;
  if (element?.classList.contains('xterm-helper-textarea')) return 'screen';
  if (!element || element === document.body) return 'body';
  if (element.name === 'view') return `view-${element.value}`;
  return element.id || element.dataset.program || element.textContent.trim();
});

// axe-core over the page as it is now: no serious or critical violation of
// the WCAG 2 A and AA rules.
export async function assertNoSeriousViolations(page, when) {
  const axeSource = readFileSync(join(process.env.ORB_NODE_MODULES, 'axe-core', 'axe.min.js'), 'utf8');
  const violations = await page.evaluate(async (source) => {
    if (!window.axe) (0, eval)(source);
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
    });
    return result.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact))
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }, axeSource);
  assert.deepEqual(violations, [], when);
}

export function saveScreenshot(page, name, options = {}) {
  if (!screenshotDir) return Promise.resolve();
  mkdirSync(screenshotDir, { recursive: true });
  return page.screenshot({ path: join(screenshotDir, `${name}.png`), ...options });
}
