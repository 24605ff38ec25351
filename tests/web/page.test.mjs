// The page in headless Chromium, opened from disk with networking off: every
// golden transcript of both programs typed key by key into the terminal must
// leave the golden screen and the status line with its exit code; then the
// ways a run ends (Ctrl+C, the run-time error box), "Relancer", switching
// programs, what keys do after the end, copying the screen, the colour scheme
// and a phone-width window. Every page must load with no request but the page
// itself, no console error and no page error.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser, pageUrl, rowsOnceEqual, runState, screenRows, statusText, waitForState } from './browser.mjs';

const testsDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const screenshotDir = process.env.ORB_SCREENSHOTS;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A new page, offline, that records what must not happen: requests other
// than the page, console errors, page errors.
async function openPage(query = '', { viewport = { width: 1100, height: 900 }, scheme = 'light' } = {}) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => requests.push(request.url()));
  await page.setOfflineMode(true);
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  await page.evaluateOnNewDocument(recordRunEvents);
  await page.goto(pageUrl(query), { waitUntil: 'load' });
  return {
    page,
    // Called at the end of each test: the page did nothing it must not.
    async close() {
      await page.close();
      assert.deepEqual(problems, []);
      assert.deepEqual(requests, [pageUrl(query)]);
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

// The lines of the page's log (role="log"): the run as linear text.
const logLines = (page) => page.$$eval('#run-log > div', (lines) => lines.map((line) => line.textContent));

// Each line typed, then Enter, as a user would.
async function typeLines(page, lines) {
  for (const line of lines) {
    if (line) await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

// Once the typed lines are used up, Enter for every further key the run
// waits for (the same as the end of piped input gives readKey) and for the
// error box, until the run ends.
async function pressEnterUntilTheEnd(page) {
  for (let keys = 0; keys < 6; ++keys) {
    if ((await waitForState(page, ['waiting', 'ended'])) === 'ended') return;
    await page.keyboard.press('Enter');
  }
  assert.fail('the run did not end');
}

const linesOf = (text) => {
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines;
};

// The screen a pipe transcript leaves: its last 25 lines. The cursor ends at
// the start of a fresh row after every run's last line end, that is always
// but after GIBBSFIT's closing key prompt.
function goldenScreen(transcript, endsAfterLineEnd) {
  const lines = linesOf(transcript).map((line) => line.trimEnd());
  if (endsAfterLineEnd) lines.push('');
  const screen = lines.slice(-25);
  while (screen.length < 25) screen.push('');
  return screen;
}

// The exit code of each golden run: ELEMVEC's from its stored standard
// error, GIBBSFIT's as its transcript test has them.
const gibbsfitExitCodes = {
  circular: 0, low_earth_orbit: 0, zero_mu: 0, equal_positions: 200, first_position_at_origin: 200,
  negative_mu: 207, invalid_mu: 106, invalid_component: 106,
};

function goldenCases() {
  const cases = [];
  for (const [program, folder] of [['ELEMVEC', 'elemvec'], ['GIBBSFIT', 'gibbsfit']]) {
    const dir = join(testsDir, folder, 'golden');
    for (const file of readdirSync(dir).filter((name) => name.endsWith('.in')).sort()) {
      const name = file.slice(0, -3);
      const base = join(dir, name);
      let exitCode;
      if (program === 'ELEMVEC') {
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

// "NAME terminé, code de sortie N", and the message after a run-time error.
function expectedStatus(program, exitCode) {
  const end = `${program} terminé, code de sortie ${exitCode}`;
  if (exitCode === 0 || exitCode === 255) return new RegExp(`^${end}$`);
  return new RegExp(`^${end} : Runtime error ${exitCode} at [0-9A-F]{4}:[0-9A-F]{4}\\.$`);
}

describe('golden transcripts typed into the page', () => {
  for (const golden of goldenCases()) {
    test(`${golden.program} ${golden.name}`, async () => {
      const { page, close } = await openPage(`?program=${golden.program}`);
      await typeLines(page, linesOf(golden.input));
      await pressEnterUntilTheEnd(page);
      const endsAfterLineEnd = !(golden.program === 'GIBBSFIT' && golden.exitCode === 0);
      const expected = goldenScreen(golden.transcript, endsAfterLineEnd);
      assert.deepEqual(await rowsOnceEqual(page, expected), expected);
      assert.match(await statusText(page), expectedStatus(golden.program, golden.exitCode));
      // The run as linear text: the pipe transcript, to the page's log and to
      // the page's other scripts.
      assert.deepEqual(await page.evaluate(() => window.__transcript),
                       { program: golden.program, text: golden.transcript });
      assert.deepEqual(await logLines(page), linesOf(golden.transcript));
      assert.deepEqual(await page.evaluate(() => window.__runEvents), [
        { program: golden.program, state: 'start', exitCode: null },
        { program: golden.program, state: 'end', exitCode: golden.exitCode },
      ]);
      await close();
    });
  }
});

describe('the page', () => {
  test('opens from disk in French with both programs to choose, and starts none by itself', async () => {
    const { page, close } = await openPage();
    assert.equal(await page.$eval('html', (html) => html.lang), 'fr');
    assert.equal(await page.title(), 'ELEMVEC et GIBBSFIT');
    assert.deepEqual(await page.$$eval('[data-program]', (buttons) => buttons.map((b) => b.textContent)),
                     ['ELEMVEC', 'GIBBSFIT']);
    assert.equal(await page.$eval('#status', (status) => status.getAttribute('role')), 'status');
    await page.keyboard.type('12');
    assert.equal(await runState(page), 'idle');
    await close();
  });

  test('a program button starts that program with the keyboard in the terminal', async () => {
    const { page, close } = await openPage();
    await page.click('[data-program="GIBBSFIT"]');
    await waitForState(page, ['waiting']);
    assert.equal(await page.title(), 'GIBBSFIT');
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')), true);
    const rows = await screenRows(page);
    assert.equal(rows[0], "     Donnez la constante de gravitation Mu de l'astre, en km3s-2");
    assert.equal(rows[1], '      Mu=');
    await page.keyboard.type('398600');
    await rowsOnceEqual(page, [rows[0], '      Mu= 398600', ...rows.slice(2)]);
    assert.equal((await screenRows(page))[1], '      Mu= 398600');
    await close();
  });

  test('é is echoed as typed, Backspace takes it back, and a word that is not a number stops with 106', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await waitForState(page, ['waiting']);
    await page.keyboard.type('7é');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('a= 7é'));
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('x');
    await page.keyboard.press('Enter');
    await waitForState(page, ['waiting']);
    const rows = await screenRows(page);
    assert.ok(rows.some((row) => row.includes('Runtime error 106 at')), rows.join('\n'));
    await page.keyboard.press('Escape');
    await waitForState(page, ['ended']);
    assert.equal((await screenRows(page))[4], '   Demi grand-axe en KM >>>>>   a= x');
    assert.match(await statusText(page), expectedStatus('ELEMVEC', 106));
    await close();
  });

  test('keys that make no character (Escape, arrows, function keys, Tab, Alt+key) leave the answer as it was', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await waitForState(page, ['waiting']);
    await page.keyboard.type('70');
    for (const key of ['Escape', 'ArrowLeft', 'ArrowUp', 'F1', 'Home', 'Delete', 'Tab']) {
      await page.keyboard.press(key);
      await page.keyboard.type('0');  // the key after each one still counts
    }
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyQ');
    await page.keyboard.up('Alt');
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Excentricite e ='));
    assert.equal((await screenRows(page))[4], '   Demi grand-axe en KM >>>>>   a= 7000000000');
    await close();
  });

  test('a paste of a million characters: the line keeps its first 126, the first word is the answer', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT');
    await waitForState(page, ['waiting']);
    const pasted = '1' + ' 2'.repeat(500000);
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', `${text}\n`);
      document.querySelector('#console textarea').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, pasted);
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('vecteur 1'),
                               { timeout: 10000 });
    const kept = pasted.slice(0, 126);
    assert.deepEqual((await screenRows(page)).slice(1, 5),
                     [`      Mu= ${kept.slice(0, 70)}`.trimEnd(), kept.slice(70).trimEnd(),
                      '      Donnez les 3 composantes du vecteur 1 en km', '     x1[1]=']);
    assert.equal(await runState(page), 'waiting');
    await close();
  });

  test('Ctrl+C at a read ends the run with 255, the screen kept under the title "(Inactive NAME)"', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await typeLines(page, ['7000']);
    await waitForState(page, ['waiting']);
    const before = await screenRows(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await waitForState(page, ['ended']);
    assert.equal(await page.title(), '(Inactive ELEMVEC)');
    assert.match(await statusText(page), expectedStatus('ELEMVEC', 255));
    assert.deepEqual(await screenRows(page), before);
    // Keys after the end go nowhere: no new run, nothing on the screen.
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await runState(page), 'ended');
    assert.deepEqual(await screenRows(page), before);
    // The last screen stays as text that can be selected.
    assert.ok((await page.evaluate(() => {
      const selection = getSelection();
      selection.selectAllChildren(document.querySelector('#console .xterm-rows'));
      return selection.toString();
    })).includes('Mouvement GEOCENTRIQUE'));
    await close();
  });

  test('the run-time error box waits for Enter, Space or Escape, then the run ends with its code', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT');
    await typeLines(page, ['1', '1', '0', '0', '1', '0', '0']);  // two equal positions: D is zero
    await typeLines(page, ['0', '1', '0']);
    await waitForState(page, ['waiting']);
    const boxed = await screenRows(page);
    assert.ok(boxed.some((row) => /Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\./.test(row)), boxed.join('\n'));
    assert.ok(boxed.some((row) => row.includes('[ OK ]')));
    assert.equal(await page.title(), 'GIBBSFIT');
    await page.keyboard.type('x');  // no answer to the box
    assert.equal(await waitForState(page, ['waiting', 'ended']), 'waiting');
    await page.keyboard.press('Space');
    await waitForState(page, ['ended']);
    const rows = await screenRows(page);
    assert.ok(!rows.some((row) => row.includes('[ OK ]')), rows.join('\n'));
    assert.ok(rows.includes('     Vecteur N') && !rows.includes('     Vecteur S'));
    assert.match(await statusText(page), expectedStatus('GIBBSFIT', 200));
    assert.equal(await page.title(), 'ELEMVEC et GIBBSFIT');
    await close();
  });

  test('"Relancer" runs the same program again from a fresh start', async () => {
    const circular = goldenCases().find((golden) => golden.name === 'circular');
    const expected = goldenScreen(circular.transcript, false);
    const { page, close } = await openPage('?program=GIBBSFIT');
    for (let run = 1; run <= 2; ++run) {
      await typeLines(page, linesOf(circular.input));
      await pressEnterUntilTheEnd(page);
      assert.deepEqual(await rowsOnceEqual(page, expected), expected, `run ${run}`);
      assert.match(await statusText(page), expectedStatus('GIBBSFIT', 0));
      if (run === 1) {
        await page.click('#rerun');
        await waitForState(page, ['waiting']);
        assert.equal(await page.$eval('#rerun', (button) => button.hidden), true);
        assert.deepEqual((await screenRows(page)).slice(2), Array(23).fill(''));
        assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')), true);
      }
    }
    await close();
  });

  test('the other program\'s button ends the run in progress (255) and starts that program', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await typeLines(page, ['7000']);
    await waitForState(page, ['waiting']);
    await page.click('[data-program="GIBBSFIT"]');
    await page.waitForFunction(() => document.title === 'GIBBSFIT');
    await waitForState(page, ['waiting']);
    assert.equal((await screenRows(page))[1], '      Mu=');
    assert.match(await statusText(page), /^GIBBSFIT en cours$/);
    await close();
  });

  test('"Copier l\'écran" puts the 25 rows on the clipboard', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT');
    await browser.defaultBrowserContext().overridePermissions(pageUrl(), ['clipboard-read', 'clipboard-write',
                                                                          'clipboard-sanitized-write']);
    await waitForState(page, ['waiting']);
    const rows = await screenRows(page);
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('copy').textContent === 'Écran copié');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, rows.join('\n') + '\n');
    assert.equal(copied.split('\n').length, 26);
    await close();
  });

  test('follows a dark colour scheme, also when it changes while the page is open', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', { scheme: 'dark' });
    await waitForState(page, ['waiting']);
    // The text colour of the terminal's rows and the colour of the frame around them.
    const colours = () => page.evaluate(() => [
      getComputedStyle(document.querySelector('#console .xterm-rows')).color,
      getComputedStyle(document.getElementById('console-frame')).backgroundColor,
    ]);
    assert.deepEqual(await colours(), ['rgb(227, 227, 224)', 'rgb(22, 25, 29)']);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#console .xterm-rows')).color
                               === 'rgb(28, 28, 28)');
    assert.deepEqual(await colours(), ['rgb(28, 28, 28)', 'rgb(251, 251, 248)']);
    await close();
  });

  test('at phone width the whole 80-column screen fits the window, as it does on a desktop', async () => {
    const completed = goldenCases().find((golden) => golden.name === 'inclined_time');
    for (const [name, viewport] of [['desktop', { width: 1100, height: 900 }],
                                    ['phone', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true }]]) {
      const { page, close } = await openPage('?program=ELEMVEC', { viewport });
      await typeLines(page, linesOf(completed.input));
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('FERMER'));
      await page.waitForFunction(() => {
        const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
        const frame = document.getElementById('console-frame').getBoundingClientRect();
        return screen.left >= frame.left && screen.right <= frame.right;
      });
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${name}: no sideways scrolling`);
      if (screenshotDir) {
        mkdirSync(screenshotDir, { recursive: true });
        await page.screenshot({ path: join(screenshotDir, `page-${name}.png`), fullPage: true });
      }
      await close();
    }
  });
});
