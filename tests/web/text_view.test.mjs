// The run as text, in headless Chromium: whole runs typed into its field at
// every size (desktop, 200 % and 400 % zoom, 320 CSS px, a phone in both
// orientations, with touch), the text growing with the zoom and reflowing
// without sideways scrolling, the field in view at every prompt; the choice
// of presentation and the switch that keeps the run; the live regions as a
// screen reader gets them (watched by a MutationObserver); Ctrl+C on a
// selection; axe-core in both colour schemes; touch targets; screenshots.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node --test tests/web/text_view.test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, pageUrl, runState, screenRows, statusText, waitForState } from './browser.mjs';
import {
  assertEndStatus, assertNoSeriousViolations, focusedName, linesOf, logText, openPage as openPageIn,
  pressWithControl, saveScreenshot, typeLines,
} from './page_session.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });
const openPage = (query, options) => openPageIn(browser, query, options);

const examples = {
  ELEMVEC: ['6678.137', '0.001', '28.5', '45', '120', '1', '30'],
  GIBBSFIT: ['1', '1', '0', '0', '0', '1', '0', '-1', '0', '0'],
  VECELEM: ['1', '1', '0', '0', '0', '1', '0'],
};

// 100 %, 200 % and 400 % zoom of a 1366 × 768 laptop, a narrow window, and a
// phone held both ways.
const sizes = {
  'desktop': { width: 1366, height: 768 },
  'zoom-200': { width: 683, height: 384, deviceScaleFactor: 2 },
  'zoom-400': { width: 342, height: 192, deviceScaleFactor: 4 },
  'width-320': { width: 320, height: 640 },
  'phone-portrait': { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  'phone-landscape': { width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

// The status once the run waits for what the text view shows, and that
// view's control: 'answer', 'key' or 'error'.
async function waitForTextControl(page, control) {
  const id = { answer: 'answer-form', key: 'key-wait', error: 'error-block' }[control];
  await page.waitForFunction((wanted) => document.getElementById('console').dataset.state === 'waiting'
                             && !document.getElementById(wanted).hidden, { timeout: 10000 }, id);
}

// Where the focused element is against the visible part of the window.
const focusedInView = (page) => page.evaluate(() => {
  const box = document.activeElement.getBoundingClientRect();
  const viewport = window.visualViewport;
  const top = viewport?.offsetTop ?? 0;
  const height = viewport?.height ?? innerHeight;
  return box.top >= top - 0.5 && box.bottom <= top + height + 0.5;
});
const scrollsSideways = (page) => page.evaluate(() => document.documentElement.scrollWidth > innerWidth);

// The field is in view once the page has scrolled, in the frame after the prompt.
async function assertFocusedInView(page, what) {
  for (const until = Date.now() + 3000; Date.now() < until;) {
    if (await focusedInView(page)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail(`${what}: ${await focusedName(page)} is out of the window`);
}

describe('the run as text', () => {
  test('a whole run of each program typed in the field, keyboard only, at every size', async () => {
    const textSizes = {};
    for (const [size, viewport] of Object.entries(sizes)) {
      for (const [program, answers] of Object.entries(examples)) {
        const { page, close } = await openPage(`?program=${program}`, { viewport, view: 'text' });
        for (const answer of answers) {
          await waitForTextControl(page, 'answer');
          assert.equal(await focusedName(page), 'answer', `${size} ${program}`);
          // A run started from the address says what it waits for from its first prompt on.
          assert.equal(await statusText(page), `${program} attend une réponse`);
          await assertFocusedInView(page, `${size} ${program} before ${answer}`);
          assert.equal(await scrollsSideways(page), false, `${size} ${program}: sideways scrolling`);
          await page.keyboard.type(answer);
          if (program === 'ELEMVEC' && answer === '45' && ['phone-portrait', 'zoom-400'].includes(size)) {
            await saveScreenshot(page, `text-view-${size}`);
          }
          await page.keyboard.press('Enter');
        }
        // The key waits: the focus on "Continuer", any key continues.
        for (const key of ['x', 'Enter']) {
          if (program !== 'ELEMVEC' && key === 'x') continue;
          await waitForTextControl(page, 'key');
          assert.equal(await focusedName(page), 'key-continue');
          await assertFocusedInView(page, `${size} ${program} at a key wait`);
          await page.keyboard.press(key);
        }
        await waitForState(page, ['ended']);
        await assertEndStatus(page, program, 0);
        assert.equal(await scrollsSideways(page), false, `${size} ${program}: sideways scrolling at the end`);
        const transcript = await page.evaluate(() => window.__transcript.text);
        assert.equal(await logText(page), transcript);
        for (const answer of answers) assert.ok(transcript.includes(`=${answer}\n`) || transcript.includes(`= ${answer}\n`));
        assert.equal(await page.$eval('#run-end', (end) => end.textContent),
                     `${program} terminé, code de sortie 0 (fin normale)`);
        assert.equal(await focusedName(page), 'rerun');
        if (program === 'ELEMVEC') {
          // The text's size on the device.
          textSizes[size] = await page.$eval('#run-log', (log) => parseFloat(getComputedStyle(log).fontSize) * devicePixelRatio);
        }
        await close();
      }
    }
    assert.ok(textSizes['zoom-200'] >= 2 * textSizes.desktop, JSON.stringify(textSizes));
    assert.ok(textSizes['zoom-400'] >= 4 * textSizes.desktop, JSON.stringify(textSizes));
  });

  test('after GIBBSFIT, "Continuer avec VECELEM" is the next stop after "Relancer", and VECELEM keeps the keyboard', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT', { viewport: sizes['phone-portrait'], view: 'text' });
    await typeLines(page, examples.GIBBSFIT);
    await waitForTextControl(page, 'key');
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    assert.equal(await focusedName(page), 'rerun');
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(page), 'continue');
    assert.equal(await page.$eval('#continue', (button) => button.textContent), 'Continuer avec VECELEM');
    await page.keyboard.press('Enter');
    // VECELEM is typed its answers and waits for a key, on "Continuer".
    await page.waitForFunction(() => document.getElementById('status').textContent === 'VECELEM attend une touche',
                               { timeout: 10000 });
    await waitForTextControl(page, 'key');
    assert.equal(await focusedName(page), 'key-continue');
    await assertFocusedInView(page, 'VECELEM at its key wait');
    assert.ok((await logText(page)).includes('      Mu= 1\n'), await logText(page));
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'VECELEM', 0);
    assert.equal(await focusedName(page), 'rerun');
    await close();
  });

  test('the field stays above a phone\'s on-screen keyboard (the visual viewport)', async () => {
    // The keyboard, as the browser tells it: a visual viewport that ends
    // above it. It opens once the first prompt is there.
    const keyboard = () => {
      const viewport = new EventTarget();
      Object.defineProperties(viewport, {
        height: { get: () => window.__keyboardTop ?? innerHeight },
        offsetTop: { get: () => 0 },
      });
      Object.defineProperty(window, 'visualViewport', { value: viewport });
    };
    const { page, close } = await openPage('?program=ELEMVEC', { viewport: sizes['phone-portrait'], view: 'text',
                                                                  beforeLoad: keyboard });
    await waitForTextControl(page, 'answer');
    await page.evaluate(() => {
      window.__keyboardTop = Math.round(innerHeight * 0.55);
      window.visualViewport.dispatchEvent(new Event('resize'));
    });
    for (const answer of examples.ELEMVEC) {
      await waitForTextControl(page, 'answer');
      await assertFocusedInView(page, `above the keyboard, before ${answer}`);
      await page.keyboard.type(answer);
      await page.keyboard.press('Enter');
    }
    await waitForTextControl(page, 'key');
    await assertFocusedInView(page, 'above the keyboard, at the key wait');
    await close();
  });

  test('the text is the first presentation where the screen\'s font would be under 12 px, and a choice is kept', async () => {
    const expected = { 'desktop': 'screen', 'zoom-200': 'screen', 'zoom-400': 'text', 'width-320': 'text',
                       'phone-portrait': 'text' };
    for (const [size, view] of Object.entries(expected)) {
      const { page, close } = await openPage('?program=GIBBSFIT', { viewport: sizes[size] });
      await waitForState(page, ['waiting']);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.view), view, size);
      assert.equal(await page.$eval(`#view-switch input[value="${view}"]`, (radio) => radio.checked), true);
      assert.equal(await focusedName(page), view === 'text' ? 'answer' : 'screen');
      await close();
    }
    // The user's choice, made on a desktop, holds for the next visit: the
    // tab's next page reads it. (A tab opened at that moment in a busy
    // browser may not see it yet: its storage reaches other pages later.)
    const tab = await browser.newPage();
    await tab.setViewport(sizes.desktop);
    await tab.goto(pageUrl(''));
    await tab.click('#view-switch input[value="text"]');
    assert.equal(await tab.evaluate(() => localStorage.getItem('orb-view')), 'text');
    await tab.goto(pageUrl('?program=ELEMVEC'));
    await waitForState(tab, ['waiting']);
    assert.equal(await tab.evaluate(() => document.documentElement.dataset.view), 'text');
    await tab.evaluate(() => localStorage.removeItem('orb-view'));
    await tab.close();
  });

  test('the switch keeps the run, what is typed and the focus place', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', { view: 'text' });
    await waitForTextControl(page, 'answer');
    await page.keyboard.type('66');
    // To the screen with the pointer: the part typed is on the prompt's row.
    await page.click('#view-switch input[value="screen"]');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('a= 66'));
    assert.equal(await page.$eval('#answer', (field) => field.value), '');
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(page), 'screen');
    await page.keyboard.type('78');
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('a= 6678'));
    // Back to the text with the keyboard: what the screen's line holds is in the field.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.view), 'text');
    await page.waitForFunction(() => document.getElementById('answer').value === '6678');
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(page), 'answer');
    await page.keyboard.type('.137');
    await page.keyboard.press('Enter');
    await waitForTextControl(page, 'answer');
    assert.equal(linesOf(await logText(page)).at(-1), '   Excentricite e = ');
    assert.ok((await logText(page)).includes('   Demi grand-axe en KM >>>>>   a= 6678.137\n'), await logText(page));
    // A switch made while the keyboard is in the run takes it along.
    await page.evaluate(() => document.querySelector('#view-switch input[value="screen"]').click());
    assert.equal(await focusedName(page), 'screen');
    await page.evaluate(() => document.querySelector('#view-switch input[value="text"]').click());
    assert.equal(await focusedName(page), 'answer');
    await typeLines(page, ['0.001']);
    await waitForTextControl(page, 'answer');
    // The screen, shown again, has followed the run all along.
    await page.click('#view-switch input[value="screen"]');
    const rows = ['   Demi grand-axe en KM >>>>>   a= 6678.137', '', '   Excentricite e = 0.001'];
    for (const until = Date.now() + 3000; Date.now() < until;) {
      if (JSON.stringify((await screenRows(page)).slice(4, 7)) === JSON.stringify(rows)) break;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.deepEqual((await screenRows(page)).slice(4, 7), rows);
    await close();
  });

  test('the field keeps only what the program\'s line keeps, so what is sent is what is read', async () => {
    const { page, close } = await openPage('?program=GIBBSFIT', { view: 'text' });
    await waitForTextControl(page, 'answer');
    await page.keyboard.type('1€\u4e2d2');  // € is a Windows-1252 character, 中 is none
    assert.equal(await page.$eval('#answer', (field) => field.value), '1€2');
    // A paste longer than the line: its first 126 characters.
    const line = `3${' '.repeat(124)}9`;
    await page.$eval('#answer', (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input'));
    }, `${line}999`);
    assert.equal(await page.$eval('#answer', (field) => field.value), line);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('vecteur 1'));
    // The line as the program echoed it, wrapped at the screen's 80 columns.
    const echoed = `      Mu= ${line.slice(0, 70)}\n${line.slice(70)}\n`;
    assert.ok((await logText(page)).includes(echoed));
    assert.ok((await page.evaluate(() => window.__transcript.text)).includes(echoed));
    await close();
  });
});

// Every change of the page's live regions, as a screen reader is told of
// them: window.__live lists {region, type, added, removed, text}.
function watchLiveRegions() {
  window.__live = [];
  // Each region from the moment the parser has made it, before any script runs.
  const watched = new Set();
  const watch = () => {
    for (const id of ['run-log', 'status', 'error-message']) {
      if (watched.has(id) || !document.getElementById(id)) continue;
      watched.add(id);
      new MutationObserver((records) => {
        for (const record of records) {
          window.__live.push({
            region: id,
            type: record.type,
            added: [...record.addedNodes].map((node) => node.textContent),
            removed: record.removedNodes.length,
            text: document.getElementById(id).textContent,
          });
        }
      }).observe(document.getElementById(id), { subtree: true, childList: true, characterData: true, attributes: true });
    }
  };
  new MutationObserver(watch).observe(document, { subtree: true, childList: true });
}
const takeLive = (page) => page.evaluate(() => window.__live.splice(0));

describe('screen readers, in both presentations', () => {
  for (const view of ['screen', 'text']) {
    test(`${view}: one flush is one insertion with its lines in order; keys change nothing until Enter`, async () => {
      const { page, close } = await openPage('?program=ELEMVEC', { view, beforeLoad: watchLiveRegions });
      await waitForState(page, ['waiting']);
      await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('a= '));
      // The first screen, all at once.
      const first = (await takeLive(page)).filter((change) => change.region === 'run-log');
      assert.equal(first.length, 1, JSON.stringify(first));
      assert.deepEqual(linesOf(first[0].added[0]).slice(0, 3),
                       ['   Mouvement GEOCENTRIQUE avec Mut=39.860064 e4 km3/s-2', '',
                        '   Donnez les parametres orbitaux, attention aux les unites']);

      // Keys and a Backspace before Enter: no change in any live region.
      await page.keyboard.type('667');
      await page.keyboard.press('Backspace');
      if (view === 'screen') {
        await page.waitForFunction(() => /a= 66\s*$/.test(document.querySelector('#console .xterm-rows > div:nth-child(5)').textContent));
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.deepEqual(await takeLive(page), []);
      await page.keyboard.type('78.137');
      await new Promise((resolve) => setTimeout(resolve, 50));
      assert.deepEqual(await takeLive(page), []);
      // Enter: the answer, as entered, then the next prompt, in one insertion.
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('Excentricite'));
      const entered = await takeLive(page);
      assert.deepEqual(entered.map((change) => [change.region, change.type, change.added, change.removed]),
                       [['run-log', 'childList', ['6678.137\n\n   Excentricite e = '], 0]]);

      for (const answer of ['0.001', '28.5', '45', '120', '1', '30']) {
        await page.keyboard.type(answer);
        await page.keyboard.press('Enter');
        await waitForState(page, ['waiting']);
      }
      await page.waitForFunction(() => document.getElementById('status').textContent.includes('une touche'));
      const beforeResults = await page.evaluate(() => window.__transcript.text);
      await takeLive(page);
      // The results: twenty lines in one flush, one insertion, in order.
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('FERMER'));
      const results = (await takeLive(page)).filter((change) => change.region === 'run-log');
      const transcript = await page.evaluate(() => window.__transcript.text);
      assert.equal(results.length, 1, JSON.stringify(results));
      assert.equal(results[0].added.length, 1);
      assert.equal(results[0].added[0], transcript.slice(beforeResults.length));
      assert.ok(linesOf(results[0].added[0]).length > 20);
      await close();
    });

    test(`${view}: the error's message is said once, by the alert`, async () => {
      const { page, close } = await openPage('?program=ELEMVEC', { view, beforeLoad: watchLiveRegions });
      await waitForState(page, ['waiting']);
      await typeLines(page, ['6678,137']);
      await page.waitForFunction(() => document.getElementById('error-message').textContent !== '');
      const message = await page.$eval('#error-message', (alert) => alert.textContent);
      if (view === 'text') {
        await waitForTextControl(page, 'error');
        assert.equal(await focusedName(page), 'error-ok');
      }
      await page.keyboard.press('Enter');
      await waitForState(page, ['ended']);
      const changes = await takeLive(page);
      const saying = changes.filter((change) => change.added.some((text) => text.includes(message))
                                     || (change.type === 'characterData' && change.text.includes(message)));
      assert.deepEqual(saying.map((change) => change.region), ['error-message'], JSON.stringify(changes));
      assert.ok(changes.some((change) => change.region === 'status'
                             && change.text === "Boîte d'erreur : elle attend Entrée, Espace, Échap ou OK pour se fermer"));
      await assertEndStatus(page, 'ELEMVEC', 106);
      // Shown, not said: the message stays in view once the box has gone.
      assert.equal(await page.$eval('#status-line', (line) => line.textContent),
                   `ELEMVEC terminé, code de sortie 106 (la réponse n'est pas un nombre, ou dépasse la plus grande valeur) : ${message}`);
      await close();
    });
  }
});

describe('copying', () => {
  // The clipboard as the page writes it, kept in window.__copied.
  function stubClipboard() {
    window.__copied = [];
    Object.defineProperty(navigator, 'clipboard', {
      value: { writeText: async (text) => { window.__copied.push(text); } },
    });
  }

  test('on the screen, Ctrl+C with a selection copies it and the run goes on; without one, 255', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', { view: 'screen', beforeLoad: stubClipboard });
    await waitForState(page, ['waiting']);
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Mouvement'));
    // A selection made with the mouse across the first row's words.
    const row = await page.evaluate(() => {
      const box = document.querySelector('#console .xterm-rows > div').getBoundingClientRect();
      const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
      return { y: box.top + box.height / 2, from: screen.left + (3.2 * screen.width) / 80,
               to: screen.left + (12.8 * screen.width) / 80 };
    });
    await page.mouse.move(row.from, row.y);
    await page.mouse.down();
    await page.mouse.move(row.to, row.y, { steps: 5 });
    await page.mouse.up();
    for (const key of ['KeyC', 'Insert']) {
      await pressWithControl(page, key);
    }
    await page.waitForFunction(() => window.__copied.length === 2);
    assert.deepEqual((await page.evaluate(() => window.__copied)).map((text) => text.trim()), ['Mouvement', 'Mouvement']);
    assert.equal(await runState(page), 'waiting');
    // The run goes on: the next answer is read.
    await typeLines(page, ['7000']);
    await page.waitForFunction(() => document.querySelector('#console .xterm-rows').textContent.includes('Excentricite'));
    // A selection of the rows' text (after a run, or with the keyboard) counts too.
    await page.evaluate(() => getSelection().selectAllChildren(document.querySelector('#console .xterm-rows > div')));
    await pressWithControl(page, 'KeyC');
    await page.waitForFunction(() => window.__copied.length === 3);
    assert.equal(await runState(page), 'waiting');
    // Without a selection, the user break.
    await page.evaluate(() => getSelection().removeAllRanges());
    await pressWithControl(page, 'KeyC');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'ELEMVEC', 255);
    await close();
  });

  test('in the text, Ctrl+C with a selection leaves the run going; without one, 255; "Copier" copies the text', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', { view: 'text', beforeLoad: stubClipboard });
    await waitForTextControl(page, 'answer');
    await page.keyboard.type('6678');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Home');
    await page.keyboard.up('Shift');
    await pressWithControl(page, 'KeyC');
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await runState(page), 'waiting');
    assert.equal(await page.$eval('#answer', (field) => field.value), '6678');
    await page.keyboard.press('End');
    await typeLines(page, ['.137', '0.001', '28.5', '45', '120', '1', '30']);
    await waitForTextControl(page, 'key');
    // At the key wait, with the log's text selected: a copy, not a key.
    await page.evaluate(() => getSelection().selectAllChildren(document.getElementById('run-log')));
    await pressWithControl(page, 'KeyC');
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await page.$eval('#key-wait', (wait) => wait.hidden), false);
    assert.equal(await statusText(page), 'ELEMVEC attend une touche');
    await page.click('#copy');
    await page.waitForFunction(() => window.__copied.length === 1);
    assert.equal(await page.evaluate(() => window.__copied[0]), await logText(page));
    assert.equal(await page.$eval('#copy', (button) => button.textContent), 'Texte copié');
    assert.equal(await focusedName(page), 'key-continue');
    await page.evaluate(() => getSelection().removeAllRanges());
    await pressWithControl(page, 'KeyC');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'ELEMVEC', 255);
    await close();
  });
});

describe('the text for every user', () => {
  test('axe-core finds no serious WCAG 2 A/AA violation in the text, light and dark, at every step', async () => {
    for (const scheme of ['light', 'dark']) {
      const { page, close } = await openPage('?program=GIBBSFIT', { view: 'text', scheme });
      await waitForTextControl(page, 'answer');
      await assertNoSeriousViolations(page, `${scheme}: at a prompt`);
      await typeLines(page, ['1', '1', '0', '0', '1', '0', '0', '0', '1', '0']);  // two equal positions: 200
      await waitForTextControl(page, 'error');
      await assertNoSeriousViolations(page, `${scheme}: with the error`);
      if (scheme === 'light') await saveScreenshot(page, 'text-view-error');
      await page.keyboard.press('Enter');
      await waitForState(page, ['ended']);
      await assertNoSeriousViolations(page, `${scheme}: after the end`);
      await close();
    }
    const { page, close } = await openPage('?program=ELEMVEC', { view: 'text', scheme: 'dark' });
    await typeLines(page, examples.ELEMVEC);
    await waitForTextControl(page, 'key');
    await assertNoSeriousViolations(page, 'dark: at a key wait');
    await close();
  });

  test('touch: "Continuer" and "OK" are 44 × 44 px targets that a tap answers; the error as text', async () => {
    const viewport = sizes['phone-portrait'];
    const { page, close } = await openPage('?program=ELEMVEC', { viewport, view: 'text' });
    const targetSize = (selector) => page.$eval(selector, (button) => {
      const box = button.getBoundingClientRect();
      return Math.min(box.width, box.height);
    });
    await typeLines(page, examples.ELEMVEC);
    await waitForTextControl(page, 'key');
    assert.ok(await targetSize('#key-continue') >= 44);
    await page.tap('#key-continue');
    await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('FERMER'));
    await saveScreenshot(page, 'text-view-phone');
    await page.tap('#key-continue');
    await waitForState(page, ['ended']);
    await close();

    const second = await openPage('?program=VECELEM', { viewport, view: 'text' });
    await typeLines(second.page, ['1', '0', '0', '0', '0', '7.5', '0']);  // the position at the origin: 200
    await waitForTextControl(second.page, 'error');
    assert.ok(await second.page.$eval('#error-ok', (button) => {
      const box = button.getBoundingClientRect();
      return Math.min(box.width, box.height);
    }) >= 44);
    assert.match(await second.page.$eval('#error-message', (alert) => alert.textContent), /^Runtime error \d+ at /);
    await second.page.tap('#error-ok');
    await waitForState(second.page, ['ended']);
    assert.match(await second.page.$eval('#run-end', (end) => end.textContent),
                 /^VECELEM terminé, code de sortie \d+ \(.*\) : Runtime error \d+ at [0-9A-F]{4}:[0-9A-F]{4}\.$/);
    await second.close();
  });

  test('a run started from the address shows its first lines at once, then the log takes their place without an empty frame', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', {
      viewport: sizes['phone-portrait'],
      beforeLoad: () => {
        window.__emptyFrames = 0;
        window.__firstText = null;
        new MutationObserver((_, observer) => {
          const shown = document.getElementById('first-text');
          if (!shown?.textContent) return;
          observer.disconnect();
          window.__firstText = shown.textContent;
          // After each frame is painted: whether it showed the first prompt.
          const check = () => {
            const text = (document.getElementById('first-text')?.textContent ?? '')
              + document.getElementById('run-log').textContent;
            if (!text.includes('a= ')) ++window.__emptyFrames;
            if (document.getElementById('first-text') || document.getElementById('console').dataset.state !== 'waiting') {
              requestAnimationFrame(() => setTimeout(check, 0));
            }
          };
          requestAnimationFrame(() => setTimeout(check, 0));
        }).observe(document, { subtree: true, childList: true, characterData: true });
      },
    });
    await waitForTextControl(page, 'answer');
    const log = await logText(page);
    assert.equal(await page.evaluate(() => window.__firstText), log);
    assert.equal(await page.$('#first-text'), null);
    assert.equal(await page.evaluate(() => window.__emptyFrames), 0);
    await close();
  });

  test('before any run, the text says what to do and takes no keys', async () => {
    const { page, close } = await openPage('', { viewport: sizes['phone-portrait'] });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.view), 'text');
    assert.equal(await page.$eval('.text-idle', (idle) => idle.checkVisibility()), true);
    assert.equal(await page.$eval('.text-idle', (idle) => idle.textContent), 'Choisissez un programme.');
    await page.tap('[data-program="VECELEM"]');
    await waitForTextControl(page, 'answer');
    assert.equal(await page.$eval('.text-idle', (idle) => idle.checkVisibility()), false);
    assert.equal(await focusedName(page), 'answer');
    await close();
  });
});
