// Puts the page together: the template with its styles and scripts inlined
// and the programs' WebAssembly embedded as base64, so that index.html needs
// nothing beside it and asks the network for nothing. The page also holds
// each program's first screen as text, made here by running the module up to
// the program's first read: the page shows it at once, before the module and
// the terminal are ready. The comments of the scripts and styles are for
// their readers, not the page's: they are left out (licence notices stay).
//
//   node build_page.mjs --template T --style S... --script J... --wasm W
//     --module M --first-screen NAME=ENTRY... --out O
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { parseArgs } from 'node:util';

// acorn, the JavaScript parser emscripten itself runs on (Debian's
// node-acorn, found through NODE_PATH as emscripten finds it).
const require = createRequire(import.meta.url);
let acorn;
try {
  acorn = require('acorn');
} catch {
  acorn = require('/usr/share/nodejs/acorn');
}

const { values: args } = parseArgs({
  options: {
    template: { type: 'string' },
    style: { type: 'string', multiple: true, default: [] },
    script: { type: 'string', multiple: true, default: [] },
    wasm: { type: 'string' },
    module: { type: 'string' },
    'first-screen': { type: 'string', multiple: true, default: [] },
    'exit-codes': { type: 'string' },
    out: { type: 'string' },
  },
});
for (const required of ['template', 'wasm', 'module', 'exit-codes', 'out']) {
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

// A comment that must stay: a licence or copyright notice.
const isNotice = (text) => /@license|copyright/i.test(text) || text.startsWith('!');

// Each comment out of a script, found by parsing it, so that nothing in a
// string, a template or a regular expression is taken for one. A block
// comment becomes a blank or a line end, never joining what was around it;
// lines left empty go.
function withoutComments(text, path) {
  const comments = [];
  acorn.parse(text, {
    ecmaVersion: 'latest',
    sourceType: 'script',
    allowHashBang: true,
    onComment: (block, body, start, end) => { if (!isNotice(body)) comments.push({ block, body, start, end }); },
  });
  if (comments.length === 0) return text;
  let out = '';
  let from = 0;
  for (const comment of comments) {
    out += text.slice(from, comment.start);
    if (comment.block) out += comment.body.includes('\n') ? '\n' : ' ';
    from = comment.end;
  }
  out += text.slice(from);
  // Blanks at line ends and empty lines go too, unless a template literal
  // spans lines (its blanks and line ends are its text).
  const options = { ecmaVersion: 'latest', allowHashBang: true };
  const spansLines = [...acorn.tokenizer(out, options)]
    .some((token) => token.type === acorn.tokTypes.template && /[\r\n]/.test(token.value));
  const stripped = spansLines ? out : out.replace(/[ \t]+$/gm, '').replace(/\n{2,}/g, '\n');
  acorn.parse(stripped, { ecmaVersion: 'latest', sourceType: 'script', allowHashBang: true });  // still a script
  if (stripped.length > text.length) throw new Error(`build_page: ${path} grew without its comments`);
  return stripped;
}

// The same for a style sheet, which has only block comments and no strings
// holding "/*" in ours or xterm.js's.
function styleWithoutComments(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, (comment) => (isNotice(comment) ? comment : ''))
    .replace(/[ \t]+$/gm, '').replace(/\n{2,}/g, '\n');
}

const styles = args.style.map((path) => `<style>\n${inlined(styleWithoutComments(read(path)), path, 'style')}\n</style>`)
  .join('\n');
const scripts = args.script.map((path) => `<script>\n${inlined(withoutComments(read(path), path), path, 'script')}\n</script>`)
  .join('\n');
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

// The help's list of exit codes, from the shared rule that every manual page,
// guide and LISEZMOI states (doc/rules/README.md says its syntax): each
// ": CODE" entry with its text, keeping the passages meant for the page.
function exitCodesFromRule(path) {
  const pageTags = new Set(['web']);
  const entries = [];
  let kept = true;
  for (const line of read(path).split('\n')) {
    if (line.startsWith('%')) continue;
    if (line.startsWith('?')) {
      const tags = line.slice(1).trim().split(/\s+/);
      kept = tags[0] === 'end' || tags.every((tag) => pageTags.has(tag));
      continue;
    }
    if (!kept) continue;
    if (line.startsWith(': ')) entries.push({ code: line.slice(2).trim(), text: [] });
    else if (line.startsWith('  ') && entries.length > 0) entries.at(-1).text.push(line.trim());
    else if (line.trim() !== '') throw new Error(`build_page: ${path}: unexpected line "${line}"`);
  }
  // French typography: no line break before : ; ? ! » or after «.
  const french = (text) => text.replace(/ ([:;?!»])/g, '\u00a0$1').replace(/« /g, '«\u00a0');
  const html = (text) => french(escapeHtml(text)).replace(/`([^`]*)`/g, '<code>$1</code>');
  if (entries.length === 0) throw new Error(`build_page: ${path} has no exit code`);
  return entries.map(({ code, text }) => `<dt>${escapeHtml(code)}</dt><dd>${html(text.join(' '))}</dd>`).join('\n');
}

let page = read(args.template);
for (const [marker, text] of [['@STYLES@', styles], ['@FIRST_SCREENS@', firstScreensElement],
                              ['@NOSCRIPT_SCREEN@', noscriptScreen], ['@WASM@', wasmElement],
                              ['@SCRIPTS@', scripts], ['@EXIT_CODES@', exitCodesFromRule(args['exit-codes'])]]) {
  if (!page.includes(marker)) throw new Error(`build_page: the template has no ${marker}`);
  page = page.replace(marker, () => text);
}
writeFileSync(args.out, page);
