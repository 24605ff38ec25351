// Puts the page together: the template with its styles and scripts inlined
// and the programs' WebAssembly embedded as base64, so that index.html needs
// nothing beside it and asks the network for nothing. The page also holds
// each program's first screen as text, made here by running the module up to
// the program's first read: the page shows it at once, before the module and
// the terminal are ready.
//
//   node build_page.mjs --template T --style S... --script J... --wasm W
//     --module M --first-screen NAME=ENTRY... --out O
import { readFileSync, writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
  options: {
    template: { type: 'string' },
    style: { type: 'string', multiple: true, default: [] },
    script: { type: 'string', multiple: true, default: [] },
    wasm: { type: 'string' },
    module: { type: 'string' },
    'first-screen': { type: 'string', multiple: true, default: [] },
    out: { type: 'string' },
  },
});
for (const required of ['template', 'wasm', 'module', 'out']) {
  if (!args[required]) throw new Error(`build_page: --${required} is missing`);
}

const read = (path) => readFileSync(path, 'utf8');

// Text inside <script> or <style> ends at the first "</script" or "</style";
// "<!--" inside a script changes how the browser looks for that end.
function inlined(text, path, tag) {
  const closing = new RegExp(`</${tag}`, 'gi');
  if (tag === 'script' && text.includes('<!--')) throw new Error(`build_page: ${path} holds "<!--"`);
  return text.replace(closing, `<\\/${tag}`);
}

// Whole-line comments are for the sources' readers: the page leaves them out
// (no script of the page holds a string that spans lines).
const withoutCommentLines = (text) => text.split('\n').filter((line) => !/^\s*\/\//.test(line)).join('\n');

const styles = args.style.map((path) => `<style>\n${inlined(read(path), path, 'style')}\n</style>`).join('\n');
const scripts = args.script
  .map((path) => `<script>\n${inlined(withoutCommentLines(read(path)), path, 'script')}\n</script>`).join('\n');
const wasm = readFileSync(args.wasm).toString('base64');
const wasmElement = `<script id="programs-wasm" type="application/octet-stream">${wasm}</script>`;

// The text a run shows before its first read: its transcript so far, which
// is its screen while nothing has scrolled (every first screen is shorter
// than 25 rows).
async function firstScreen(entry) {
  const createModule = new Function(`${read(args.module)}\nreturn createOrbModule;`)();
  let transcript = '';
  let reachedRead;
  const reading = new Promise((resolve) => { reachedRead = resolve; });
  const host = {
    programName: entry.name,
    write: () => {},
    nextInput: () => -1,
    inputArrived: () => {
      reachedRead();
      return new Promise(() => {});  // the run stays at its first read
    },
    bell: () => {},
    setTitle: () => {},
    note: () => {},
    exit: (code) => { throw new Error(`build_page: ${entry.name} ended (${code}) before its first read`); },
    transcript: (text) => { transcript += text; },
    reading: () => {},
    errorBox: () => {},
  };
  const module = await createModule({ orbHost: host, wasmBinary: readFileSync(args.wasm) });
  module.ccall(entry.function, null, [], [], { async: true });
  await reading;
  const rows = transcript.split('\n');
  if (rows.length > 25 || /[\x00-\x1f]/.test(transcript.replace(/\n/g, ''))) {
    throw new Error(`build_page: ${entry.name}'s first screen is not plain rows`);
  }
  return rows.join('\n');
}

const firstScreens = {};
for (const program of args['first-screen']) {
  const [name, entryFunction] = program.split('=');
  firstScreens[name] = await firstScreen({ name, function: entryFunction });
}
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const firstScreensElement = `<script id="first-screens" type="application/json">${
  inlined(JSON.stringify(firstScreens), 'first screens', 'script')}</script>`;
const noscriptScreen = escapeHtml(Object.values(firstScreens)[0] ?? '');

let page = read(args.template);
for (const [marker, text] of [['@STYLES@', styles], ['@FIRST_SCREENS@', firstScreensElement],
                              ['@NOSCRIPT_SCREEN@', noscriptScreen], ['@WASM@', wasmElement],
                              ['@SCRIPTS@', scripts]]) {
  if (!page.includes(marker)) throw new Error(`build_page: the template has no ${marker}`);
  page = page.replace(marker, () => text);
}
writeFileSync(args.out, page);
