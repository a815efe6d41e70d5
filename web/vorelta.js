// SPDX-License-Identifier: MIT
// Runs vorelta.wasm, the command-line program built for wasm32-wasi, in the
// page: a small WASI loader of its own gives the program its arguments, the
// text to convert as standard input and two buffers for standard output and
// standard error. Each conversion runs a fresh instance of the compiled
// module, as a new process would.
//
//   const {output, bytes, diagnostics, status} =
//       await window.vorelta.convert(text, {decode, strict, quiet, from, to});
'use strict';

(() => {
  // WASI's error numbers, as far as this loader needs them.
  const SUCCESS = 0;
  const BADF = 8;
  const NOSYS = 52;

  // What proc_exit throws, to leave the program's code at once.
  class ProgramExit {
    constructor(status) {
      this.status = status;
    }
  }

  // The imports of one run: `input` is standard input; what the program
  // writes to descriptors 1 and 2 collects in `run.out` and `run.err`.
  function wasiImports(run) {
    let memory = null;
    const view = () => new DataView(memory.buffer);
    const bytes = () => new Uint8Array(memory.buffer);
    let inputOffset = 0;

    // The argument strings, each ended by a NUL, one after the other.
    const encoder = new TextEncoder();
    const argumentBytes = run.args.map((a) => encoder.encode(a + '\0'));
    const argumentSize = argumentBytes.reduce((n, a) => n + a.length, 0);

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
          sink.push(bytes().slice(at, at + length));
          written += length;
        }
        view().setUint32(writtenAt, written, true);
        return SUCCESS;
      },
      fd_read(fd, iovecsAt, iovecCount, readAt) {
        if (fd !== 0) return BADF;
        let read = 0;
        for (let i = 0; i < iovecCount; ++i) {
          const at = view().getUint32(iovecsAt + 8 * i, true);
          const length = view().getUint32(iovecsAt + 8 * i + 4, true);
          const piece = run.input.subarray(inputOffset, inputOffset + length);
          bytes().set(piece, at);
          inputOffset += piece.length;
          read += piece.length;
          if (piece.length < length) break;
        }
        view().setUint32(readAt, read, true);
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

  function joined(chunks) {
    const total = chunks.reduce((n, c) => n + c.length, 0);
    const all = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return all;
  }

  // The lines of standard error after the progress line: the warnings, an
  // error message, the two lines of a floating-point stop.
  function diagnosticLines(errorText) {
    const lines = errorText.split('\n');
    const progress = lines.findIndex((l) => l.startsWith('Processing file:'));
    return lines.slice(progress + 1).filter((l) => l !== '');
  }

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

  async function run(args, input) {
    modulePromise ??= compiledModule();
    const module = await modulePromise;
    const state = {args, input, out: [], err: []};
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
    return {out: joined(state.out), err: joined(state.err), status};
  }

  // `text` is a string (sent as UTF-8) or the bytes of a file. `from` and
  // `to` name the notations as --from and --to take them (timing, mon,
  // edid, modeline); `decode` is --decode. `output` is standard output read
  // as UTF-8 and `bytes` the very bytes.
  async function convert(text, {decode = false, strict = false, quiet = false,
                                from = null, to = null} = {}) {
    const input = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    const args = ['vorelta'];
    if (decode) args.push('--decode');
    if (from != null) args.push('--from', String(from));
    if (to != null) args.push('--to', String(to));
    if (strict) args.push('--strict');
    if (quiet) args.push('--quiet');
    // No file named: the program built for the web then reads standard
    // input. A "-" here would be a second operand, ignored, and --strict
    // would end with status 2 for it.
    const {out, err, status} = await run(args, input);
    return {
      output: new TextDecoder().decode(out),
      bytes: out,
      diagnostics: diagnosticLines(new TextDecoder().decode(err)),
      status,
    };
  }

  globalThis.vorelta = {convert};
})();
