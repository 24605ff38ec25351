// The run as linear text, in a live region (role="log"): the same writes as
// the screen's, as a pipe transcript has them (prompts, answers, results),
// for screen readers in both presentations and, shown, as the text view.
//
// Each flush of the run (all it wrote between two waits) is added as one
// element, its lines inside it in order, so that a screen reader gets it as
// one insertion. The echo of an answer being typed is held back: the answer
// joins the log once, with the flush that its Enter starts, as it was
// entered (Backspace applied); keys before Enter change nothing in the log,
// since screen readers echo typing themselves. Nothing already in the log
// is ever changed.
//
// The log's text is shown with its blanks and line ends (white-space:
// pre-wrap), so an answer continues its prompt's line. A flush that ends in
// the middle of a line (a prompt) keeps that line in a child element of its
// own: the text view's answer field is labelled by it.
'use strict';

// A printed number in scientific form. Two of them can touch ("-1.0E-01-2.0E-01"
// when the second is negative): each is kept whole, so that a wrapped line
// never ends in a minus sign that belongs to the next number.
const printedNumber = /([-+]?\d+\.\d+E[-+]\d+)/;

function appendText(parent, text) {
  text.split(printedNumber).forEach((part, i) => {
    if (!part) return;
    if (i % 2 === 0) {
      parent.append(part);
      return;
    }
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = part;
    parent.append(number);
  });
}

window.OrbRunLog = class RunLog {
  constructor(element) {
    this.element = element;
    this.answer = '';      // the answer typed so far on the line being read, not yet entered
    this.promptId = null;  // the element of the last prompt: the line a flush left open
    this.count = 0;
  }

  // A new run: the log starts empty.
  clear() {
    this.element.replaceChildren();
    this.answer = '';
    this.promptId = null;
  }

  // One flush: pieces {text, answer} in order. An answer's text is its echo:
  // characters, "\b \b" taking the last one back, "\n" for its Enter. The
  // run's last flush also gives the answer it was typing when it ended (a
  // break), as the screen still shows it.
  add(flush, last = false) {
    let shown = '';
    for (const piece of flush) {
      if (last && !piece.answer) {
        shown += this.answer;
        this.answer = '';
      }
      const text = piece.text.replace(/\x07/g, '');  // the bell is no text
      if (piece.answer) {
        for (const part of text.split(/(\x08 \x08|\n)/)) {
          if (part === '\n') {
            shown += `${this.answer}\n`;
            this.answer = '';
          } else if (part === '\x08 \x08') {
            this.answer = [...this.answer].slice(0, -1).join('');
          } else {
            this.answer += part;
          }
        }
      } else {
        shown += text;
      }
    }
    if (last) {
      shown += this.answer;
      this.answer = '';
    }
    if (!shown) return;
    const element = document.createElement('span');
    element.className = 'flush';
    const lineEnd = shown.lastIndexOf('\n');
    const complete = shown.slice(0, lineEnd + 1);
    const open = shown.slice(lineEnd + 1);
    if (complete) appendText(element, complete);
    if (open) {
      const prompt = document.createElement('span');
      prompt.id = `run-log-prompt-${++this.count}`;
      appendText(prompt, open);
      element.append(prompt);
      this.promptId = prompt.id;
    }
    this.element.append(element);
  }

  // The whole log as text: the run so far, answers as entered.
  get text() {
    return this.element.textContent;
  }

  // The prompt line the run's current read belongs to (its last open line),
  // or null before the first.
  promptElement() {
    return this.promptId ? document.getElementById(this.promptId) : null;
  }
};
