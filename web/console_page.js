// The page around the programs' runs (program_runs.js): the 80 × 25 terminal
// (xterm.js) that shows one run at a time and takes its keys, the program
// buttons, "Relancer", the status line, the bell and "Copier l'écran".
'use strict';

(() => {
  const consoleElement = document.getElementById('console');
  const frameElement = document.getElementById('console-frame');
  const statusElement = document.getElementById('status');
  const rerunButton = document.getElementById('rerun');
  const copyButton = document.getElementById('copy');
  const programButtons = [...document.querySelectorAll('[data-program]')];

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
    write: (bytes) => terminal.write(bytes),
    bell: () => ringBell(),
    transcribed: (added, whole) => {
      runLog.add(added);
      announce('orb-transcript', { program: run.program, text: whole });
    },
    changed: () => {},
  });
  function showRun(run) {
    runLog.clear();
    announce('orb-run', { program: run.program, state: 'start', exitCode: null });
    run.showOn(screenFor(run));
  }
  // What the page's first run has written already goes to the terminal
  // before it opens, so that its first frame can show it.
  if (window.orbRuns.firstRun) showRun(window.orbRuns.firstRun);
  terminal.open(consoleElement);
  darkScheme.addEventListener('change', () => { terminal.options.theme = themeNow(); });

  // The screen keeps its 80 columns: in a narrow window (or at a high zoom)
  // the font becomes smaller until the whole width fits.
  function fitToWidth() {
    const screen = consoleElement.querySelector('.xterm-screen');
    const width = screen ? screen.getBoundingClientRect().width : 0;
    const available = frameElement.clientWidth - 2 * parseFloat(getComputedStyle(frameElement).paddingLeft);
    if (width <= 0 || available <= 0) return;
    const wanted = (terminal.options.fontSize * available) / width;
    const size = Math.max(smallestFontSize, Math.min(largestFontSize, Math.floor(wanted * 4) / 4));
    if (Math.abs(size - terminal.options.fontSize) >= 0.25 || (width > available && size < terminal.options.fontSize)) {
      terminal.options.fontSize = size;
    }
  }
  new ResizeObserver(fitToWidth).observe(frameElement);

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

  function setStatus(text) { statusElement.textContent = text; }

  // Keys go to the run in progress; once it has ended they go nowhere.
  terminal.onData((text) => { if (current) current.typed(text); });

  // The terminal has drawn everything written so far.
  const drawn = () => new Promise((resolve) => terminal.write('', () => requestAnimationFrame(resolve)));

  // Shows a run on the terminal and sets up what its end does.
  function launch(run) {
    current = run;
    if (lastProgram) terminal.reset();  // what an earlier run left: screen, cursor, modes
    lastProgram = run.program;
    rerunButton.hidden = true;
    terminal.options.disableStdin = false;
    setStatus(`${run.program} en cours`);
    terminal.focus();
    if (!run.screen) showRun(run);
    return run.ended.then(async (summary) => {
      current = null;
      await drawn();
      announce('orb-run', { program: run.program, state: 'end', exitCode: run.exitCode });
      terminal.options.disableStdin = true;
      consoleElement.dataset.state = 'ended';
      setStatus(summary);
      rerunButton.hidden = false;
    });
  }

  let lastEnd = Promise.resolve();
  async function switchTo(program) {
    if (current) current.requestEnd();
    await lastEnd;
    lastEnd = launch(new window.orbRuns.Run(program));
  }

  function start(program) {
    queue = queue.then(() => switchTo(program));
  }

  for (const button of programButtons) {
    button.addEventListener('click', () => start(button.dataset.program));
  }
  rerunButton.addEventListener('click', () => { if (lastProgram) start(lastProgram); });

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
  }
  copyButton.addEventListener('click', copyScreen);

  const firstRun = window.orbRuns.firstRun;
  if (firstRun) lastEnd = launch(firstRun);
})();
