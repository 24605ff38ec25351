// The run as linear text, for screen readers: the page's terminal draws rows
// that a screen reader cannot follow, so the same writes also come as a pipe
// transcript would have them (prompts, each answer as typed, the results) and
// go into a live region (role="log"), one element per line. New text is
// added, never rewritten, so that each piece is read once, in the frame that
// shows it on the screen.
'use strict';

window.OrbRunLog = class RunLog {
  constructor(element) {
    this.element = element;
    this.line = null;  // the element of the line being written
  }

  // A new run: the log starts empty.
  clear() {
    this.element.replaceChildren();
    this.line = null;
  }

  // Text of the transcript: "\n" ends a line, "\b \b" takes the last
  // character back (the answer's Backspace), "\a" (the bell) is not text.
  add(text) {
    let pending = '';
    const putPending = () => {
      if (!pending) return;
      this.currentLine().append(pending);
      pending = '';
    };
    for (const piece of text.replace(/\x08 \x08/g, '\x08').replace(/\x07/g, '')) {
      if (piece === '\n') {
        putPending();
        this.currentLine().normalize();  // one text for the whole line (an empty line is a line too)
        this.line = null;
      } else if (piece === '\x08') {
        if (pending) {
          pending = pending.slice(0, -1);
        } else {
          this.takeBackOne();
        }
      } else {
        pending += piece;
      }
    }
    putPending();
  }

  currentLine() {
    if (!this.line) {
      this.line = document.createElement('div');
      this.element.append(this.line);
    }
    return this.line;
  }

  takeBackOne() {
    const last = this.line?.lastChild;
    if (!last) return;
    if (last.data.length <= 1) {
      last.remove();
    } else {
      last.data = last.data.slice(0, -1);
    }
  }
};
