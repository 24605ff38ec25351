// The run as text: the second presentation of the run shown on the 80 × 25
// screen. The transcript (run_log.js) reflows in the page's own font; after
// the current prompt comes what the run waits for: a labelled field for an
// answer, a "Continuer" button at a key wait, the error box's message with
// "OK", or the run's end. The view owns no run: it sends keys to whichever
// run the page shows (send), as the screen does.
//
// An answer is edited in the field and sent at Enter, as the keys of the
// line followed by Enter. The field keeps only what the program's line input
// keeps (at most 126 characters, each with a Windows-1252 code), so what the
// field shows and what the program reads never differ.
'use strict';

window.OrbTextView = (() => {
  const lineLimit = 126;
  // The characters of Windows-1252 between 0x80 and 0x9F; the others from
  // U+0020 to U+007E and U+00A0 to U+00FF are their own codes.
  const windows1252Extras = new Set('€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ');
  const programKeeps = (character) => (character >= ' ' && character <= '~')
    || (character >= '\u00a0' && character <= '\u00ff') || windows1252Extras.has(character);

  // The answer as the program's line would hold it.
  function keptAnswer(text) {
    return [...text].filter(programKeeps).slice(0, lineLimit).join('');
  }

  // What a key gives the program at a key wait, as the screen's terminal
  // sends it; null for a key that makes no character there.
  function keyText(event) {
    if (event.altKey || event.metaKey || (event.ctrlKey && event.key.toLowerCase() !== 'c')) return null;
    if (event.ctrlKey) return '\x03';
    const named = { Enter: '\r', Escape: '\x1b', Backspace: '\x7f' }[event.key];
    if (named) return named;
    return [...event.key].length === 1 ? event.key : null;
  }

  const selectedText = () => getSelection()?.toString() ?? '';

  class TextView {
    constructor({ log, send }) {
      this.log = log;
      this.send = send;
      this.section = document.getElementById('text-view');
      this.form = document.getElementById('answer-form');
      this.field = document.getElementById('answer');
      this.keyWait = document.getElementById('key-wait');
      this.continueButton = document.getElementById('key-continue');
      this.errorBlock = document.getElementById('error-block');
      this.okButton = document.getElementById('error-ok');
      this.endElement = document.getElementById('run-end');
      this.controls = [this.form, this.keyWait, this.errorBlock];
      this.waitAnswered = false;  // a key went to the current key wait or error box
      this.run = null;

      this.field.addEventListener('input', () => {
        const kept = keptAnswer(this.field.value);
        if (kept !== this.field.value) this.field.value = kept;
      });
      // The caret at the end of the line, where the program's line input
      // types (a field reached with Tab would have its text selected, and
      // the next key would replace an answer carried over from the screen).
      this.field.addEventListener('focus', () => {
        const end = this.field.value.length;
        this.field.setSelectionRange(end, end);
      });
      this.form.addEventListener('submit', (event) => {
        event.preventDefault();
        const answer = keptAnswer(this.field.value);
        this.field.value = '';
        this.send([...answer, '\r']);
      });
      // Ctrl+C with a selection in the field copies it (the browser does);
      // without one it is the user break, as on the screen.
      this.field.addEventListener('keydown', (event) => {
        if (!event.ctrlKey || event.altKey || event.metaKey || event.key.toLowerCase() !== 'c') return;
        if (this.field.selectionStart !== this.field.selectionEnd) return;
        event.preventDefault();
        this.send(['\x03']);
      });
      // At a key wait any key continues, as on the screen; Tab still moves on.
      this.continueButton.addEventListener('keydown', (event) => {
        if (event.key === 'Tab') return;
        if (event.ctrlKey && selectedText()) return;  // Ctrl+C copies the selection
        const key = keyText(event);
        if (key === null) return;
        event.preventDefault();
        this.answerWait(key);
      });
      this.continueButton.addEventListener('click', () => this.answerWait('\r'));
      // The error box closes with Enter, Space or Escape, or OK.
      this.okButton.addEventListener('keydown', (event) => {
        if (event.ctrlKey && selectedText()) return;
        const key = keyText(event);
        if (key === null || !['\r', ' ', '\x1b', '\x03'].includes(key)) return;
        event.preventDefault();
        this.answerWait(key);
      });
      this.okButton.addEventListener('click', () => this.answerWait('\r'));
      // The field stays above a phone's on-screen keyboard.
      window.visualViewport?.addEventListener('resize', () => {
        if (this.section.contains(document.activeElement)) this.keepInView();
      });
    }

    get active() {
      return document.documentElement.dataset.view === 'text';
    }

    // One key for the key wait or the error box: the first one counts, the
    // button's own click after it does not.
    answerWait(key) {
      if (this.waitAnswered) return;
      this.waitAnswered = true;
      this.send([key]);
    }

    // A new run is shown: nothing typed, nothing waited for yet.
    started(run) {
      this.run = run;
      this.errorSeen = false;
      this.field.value = '';
      this.endElement.hidden = true;
      this.endElement.textContent = '';
      this.section.dataset.state = 'running';
      this.showControl(null);
    }

    // What the run waits for now (after each flush and each change).
    follow(run) {
      if (run !== this.run) return;
      let control = null;
      if (run.errorMessage) {
        control = this.errorBlock;
        this.errorSeen = true;
      } else if (this.errorSeen) {
        // The box has closed: the run ends, nothing more is read.
      } else if (run.reading === 'key') {
        control = this.keyWait;
      } else if (run.reading === 'line') {
        control = this.form;
        const prompt = this.log.promptElement();
        if (prompt) this.field.setAttribute('aria-labelledby', prompt.id);
      }
      if (run.waiting) this.waitAnswered = false;
      this.showControl(control);
      if (control && this.focusWanted) this.focus();
      this.keepInView();
    }

    // The run has ended: its end as text, where the field was.
    ended(run, text) {
      if (run !== this.run) return;
      const focusWasHere = this.section.contains(document.activeElement) || this.focusWanted;
      this.focusWanted = false;
      this.showControl(null);
      this.field.value = '';
      this.endElement.textContent = text;
      this.endElement.hidden = false;
      this.section.dataset.state = 'ended';
      this.keepInView();
      return focusWasHere;
    }

    showControl(control) {
      const focusWasHere = this.controls.some((element) => element.contains(document.activeElement));
      for (const element of this.controls) element.hidden = element !== control;
      this.current = control;
      if (control && focusWasHere && !control.contains(document.activeElement)) this.focus();
    }

    // The keyboard to what the run waits for. While it waits for nothing,
    // the wish is kept for the run's first read.
    focus() {
      const target = { [this.form.id]: this.field, [this.keyWait.id]: this.continueButton,
                       [this.errorBlock.id]: this.okButton }[this.current?.id];
      this.focusWanted = !target && this.section.dataset.state === 'running';
      if (!target) return;
      target.focus({ preventScroll: true });
      this.keepInView();
    }

    hasFocus() {
      return this.controls.some((element) => element.contains(document.activeElement));
    }

    // What is typed in the field, taken out of it (the switch to the screen).
    takeAnswer() {
      const answer = this.field.value;
      this.field.value = '';
      return answer;
    }

    // An answer typed on the screen, carried into the field.
    putAnswer(answer) {
      this.field.value = keptAnswer(answer);
    }

    // The current prompt and what follows it stay in the visible part of the
    // window, also above an on-screen keyboard (the visual viewport).
    keepInView() {
      if (!this.active || this.keepPending) return;
      this.keepPending = true;
      requestAnimationFrame(() => {
        this.keepPending = false;
        const target = this.current ?? (this.endElement.hidden ? null : this.endElement);
        if (!target || !this.active) return;
        const viewport = window.visualViewport;
        const top = viewport ? viewport.offsetTop : 0;
        const height = viewport ? viewport.height : innerHeight;
        // Room below the page as tall as what covers the window (a phone's
        // keyboard), so that the page can scroll the field above it.
        const covered = `${Math.max(0, Math.round(innerHeight - height))}px`;
        if (document.body.style.getPropertyValue('--covered') !== covered) {
          document.body.style.setProperty('--covered', covered);
        }
        const box = target.getBoundingClientRect();
        const prompt = this.log.promptElement()?.getBoundingClientRect();
        // The prompt's line too when both fit.
        const from = prompt && box.bottom - prompt.top <= height * 0.8 ? Math.min(prompt.top, box.top) : box.top;
        const margin = 8;
        if (box.bottom + margin > top + height) {
          scrollBy(0, box.bottom + margin - (top + height));
        } else if (from - margin < top) {
          scrollBy(0, from - margin - top);
        }
      });
    }
  }

  return TextView;
})();
