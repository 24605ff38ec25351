// What the page offers after a run, without a browser: the next program of
// the workflow and the answers it types, read off the golden transcripts
// (and a few made from them), or why ELEMVEC cannot take VECELEM's result.
//
//   node --test tests/web/next_program.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { after } = require(join(here, '../../web/next_program.js'));
const golden = (program, name) => readFileSync(join(here, '..', program, 'golden', `${name}.out`), 'utf8');
// A golden VECELEM transcript with another Mu typed (the reader does not
// check the printed values against it).
const withMu = (transcript, mu) => transcript.replace(/^ {6}Mu= .*$/m, `      Mu= ${mu}`);

test("after GIBBSFIT: VECELEM with Mu and x1 as typed, V1 as printed", () => {
  assert.deepEqual(after('GIBBSFIT', 0, golden('gibbsfit', 'low_earth_orbit')), {
    program: 'VECELEM',
    answers: ['398600.64', '-5762.06', '2526.439', '2470.705', '-2.2720715795E+00', '-7.3011066764E+00',
              '2.5150660553E+00'],
  });
  // An answer typed after an empty line, and one followed by a comment, as the program reads them.
  const typedLater = golden('gibbsfit', 'circular').replace('      Mu= 1\n', '      Mu= \n1 km3s-2\n');
  assert.equal(after('GIBBSFIT', 0, typedLater).answers[0], '1');
});

test("after VECELEM about the Earth: ELEMVEC with a, e, i, w, W as printed, choice 2 and the true anomaly", () => {
  assert.deepEqual(after('VECELEM', 0, golden('vecelem', 'gibbsfit_example')), {
    program: 'ELEMVEC',
    answers: ['7.4999993688E+03', '9.9999964642E-02', '2.8500003085E+01', '3.9999934608E+01', '1.1000000370E+02',
              '2', '1.0000065003E+01'],
  });
  // Mu = 398600, the textbook's: within 0.1 % of ELEMVEC's.
  assert.equal(after('VECELEM', 0, golden('vecelem', 'textbook_retrograde')).answers.length, 7);
});

test('ELEMVEC cannot take an orbit about another body, nor an open one', () => {
  const example = golden('vecelem', 'gibbsfit_example');
  const cases = [
    ['Mu = 1', golden('vecelem', 'circular_inclined'), 'mu'],
    ['Mu 0.09 % above', withMu(example, '398959.38'), null],
    ['Mu 0.09 % below', withMu(example, '398241.90'), null],
    ['Mu 0.11 % above', withMu(example, '399039.10'), 'mu'],
    ['Mu 0.11 % below', withMu(example, '398162.18'), 'mu'],
    ['Mu written with an exponent', withMu(example, '3.9860064E5'), null],
    ['an open orbit about the Earth', withMu(golden('vecelem', 'hyperbolic'), '398600.64'), 'open'],
    ['an open orbit about another body', golden('vecelem', 'parabolic'), 'mu'],
    ['a bound orbit whose e prints as 1', golden('vecelem', 'nearly_radial'), 'e'],
  ];
  for (const [name, transcript, reason] of cases) {
    const next = after('VECELEM', 0, transcript);
    assert.equal(next.program, 'ELEMVEC', name);
    if (reason) {
      assert.equal(next.answers, null, name);
      assert.equal(next.reason, reason, name);
    } else {
      assert.equal(next.answers.length, 7, name);
    }
  }
});

test('nothing follows a run that stopped, an unfinished one, or ELEMVEC', () => {
  const example = golden('vecelem', 'gibbsfit_example');
  assert.equal(after('VECELEM', 200, example), null);
  assert.equal(after('VECELEM', 0, example.slice(0, example.indexOf('      Anomalie vraie'))), null);
  assert.equal(after('VECELEM', 0, example.slice(0, example.indexOf('      Demi grand-axe'))), null);
  assert.equal(after('VECELEM', 0, golden('vecelem', 'zero_velocity')), null);
  assert.equal(after('GIBBSFIT', 0, golden('gibbsfit', 'equal_positions')), null);
  assert.equal(after('GIBBSFIT', 255, golden('gibbsfit', 'low_earth_orbit')), null);
  assert.equal(after('ELEMVEC', 0, golden('elemvec', 'low_eccentric_anomaly')), null);
});
