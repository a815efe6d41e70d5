// SPDX-License-Identifier: MIT
// Runs vorelta.wasm, the command-line program built for wasm32-wasi, in the
// page: a small WASI loader of its own gives the program its arguments, the
// text to convert as standard input and two buffers for standard output and
// standard error. Each conversion runs a fresh instance of the compiled
// module, as a new process would, in a worker of its own, so that the page
// stays responsive however large the input; where no worker can be made,
// in the page itself.
//
//   const {output, bytes, diagnostics, status} =
//       await window.vorelta.convert(text, {decode, strict, quiet, from, to});
//   const run = window.vorelta.start(text, options, {preview, onProgress});
//   run.cancel();  const {previewBytes, records, ...} = await run.result;
'use strict';

(() => {
  // The program's runner, whole in one function with no outside names, so
  // that its source text can start a worker: there it answers messages.
  function programCore(scope) {
    // WASI's error numbers, as far as this loader needs them.
    const SUCCESS = 0;
    const BADF = 8;
    const NOSYS = 52;
    const LINE_FEED = 10;

    // What proc_exit throws, to leave the program's code at once.
    class ProgramExit {
      constructor(status) {
        this.status = status;
      }
    }

    // The first byte of a line that begins a record, by the notation
    // written: a header, a modeline (its comment line goes with it), a line
    // of the list.
    const recordStart = {
      mon: (b) => b === 0x5b,
      timing: (b) => b === 0x5b,
      modeline: (b) => b === 0x4d,
      list: (b) => b !== 0x0d && b !== LINE_FEED,
    };

    // Counts the records of standard output as it is written, and finds
    // where the first `limit` of them end.
    function recordCounter(to, limit) {
      const starts = recordStart[to] ?? recordStart.mon;
      let offset = 0;
      let atLineStart = true;
      let lineStart = 0;
      let previousLineStart = -1;
      let previousFirst = -1;
      let lineFirst = -1;
      const counter = {records: 0, end: -1};
      counter.feed = (chunk) => {
        for (let i = 0; i < chunk.length; ++i) {
          const b = chunk[i];
          if (atLineStart) {
            previousLineStart = lineStart;
            previousFirst = lineFirst;
            lineStart = offset + i;
            lineFirst = b;
            if (starts(b) && ++counter.records === limit + 1) {
              // A modeline's comment line belongs to it.
              counter.end = to === 'modeline' && previousFirst === 0x23 ? previousLineStart : lineStart;
            }
          }
          atLineStart = b === LINE_FEED;
        }
        offset += chunk.length;
      };
      return counter;
    }

    // Standard input from bytes, or, in a worker, from a Blob read a
    // window at a time, so that a large file is never held whole.
    function inputReader(input) {
      if (!(input instanceof Blob)) {
        return {size: input.length, read: (offset, length) => input.subarray(offset, offset + length)};
      }
      const windowSize = 1 << 20;
      const reader = new FileReaderSync();
      let start = 0;
      let window = new Uint8Array(0);
      return {
        size: input.size,
        read(offset, length) {
          if (offset < start || offset + length > start + window.length) {
            start = offset;
            window = new Uint8Array(reader.readAsArrayBuffer(
                input.slice(offset, offset + Math.max(length, windowSize))));
          }
          return window.subarray(offset - start, offset - start + length);
        },
      };
    }

    // Bytes written, in one buffer that doubles as it fills.
    function growingBuffer() {
      let buffer = new Uint8Array(1 << 16);
      let length = 0;
      return {
        add(piece) {
          if (length + piece.length > buffer.length) {
            let size = buffer.length;
            while (size < length + piece.length) size *= 2;
            const larger = new Uint8Array(size);
            larger.set(buffer.subarray(0, length));
            buffer = larger;
          }
          buffer.set(piece, length);
          length += piece.length;
        },
        bytes: () => buffer.subarray(0, length),
      };
    }

    // The imports of one run: `input` reads standard input; what the
    // program writes to descriptors 1 and 2 collects in `run.out` and
    // `run.err`.
    function wasiImports(run) {
      let memory = null;
      const view = () => new DataView(memory.buffer);
      const bytes = () => new Uint8Array(memory.buffer);
      let inputOffset = 0;

      // The argument strings, each ended by a NUL, one after the other.
      const encoder = new TextEncoder();
      const argumentBytes = run.args.map((a) => encoder.encode(a + '\0'));
      const argumentSize = argumentBytes.reduce((n, a) => n + a.length, 0);
      let lastProgress = Date.now();
      const progress = () => {
        if (!run.onProgress || Date.now() - lastProgress < 100) return;
        lastProgress = Date.now();
        run.onProgress({read: inputOffset, total: run.input.size, records: run.counter.records});
      };

      const calls = {
        args_sizes_get(countAt, sizeAt) {
          view().setUint32(countAt, argumentBytes.length, true);
          view().setUint32(sizeAt, argumentSize, true);
          return SUCCESS;
        },
        args_get(pointersAt, bufferAt) {
          for (const a of argumentBytes) {
            view().setUint32(pointersAt, bufferAt, true);
            bytes().set(a, bufferAt);
            pointersAt += 4;
            bufferAt += a.length;
          }
          return SUCCESS;
        },
        environ_sizes_get(countAt, sizeAt) {
          view().setUint32(countAt, 0, true);
          view().setUint32(sizeAt, 0, true);
          return SUCCESS;
        },
        environ_get() {
          return SUCCESS;
        },
        fd_write(fd, iovecsAt, iovecCount, writtenAt) {
          const sink = fd === 1 ? run.out : fd === 2 ? run.err : null;
          if (!sink) return BADF;
          let written = 0;
          for (let i = 0; i < iovecCount; ++i) {
            const at = view().getUint32(iovecsAt + 8 * i, true);
            const length = view().getUint32(iovecsAt + 8 * i + 4, true);
            const piece = bytes().subarray(at, at + length);
            if (fd === 1) run.counter.feed(piece);
            sink.add(piece);
            written += length;
          }
          view().setUint32(writtenAt, written, true);
          progress();
          return SUCCESS;
        },
        fd_read(fd, iovecsAt, iovecCount, readAt) {
          if (fd !== 0) return BADF;
          let read = 0;
          for (let i = 0; i < iovecCount; ++i) {
            const at = view().getUint32(iovecsAt + 8 * i, true);
            const length = view().getUint32(iovecsAt + 8 * i + 4, true);
            const piece = run.input.read(inputOffset, length);
            bytes().set(piece, at);
            inputOffset += piece.length;
            read += piece.length;
            if (piece.length < length) break;
          }
          view().setUint32(readAt, read, true);
          progress();
          return SUCCESS;
        },
        // The three streams are there, neither terminals nor files; no other
        // descriptor is open, so the program finds no directory to search.
        fd_fdstat_get(fd, statAt) {
          if (fd > 2) return BADF;
          bytes().fill(0, statAt, statAt + 24);
          view().setBigUint64(statAt + 8, 0xffffffffn, true);
          return SUCCESS;
        },
        fd_prestat_get() {
          return BADF;
        },
        fd_close(fd) {
          return fd <= 2 ? SUCCESS : BADF;
        },
        proc_exit(status) {
          throw new ProgramExit(status);
        },
      };
      return {
        setMemory(m) {
          memory = m;
        },
        // Every other call the module imports answers "not supported".
        forModule(module) {
          const imports = {};
          for (const {module: space, name, kind} of WebAssembly.Module.imports(module)) {
            if (kind !== 'function') continue;
            imports[space] ??= {};
            imports[space][name] = calls[name] ?? (() => NOSYS);
          }
          return imports;
        },
      };
    }

    // One run of the program: standard output and error, the exit status,
    // the records written and where the first `preview` of them end.
    async function runProgram(module, {args, input, to, preview = Infinity}, onProgress) {
      const counter = recordCounter(to, preview);
      // A large file comes as its Blob; only a worker reads one in pieces.
      if (input instanceof Blob && typeof FileReaderSync === 'undefined') {
        input = new Uint8Array(await input.arrayBuffer());
      }
      const state = {args, input: inputReader(input), out: growingBuffer(), err: growingBuffer(),
                     counter, onProgress};
      const wasi = wasiImports(state);
      const instance = await WebAssembly.instantiate(module, wasi.forModule(module));
      wasi.setMemory(instance.exports.memory);
      let status = 0;
      try {
        instance.exports._start();
      } catch (e) {
        if (!(e instanceof ProgramExit)) throw e;
        status = e.status;
      }
      const out = state.out.bytes();
      return {out, err: state.err.bytes(), status, records: counter.records,
              previewEnd: counter.end < 0 ? out.length : counter.end};
    }

    if (scope) {
      let module = null;
      scope.onmessage = async ({data}) => {
        if (data.module) {
          module = data.module;
          return;
        }
        const {id, job} = data;
        try {
          const result = await runProgram(module, job, (progress) => scope.postMessage({id, progress}));
          scope.postMessage({id, result}, [result.out.buffer, result.err.buffer]);
        } catch (e) {
          scope.postMessage({id, failed: String(e?.message ?? e)});
        }
      };
    }
    return runProgram;
  }

  const runInPage = programCore(null);

  // The compiled module: fetched beside the page, or, where the page is
  // opened from a local folder (no fetch of file:// URLs), from the copy
  // that vorelta-wasm.js holds in base64.
  async function compiledModule() {
    if (location.protocol !== 'file:') {
      const response = await fetch('vorelta.wasm');
      if (!response.ok) throw new Error(`vorelta.wasm: ${response.status}`);
      return WebAssembly.compile(await response.arrayBuffer());
    }
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'vorelta-wasm.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('vorelta-wasm.js did not load'));
      document.head.append(script);
    });
    const text = atob(globalThis.voreltaWasmBase64);
    const code = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) code[i] = text.charCodeAt(i);
    return WebAssembly.compile(code);
  }

  let modulePromise = null;

  // Idle workers, each with the module; a run takes one and gives it back,
  // a cancelled run ends its worker.
  const idleWorkers = [];
  let workerUrl = null;
  let workersWork = true;
  function newWorker(module) {
    if (!workersWork) return null;
    try {
      workerUrl ??= URL.createObjectURL(new Blob([`'use strict';(${programCore})(self);`],
                                                 {type: 'text/javascript'}));
      const worker = new Worker(workerUrl);
      worker.postMessage({module});
      return worker;
    } catch {
      workersWork = false;
      return null;
    }
  }

  let runNumber = 0;

  // Starts one run; `result` settles with the run's bytes, `cancel` ends it
  // at once (the result then rejects with a "cancelled" error).
  function startRun(job, onProgress) {
    let cancel = () => {};
    const result = new Promise((resolve, reject) => {
      const cancelled = () => Object.assign(new Error('cancelled'), {cancelled: true});
      let done = false;
      (modulePromise ??= compiledModule()).then((module) => {
        if (done) return;
        const worker = idleWorkers.pop() ?? newWorker(module);
        if (!worker) {
          runInPage(module, job, onProgress).then(resolve, reject);
          return;
        }
        const id = ++runNumber;
        const finish = () => {
          done = true;
          worker.onmessage = worker.onerror = null;
        };
        worker.onmessage = ({data}) => {
          if (data.id !== id) return;
          if (data.progress) {
            onProgress?.(data.progress);
            return;
          }
          finish();
          // Two idle workers serve the editor's runs; more only hold memory.
          if (idleWorkers.length < 2) idleWorkers.push(worker);
          else worker.terminate();
          if (data.result) resolve(data.result);
          else reject(new Error(data.failed));
        };
        worker.onerror = (e) => {
          finish();
          worker.terminate();
          // A worker that cannot start (a page whose origin allows none)
          // runs no more: the page converts by itself from then on.
          workersWork = false;
          runInPage(module, job, onProgress).then(resolve, reject);
          e.preventDefault?.();
        };
        cancel = () => {
          if (done) return;
          finish();
          worker.terminate();
          reject(cancelled());
        };
        worker.postMessage({id, job});
      }, reject);
      cancel = () => {
        done = true;
        reject(cancelled());
      };
    });
    return {result, cancel: () => cancel()};
  }

  function argumentsFor({decode = false, strict = false, quiet = false, from = null, to = null,
                         modes = []}) {
    const args = ['vorelta'];
    if (decode) args.push('--decode');
    if (from != null) args.push('--from', String(from));
    if (to != null) args.push('--to', String(to));
    for (const mode of modes) args.push('--mode', String(mode));
    if (strict) args.push('--strict');
    if (quiet) args.push('--quiet');
    // No file named: the program built for the web then reads standard
    // input. A "-" here would be a second operand, ignored, and --strict
    // would end with status 2 for it.
    return args;
  }

  // The lines of standard error after the progress line: the warnings, an
  // error message, the two lines of a floating-point stop.
  function diagnosticLines(errorText) {
    const lines = errorText.split('\n');
    const progress = lines.findIndex((l) => l.startsWith('Processing file:'));
    return lines.slice(progress + 1).filter((l) => l !== '');
  }

  // `text` is a string (sent as UTF-8), the bytes of a file or a Blob (a
  // File), which only the worker reads. `from` and
  // `to` name the notations as --from and --to take them (timing, mon,
  // edid, modeline, mode; list); `decode` is --decode. `preview` is the
  // number of records whose bytes `previewBytes` holds.
  function start(text, options = {}, {preview = Infinity, onProgress} = {}) {
    const input = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    const to = options.to ?? (options.decode ? 'timing' : 'mon');
    const run = startRun({args: argumentsFor(options), input, to, preview}, onProgress);
    return {
      cancel: run.cancel,
      result: run.result.then(({out, err, status, records, previewEnd}) => ({
        bytes: out,
        previewBytes: out.subarray(0, previewEnd),
        records,
        diagnostics: diagnosticLines(new TextDecoder().decode(err)),
        status,
      })),
    };
  }

  // `output` is standard output read as UTF-8 and `bytes` the very bytes.
  async function convert(text, options = {}) {
    const {bytes, diagnostics, status} = await start(text, options).result;
    return {output: new TextDecoder().decode(bytes), bytes, diagnostics, status};
  }

  // Whether the runs go to workers: false once a worker could not start.
  const inWorkers = () => workersWork;

  globalThis.vorelta = {convert, start, inWorkers};
})();
