// The runs of the programs, each in a module instance of its own, so that
// every run starts from the programs' initial state. This script comes
// before xterm.js in the page: the browser compiles the module while it reads
// the rest, and a run asked for in the page's address (?program=NAME) starts
// at once, its screen held until the terminal is there to show it.
//
// A run's module calls the page through the host object of its instance
// (core/platform/web/page_bridge.cpp): screen bytes out, typed bytes in, the
// title, the closing note and the exit code.
'use strict';

window.orbRuns = (() => {
  const entryOfProgram = { ELEMVEC: 'runElemvec', GIBBSFIT: 'runGibbsfit', VECELEM: 'runVecelem' };

  // What host.nextInput gives besides a byte; page_bridge.hpp has the same values.
  const noInput = -1;
  const endOfPiece = -2;
  const endRequested = -3;

  const pageTitle = document.title;
  const consoleElement = document.getElementById('console');
  const setState = (state) => { consoleElement.dataset.state = state; };

  function decodeBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const bytes = atob(text);
    const binary = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
    return binary;
  }
  const wasmBinary = decodeBase64(document.getElementById('programs-wasm').textContent.trim());

  function prepareInstance() {
    const host = {};
    const module = createOrbModule({ orbHost: host, wasmBinary });
    module.catch(() => {});  // a failure is reported by the run that takes this instance
    return { host, module };
  }

  // One instance is kept ready; the next one is prepared once the browser
  // has nothing else to do, so that it never delays what a run shows.
  const whenIdle = window.requestIdleCallback ?? ((work) => setTimeout(work, 300));
  let spare = prepareInstance();
  function takeInstance() {
    const instance = spare ?? prepareInstance();
    spare = null;
    whenIdle(() => { spare ??= prepareInstance(); });
    return instance;
  }

  const encoder = new TextEncoder();

  class Run {
    constructor(program) {
      this.program = program;
      // Where the screen bytes go: { write(bytes), bell(), transcribed(added, whole),
      // changed(run) }.
      this.screen = null;
      this.held = [];      // the bytes written before there was one
      this.transcript = '';  // the run so far as linear text, as a pipe transcript has it
      this.reading = null;   // what the run reads next: 'line' or 'key'
      this.errorMessage = '';  // the error box's message while the box is up
      this.pieces = [];    // what each key or paste typed, as UTF-8 bytes
      this.position = 0;
      this.endWanted = false;
      this.resume = null;
      this.exitCode = null;
      this.note = '';
      const instance = takeInstance();
      Object.assign(instance.host, {
        programName: program,
        write: (bytes) => (this.screen ? this.screen.write(bytes) : this.held.push(bytes)),
        nextInput: () => this.nextInput(),
        inputArrived: () => new Promise((resolve) => {
          this.resume = resolve;
          setState('waiting');
        }),
        bell: () => this.screen?.bell(),
        transcript: (text) => {
          this.transcript += text;
          this.screen?.transcribed(text, this.transcript);
        },
        reading: (what) => { this.reading = what; },
        errorBox: (message) => {
          this.errorMessage = message;
          this.screen?.changed(this);
        },
        setTitle: (title) => { document.title = title || pageTitle; },
        note: (text) => { this.note = text; },
        exit: (code) => { this.exitCode = code; },
      });
      setState('loading');
      // The status line's text once the run has ended.
      this.ended = this.execute(instance.module).then(
        () => `${program} terminé, code de sortie ${this.exitCode}` + (this.note ? ` : ${this.note}` : ''),
        (error) => {
          console.error(error);
          return `${program} arrêté par une erreur de la page : ${error}`;
        });
    }

    async execute(instance) {
      const module = await instance;
      try {
        await module.ccall(entryOfProgram[this.program], null, [], [], { async: true });
      } catch (error) {
        if (this.exitCode === null) throw error;  // not the end of the run: a fault
        return;
      }
      throw new Error(`${this.program} returned without ending its run`);
    }

    // From now on the run's screen goes there, starting with what it held.
    showOn(screen) {
      this.screen = screen;
      for (const bytes of this.held) screen.write(bytes);
      this.held = [];
      if (this.transcript) screen.transcribed(this.transcript, this.transcript);
    }

    typed(text) {
      this.pieces.push(encoder.encode(text));
      this.wake();
    }

    // Like closing the console: the run ends as soon as it takes events.
    requestEnd() {
      this.endWanted = true;
      this.wake();
    }

    wake() {
      if (!this.resume) return;
      const resume = this.resume;
      this.resume = null;
      setState('running');
      resume();
    }

    nextInput() {
      if (this.endWanted) return endRequested;
      const piece = this.pieces[0];
      if (!piece) return noInput;
      if (this.position < piece.length) return piece[this.position++];
      this.pieces.shift();
      this.position = 0;
      return endOfPiece;
    }
  }

  const isProgram = (name) => Object.hasOwn(entryOfProgram, name);
  const asked = new URLSearchParams(location.search).get('program')?.toUpperCase();
  return {
    Run,
    isProgram,
    // The run the page's address asks for, already started.
    firstRun: asked && isProgram(asked) ? new Run(asked) : null,
  };
})();
