// What the page offers after a normal end of a run: the next program of the
// workflow GIBBSFIT → VECELEM → ELEMVEC and the answers to type into it, read
// off the transcript of the run (the text a pipe would get). Pure text work,
// no DOM: the page and Node's tests load the same file. It reads the rows
// with orbit_results.js's reader.
'use strict';

(function exportNextProgram(root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory(require('./orbit_results.js'));
  else root.nextProgram = factory(root.orbitResults);
})(typeof self === 'object' ? self : this, (orbitResults) => {
  // ELEMVEC computes with the Earth's parameter, which it does not ask for:
  // only an orbit about a body within 0.1 % of it comes back the same.
  const elemvecMu = 398600.64;
  const muTolerance = 1e-3;

  // The words after a list of texts, each found after the one before (the
  // rows in the order the dialogue printed them); null when one is missing.
  const wordsAfter = (reader, starts) => {
    const words = starts.map((start) => reader.word(start));
    return words.includes(null) ? null : words;
  };

  // VECELEM's answers from a GIBBSFIT run: Mu and x1 as they were typed (the
  // word the program read after each prompt), V1 as it was printed.
  function afterGibbsfit(rows) {
    const answers = wordsAfter(new orbitResults.RowReader(rows), [
      '      Mu= ', '     x1[1]=', '     x1[2]=', '     x1[3]=', '      V1[1]= ', '      V1[2]= ', '      V1[3]= ',
    ]);
    return answers ? { program: 'VECELEM', answers } : null;
  }

  // ELEMVEC's answers from a VECELEM run, in the order ELEMVEC asks for
  // them: a, e, i, w, W as VECELEM printed them, then choice 2 and the true
  // anomaly. ELEMVEC cannot take an open orbit, nor one about another body.
  function afterVecelem(rows) {
    const reader = new orbitResults.RowReader(rows);
    const mu = reader.word('      Mu= ');
    const muValue = mu ? orbitResults.typedNumber(mu) : null;
    if (muValue === null) return null;
    if (!(Math.abs(muValue / elemvecMu - 1) <= muTolerance)) return { program: 'ELEMVEC', answers: null, reason: 'mu' };
    const printed = wordsAfter(reader, [
      '      Excentricite e= ', '      Inclinaison i en degres= ', '      Longitude vernale des noeuds W en degres= ',
      '      Argument nodal du perigee w en degres= ', '      Anomalie vraie en degres= ',
    ]);
    if (!printed) return null;
    const [e, i, W, w, trueAnomaly] = printed;
    const a = reader.word('      Demi grand-axe a en km= ');
    if (!a) {
      const open = reader.find('      Orbite ouverte') !== null;
      return open ? { program: 'ELEMVEC', answers: null, reason: 'open' } : null;
    }
    // A bound orbit so nearly straight that e prints as 1: typed into
    // ELEMVEC, that e is no ellipse.
    if (!(orbitResults.typedNumber(e) < 1)) return { program: 'ELEMVEC', answers: null, reason: 'e' };
    return { program: 'ELEMVEC', answers: [a, e, i, w, W, '2', trueAnomaly] };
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
