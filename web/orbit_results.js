// The values a run has printed, read back from its transcript (the text a
// pipe would get: every line end "\n", a backspace that moved the cursor
// "\b \b", the bell "\a"), so that the orbit's picture shows exactly the
// numbers the user reads. Pure text work, no DOM: the page and Node's tests
// load the same file.
'use strict';

(function exportOrbitResults(root, factory) {
  const api = factory();
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.orbitResults = api;
})(typeof self === 'object' ? self : this, () => {
  const screenWidth = 80;

  // The rows of the transcript as the user typed and saw them: backspaces
  // applied, bells dropped, and a row that the console wrapped after its
  // 80th column joined to the next one. Only rows ended by a line end are
  // kept: the last one may still be growing.
  function logicalRows(transcript) {
    const rows = [];
    let row = '';
    let continued = '';
    for (let i = 0; i < transcript.length; ++i) {
      const c = transcript[i];
      if (c === '\b' && transcript.startsWith('\b \b', i)) {
        row = row.slice(0, -1);
        i += 2;
      } else if (c === '\n') {
        if (row.length === screenWidth) {
          continued += row;
        } else {
          rows.push(continued + row);
          continued = '';
        }
        row = '';
      } else if (c >= ' ') {
        row += c;
      }
    }
    return rows;
  }

  // One number as writeReal prints it: a blank or "-", d.dddddddddd, "E",
  // the exponent's sign and two digits.
  const printedNumber = /-?\d\.\d+E[+-]\d\d/g;

  // A typed word as readRealLine reads it: an optional sign, digits, an
  // optional point and digits, an optional exponent in decimal or "$" and
  // hexadecimal digits. Only its first 64 characters count.
  function typedNumber(word) {
    const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?)(\d+|\$[0-9A-Fa-f]+))?$/.exec(word.slice(0, 64));
    if (!m || (m[2] === '' && m[3] === undefined)) return null;
    let exponent = 0;
    if (m[5] !== undefined) {
      exponent = m[5].startsWith('$') ? parseInt(m[5].slice(1), 16) : Number(m[5]);
      if (m[4] === '-') exponent = -exponent;
    }
    const value = Number(`${m[1]}${m[2] || '0'}.${m[3] || '0'}e${exponent}`);
    if (!Number.isFinite(value)) return null;
    return value === 0 ? 0 : value;  // a signed zero is zero
  }

  // Walks the rows once, in order, the way the dialogue went.
  class RowReader {
    constructor(rows) {
      this.rows = rows;
      this.next = 0;
    }

    // Moves to the first row from here on that starts with the text; null
    // when there is none (yet).
    find(start) {
      for (let i = this.next; i < this.rows.length; ++i) {
        if (this.rows[i].startsWith(start)) {
          this.next = i + 1;
          return this.rows[i];
        }
      }
      return null;
    }

    // The first word after a text: on the text's row or, after empty lines
    // (which an answer may be typed after), on the first row that holds one.
    word(start) {
      const row = this.find(start);
      if (row === null) return null;
      let text = row.slice(start.length);
      while (text.trim() === '' && this.next < this.rows.length) text = this.rows[this.next++];
      return text.trim().split(/\s+/)[0] || null;
    }

    // The number typed after a prompt, as readRealLine reads the word.
    answer(prompt) {
      const word = this.word(prompt);
      return word ? typedNumber(word) : null;
    }

    // The number printed after a label on its row.
    labelled(label) {
      const row = this.find(label);
      if (row === null) return null;
      const numbers = row.slice(label.length).match(printedNumber);
      return numbers ? Number(numbers[0]) : null;
    }

    // The three numbers of the vector line that follows a heading row.
    vectorLine(heading) {
      if (this.find(heading) === null || this.next >= this.rows.length) return null;
      const numbers = this.rows[this.next++].match(printedNumber);
      return numbers && numbers.length === 3 ? numbers.map(Number) : null;
    }

    // The three labelled rows of a block, "      D[1]= " and so on.
    labelledVector(name) {
      const components = [1, 2, 3].map((k) => this.labelled(`      ${name}[${k}]= `));
      return components.includes(null) ? null : components;
    }

    typedVector(promptOf) {
      const components = [1, 2, 3].map((k) => this.answer(promptOf(k)));
      return components.includes(null) ? null : components;
    }
  }

  const allPresent = (values) => Object.values(values).every((value) => value !== null);

  // ELEMVEC's report: the frame P, Q, W and the state r, V. The elements it
  // was asked for are drawn from these, with its fixed gravitational
  // parameter.
  function elemvecResults(rows) {
    const reader = new RowReader(rows);
    const values = {
      P: reader.vectorLine('    Vecteur focal P'),
      Q: reader.vectorLine('   Vecteur orthofocal Q'),
      W: reader.vectorLine('   Vecteur normal au plan orbital'),
      r: reader.vectorLine('    Rayon vecteur de la position r en km'),
      V: reader.vectorLine('    Vecteur vitesse de la position V en km/s'),
    };
    return allPresent(values) ? { program: 'ELEMVEC', mu: 398600.64, ...values } : null;
  }

  // GIBBSFIT's three typed positions and printed results, complete once its
  // eccentricity is on the screen.
  function gibbsfitResults(rows) {
    const reader = new RowReader(rows);
    const values = {
      mu: reader.answer('      Mu= '),
      x1: reader.typedVector((k) => `     x1[${k}]=`),
      x2: reader.typedVector((k) => `     x2[${k}]=`),
      x3: reader.typedVector((k) => `     x3[${k}]=`),
      D: reader.labelledVector('D'),
      N: reader.labelledVector('N'),
      S: reader.labelledVector('S'),
      V1: reader.labelledVector('V1'),
      p: reader.labelled('      Parametre p= '),
      e: reader.labelled('      Excentricite= '),
    };
    return allPresent(values) ? { program: 'GIBBSFIT', ...values } : null;
  }

  // VECELEM's typed state, its H and E and its elements, complete once the
  // last element row (the period, or the second row of the open orbit's
  // note) is there.
  function vecelemResults(rows) {
    const reader = new RowReader(rows);
    const values = {
      mu: reader.answer('      Mu= '),
      r: reader.typedVector((k) => `     r[${k}]=`),
      V: reader.typedVector((k) => `     V[${k}]=`),
      H: reader.labelledVector('H'),
      E: reader.labelledVector('E'),
      p: reader.labelled('      Parametre p en km= '),
      e: reader.labelled('      Excentricite e= '),
      i: reader.labelled('      Inclinaison i en degres= '),
      nodeLongitude: reader.labelled('      Longitude vernale des noeuds W en degres= '),
      argumentOfPerigee: reader.labelled('      Argument nodal du perigee w en degres= '),
      trueAnomaly: reader.labelled('      Anomalie vraie en degres= '),
    };
    if (!allPresent(values)) return null;
    const a = reader.labelled('      Demi grand-axe a en km= ');
    const closed = a !== null && reader.labelled('      Periode en jours= ') !== null;
    if (!closed && !(reader.find('      Orbite ouverte (e >= 1) :') !== null
                     && reader.find('      ni demi grand-axe, ni anomalie excentrique, ni periode') !== null)) {
      return null;
    }
    return { program: 'VECELEM', ...values, a: closed ? a : null };
  }

  const readerOfProgram = { ELEMVEC: elemvecResults, GIBBSFIT: gibbsfitResults, VECELEM: vecelemResults };

  // The results of a run once they are all printed, or null.
  function readResults(program, transcript) {
    const read = readerOfProgram[program];
    return read ? read(logicalRows(transcript)) : null;
  }

  return { logicalRows, typedNumber, RowReader, readResults };
});
