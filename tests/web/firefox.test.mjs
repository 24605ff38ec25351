// The page in Firefox ESR (Debian's firefox-esr), driven through WebDriver
// BiDi by puppeteer-core: a golden run typed on the screen, a whole run
// typed in the text view, Ctrl+C on a selection and the error said once.
// Without Firefox the suite is skipped, except in CI, where it must run.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node --test tests/web/firefox.test.mjs
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { pageUrl, runState, screenRows, waitForState } from './browser.mjs';
import {
  assertEndStatus, goldenCase, goldenScreen, linesOf, logText, pressEnterUntilTheEnd, pressWithControl, typeLines,
} from './page_session.mjs';

const puppeteer = createRequire(join(resolve(process.env.ORB_NODE_MODULES), 'page-tests.cjs'))('puppeteer-core');

function findFirefox() {
  if (process.env.ORB_FIREFOX) return process.env.ORB_FIREFOX;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['firefox-esr', 'firefox']) {
      if (existsSync(join(folder, name))) return join(folder, name);
    }
  }
  return null;
}
const firefox = findFirefox();
if (!firefox && process.env.CI) throw new Error('no Firefox found on PATH (Debian\'s firefox-esr); set ORB_FIREFOX');

let browser;
let profile;
before(async () => {
  if (!firefox) return;
  profile = mkdtempSync(join(tmpdir(), 'orb-page-firefox-'));
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true, userDataDir: profile });
});
after(async () => {
  await browser?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A page in the given presentation, recording page errors.
async function openPage(query, view) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  await page.setViewport({ width: 1100, height: 900 });
  await page.goto(pageUrl(query));
  await waitForState(page, ['waiting']);
  // The presentation chosen as a user does, with the switch.
  if (await page.evaluate(() => document.documentElement.dataset.view) !== view) {
    await page.click(`#view-switch input[value="${view}"]`);
  }
  await page.focus(view === 'text' ? '#answer' : '#console textarea');
  return { page, async close() { await page.close(); assert.deepEqual(problems, []); } };
}

const waitForControl = (page, id) => page.waitForFunction(
  (wanted) => document.getElementById('console').dataset.state === 'waiting' && !document.getElementById(wanted).hidden,
  { timeout: 10000 }, id);

describe('Firefox ESR', { skip: firefox ? false : 'no Firefox on PATH' }, () => {
  test('a golden run typed on the screen leaves the golden screen and the transcript in the log', async () => {
    const golden = goldenCase('GIBBSFIT', 'low_earth_orbit');
    const { page, close } = await openPage('?program=GIBBSFIT', 'screen');
    await typeLines(page, linesOf(golden.input));
    await pressEnterUntilTheEnd(page);
    const expected = goldenScreen(golden.transcript, false);
    for (const until = Date.now() + 3000; Date.now() < until;) {
      if (JSON.stringify(await screenRows(page)) === JSON.stringify(expected)) break;
      await new Promise((done) => setTimeout(done, 20));
    }
    assert.deepEqual(await screenRows(page), expected);
    assert.equal(await logText(page), golden.transcript);
    await assertEndStatus(page, 'GIBBSFIT', 0);
    await close();
  });

  test('a whole ELEMVEC run typed in the text view; Ctrl+C on a selection copies, without one it is the break', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', 'text');
    await waitForControl(page, 'answer-form');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
    for (const answer of ['6678.137', '0.001', '28.5', '45', '120', '1', '30']) {
      await waitForControl(page, 'answer-form');
      await page.keyboard.type(answer);
      await page.keyboard.press('Enter');
    }
    await waitForControl(page, 'key-wait');
    // The log's text selected: Ctrl+C copies, the key wait stays.
    await page.evaluate(() => getSelection().selectAllChildren(document.getElementById('run-log')));
    await pressWithControl(page, 'c');
    await new Promise((done) => setTimeout(done, 100));
    assert.equal(await runState(page), 'waiting');
    await page.keyboard.press('x');
    await page.waitForFunction(() => document.getElementById('run-log').textContent.includes('FERMER'));
    await waitForControl(page, 'key-wait');
    await page.evaluate(() => getSelection().removeAllRanges());
    await pressWithControl(page, 'c');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'ELEMVEC', 255);
    assert.ok((await logText(page)).includes('   Demi grand-axe en KM >>>>>   a= 6678.137\n'));
    await close();
  });

  test('the error box in the text view: its message in the alert, the status says how it closes', async () => {
    const { page, close } = await openPage('?program=ELEMVEC', 'text');
    await waitForControl(page, 'answer-form');
    await typeLines(page, ['6678,137']);
    await waitForControl(page, 'error-block');
    assert.match(await page.$eval('#error-message', (alert) => alert.textContent), /^Runtime error 106 at /);
    assert.equal(await page.$eval('#status', (status) => status.textContent),
                 "Boîte d'erreur : elle attend Entrée, Espace, Échap ou OK pour se fermer");
    assert.equal(await page.evaluate(() => document.activeElement.id), 'error-ok');
    await page.keyboard.press('Escape');
    await waitForState(page, ['ended']);
    await assertEndStatus(page, 'ELEMVEC', 106);
    await close();
  });
});
