// SPDX-License-Identifier: MIT
// The page's controls around window.vorelta.convert.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const input = $('input');
  const output = $('output');
  const direction = $('direction');
  const strict = $('strict');
  const quiet = $('quiet');
  const statusLine = $('status');
  const diagnostics = $('diagnostics');
  const download = $('download');
  const copy = $('copy');

  // The bytes of a file or example as it was loaded, converted as they are
  // (CR LF, a byte-order mark, bytes that are no UTF-8) until the text is
  // edited; then the text in the box is what counts.
  // Bytes that are no text (a raw EDID) show in the box in hex, which the
  // program reads as well once edited; `loadedText` is the text the
  // warnings' lines count in.
  let loadedBytes = null;
  let loadedText = '';
  let lastResult = null;
  let runNumber = 0;

  // The notations read and written, as --from and --to name them.
  const notations = () => direction.selectedOptions[0].dataset;
  const outputNames = {mon: 'MGA.MON', timing: 'modes.txt', modeline: 'modelines.txt', list: 'modes.list'};
  const outputName = () => outputNames[notations().to];
  // The first line of each record written, by notation.
  const recordStarts = {mon: /^PIXEL_CLK/gm, timing: /^\[/gm, modeline: /^Modeline /gm};

  // Start and end of line `line` (from 1) of the text in the box.
  function lineRange(text, line) {
    let start = 0;
    for (let i = 1; i < line; ++i) {
      const next = text.indexOf('\n', start);
      if (next < 0) return null;
      start = next + 1;
    }
    const end = text.indexOf('\n', start);
    return [start, end < 0 ? text.length : end];
  }

  function selectLine(line) {
    const range = lineRange(input.value, line);
    if (!range) return;
    input.focus();
    input.setSelectionRange(range[0], range[1]);
    // Scrolls the selection into view: the box shows the line under the
    // caret once it has the focus.
    const lineHeight = parseFloat(getComputedStyle(input).lineHeight) || 16;
    input.scrollTop = Math.max(0, (line - 3) * lineHeight);
  }

  // A warning or note as the program writes it: -:LINE:COLUMN: warning:
  // TEXT, the column left out where the whole line is meant, both where the
  // whole input is (an EDID's checksum, the timings it only names).
  const warningForm = /^-:(?:(\d+):)?(?:(\d+):)? (warning|note): (.*)$/;

  // The line of the record in which a floating-point stop came: the
  // records written are matched to the input's header lines in order; the
  // stop came in the last one when it was cut short, else in the next.
  function stopLine(text, result) {
    const headers = result.output.split('\r\n\r\n').map((r) => r.split('\r\n')[0]);
    const complete = result.output === '' || result.output.endsWith('\r\n\r\n');
    if (complete) headers.pop();
    const lines = text.split('\n').map((l) => l.replace(/\r$/, ''));
    let at = -1;
    let found = -1;
    for (const header of headers) {
      const next = lines.findIndex((l, i) => i > at && l.startsWith('[') && l.slice(0, 79) === header);
      if (next < 0) return null;
      found = next;
      at = next;
    }
    if (complete) {
      found = lines.findIndex((l, i) => i > at && l.startsWith('['));
      if (found < 0) return null;
    }
    return found + 1;
  }

  // A button that selects the line, or, where the whole input is meant,
  // the text alone.
  function diagnosticItem(kind, where, text, line) {
    const item = document.createElement('li');
    item.className = kind;
    const body = document.createElement(line ? 'button' : 'div');
    body.className = 'message';
    if (where) {
      const place = document.createElement('span');
      place.className = 'where';
      place.textContent = where;
      body.append(place, ' ');
    }
    body.append(text);
    if (line) {
      body.type = 'button';
      body.title = `Select line ${line} in the input`;
      body.addEventListener('click', () => selectLine(line));
    }
    item.append(body);
    return item;
  }


  function showDiagnostics(result, text) {
    diagnostics.replaceChildren();
    const lines = result.diagnostics;
    for (let i = 0; i < lines.length; ++i) {
      const warning = warningForm.exec(lines[i]);
      if (warning) {
        const [, line, column, kind, message] = warning;
        const where = column ? `line ${line}, column ${column}:` : line ? `line ${line}:` : `${kind}:`;
        diagnostics.append(diagnosticItem(kind, where, message, line ? Number(line) : null));
      } else if (lines[i].startsWith('Floating point error:')) {
        let message = lines[i];
        if (lines[i + 1] === 'Abnormal program termination') message += ' ' + lines[++i];
        const line = stopLine(text, result);
        diagnostics.append(diagnosticItem('stop', line ? `line ${line}:` : '', message, line));
      } else {
        diagnostics.append(diagnosticItem('error', '', lines[i], null));
      }
    }
  }

  const counted = (n, what) => `${n} ${what}${n === 1 ? '' : 's'}`;

  function describe(result) {
    const records = (result.output.match(recordStarts[notations().to]) || []).length;
    const kinds = result.diagnostics.map((l) => warningForm.exec(l)?.[3]);
    const warnings = kinds.filter((k) => k === 'warning').length;
    const notes = kinds.filter((k) => k === 'note').length;
    const parts = [counted(records, 'record')];
    if (warnings) parts.push(counted(warnings, 'warning'));
    if (notes) parts.push(counted(notes, 'note'));
    parts.push(`exit status ${result.status}`);
    return parts.join(', ');
  }

  async function convertNow() {
    const number = ++runNumber;
    const text = input.value;
    const source = loadedBytes ?? text;
    try {
      const {from, to} = notations();
      const result = await window.vorelta.convert(source, {
        from, to, strict: strict.checked, quiet: quiet.checked,
      });
      if (number !== runNumber) return;  // a later run is on its way
      lastResult = result;
      output.value = result.output;
      showDiagnostics(result, loadedBytes ? loadedText : text);
      statusLine.textContent = describe(result);
      statusLine.classList.toggle('failed', result.status !== 0);
      download.disabled = copy.disabled = false;
    } catch (e) {
      statusLine.textContent = `The converter could not run: ${e.message}`;
      statusLine.classList.add('failed');
    }
  }

  let pending = 0;
  function convertSoon() {
    clearTimeout(pending);
    pending = setTimeout(convertNow, 250);
  }

  const edidHeader = [0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00];
  const startsWithEdid = (bytes) => edidHeader.every((b, i) => bytes[i] === b);

  // The EDID header in hex, as xrandr --verbose and edid-decode print it.
  const edidHexHeader = /00[\s:]*(?:ff[\s:]*){6}00/i;

  // The notations a file may hold, by its name or its bytes, the first of
  // them the one chosen when the direction reads none of them.
  function notationsOf(bytes, text, name) {
    if (startsWithEdid(bytes) || /\.(edid|bin)$/i.test(name) || edidHexHeader.test(text)) {
      return ['edid'];
    }
    if (/\.mon$/i.test(name)) return ['mon'];
    if (/\.(conf|modelines?)$/i.test(name)) return ['modeline'];
    if (/\.txt$/i.test(name)) return ['timing', 'modeline'];
    return [];
  }
  const readingDirection = {timing: 'convert', mon: 'decode', edid: 'edid-mon', modeline: 'modeline-mon', mode: 'mode-mon'};

  // A file with a NUL byte in it (a raw EDID) is no text: it shows in hex.
  function asText(bytes) {
    if (!bytes.includes(0)) return new TextDecoder().decode(bytes);
    const lines = [];
    for (let at = 0; at < bytes.length; at += 16) {
      lines.push(Array.from(bytes.subarray(at, at + 16), (b) => b.toString(16).padStart(2, '0')).join(' '));
    }
    return lines.join('\n') + '\n';
  }

  function load(bytes, name) {
    loadedBytes = bytes;
    loadedText = asText(bytes);
    input.value = loadedText;
    const possible = notationsOf(bytes, loadedText, name);
    if (possible.length && !possible.includes(notations().from)) {
      direction.value = readingDirection[possible[0]];
    }
    directionChanged();
    convertNow();
  }

  async function loadFile(file) {
    if (file) load(new Uint8Array(await file.arrayBuffer()), file.name);
  }

  function directionChanged() {
    $('download-name').textContent = outputName();
  }

  input.addEventListener('input', () => {
    loadedBytes = null;
    convertSoon();
  });
  for (const control of [direction, strict, quiet]) {
    control.addEventListener('change', () => {
      directionChanged();
      convertNow();
    });
  }
  $('convert').addEventListener('click', convertNow);
  $('file').addEventListener('change', (e) => loadFile(e.target.files[0]));

  input.addEventListener('dragover', (e) => {
    e.preventDefault();
    input.classList.add('dropping');
  });
  input.addEventListener('dragleave', () => input.classList.remove('dropping'));
  input.addEventListener('drop', (e) => {
    e.preventDefault();
    input.classList.remove('dropping');
    loadFile(e.dataTransfer.files[0]);
  });

  download.addEventListener('click', () => {
    if (!lastResult) return;
    const url = URL.createObjectURL(new Blob([lastResult.bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = outputName();
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  });

  copy.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(output.value);
      statusLine.textContent = 'Copied the output.';
    } catch {
      output.focus();
      output.select();
      statusLine.textContent = document.execCommand('copy')
          ? 'Copied the output.' : 'Select the output and copy it.';
    }
  });

  const examples = $('examples');
  for (const {name, base64} of globalThis.voreltaExamples ?? []) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.dataset.example = name;
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    button.addEventListener('click', () => load(bytes, name));
    examples.append(button);
  }
  directionChanged();
})();
