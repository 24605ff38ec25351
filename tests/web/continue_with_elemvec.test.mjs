// "Continuer avec ELEMVEC" on the page in headless Chromium: after VECELEM
// the button starts ELEMVEC and types the elements VECELEM printed, and
// ELEMVEC's r and V come back to the ones typed into VECELEM within the
// printed digits; after an orbit ELEMVEC cannot take, the button stays hidden.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node --test tests/web/continue_with_elemvec.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser, statusText, waitForState } from './browser.mjs';
import { openPage, saveScreenshot, typeLines } from './page_session.mjs';

const testsDir = join(dirname(fileURLToPath(import.meta.url)), '..');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function waitForStatus(page, status) {
  try {
    await page.waitForFunction((wanted) => document.getElementById('status').textContent === wanted,
                               { timeout: 15000 }, status);
  } catch (error) {
    const transcript = await page.evaluate(() => window.__transcript?.text);
    assert.fail(`no status "${status}" but "${await statusText(page)}" after:\n${transcript}`);
  }
}

// VECELEM on the page with its seven answers, run to its normal end.
async function runVecelem(answers) {
  const session = await openPage(browser, '?program=VECELEM');
  await waitForState(session.page, ['running', 'waiting']);
  await typeLines(session.page, answers);
  await waitForStatus(session.page, 'VECELEM attend une touche');
  await session.page.keyboard.press('Enter');
  await waitForState(session.page, ['ended']);
  return session;
}

// The three numbers printed on the row after a heading.
function vectorAfter(transcript, heading) {
  const rows = transcript.split('\n');
  const at = rows.indexOf(heading);
  assert.ok(at >= 0 && at + 1 < rows.length, `${heading}\n${transcript}`);
  const numbers = rows[at + 1].match(/-?\d\.\d+E[+-]\d\d/g);
  assert.equal(numbers?.length, 3, rows[at + 1]);
  return numbers.map(Number);
}

const length = (v) => Math.hypot(...v);

// VECELEM's answers: GIBBSFIT's example (x1 and V1), and an eccentric orbit
// as ELEMVEC printed it (its golden run with the true anomaly).
const elemvecGolden = readFileSync(join(testsDir, 'elemvec', 'golden', 'eccentric_true_anomaly.out'), 'utf8');
const cases = [
  ['GIBBSFIT\'s low orbit', readFileSync(join(testsDir, 'vecelem', 'golden', 'gibbsfit_example.in'), 'utf8')
    .split('\n').slice(0, 7)],
  ['an eccentric orbit (e = 0.73)', ['398600.64',
    ...vectorAfter(elemvecGolden, '    Rayon vecteur de la position r en km').map(String),
    ...vectorAfter(elemvecGolden, '    Vecteur vitesse de la position V en km/s').map(String)]],
];

for (const [name, answers] of cases) {
  test(`VECELEM then ELEMVEC gives back r and V: ${name}`, async () => {
    const session = await runVecelem(answers);
    const { page } = session;
    assert.equal(await page.$eval('#continue', (button) => button.hidden), false);
    assert.equal(await page.$eval('#continue', (button) => button.textContent), 'Continuer avec ELEMVEC');
    await page.click('#continue');
    // ELEMVEC has its answers and waits at "Notez vos donnees"; then its results.
    await waitForStatus(page, 'ELEMVEC attend une touche');
    assert.equal(await page.evaluate(() => location.search), '?program=ELEMVEC');
    assert.equal(await page.$eval('#continue', (button) => button.hidden), true);
    assert.match(await page.evaluate(() => window.__transcript.text), /Anomalie vraie de la position en degres fi = \S+\n/);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__transcript.text.includes('POUR FERMER LA FENETRE'), { timeout: 15000 });
    const transcript = await page.evaluate(() => window.__transcript.text);
    const r = vectorAfter(transcript, '    Rayon vecteur de la position r en km');
    const V = vectorAfter(transcript, '    Vecteur vitesse de la position V en km/s');
    const typedR = answers.slice(1, 4).map(Number);
    const typedV = answers.slice(4, 7).map(Number);
    // Within the 11 printed digits: 1e-9 of each vector's length.
    for (let k = 0; k < 3; ++k) {
      assert.ok(Math.abs(r[k] - typedR[k]) <= 1e-9 * length(typedR), `r: ${r} against ${typedR}`);
      assert.ok(Math.abs(V[k] - typedV[k]) <= 1e-9 * length(typedV), `V: ${V} against ${typedV}`);
    }
    if (name.startsWith('GIBBSFIT')) await saveScreenshot(page, 'continue-with-elemvec', { fullPage: true });
    await page.keyboard.press('Enter');
    await waitForState(page, ['ended']);
    assert.match(await statusText(page), /ELEMVEC/);
    await session.close();
  });
}

test('after an orbit about another body or an open orbit, no "Continuer avec ELEMVEC"', async () => {
  for (const answers of [['1', '1', '0', '0', '0', '1', '0'], ['398600.64', '7000', '0', '0', '0', '11', '0']]) {
    const session = await runVecelem(answers);
    const { page } = session;
    assert.equal(await page.$eval('#continue', (button) => button.hidden), true, answers.join(' '));
    await session.close();
  }
});
