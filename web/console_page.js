// The page around the programs' runs (program_runs.js): the 80 × 25 terminal
// (xterm.js) that shows one run at a time and takes its keys, the run as
// linear text for screen readers (run_log.js), the program buttons,
// "Interrompre", "Relancer", "Continuer avec" the next program, the status line, the
// bell, "Copier l'écran", the examples of the help, and the page's address.
'use strict';

(() => {
  const consoleElement = document.getElementById('console');
  const frameElement = document.getElementById('console-frame');
  const statusElement = document.getElementById('status');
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

  // Where a run's screen bytes, bells and transcript go.
  const screenFor = (run) => ({
    write: (bytes) => terminal.write(bytes, keepCursorInView),
    bell: () => ringBell(),
    transcribed: (added, whole) => {
      runLog.add(added);
      announce('orb-transcript', { program: run.program, text: whole });
    },
    changed: () => showWhatRunWaitsFor(run),
  });
  function showRun(run) {
    runLog.clear();
    announce('orb-run', { program: run.program, state: 'start', exitCode: null });
    run.showOn(screenFor(run));
  }
  // What the page's first run has written already goes to the terminal
  // before it opens, so that its first frame can show it.
  if (runs.firstRun) showRun(runs.firstRun);
  // The terminal takes the place of the first screen shown as text, in the
  // same frame.
  document.getElementById('first-screen')?.remove();
  const keysTypedEarly = window.orbEarlyKeys?.() ?? [];
  terminal.open(consoleElement);
  terminal.textarea.setAttribute('aria-label', Terminal.strings.promptLabel);
  terminal.textarea.setAttribute('enterkeyhint', 'enter');
  // Tab is no key of the programs: it moves the focus out of the screen and
  // back, as everywhere else on the page.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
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

  // What the run waits for, in the status line; the error box's message also
  // goes, once, to the page's alert.
  function showWhatRunWaitsFor(run) {
    if (run !== current) return;
    if (errorElement.textContent !== run.errorMessage) errorElement.textContent = run.errorMessage;
    if (run.errorMessage) {
      setStatus(`Boîte d'erreur : ${run.errorMessage} ; Entrée pour fermer`);
    } else if (run.waiting) {
      setStatus(`${run.program} attend ${run.reading === 'key' ? 'une touche' : 'une réponse'}`);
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

  // Shows a run on the terminal and sets up what its end does.
  function launch(run) {
    current = run;
    if (lastProgram) terminal.reset();  // what an earlier run left: screen, cursor, modes
    lastProgram = run.program;
    showProgramInAddress(run.program);
    rerunButton.hidden = true;
    continueButton.hidden = true;
    interruptButton.disabled = false;
    copyButton.disabled = false;
    terminal.options.disableStdin = false;
    setStatus(`${run.program} en cours`);
    terminal.focus();
    if (!run.screen) showRun(run);
    return run.ended.then(async (summary) => {
      current = null;
      await drawn();
      announce('orb-run', { program: run.program, state: 'end', exitCode: run.exitCode });
      terminal.options.disableStdin = true;
      const focusWasOnInterrupt = document.activeElement === interruptButton;
      interruptButton.disabled = true;
      if (focusWasOnInterrupt) terminal.focus();
      errorElement.textContent = '';
      if (run.startFailed) {
        cannotRun(summary);
        return;
      }
      consoleElement.dataset.state = 'ended';
      setStatus(summary);
      rerunButton.hidden = false;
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
    for (const button of [...programButtons, ...exampleButtons, rerunButton, continueButton, interruptButton]) {
      button.disabled = true;
    }
    rerunButton.hidden = true;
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
    terminal.focus();
    current.typed('\x03');
  });

  // A tap (or click) on "[ OK ]" in the error box closes it, as Enter does.
  consoleElement.addEventListener('click', (event) => {
    if (!current?.errorMessage) return;
    const screen = consoleElement.querySelector('.xterm-screen').getBoundingClientRect();
    const column = Math.floor(((event.clientX - screen.left) * terminal.cols) / screen.width);
    const row = Math.floor(((event.clientY - screen.top) * terminal.rows) / screen.height);
    const text = terminal.buffer.active.getLine(terminal.buffer.active.viewportY + row)?.translateToString() ?? '';
    const at = text.indexOf('[ OK ]');
    if (at >= 0 && column >= at - 1 && column <= at + '[ OK ]'.length) current.typed('\r');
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

  async function copyScreen() {
    const text = screenText();
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
    copyButton.textContent = 'Écran copié';
    setTimeout(() => { copyButton.textContent = "Copier l'écran"; }, 1500);
    terminal.focus();  // the next keys go to the run, not to the button
  }
  copyButton.addEventListener('click', copyScreen);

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
