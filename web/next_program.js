// What the page offers after a normal end of a run: the next program of the
// workflow GIBBSFIT → VECELEM → ELEMVEC and the answers to type into it, read
// off the transcript of the run (the text a pipe would get). Pure text work,
// no DOM: the page and Node's tests load the same file. It reads the rows
// through orbit_results.js.
'use strict';

(function exportNextProgram(root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory(require('./orbit_results.js'));
  else root.nextProgram = factory(root.orbitResults);
})(typeof self === 'object' ? self : this, (orbitResults) => {
  // ELEMVEC computes with the Earth's parameter, which it does not ask for:
  // only an orbit about a body within 0.1 % of it comes back the same.
  const elemvecMu = 398600.64;
  const muTolerance = 1e-3;

  // The first word after a text, on the first row from `from` on that
  // starts with it or, after empty lines (which an answer may be typed
  // after), on the first row that holds one; null when there is none.
  function wordAfter(rows, start, from = 0) {
    for (let i = from; i < rows.length; ++i) {
      if (!rows[i].startsWith(start)) continue;
      let text = rows[i].slice(start.length);
      let row = i;
      while (text.trim() === '' && row + 1 < rows.length) text = rows[++row];
      const word = text.trim().split(/\s+/)[0];
      return word ? { word, row } : null;
    }
    return null;
  }

  // The words after a list of texts, each found after the one before; null
  // when one is missing.
  function wordsAfter(rows, starts) {
    const words = [];
    let from = 0;
    for (const start of starts) {
      const found = wordAfter(rows, start, from);
      if (!found) return null;
      words.push(found.word);
      from = found.row + 1;
    }
    return words;
  }

  // VECELEM's answers from a GIBBSFIT run: Mu and x1 as they were typed (the
  // word the program read after each prompt), V1 as it was printed.
  function afterGibbsfit(rows) {
    const answers = wordsAfter(rows, ['      Mu= ', '     x1[1]=', '     x1[2]=', '     x1[3]=',
                                      '      V1[1]= ', '      V1[2]= ', '      V1[3]= ']);
    return answers ? { program: 'VECELEM', answers } : null;
  }

  // ELEMVEC's answers from a VECELEM run, in the order ELEMVEC asks for
  // them: a, e, i, w, W as VECELEM printed them, then choice 2 and the true
  // anomaly. ELEMVEC cannot take an open orbit, nor one about another body.
  function afterVecelem(rows) {
    const mu = wordAfter(rows, '      Mu= ');
    const muValue = mu ? orbitResults.typedNumber(mu.word) : null;
    if (muValue === null) return null;
    if (!(Math.abs(muValue / elemvecMu - 1) <= muTolerance)) return { program: 'ELEMVEC', answers: null, reason: 'mu' };
    const printed = wordsAfter(rows, [
      '      Inclinaison i en degres= ', '      Longitude vernale des noeuds W en degres= ',
      '      Argument nodal du perigee w en degres= ', '      Anomalie vraie en degres= ',
    ]);
    if (!printed) return null;
    const [i, W, w, trueAnomaly] = printed;
    const e = wordAfter(rows, '      Excentricite e= ');
    const a = wordAfter(rows, '      Demi grand-axe a en km= ');
    if (!e) return null;
    if (!a) {
      const open = rows.some((row) => row.startsWith('      Orbite ouverte'));
      return open ? { program: 'ELEMVEC', answers: null, reason: 'open' } : null;
    }
    // A bound orbit so nearly straight that e prints as 1: typed into
    // ELEMVEC, that e is no ellipse.
    if (!(orbitResults.typedNumber(e.word) < 1)) return { program: 'ELEMVEC', answers: null, reason: 'e' };
    return { program: 'ELEMVEC', answers: [a.word, e.word, i, w, W, '2', trueAnomaly] };
  }

  const nextOf = { GIBBSFIT: afterGibbsfit, VECELEM: afterVecelem };

  // After a run: null when nothing follows it (another program, a run that
  // did not end normally, results not all there); otherwise the next
  // program with its answers, or with answers null and the reason it
  // cannot take them: 'mu' (another gravitational parameter than ELEMVEC's
  // fixed one), 'open' (an orbit with no semi-major axis) or 'e' (an
  // eccentricity printed as 1).
  function after(program, exitCode, transcript) {
    const next = nextOf[program];
    if (!next || exitCode !== 0) return null;
    return next(orbitResults.logicalRows(transcript));
  }

  return { after, elemvecMu };
});
