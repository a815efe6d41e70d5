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
  let loadedBytes = null;
  let lastResult = null;
  let runNumber = 0;

  const decoding = () => direction.value === 'decode';
  const outputName = () => (decoding() ? 'modes.txt' : 'MGA.MON');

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

  // A warning as the program writes it: -:LINE:COLUMN: warning: TEXT, the
  // column left out where the whole line is meant.
  const warningForm = /^-:(\d+)(?::(\d+))?: warning: (.*)$/;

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

  function diagnosticItem(kind, where, text, line) {
    const item = document.createElement('li');
    item.className = kind;
    const button = document.createElement('button');
    button.type = 'button';
    if (where) {
      const place = document.createElement('span');
      place.className = 'where';
      place.textContent = where;
      button.append(place, ' ');
    }
    button.append(text);
    if (line) {
      button.title = `Select line ${line} in the input`;
      button.addEventListener('click', () => selectLine(line));
    } else {
      button.disabled = true;
    }
    item.append(button);
    return item;
  }

  function showDiagnostics(result, text) {
    diagnostics.replaceChildren();
    const lines = result.diagnostics;
    for (let i = 0; i < lines.length; ++i) {
      const warning = warningForm.exec(lines[i]);
      if (warning) {
        const [, line, column, message] = warning;
        const where = column ? `line ${line}, column ${column}:` : `line ${line}:`;
        diagnostics.append(diagnosticItem('warning', where, message, Number(line)));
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

  function describe(result) {
    const records = decoding()
        ? (result.output.match(/^\[/gm) || []).length
        : (result.output.match(/^PIXEL_CLK/gm) || []).length;
    const warnings = result.diagnostics.filter((l) => warningForm.test(l)).length;
    const parts = [`${records} record${records === 1 ? '' : 's'}`];
    if (warnings) parts.push(`${warnings} warning${warnings === 1 ? '' : 's'}`);
    parts.push(`exit status ${result.status}`);
    return parts.join(', ');
  }

  async function convertNow() {
    const number = ++runNumber;
    const text = input.value;
    const source = loadedBytes ?? text;
    try {
      const result = await window.vorelta.convert(source, {
        decode: decoding(), strict: strict.checked, quiet: quiet.checked,
      });
      if (number !== runNumber) return;  // a later run is on its way
      lastResult = result;
      output.value = result.output;
      showDiagnostics(result, loadedBytes ? new TextDecoder().decode(loadedBytes) : text);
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

  function load(bytes, name) {
    loadedBytes = bytes;
    input.value = new TextDecoder().decode(bytes);
    if (/\.mon$/i.test(name)) direction.value = 'decode';
    else if (/\.txt$/i.test(name)) direction.value = 'convert';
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
  const encoder = new TextEncoder();
  for (const {name, text} of globalThis.voreltaExamples ?? []) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.dataset.example = name;
    button.addEventListener('click', () => load(encoder.encode(text), name));
    examples.append(button);
  }
  directionChanged();
})();
