// The page's weight and speed, measured in headless Chromium (a benchmark,
// not a test: it prints figures and fails nothing).
//   - weight: the whole index.html, gzip at level 9;
//   - first prompt: from the start of loading to the frame that first shows
//     ELEMVEC's first prompt (as the page's text or in the terminal), against
//     a page that holds xterm.js alone and writes one line, loaded side by
//     side, alternately, in the same browser;
//   - echo: from a key's keydown to its echo in the terminal's rows;
//   - an answer in the text view: from the Enter that sends the field's line
//     to the log's next piece (the answer as the program read it and its next
//     prompt), and whether that is in the frame of the Enter.
//
//   ORB_PAGE=build/web/index.html ORB_NODE_MODULES=build/web/web/npm/node_modules \
//     node bench/page_bench.mjs [loads] [keys] [answers]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchBrowser, pagePath, pageUrl, waitForState } from '../tests/web/browser.mjs';

const loads = Number(process.argv[2] ?? 21);
const keys = Number(process.argv[3] ?? 100);
const answers = Number(process.argv[4] ?? 50);

const median = (values) => quantile(values, 0.5);
function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
const ms = (value) => `${value.toFixed(1)} ms`;

// The time (performance.now, from the start of navigation) of the first
// frame that shows the given text on the screen: in the terminal's rows, or
// in the first screen that the page shows as text until the terminal is open.
function watchForText(text) {
  window.__shownAt = null;
  new MutationObserver((_, observer) => {
    const shown = [...document.querySelectorAll('.xterm-rows, #first-screen')]
      .some((element) => element.textContent.replace(/\u00a0/g, ' ').includes(text));
    if (shown) {
      observer.disconnect();
      requestAnimationFrame(() => { window.__shownAt = performance.now(); });
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// A desktop window, wide enough for the 80 columns at the page's largest font.
const viewport = { width: 1280, height: 900 };

async function timeToText(browser, url, text) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(watchForText, text);
  await page.goto(url);
  await page.waitForFunction(() => window.__shownAt !== null, { timeout: 20000 });
  const shownAt = await page.evaluate(() => window.__shownAt);
  await page.close();
  return shownAt;
}

// The xterm.js-only page: the same library and styles, inlined the same way,
// one line written as soon as the terminal is open.
function xtermOnlyPage(folder) {
  const xterm = join(resolve(process.env.ORB_NODE_MODULES), '@xterm/xterm');
  const html = `<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>xterm.js</title>
<style>${readFileSync(join(xterm, 'css/xterm.css'), 'utf8')}</style></head><body><div id="console"></div>
<script>${readFileSync(join(xterm, 'lib/xterm.js'), 'utf8').replace(/<\/script/gi, '<\\/script')}</script>
<script>const terminal = new Terminal({ cols: 80, rows: 25, scrollback: 0 });
terminal.open(document.getElementById('console'));
terminal.write('   Demi grand-axe en KM >>>>>   a= ');</script></body></html>`;
  const path = join(folder, 'xterm-only.html');
  writeFileSync(path, html);
  return pathToFileURL(path).href;
}

async function firstPrompt(browser) {
  const folder = mkdtempSync(join(tmpdir(), 'orb-page-bench-'));
  const xtermUrl = xtermOnlyPage(folder);
  const ours = [];
  const xtermOnly = [];
  await timeToText(browser, pageUrl('?program=ELEMVEC'), 'a=');  // first loads warm the browser's caches
  await timeToText(browser, xtermUrl, 'a=');
  for (let i = 0; i < loads; ++i) {
    ours.push(await timeToText(browser, pageUrl('?program=ELEMVEC'), 'a='));
    xtermOnly.push(await timeToText(browser, xtermUrl, 'a='));
  }
  rmSync(folder, { recursive: true, force: true });
  return { ours: median(ours), xtermOnly: median(xtermOnly) };
}

// Keys typed at ELEMVEC's first prompt, one at a time: the time from each
// keydown to the row that shows its echo.
async function echoLatencies(browser) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => localStorage.setItem('orb-view', 'screen'));
  await page.goto(pageUrl('?program=ELEMVEC'));
  await waitForState(page, ['waiting']);
  await page.evaluate(() => {
    window.__latencies = [];
    let typedAt = null;
    document.addEventListener('keydown', () => { typedAt = performance.now(); }, true);
    new MutationObserver(() => {
      if (typedAt === null) return;
      window.__latencies.push(performance.now() - typedAt);
      typedAt = null;
    }).observe(document.querySelector('.xterm-rows'), { subtree: true, childList: true, characterData: true });
  });
  const digits = '0123456789';
  for (let i = 0; i < keys; ++i) {
    // Up to 120 digits fit the line; Backspace takes them back one by one.
    const key = Math.floor(i / 120) % 2 === 0 ? digits[i % 10] : 'Backspace';
    await page.keyboard.press(key);
    await page.waitForFunction((count) => window.__latencies.length >= count, { timeout: 5000 }, i + 1);
    await new Promise((done) => setTimeout(done, 20));
  }
  const latencies = await page.evaluate(() => window.__latencies);
  await page.close();
  return latencies;
}

// Answers typed in the text view's field of GIBBSFIT (its ten answers, run
// after run): from each Enter's keydown to the log's piece that holds the
// answer, and whether it comes before the next frame. The frame counter
// goes up first thing in every frame.
async function textAnswers(browser) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => localStorage.setItem('orb-view', 'text'));
  await page.goto(pageUrl('?program=GIBBSFIT'));
  await page.evaluate(() => {
    window.__answers = [];
    let frame = 0;
    const countFrames = () => { ++frame; requestAnimationFrame(countFrames); };
    requestAnimationFrame(countFrames);
    let sent = null;
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') sent = { at: performance.now(), frame };
    }, true);
    new MutationObserver(() => {
      if (sent === null) return;
      window.__answers.push({ latency: performance.now() - sent.at, sameFrame: frame === sent.frame });
      sent = null;
    }).observe(document.getElementById('run-log'), { childList: true });
  });
  const gibbsfit = ['1', '1', '0', '0', '0', '1', '0', '-1', '0', '0'];
  for (let i = 0; i < answers; ++i) {
    if (i > 0 && i % gibbsfit.length === 0) {
      await page.waitForFunction(() => !document.getElementById('key-wait').hidden);
      await page.keyboard.press('x');
      await waitForState(page, ['ended']);
      await page.click('#rerun');
    }
    await page.waitForFunction(() => !document.getElementById('answer-form').hidden
                               && document.activeElement === document.getElementById('answer'));
    await page.keyboard.type(gibbsfit[i % gibbsfit.length]);
    await page.keyboard.press('Enter');
    await page.waitForFunction((count) => window.__answers.length >= count, { timeout: 5000 }, i + 1);
    await new Promise((done) => setTimeout(done, 20));
  }
  const measured = await page.evaluate(() => window.__answers);
  await page.close();
  return measured;
}

const page = readFileSync(pagePath);
const weight = gzipSync(page, { level: 9 }).length;
console.log(`page: ${pagePath}`);
console.log(`weight: ${(page.length / 1024).toFixed(1)} KiB, gzip ${(weight / 1024).toFixed(1)} KiB (${weight} bytes; goal at most 200 KB)`);

const browser = await launchBrowser();
try {
  const prompt = await firstPrompt(browser);
  console.log(`first prompt (median of ${loads} loads): ${ms(prompt.ours)}; xterm.js alone: ${ms(prompt.xtermOnly)}; `
              + `ratio ${(prompt.ours / prompt.xtermOnly).toFixed(2)} (goal at most 1.0)`);
  const latencies = await echoLatencies(browser);
  console.log(`echo (${latencies.length} keys): median ${ms(median(latencies))}, p90 ${ms(quantile(latencies, 0.9))} `
              + '(goals: at most 17 ms and 20 ms)');
  const typed = await textAnswers(browser);
  const typedLatencies = typed.map((answer) => answer.latency);
  console.log(`an answer sent from the text view to the program and back in the log (${typed.length} answers): `
              + `median ${ms(median(typedLatencies))}, p90 ${ms(quantile(typedLatencies, 0.9))}; `
              + `in the frame of its Enter: ${typed.filter((answer) => answer.sameFrame).length} of ${typed.length}`);
} finally {
  await browser.close();
}
