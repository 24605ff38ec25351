// The page around the programs' runs (program_runs.js): one run at a time,
// in two presentations fed by the same events, the 80 × 25 terminal
// (xterm.js) and the run as text (run_log.js, text_view.js), with the switch
// between them; the program buttons, "Interrompre", "Relancer", "Continuer
// avec" the next program, the status line, the bell, "Copier", Ctrl+C on a selection,
// the examples of the help, and the page's address.
'use strict';

(() => {
  const consoleElement = document.getElementById('console');
  const frameElement = document.getElementById('console-frame');
  const statusElement = document.getElementById('status');
  const statusNoteElement = document.getElementById('status-note');
  const errorElement = document.getElementById('error-message');
  const interruptButton = document.getElementById('interrupt');
  const rerunButton = document.getElementById('rerun');
  const continueButton = document.getElementById('continue');
  const copyButton = document.getElementById('copy');
  const aboutElement = document.getElementById('about');
  const programButtons = [...document.querySelectorAll('[data-program]')];
  const exampleButtons = [...document.querySelectorAll('[data-example]')];
  const runs = window.orbRuns;

  // The answers of each program's example in the help, typed as keys.
  const exampleAnswers = {
    ELEMVEC: ['6678.137', '0.001', '28.5', '45', '120', '1', '30'],
    GIBBSFIT: ['1', '1', '0', '0', '0', '1', '0', '-1', '0', '0'],
    VECELEM: ['1', '1', '0', '0', '0', '1', '0'],
  };

  // On a narrow window the descriptions fold away below the screen.
  if (matchMedia('(max-width: 40rem)').matches) aboutElement.open = false;

  const themes = {
    light: { background: '#fbfbf8', foreground: '#1c1c1c', cursor: '#1c1c1c', cursorAccent: '#fbfbf8',
             selectionBackground: '#a9c7f0' },
    dark: { background: '#16191d', foreground: '#e3e3e0', cursor: '#e3e3e0', cursorAccent: '#16191d',
            selectionBackground: '#3d5a80' },
  };
  const darkScheme = matchMedia('(prefers-color-scheme: dark)');
  const themeNow = () => (darkScheme.matches ? themes.dark : themes.light);

  const largestFontSize = 16;
  const smallestFontSize = 5;
  // The label screen readers give the terminal's input.
  Terminal.strings.promptLabel = 'Écran du programme : tapez ici chaque réponse puis Entrée';
  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
    fontFamily: '"DejaVu Sans Mono", "Cascadia Mono", Consolas, "Liberation Mono", Menlo, monospace',
    fontSize: largestFontSize,
    theme: themeNow(),
  });
  // The page's other scripts follow the runs through two events on the
  // document: orb-run ({program, state: 'start' | 'end', exitCode}) and
  // orb-transcript ({program, text}: the whole transcript of the run so far,
  // each time it grows). Events of a run started while the page is still
  // being read wait until it has been read, so that every script sees them.
  const heldEvents = [];
  function announce(type, detail) {
    if (document.readyState === 'loading') {
      if (heldEvents.push([type, detail]) === 1) {
        document.addEventListener('DOMContentLoaded', () => {
          for (const [heldType, heldDetail] of heldEvents.splice(0)) announce(heldType, heldDetail);
        }, { once: true });
      }
      return;
    }
    document.dispatchEvent(new CustomEvent(type, { detail }));
  }

  const runLog = new window.OrbRunLog(document.getElementById('run-log'));
  const textView = new window.OrbTextView({
    log: runLog,
    send: (keys) => { for (const key of keys) current?.typed(key); },
  });
  const viewShown = () => (document.documentElement.dataset.view === 'text' ? 'text' : 'screen');

  // Where a run's screen bytes, bells and flushes of text go.
  const screenFor = (run) => ({
    write: (bytes) => terminal.write(bytes, keepCursorInView),
    bell: () => ringBell(),
    transcribed: (flush, whole) => {
      document.getElementById('first-text')?.remove();
      runLog.add(flush, run.exitCode !== null);
      announce('orb-transcript', { program: run.program, text: whole });
    },
    changed: () => {
      showWhatRunWaitsFor(run);
      textView.follow(run);
    },
  });
  function showRun(run) {
    runLog.clear();
    textView.started(run);
    announce('orb-run', { program: run.program, state: 'start', exitCode: null });
    run.showOn(screenFor(run));
  }
  // What the page's first run has written already goes to the terminal
  // before it opens, so that its first frame can show it.
  if (runs.firstRun) showRun(runs.firstRun);
  // The first screen shown as text stays over the terminal's place until the
  // terminal has drawn it: no frame shows an empty screen.
  const firstScreen = document.getElementById('first-screen');
  if (firstScreen?.textContent && viewShown() === 'screen') {
    Object.assign(firstScreen.style, { left: `${firstScreen.offsetLeft}px`, top: `${firstScreen.offsetTop}px` });
    firstScreen.classList.add('covering');
    const firstDraw = terminal.onRender(() => {
      if (!consoleElement.querySelector('.xterm-rows')?.textContent.trim()) return;  // not the run's text yet
      firstDraw.dispose();
      firstScreen.remove();
    });
  } else {
    firstScreen?.remove();
  }
  const keysTypedEarly = window.orbEarlyKeys?.() ?? [];
  terminal.open(consoleElement);
  terminal.textarea.setAttribute('aria-label', Terminal.strings.promptLabel);
  terminal.textarea.setAttribute('enterkeyhint', 'enter');
  // Before any run the screen takes no keys: it is no stop of the focus.
  terminal.textarea.tabIndex = -1;
  // Tab is no key of the programs: it moves the focus out of the screen and
  // back, as everywhere else on the page. Ctrl+C (or Ctrl+Insert) with a
  // selection on the screen copies it; without one it is the user break.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key === 'Tab') return false;
    if (event.type === 'keydown' && isCopyKey(event)) {
      const selected = terminal.hasSelection() ? terminal.getSelection() : selectionIn(consoleElement);
      if (selected) {
        event.preventDefault();
        copyText(selected);
        return false;
      }
    }
    return true;
  });
  darkScheme.addEventListener('change', () => { terminal.options.theme = themeNow(); });

  // The screen keeps its 80 columns and 25 rows: in a narrow or low window
  // (or at a high zoom) the font becomes smaller until the whole screen fits
  // the frame's width and the window's height.
  function fitToWindow() {
    const screen = consoleElement.querySelector('.xterm-screen');
    const box = screen?.getBoundingClientRect();
    const padding = parseFloat(getComputedStyle(frameElement).paddingLeft);
    const availableWidth = frameElement.clientWidth - 2 * padding;
    const availableHeight = innerHeight - 2 * padding - 4;
    if (!box || box.width <= 0 || box.height <= 0 || availableWidth <= 0) return;
    const fontSize = terminal.options.fontSize;
    const room = `${availableWidth}x${availableHeight}`;
    if (room !== tooLarge.room) Object.assign(tooLarge, { room, size: Infinity });
    const wanted = Math.min((fontSize * availableWidth) / box.width, (fontSize * availableHeight) / box.height);
    let size = Math.max(smallestFontSize, Math.min(largestFontSize, Math.floor(wanted * 4) / 4));
    // Rows are whole device pixels high: the screen does not scale exactly
    // with the font. A size found too large stays a limit for this room.
    if (box.width > availableWidth + 0.5 || box.height > availableHeight + 0.5) {
      tooLarge.size = Math.min(tooLarge.size, fontSize);
      size = Math.min(size, fontSize - 0.25);
    }
    size = Math.max(smallestFontSize, Math.min(size, tooLarge.size - 0.25));
    if (size !== fontSize) terminal.options.fontSize = size;
  }
  const tooLarge = { room: '', size: Infinity };
  // The frame changes with the window, the screen with its font.
  const resized = new ResizeObserver(fitToWindow);
  resized.observe(frameElement);
  resized.observe(consoleElement.querySelector('.xterm-screen'));
  addEventListener('resize', fitToWindow);

  // The row being typed on stays in view: the whole screen when the window
  // can hold it, else the cursor's row, after every write that the user sees
  // while the screen has the focus.
  let keepInViewPending = false;
  function keepCursorInView() {
    if (keepInViewPending) return;
    keepInViewPending = true;
    requestAnimationFrame(() => {
      keepInViewPending = false;
      if (document.activeElement !== terminal.textarea) return;
      const frame = frameElement.getBoundingClientRect();
      // A screen still wider than its frame has not taken its font yet: the
      // page's place is judged once it has.
      if (consoleElement.querySelector('.xterm-screen').getBoundingClientRect().width > frame.width) return;
      if (frame.height <= innerHeight) {
        if (frame.top < 0 || frame.bottom > innerHeight) frameElement.scrollIntoView({ block: 'nearest' });
        return;
      }
      const row = consoleElement.querySelectorAll('.xterm-rows > div')[terminal.buffer.active.cursorY];
      row?.scrollIntoView({ block: 'nearest' });
    });
  }

  // The bell: a short tone where the page may play sound, a flash of the
  // screen where it may not.
  let audio = null;
  function ringBell() {
    try {
      audio ??= new AudioContext();
      if (audio.state === 'running') {
        const tone = audio.createOscillator();
        const volume = audio.createGain();
        tone.frequency.value = 880;
        volume.gain.value = 0.08;
        tone.connect(volume).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.12);
        return;
      }
      audio.resume().catch(() => {});
    } catch {
      // No audio here: the flash says it.
    }
    frameElement.classList.remove('bell');
    void frameElement.offsetWidth;  // starts the animation again
    frameElement.classList.add('bell');
  }

  let current = null;  // the run that takes the keys, until it ends
  let lastProgram = null;
  let queue = Promise.resolve();  // one start at a time

  // The status line is a live region: it changes only when what it says does.
  function setStatus(text) {
    if (statusElement.textContent !== text) statusElement.textContent = text;
  }

  // What the run waits for, in the status line. The error box's message is
  // said once, by the page's alert; the status only says how the box closes.
  function showWhatRunWaitsFor(run) {
    if (run !== current) return;
    if (run.errorMessage) {
      setStatus("Boîte d'erreur : elle attend Entrée, Espace, Échap ou OK pour se fermer");
    } else if (run.waiting) {
      setStatus(`${run.program} attend ${run.reading === 'key' ? 'une touche' : 'une réponse'}`);
    }
    if (errorElement.textContent !== run.errorMessage) {
      // The text view's OK has the keyboard before the message is said, so
      // that moving the focus does not cut the message short.
      textView.follow(run);
      errorElement.textContent = run.errorMessage;
    }
  }

  // Keys go to the run in progress; once it has ended they go nowhere.
  terminal.onData((text) => { if (current) current.typed(text); });

  // The terminal has drawn everything written so far.
  const drawn = () => new Promise((resolve) => terminal.write('', () => requestAnimationFrame(resolve)));

  // The address names the program shown, so that a reload or a link starts it.
  function showProgramInAddress(program) {
    const address = new URL(location.href);
    address.searchParams.set('program', program);
    history.replaceState(history.state, '', address);
  }

  // The keyboard to the run, in the presentation shown: the screen, or what
  // the text view waits for (a run that has not reached its first read yet
  // takes it there).
  function focusRun() {
    if (viewShown() === 'text') textView.focus();
    else terminal.focus();
  }
  const runHasFocus = () => document.activeElement === terminal.textarea || textView.hasFocus();

  // Shows a run on the terminal and sets up what its end does.
  function launch(run) {
    current = run;
    if (lastProgram) terminal.reset();  // what an earlier run left: screen, cursor, modes
    if (run !== runs.firstRun) firstScreen?.remove();
    lastProgram = run.program;
    showProgramInAddress(run.program);
    rerunButton.hidden = true;
    continueButton.hidden = true;
    interruptButton.disabled = false;
    copyButton.disabled = false;
    terminal.textarea.tabIndex = 0;
    terminal.options.disableStdin = false;
    statusNoteElement.textContent = '';
    setStatus(`${run.program} en cours`);
    if (!run.screen) showRun(run);
    // A run started from the address may wait already.
    showWhatRunWaitsFor(run);
    textView.follow(run);
    focusRun();
    return run.ended.then(async (summary) => {
      current = null;
      await drawn();
      announce('orb-run', { program: run.program, state: 'end', exitCode: run.exitCode });
      terminal.options.disableStdin = true;
      const focusWasOnInterrupt = document.activeElement === interruptButton;
      interruptButton.disabled = true;
      errorElement.textContent = '';
      if (run.startFailed) {
        textView.ended(run, summary);
        cannotRun(summary);
        return;
      }
      consoleElement.dataset.state = 'ended';
      setStatus(summary);
      // The error's message was said by the alert: it stays in view, not said again.
      if (run.note) statusNoteElement.textContent = ` : ${run.note}`;
      const focusWasInText = textView.ended(run, summary + (run.note ? ` : ${run.note}` : ''));
      rerunButton.hidden = false;
      if (focusWasInText || (focusWasOnInterrupt && viewShown() === 'text')) rerunButton.focus();
      else if (focusWasOnInterrupt) terminal.focus();
      // The next program of the workflow, when it can take this run's results (next_program.js).
      const next = window.nextProgram.after(run.program, run.exitCode, run.transcript);
      continueWith = next?.answers ? next : null;
      if (continueWith) continueButton.textContent = `Continuer avec ${next.program}`;
      continueButton.hidden = !continueWith;
    });
  }

  // Nothing can run in this browser: every button that would start a run is
  // disabled, and the status line says why.
  function cannotRun(reason) {
    for (const button of [...programButtons, ...exampleButtons, rerunButton, continueButton, interruptButton,
                          copyButton]) {
      button.disabled = true;
    }
    rerunButton.hidden = true;
    firstScreen?.remove();
    document.getElementById('first-text')?.remove();
    consoleElement.dataset.state = 'unavailable';
    setStatus(reason);
  }

  // Types an example's answers as keys, one after another, as long as the
  // run is the one shown.
  async function typeAnswers(run, answers) {
    const pause = () => new Promise((resolve) => setTimeout(resolve, 15));
    for (const answer of answers) {
      for (const key of [...answer, '\r']) {
        if (current !== run) return;
        run.typed(key);
        await pause();
      }
    }
  }

  let continueWith = null;  // the next program and its answers after a run
  let lastEnd = Promise.resolve();
  async function switchTo(program, answers) {
    if (current) current.requestEnd();
    await lastEnd;
    const run = new runs.Run(program);
    lastEnd = launch(run);
    if (answers) typeAnswers(run, answers);
  }

  function start(program, answers = null) {
    queue = queue.then(() => switchTo(program, answers));
  }

  for (const button of programButtons) {
    button.addEventListener('click', () => start(button.dataset.program));
  }
  for (const button of exampleButtons) {
    button.addEventListener('click', () => start(button.dataset.example, exampleAnswers[button.dataset.example]));
  }
  rerunButton.addEventListener('click', () => { if (lastProgram) start(lastProgram); });
  continueButton.addEventListener('click', () => { if (continueWith) start(continueWith.program, continueWith.answers); });

  // The user break, for screens without Ctrl+C.
  interruptButton.addEventListener('click', () => {
    if (!current) return;
    focusRun();
    current.typed('\x03');
  });

  // The error box on the screen, as rows and columns from 0: its frame's
  // corners ┌ and ┘.
  function errorBoxPlace() {
    const buffer = terminal.buffer.active;
    let top = -1;
    for (let row = 0; row < terminal.rows; ++row) {
      const text = buffer.getLine(buffer.viewportY + row)?.translateToString() ?? '';
      if (top < 0 && text.includes('┌')) top = row;
      if (top >= 0 && text.includes('┘')) {
        const first = buffer.getLine(buffer.viewportY + top).translateToString();
        return { top, bottom: row, left: first.indexOf('┌'), right: first.indexOf('┐') };
      }
    }
    return null;
  }

  // A tap (or click) on the error box closes it, as Enter does: the whole
  // box is the target of its "[ OK ]", large enough for a finger.
  consoleElement.addEventListener('click', (event) => {
    if (!current?.errorMessage) return;
    const box = errorBoxPlace();
    if (!box) return;
    const screen = consoleElement.querySelector('.xterm-screen').getBoundingClientRect();
    const column = Math.floor(((event.clientX - screen.left) * terminal.cols) / screen.width);
    const row = Math.floor(((event.clientY - screen.top) * terminal.rows) / screen.height);
    if (row >= box.top && row <= box.bottom && column >= box.left && column <= box.right) current.typed('\r');
  });

  // The 25 rows as text, trailing blanks cut.
  function screenText() {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) {
      rows.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    }
    return rows.join('\n') + '\n';
  }

  // Text to the clipboard: the asynchronous clipboard where the page may
  // use it, else the browser's copy command on a scratch field.
  async function copyText(text) {
    const focused = document.activeElement;
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
      focused?.focus({ preventScroll: true });
    }
  }
  const isCopyKey = (event) => event.ctrlKey && !event.altKey && !event.metaKey
    && (event.key.toLowerCase() === 'c' || event.key === 'Insert');
  // The text selected in an element, or ''.
  function selectionIn(element) {
    const selection = getSelection();
    if (!selection || selection.isCollapsed || !element.contains(selection.anchorNode)) return '';
    return selection.toString();
  }

  const copyLabels = { screen: ["Copier l'écran", 'Écran copié'], text: ['Copier le texte', 'Texte copié'] };
  async function copyShown() {
    const view = viewShown();
    await copyText(view === 'text' ? runLog.text : screenText());
    copyButton.textContent = copyLabels[view][1];
    setTimeout(() => { copyButton.textContent = copyLabels[viewShown()][0]; }, 1500);
    if (current) focusRun();  // the next keys go to the run, not to the button
  }
  copyButton.addEventListener('click', copyShown);

  // The switch between the screen and the text. The run goes on; an answer
  // being typed moves with it (taken off the program's line and put in the
  // field, or typed on the screen from the field), and the keyboard, if it
  // was in the run, goes to the same place in the other presentation.
  function showView(view) {
    if (view === viewShown()) return;
    const focusWasInRun = runHasFocus();
    if (current && view === 'text') {
      const typed = runLog.answer;
      for (let i = 0; i < [...typed].length; ++i) current.typed('\x7f');
      textView.putAnswer(typed);
    } else if (current) {
      const typed = textView.takeAnswer();
      if (typed) current.typed(typed);
    }
    document.documentElement.dataset.view = view;
    for (const radio of viewRadios) radio.checked = radio.value === view;
    if (!copyButton.textContent.endsWith('copié')) copyButton.textContent = copyLabels[view][0];
    if (view === 'screen') fitToWindow();
    if (current) textView.follow(current);
    if (focusWasInRun) focusRun();
    try { localStorage.setItem('orb-view', view); } catch { /* not kept in this browser */ }
  }
  const viewRadios = [...document.querySelectorAll('#view-switch input')];
  for (const radio of viewRadios) radio.addEventListener('change', () => { if (radio.checked) showView(radio.value); });
  copyButton.textContent = copyLabels[viewShown()][0];

  if (runs.unavailable) {
    cannotRun(runs.unavailable);
  } else if (runs.unknownProgram !== null) {
    const shown = runs.unknownProgram.slice(0, 40);
    const names = runs.programs;
    setStatus(`Programme inconnu dans l'adresse : « ${shown} ». `
              + `Choisissez ${names.slice(0, -1).join(', ')} ou ${names.at(-1)}.`);
  } else if (runs.firstRun) {
    lastEnd = launch(runs.firstRun);
    for (const key of keysTypedEarly) runs.firstRun.typed(key);
  }
})();
