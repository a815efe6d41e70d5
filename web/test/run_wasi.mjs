// SPDX-License-Identifier: MIT
// Runs a wasm32-wasi program under Node's node:wasi, as CMake's emulator of
// the wasm build: node run_wasi.mjs PROGRAM.wasm [ARGUMENT]... The program
// sees the current directory as "." and the system's temporary directory,
// gets the streams of this process, and ends with its own exit status.
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: { TMPDIR: tmpdir() },
  preopens: { '.': process.cwd(), [tmpdir()]: tmpdir() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
