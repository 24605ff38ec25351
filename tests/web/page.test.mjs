// The page in headless Chromium, opened from disk with networking off: every
// golden transcript of the three programs typed key by key into the terminal
// must leave the golden screen, the status line with its exit code, and the
// pipe transcript in the page's log and in its run events; then the ways a
// run ends (Ctrl+C, the run-time error box), "Relancer", switching programs,
// what keys do after the end, copying the screen, the colour scheme and a
// phone-width window; then the page for every user (axe-core, the keyboard
// alone, the accessibility tree, zoom and small windows, touch, no
// WebAssembly, the address, the help's examples, "Continuer avec VECELEM")
// and the first screen held in the page itself. These are the screen's
// tests (the run as text has text_view.test.mjs). Every page must load with no
// request but the page itself, no console error and no page error.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser, pageUrl, rowsOnceEqual, runState, screenRows, statusText, waitForState } from './browser.mjs';
import {
  accessibleText, assertEndStatus, assertNoSeriousViolations, collapsed, focusedName, goldenCases, goldenScreen,
  linesOf, logAccessibleText, logText, openPage as openPageIn, pressEnterUntilTheEnd, pressWithControl, saveScreenshot,
  screenshotDir, typeLines,
} from './page_session.mjs';

const testsDir = join(dirname(fileURLToPath(import.meta.url)), '..');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });
const openPage = (query, options) => openPageIn(browser, query, options);

describe('golden transcripts typed into the page', () => {
  for (const golden of goldenCases()) {
    test(`${golden.program} ${golden.name}`, async () => {
      const { page, close } = await openPage(`?program=${golden.program}`);
      await typeLines(page, linesOf(golden.input));
      await pressEnterUntilTheEnd(page);
      const endsAfterLineEnd = !(golden.program !== 'ELEMVEC' && golden.exitCode === 0);
      const expected = goldenScreen(golden.transcript, endsAfterLineEnd);
      assert.deepEqual(await rowsOnceEqual(page, expected), expected);
      await assertEndStatus(page, golden.program, golden.exitCode);
      // The run as linear text: the pipe transcript, to the page's log and to
      // the page's other scripts.
      assert.deepEqual(await page.evaluate(() => window.__transcript),
                       { program: golden.program, text: golden.transcript });
      assert.equal(await logText(page), golden.transcript);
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
    assert.equal(await page.title(), 'ELEMVEC, GIBBSFIT et VECELEM');
    assert.deepEqual(await page.$$eval('[data-program]', (buttons) => buttons.map((b) => b.textContent)),
                     ['ELEMVEC', 'GIBBSFIT', 'VECELEM']);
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
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Mu='));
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
    // The terminal draws the box in the next frame.
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Runtime error 106 at'));
    await page.keyboard.press('Escape');
    await waitForState(page, ['ended']);
    assert.equal((await screenRows(page))[4], '   Demi grand-axe en KM >>>>>   a= x');
    // The log that screen readers read took the Backspaces back as well.
    assert.equal(linesOf(await logText(page))[4], '   Demi grand-axe en KM >>>>>   a= x');
    await assertEndStatus(page, 'ELEMVEC', 106);
    await close();
  });

  test('keys that make no character (Escape, arrows, function keys, Alt+key) leave the answer as it was', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await waitForState(page, ['waiting']);
    await page.keyboard.type('70');
    for (const key of ['Escape', 'ArrowLeft', 'ArrowUp', 'F1', 'Home', 'Delete']) {
      await page.keyboard.press(key);
      await page.keyboard.type('0');  // the key after each one still counts
    }
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyQ');
    await page.keyboard.up('Alt');
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Excentricite e ='));
    assert.equal((await screenRows(page))[4], '   Demi grand-axe en KM >>>>>   a= 700000000');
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
    await page.keyboard.type('0.5');  // an answer begun
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('e = 0.5'));
    const before = await screenRows(page);
    await pressWithControl(page, 'KeyC');
    await waitForState(page, ['ended']);
    assert.equal(await page.title(), '(Inactive ELEMVEC)');
    await assertEndStatus(page, 'ELEMVEC', 255);
    assert.deepEqual(await screenRows(page), before);
    // The log ends as the transcript does, with the answer begun.
    assert.equal(await logText(page), await page.evaluate(() => window.__transcript.text));
    assert.equal(linesOf(await logText(page)).at(-1), '   Excentricite e = 0.5');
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
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('[ OK ]'));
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
    await assertEndStatus(page, 'GIBBSFIT', 200);
    assert.equal(await page.title(), 'ELEMVEC, GIBBSFIT et VECELEM');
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
      await assertEndStatus(page, 'GIBBSFIT', 0);
      if (run === 1) {
        await page.click('#rerun');
        await waitForState(page, ['waiting']);
        await page.waitForFunction(() => !document.querySelector('#console .xterm-rows').textContent.includes('Vecteur'));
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
    assert.equal(await statusText(page), 'GIBBSFIT attend une réponse');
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
    // The focus is back on the screen: the next key is the answer's.
    await page.keyboard.type('7');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Mu= 7'));
    await close();
  });

  test('"Copier l\'écran" is disabled while the screen is empty', async () => {
    const { page, close } = await openPage();
    assert.equal(await page.$eval('#copy', (button) => button.disabled), true);
    await page.click('[data-program="ELEMVEC"]');
    await waitForState(page, ['waiting']);
    assert.equal(await page.$eval('#copy', (button) => button.disabled), false);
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
      const { page, close } = await openPage('?program=ELEMVEC', { viewport, view: 'screen' });
      await typeLines(page, linesOf(completed.input));
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('FERMER'));
      await page.waitForFunction(() => {
        const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
        const frame = document.getElementById('console-frame').getBoundingClientRect();
        return screen.left >= frame.left && screen.right <= frame.right;
      });
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${name}: no sideways scrolling`);
      await saveScreenshot(page, `page-${name}`, { fullPage: true });
      await close();
    }
  });
});

// Where the cursor's row is, and whether it and the whole screen are inside
// the window.
const cursorRowInView = (page) => page.evaluate(() => {
  const rows = document.querySelectorAll('#console .xterm-rows > div');
  const cursorRow = [...rows].findIndex((row) => row.querySelector('.xterm-cursor'));
  const row = rows[cursorRow >= 0 ? cursorRow : 0].getBoundingClientRect();
  const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
  const frame = document.getElementById('console-frame').getBoundingClientRect();
  return {
    cursorRow,
    rowInView: row.top >= -0.5 && row.bottom <= innerHeight + 0.5,
    screenInView: screen.top >= -0.5 && screen.bottom <= innerHeight + 0.5,
    frameFits: frame.height <= innerHeight,
  };
});


const elemvecExample = ['6678.137', '0.001', '28.5', '45', '120', '1', '30'];
const gibbsfitExample = ['1', '1', '0', '0', '0', '1', '0', '-1', '0', '0'];
const vecelemExample = ['1', '1', '0', '0', '0', '1', '0'];

describe('the page for every user', () => {
  test('axe-core finds no serious WCAG 2 A/AA violation idle, at a prompt, with the error box, after the end', async () => {
    const dark = await openPage('?program=ELEMVEC', { scheme: 'dark' });
    await waitForState(dark.page, ['waiting']);
    await dark.page.click('#help summary');
    await assertNoSeriousViolations(dark.page, 'dark, at a prompt, help open');
    await dark.close();
    const { page, close } = await openPage();
    await assertNoSeriousViolations(page, 'idle');
    await page.click('#help summary');
    await assertNoSeriousViolations(page, 'idle, help open');
    await page.click('[data-program="GIBBSFIT"]');
    await waitForState(page, ['waiting']);
    await assertNoSeriousViolations(page, 'at a prompt');
    await typeLines(page, ['6678,137']);
    await page.waitForFunction(() => document.getElementById('error-message').textContent !== '');
    await assertNoSeriousViolations(page, 'with the error box');
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    await assertNoSeriousViolations(page, 'after the end');
    await close();
  });

  test('the keyboard alone: focus order, a whole run of each program, Tab out to Relancer and back', async () => {
    const { page, close } = await openPage();
    // The focus order at idle: the disabled buttons and the hidden Relancer are skipped.
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focusedName(page));
    }
    // The screen takes no keys before a run: it is no stop.
    assert.deepEqual(order, ['ELEMVEC', 'GIBBSFIT', 'VECELEM', 'view-screen', 'Les programmes']);
    await page.keyboard.down('Shift');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focusedName(page), 'ELEMVEC');

    for (const [program, answers] of [['ELEMVEC', elemvecExample], ['GIBBSFIT', gibbsfitExample],
                                      ['VECELEM', vecelemExample]]) {
      // From the program's button: Enter starts it, with the focus in the screen.
      while (await focusedName(page) !== program) await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await waitForState(page, ['waiting']);
      assert.equal(await focusedName(page), 'screen');
      assert.equal(await statusText(page), `${program} attend une réponse`);
      await typeLines(page, answers.slice(0, 2));
      // Out of the screen and back in the middle of the run: no key is lost.
      await page.keyboard.press('Tab');
      assert.equal(await focusedName(page), 'interrupt');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focusedName(page), 'screen');
      await typeLines(page, answers.slice(2));
      await page.waitForFunction(() => document.getElementById('status').textContent.includes('attend une touche'));
      // An answer continues its prompt's line, in a text of its own.
      const tree = await logAccessibleText(page);
      const transcript = await page.evaluate(() => window.__transcript.text);
      for (const line of linesOf(transcript).map(collapsed).filter(Boolean)) {
        assert.ok(tree.includes(line), `the accessibility tree lacks "${line}"`);
      }
      for (const answer of answers) assert.ok(transcript.includes(`= ${answer}\n`) || transcript.includes(`=${answer}\n`), answer);
      await pressEnterUntilTheEnd(page);
      await assertEndStatus(page, program, 0);
      // Tab leads from the screen to Relancer (after GIBBSFIT, then to
      // "Continuer avec VECELEM"); Relancer runs the program again.
      await page.keyboard.press('Tab');
      assert.equal(await focusedName(page), 'rerun');
      await page.keyboard.press('Enter');
      await waitForState(page, ['waiting']);
      assert.equal(await focusedName(page), 'screen');
      assert.equal(await page.evaluate(() => location.search), `?program=${program}`);
      await page.keyboard.down('Shift');
      for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    }
    await close();
  });

  test('screen readers hear the error box at once, the status says what the run waits for and what its code means', async () => {
    const { page, close } = await openPage('?program=ELEMVEC');
    await waitForState(page, ['waiting']);
    // A run started from the address says what it waits for from its first prompt on.
    assert.equal(await statusText(page), 'ELEMVEC attend une réponse');
    assert.equal(await page.$eval('#console textarea', (area) => area.getAttribute('aria-label')),
                 'Écran du programme : tapez ici chaque réponse puis Entrée');
    assert.equal(await page.$eval('#run-log', (log) => `${log.getAttribute('role')} ${log.getAttribute('aria-live')}`),
                 'log polite');
    await typeLines(page, ['6678,137']);
    await page.waitForFunction(() => document.getElementById('error-message').textContent !== '');
    const message = await page.$eval('#error-message', (alert) => alert.textContent);
    assert.match(message, /^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.$/);
    assert.equal(await page.$eval('#error-message', (alert) => alert.getAttribute('role')), 'alert');
    // The message is said once, by the alert: the status says how the box closes.
    assert.equal(await statusText(page), "Boîte d'erreur : elle attend Entrée, Espace, Échap ou OK pour se fermer");
    assert.ok((await accessibleText(page)).includes(message));
    assert.ok((await logAccessibleText(page)).includes('Demi grand-axe en KM >>>>> a= 6678,137'));
    await saveScreenshot(page, 'page-error-box');
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    assert.equal(await page.$eval('#error-message', (alert) => alert.textContent), '');
    await assertEndStatus(page, 'ELEMVEC', 106);
    await close();
  });

  test('the row being typed on stays in the window, and the whole screen where the window can hold it', async () => {
    const viewports = {
      'zoom-200': { width: 640, height: 400, deviceScaleFactor: 2 },
      'zoom-400': { width: 320, height: 200, deviceScaleFactor: 4 },
      'phone-landscape': { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      'phone-portrait': { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      'laptop-1366x768': { width: 1366, height: 768 },
    };
    for (const [name, viewport] of Object.entries(viewports)) {
      const { page, close } = await openPage('?program=ELEMVEC', { viewport, view: 'screen' });
      await waitForState(page, ['waiting']);
      for (const answer of elemvecExample) {
        await page.keyboard.type(answer.slice(0, 1));
        // The page scrolls in the frame after the echo: what it shows once it has.
        let view;
        for (const until = Date.now() + 5000; Date.now() < until;) {
          view = await cursorRowInView(page);
          if (view.rowInView && (!view.frameFits || view.screenInView)) break;
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        assert.ok(view.rowInView, `${name}, typing ${answer}: row ${view.cursorRow} out of the window`);
        if (view.frameFits) assert.ok(view.screenInView, `${name}: row 25 cut`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${name}: sideways scrolling`);
        await page.keyboard.type(answer.slice(1));
        await page.keyboard.press('Enter');
        await waitForState(page, ['waiting']);
      }
      if (['zoom-200', 'phone-landscape', 'laptop-1366x768'].includes(name)) {
        assert.equal((await cursorRowInView(page)).frameFits, true, `${name}: the window holds the screen`);
      }
      if (name === 'phone-portrait') {
        // The screen comes before the descriptions, which are folded.
        assert.ok(await page.evaluate(() => document.getElementById('console-frame').getBoundingClientRect().bottom
                                      < document.getElementById('about').getBoundingClientRect().top));
        assert.equal(await page.$eval('#about', (about) => about.open), false);
      }
      await saveScreenshot(page, `page-${name}`);
      await close();
    }
  });

  test('touch: "Interrompre" ends the run with 255, a tap on the error box, away from its [ OK ], closes it', async () => {
    const viewport = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    {
      const { page, close } = await openPage('?program=ELEMVEC', { viewport, view: 'screen' });
      await typeLines(page, ['7000']);
      await waitForState(page, ['waiting']);
      await page.tap('#interrupt');
      await waitForState(page, ['ended']);
      assert.equal(await page.title(), '(Inactive ELEMVEC)');
      await assertEndStatus(page, 'ELEMVEC', 255);
      assert.equal(await page.$eval('#interrupt', (button) => button.disabled), true);
      await close();
    }
    {
      const { page, close } = await openPage('?program=GIBBSFIT', { viewport, view: 'screen' });
      await typeLines(page, ['1', '1', '0', '0', '1', '0', '0', '0', '1', '0']);  // two equal positions: 200
      await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('[ OK ]'));
      // The box, from its top left corner to its bottom right one, in CSS px.
      const box = await page.evaluate(() => {
        const rows = [...document.querySelectorAll('#console .xterm-rows > div')]
          .map((element) => element.textContent.replace(/\u00a0/g, ' '));
        const top = rows.findIndex((row) => row.includes('┌'));
        const bottom = rows.findIndex((row) => row.includes('┘'));
        const [left, right] = [rows[top].indexOf('┌'), rows[top].indexOf('┐')];
        const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
        const [cellWidth, cellHeight] = [screen.width / 80, screen.height / 25];
        return { x: screen.left + left * cellWidth, y: screen.top + top * cellHeight,
                 width: (right - left + 1) * cellWidth, height: (bottom - top + 1) * cellHeight, cellWidth, cellHeight };
      });
      assert.ok(box.width >= 24 && box.height >= 24, `the box is ${box.width} × ${box.height} px`);
      // Its frame's second cell, far from "[ OK ]".
      await page.touchscreen.tap(box.x + 1.5 * box.cellWidth, box.y + 1.5 * box.cellHeight);
      await waitForState(page, ['ended']);
      assert.match(await statusText(page), /^GIBBSFIT terminé, code de sortie 200/);
      await close();
    }
  });

  test('a browser without WebAssembly, or one that fails to start the module: a French message, no page error', async () => {
    const cases = [
      ['no WebAssembly', () => { delete window.WebAssembly; }, /WebAssembly.*navigateur à jour/],
      ['failing instantiation', () => {
        WebAssembly.instantiate = () => Promise.reject(new Error('refused'));
      }, /n'ont pas pu démarrer.*WebAssembly.*navigateur à jour/],
    ];
    for (const [name, beforeLoad, message] of cases) {
      for (const query of ['', '?program=ELEMVEC']) {
        const { page, close } = await openPage(query, { beforeLoad });
        if (query || name === 'no WebAssembly') {
          await page.waitForFunction(() => document.getElementById('console').dataset.state === 'unavailable');
        } else {
          await page.click('[data-program="GIBBSFIT"]');
          await waitForState(page, ['unavailable']);
        }
        assert.match(await statusText(page), message, `${name} ${query}`);
        assert.deepEqual(await page.$$eval('[data-program], [data-example], #copy', (buttons) => buttons.map((b) => b.disabled)),
                         Array(7).fill(true), `${name} ${query}`);
        await close();
      }
    }
  });

  test('the address follows the program; an unknown program in it is said in the status line', async () => {
    const { page, close } = await openPage();
    await page.click('[data-program="GIBBSFIT"]');
    await waitForState(page, ['waiting']);
    const address = await page.evaluate(() => location.search);
    assert.equal(address, '?program=GIBBSFIT');
    await close();
    // The address, opened again (a reload, a link), starts that program.
    const again = await openPage(address);
    await waitForState(again.page, ['waiting']);
    assert.equal(await again.page.title(), 'GIBBSFIT');
    await again.close();
    const unknown = await openPage('?program=FOO');
    assert.equal(await statusText(unknown.page),
                 "Programme inconnu dans l'adresse : « FOO ». Choisissez ELEMVEC, GIBBSFIT ou VECELEM.");
    assert.equal(await runState(unknown.page), 'idle');
    await unknown.close();
  });

  test('a first visit: the help is folded, and its "Exemple" types the example\'s answers into the screen', async () => {
    const { page, close } = await openPage();
    assert.equal(await page.$eval('#help', (help) => help.open), false);
    await page.click('#help summary');
    assert.match(await page.$eval('#help', (help) => help.textContent), /séparateur décimal est le point/);
    await saveScreenshot(page, 'page-help');
    await page.click('[data-example="GIBBSFIT"]');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'GIBBSFIT attend une touche',
                               { timeout: 10000 });
    assert.equal(await focusedName(page), 'screen');
    const transcript = await page.evaluate(() => window.__transcript.text);
    assert.ok(transcript.includes('     x3[1]=-1\n'), transcript);
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'GIBBSFIT', 0);
    await close();
  });
});

test('"Continuer avec VECELEM" after a GIBBSFIT run types its Mu, x1 and V1 into VECELEM', async () => {
  const golden = goldenCases().find((candidate) => candidate.program === 'GIBBSFIT' && candidate.name === 'low_earth_orbit');
  const { page, close } = await openPage('?program=GIBBSFIT');
  assert.equal(await page.$eval('#continue', (button) => button.hidden), true);
  await typeLines(page, linesOf(golden.input));
  await pressEnterUntilTheEnd(page);
  assert.equal(await page.$eval('#continue', (button) => button.hidden), false);
  await page.click('#continue');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'VECELEM attend une touche',
                             { timeout: 10000 });
  assert.equal(await page.evaluate(() => location.search), '?program=VECELEM');
  assert.equal(await page.$eval('#continue', (button) => button.hidden), true);
  // The answers as GIBBSFIT's transcript has them: Mu and x1 as typed (the
  // golden case types x1 plainly), V1 as printed.
  const transcript = await page.evaluate(() => window.__transcript.text);
  for (const line of ['      Mu= 398600.64', '     r[1]=-5762.06', '     r[2]=2526.439', '     r[3]=2470.705',
                      '     V[1]=-2.2720715795E+00', '     V[2]=-7.3011066764E+00', '     V[3]=2.5150660553E+00']) {
    assert.ok(transcript.includes(`${line}\n`), `${line}\n${transcript}`);
  }
  const expected = readFileSync(join(testsDir, 'vecelem', 'golden', 'gibbsfit_example.out'), 'utf8');
  // The same elements as VECELEM's golden run from GIBBSFIT's example (typed there without the exponent).
  const elements = (text) => linesOf(text).filter((line) => /^ {6}[A-Z].*= /.test(line) && !/[rV]\[/.test(line));
  assert.deepEqual(elements(transcript).slice(-8), elements(expected).slice(-8));
  await close();
});

describe('the first screen in the page itself', () => {
  // Where the first screen stands before and after the terminal takes its
  // place: the frame's height and the first prompt's first character.
  function recordFirstScreen() {
    window.__firstScreen = null;
    new MutationObserver((_, observer) => {
      const shown = document.getElementById('first-screen');
      if (!shown?.textContent) return;
      observer.disconnect();
      const text = shown.firstChild;
      const range = document.createRange();
      range.setStart(text, text.data.indexOf('='));
      range.setEnd(text, text.data.indexOf('=') + 1);
      const place = range.getBoundingClientRect();
      window.__firstScreen = {
        text: text.data,
        frameHeight: document.getElementById('console-frame').getBoundingClientRect().height,
        x: place.left,
        y: place.top,
      };
      // Keys typed before the terminal is open.
      for (const key of ['7', '0', 'Backspace', '1']) document.dispatchEvent(new KeyboardEvent('keydown', { key }));
      // From now on, after each frame is painted: whether it showed the
      // first prompt, as text or on the terminal.
      window.__emptyFrames = 0;
      const check = () => {
        const rows = document.querySelector('#console .xterm-rows')?.textContent ?? '';
        const first = document.getElementById('first-screen')?.textContent ?? '';
        if (!rows.includes('=') && !first.includes('=')) ++window.__emptyFrames;
        if (document.getElementById('console').dataset.state !== 'waiting' || document.getElementById('first-screen')) {
          requestAnimationFrame(() => setTimeout(check, 0));
        }
      };
      requestAnimationFrame(() => setTimeout(check, 0));
    }).observe(document, { subtree: true, childList: true, characterData: true });
  }
  const liveScreen = (page) => page.evaluate(() => {
    const row = [...document.querySelectorAll('#console .xterm-rows > div')].find((element) => element.textContent.includes('='));
    const text = [...row.querySelectorAll('span')].map((span) => span.firstChild).find((node) => node?.data?.includes('='));
    const range = document.createRange();
    range.setStart(text, text.data.indexOf('='));
    range.setEnd(text, text.data.indexOf('=') + 1);
    const place = range.getBoundingClientRect();
    return { frameHeight: document.getElementById('console-frame').getBoundingClientRect().height, x: place.left, y: place.top };
  });

  test('each program\'s first screen is shown at once, then the terminal takes its place without a jump or an empty frame, keeping the keys typed', async () => {
    for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true }]) {
      for (const program of ['ELEMVEC', 'GIBBSFIT', 'VECELEM']) {
        const { page, close } = await openPage(`?program=${program}`, { viewport, beforeLoad: recordFirstScreen,
                                                                        view: 'screen' });
        await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('1'));
        await waitForState(page, ['waiting']);
        const early = await page.evaluate(() => window.__firstScreen);
        const rows = await screenRows(page);
        const typedRow = rows.findIndex((row) => row.endsWith('=71') || row.endsWith('= 71'));
        assert.ok(typedRow >= 0, rows.join('\n'));
        // The same rows as the run's first screen, before its answer.
        assert.deepEqual(early.text.split('\n').map((row) => row.trimEnd()), [...rows.slice(0, typedRow), rows[typedRow].slice(0, -2).trimEnd()]);
        const live = await liveScreen(page);
        for (const what of ['frameHeight', 'x', 'y']) {
          assert.ok(Math.abs(early[what] - live[what]) <= 1, `${program} at ${viewport.width}: ${what} ${early[what]} then ${live[what]}`);
        }
        assert.equal(await page.$('#first-screen'), null);
        // The text stays until the terminal has drawn: no frame in between is empty.
        assert.equal(await page.evaluate(() => window.__emptyFrames), 0, `${program} at ${viewport.width}`);
        await close();
      }
    }
  });

  test('with JavaScript off, the page says so under ELEMVEC\'s first screen', async () => {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.setOfflineMode(true);
    await page.goto(pageUrl(), { waitUntil: 'load' });
    const text = await page.evaluate(() => document.querySelector('main').innerText);
    assert.match(text, /Demi grand-axe en KM >>>>> {3}a=[\s\S]*Cette page a besoin de JavaScript/);
    if (screenshotDir) {
      mkdirSync(screenshotDir, { recursive: true });
      await page.screenshot({ path: join(screenshotDir, 'page-no-javascript.png') });
    }
    await page.close();
  });
});
