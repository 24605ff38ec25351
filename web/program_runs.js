// The runs of the programs, each in a module instance of its own, so that
// every run starts from the programs' initial state. This script comes
// before xterm.js in the page: the browser compiles the module while it reads
// the rest, and a run asked for in the page's address (?program=NAME) starts
// at once, its screen held until the terminal is there to show it.
//
// A run's module calls the page through the host object of its instance
// (core/platform/web/page_bridge.cpp): screen bytes out, typed bytes in, the
// title, the closing note and the exit code, the same writes as transcript
// text (the answers' echo told apart), whether a line or a key is read next,
// and the error box's message.
//
// The transcript goes on as flushes: all that the program wrote between two
// waits for a key, handed over at once when it waits (or ends), so that the
// text presentations add one piece per step of the dialogue, never one per
// write.
// A browser without WebAssembly, or one that refuses to start the module,
// runs nothing, and the page says why.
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
  // Without WebAssembly nothing can run: the page says so instead of
  // starting anything (the module's own start would throw).
  const canRun = typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
  const wasmBinary = canRun ? decodeBase64(document.getElementById('programs-wasm').textContent.trim()) : null;

  // A module that could not start: the browser refused to compile or
  // instantiate the programs.
  class StartFailure extends Error {}

  function prepareInstance() {
    const host = {};
    let module;
    try {
      module = createOrbModule({ orbHost: host, wasmBinary });
    } catch (error) {
      module = Promise.reject(error);
    }
    module = module.catch((error) => { throw new StartFailure(String(error)); });
    module.catch(() => {});  // a failure is reported by the run that takes this instance
    return { host, module };
  }

  // One instance is kept ready; the next one is prepared once the browser
  // has nothing else to do, so that it never delays what a run shows.
  const whenIdle = window.requestIdleCallback ?? ((work) => setTimeout(work, 300));
  let spare = canRun ? prepareInstance() : null;
  function takeInstance() {
    const instance = spare ?? prepareInstance();
    spare = null;
    whenIdle(() => { spare ??= prepareInstance(); });
    return instance;
  }

  const encoder = new TextEncoder();

  const exitCodeMeanings = {
    0: 'fin normale',
    106: "la réponse n'est pas un nombre, ou dépasse la plus grande valeur",
    200: 'division par zéro',
    205: 'dépassement de capacité : un résultat trop grand',
    207: "opération invalide : racine carrée d'un nombre négatif, ou arc cosinus au-delà de ±1",
    255: 'programme interrompu',
  };
  function meaningOfExitCode(code) { return exitCodeMeanings[code] ?? 'erreur à l\'exécution'; }

  const noWebAssemblyText = "Ce navigateur ne peut pas faire tourner les programmes : il n'a pas WebAssembly "
    + '(ou il est désactivé). Ouvrez la page dans un navigateur à jour (Firefox, Chrome, Edge ou Safari récents).';
  const startFailureText = "Les programmes n'ont pas pu démarrer : ce navigateur a refusé leur WebAssembly. "
    + 'Rechargez la page, ou ouvrez-la dans un navigateur à jour (Firefox, Chrome, Edge ou Safari récents).';

  class Run {
    constructor(program) {
      this.program = program;
      // Where the screen bytes go: { write(bytes), bell(), transcribed(flush, whole),
      // changed(run) }; a flush is a list of pieces {text, answer}, in order.
      this.screen = null;
      this.held = [];      // the bytes written before there was one
      this.heldFlushes = [];  // the flushes made before there was one
      this.transcript = '';  // the run so far as linear text, as a pipe transcript has it
      this.flush = [];     // the pieces written since the last wait
      this.reading = null;   // what the run reads next: 'line' or 'key'
      this.errorMessage = '';  // the error box's message while the box is up
      this.waiting = false;    // suspended until a key comes
      this.startFailed = false;  // the module could not start at all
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
          this.handOverFlush();
          this.resume = resolve;
          this.waiting = true;
          setState('waiting');
          this.screen?.changed(this);
        }),
        bell: () => this.screen?.bell(),
        transcript: (text, kind) => {
          this.transcript += text;
          const answer = kind === 'answer';
          const last = this.flush.at(-1);
          if (last?.answer === answer) last.text += text;
          else this.flush.push({ text, answer });
        },
        reading: (what) => { this.reading = what; },
        errorBox: (message) => {
          this.errorMessage = message;
          this.screen?.changed(this);
        },
        setTitle: (title) => { document.title = title || pageTitle; },
        note: (text) => { this.note = text; },
        exit: (code) => {
          this.exitCode = code;
          this.handOverFlush();
        },
      });
      setState('loading');
      // The status line's text once the run has ended (its closing note, the
      // error's message, is this.note).
      this.ended = this.execute(instance.module).then(
        () => `${program} terminé, code de sortie ${this.exitCode} (${meaningOfExitCode(this.exitCode)})`,
        (error) => {
          if (error instanceof StartFailure) {
            this.startFailed = true;
            return startFailureText;
          }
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

    // What the program wrote since it last waited, as one flush.
    handOverFlush() {
      if (this.flush.length === 0) return;
      const flush = this.flush;
      this.flush = [];
      if (this.screen) this.screen.transcribed(flush, this.transcript);
      else this.heldFlushes.push(flush);
    }

    // From now on the run's screen goes there, starting with what it held.
    showOn(screen) {
      this.screen = screen;
      for (const bytes of this.held) screen.write(bytes);
      this.held = [];
      for (const flush of this.heldFlushes.splice(0)) screen.transcribed(flush, this.transcript);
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
      this.waiting = false;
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
  const asked = new URLSearchParams(location.search).get('program') || null;
  const askedProgram = asked?.toUpperCase();
  return {
    Run,
    programs: Object.keys(entryOfProgram),
    isProgram,
    meaningOfExitCode,
    // Why nothing can run here, or null.
    unavailable: canRun ? null : noWebAssemblyText,
    // The run the page's address asks for, already started; the name asked
    // for when it is no program of the page.
    firstRun: canRun && askedProgram && isProgram(askedProgram) ? new Run(askedProgram) : null,
    unknownProgram: asked !== null && !isProgram(askedProgram) ? asked : null,
  };
})();
