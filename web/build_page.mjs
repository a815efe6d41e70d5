// SPDX-License-Identifier: MIT
// Puts the page together in one folder:
//   node build_page.mjs SOURCE_DIR PROGRAM.wasm OUTPUT_DIR
// index.html, its scripts and vorelta.wasm beside them; vorelta-wasm.js
// holds the same module in base64, for a page opened from a local folder,
// where Chromium fetches no file:// URL; examples.js the bundled examples.
import { copyFile, mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const [source, program, out] = process.argv.slice(2);
await mkdir(out, { recursive: true });
for (const name of ['index.html', 'vorelta.js', 'page.js', 'editor.js']) {
  await copyFile(join(source, 'web', name), join(out, name));
}
const wasm = await readFile(program);
await writeFile(join(out, 'vorelta.wasm'), wasm);
await writeFile(join(out, 'vorelta-wasm.js'),
  `// SPDX-License-Identifier: MIT\n// vorelta.wasm in base64, generated.\n` +
  `globalThis.voreltaWasmBase64 = '${wasm.toString('base64')}';\n`);

const examplesDir = join(source, 'examples');
// The bytes of each example in base64, as they are: an EDID is no text.
const kinds = ['.txt', '.mon', '.edid'];
const kind = (name) => kinds.findIndex((k) => name.endsWith(k));
const examples = [];
for (const name of (await readdir(examplesDir)).sort()) {
  if (kind(name) < 0) continue;
  examples.push({ name, base64: (await readFile(join(examplesDir, name))).toString('base64') });
}
// The timing files first, then the MGA.MON files, then the EDIDs.
examples.sort((a, b) => (kind(a.name) - kind(b.name)) || a.name.localeCompare(b.name));
await writeFile(join(out, 'examples.js'),
  `// SPDX-License-Identifier: MIT\n// The bundled examples, generated.\n` +
  `globalThis.voreltaExamples = ${JSON.stringify(examples, null, 1)};\n`);
