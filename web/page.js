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

  // The bytes of a file or example as it was loaded (`loaded`) are
  // converted as they are (CR LF, a byte-order mark, bytes that are no
  // UTF-8) until the text is edited; then the text in the box is, in the
  // file's encoding.
  let lastResult = null;

  // The notations read and written, as --from and --to name them.
  const notations = () => direction.selectedOptions[0].dataset;
  const outputNames = {mon: 'MGA.MON', timing: 'modes.txt', modeline: 'modelines.txt', list: 'modes.list'};
  const outputName = () => outputNames[notations().to];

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


  function showDiagnostics(result, stop) {
    diagnostics.replaceChildren();
    const lines = result.diagnostics;
    for (let i = 0; i < lines.length; ++i) {
      const warning = warningForm.exec(lines[i]);
      if (warning) {
        const [, line, column, kind, message] = warning;
        const where = column ? `line ${line}, column ${column}:` : line ? `line ${line}:` : `${kind}:`;
        diagnostics.append(diagnosticItem(kind, where, message, line ? Number(line) : null));
      } else if (lines[i].startsWith('Floating point error:')) {
        // The program's two lines are under "The program's own messages".
        if (lines[i + 1] === 'Abnormal program termination') ++i;
        const line = stop?.line ?? null;
        const message = `record ${stop.record} stopped: ${stopWords(result)}`;
        diagnostics.append(diagnosticItem('stop', line ? `line ${line}:` : '', message, line));
      } else {
        diagnostics.append(diagnosticItem('error', '', lines[i], null));
      }
    }
  }

  const counted = (n, what) => `${n.toLocaleString('en')} ${what}${n === 1 ? '' : 's'}`;

  // The warnings and notes, counted past the cap: the program's last line
  // then tells how many more it did not show.
  function countDiagnostics(result) {
    let warnings = 0;
    let notes = 0;
    for (const line of result.diagnostics) {
      const form = warningForm.exec(line);
      if (!form) continue;
      const unshown = /^(\d+) more warnings not shown$/.exec(form[4]);
      if (unshown) warnings += Number(unshown[1]);
      else if (form[3] === 'warning') ++warnings;
      else ++notes;
    }
    return {warnings, notes};
  }

  // What a floating-point stop means for the record, in the user's words.
  const stopReasons = {
    'Divide by 0': 'the line period reads as 0',
    'Overflow': 'a value is too large to convert',
    'Domain': 'a count cannot be formed (a value too large, or a line period of 0)',
  };
  function stopWords(result) {
    const named = result.diagnostics.map((l) => /^Floating point error: (.*)\.$/.exec(l)).find(Boolean);
    return named ? stopReasons[named[1]] ?? named[1].toLowerCase() : null;
  }

  // The line of the status: the records, the warnings, and what stopped or
  // failed the run.
  function describe(result, stop) {
    const {warnings, notes} = countDiagnostics(result);
    if (result.status === 3) {
      const where = stop.line ? ` (line ${stop.line})` : '';
      return `stopped at record ${stop.record}${where}: ${stopWords(result)}`;
    }
    const parts = [counted(result.records, 'record')];
    if (warnings) parts.push(counted(warnings, 'warning'));
    if (notes) parts.push(counted(notes, 'note'));
    let text = parts.join(', ');
    if (result.status === 2) text += ' — warnings treated as errors: the run failed';
    else if (result.status === 1) {
      const error = result.diagnostics.find((l) => l.startsWith('vorelta: '));
      text += error ? ` — failed: ${error.replace(/^vorelta: (?:-: )?/, '')}`
                    : ' — failed: a record was not read (see the warnings)';
    }
    return text;
  }

  // Where a stop came: the record (from 1) and its line in the input.
  function stopPlace(result, text) {
    const output = new TextDecoder().decode(result.bytes);
    const line = text === null ? null : stopLine(text, {output});
    const complete = output === '' || output.endsWith('\r\n\r\n');
    return {line, record: result.records + (complete ? 1 : 0), complete};
  }

  // The notation the text seems to hold, where the direction reads none.
  function guessNotation(text) {
    if (edidHexHeader.test(text)) return 'edid';
    if (/^\s*Modeline\s/im.test(text)) return 'modeline';
    if (/^\s*PIXEL_CLK\s*=/m.test(text)) return 'mon';
    if (/^\[/m.test(text) && (text.match(/=/g) || []).length >= 18) return 'timing';
    if (/^\s*(?:\d+x\d+i?@|dmt\s|vic\s|hdmi-vic\s)/im.test(text)) return 'mode';
    return null;
  }
  const notationWords = {edid: 'an EDID', modeline: 'modelines', mon: 'MGA.MON records',
                         timing: 'timing records', mode: 'mode names'};

  function suggest(result, text) {
    const suggestion = $('suggestion');
    suggestion.replaceChildren();
    suggestion.hidden = true;
    if (result.records !== 0 || text === null || text.trim() === '') return;
    const guess = guessNotation(text);
    if (!guess || guess === notations().from) return;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = `Read it as ${notationWords[guess]}`;
    button.addEventListener('click', () => {
      direction.value = readingDirection[guess];
      directionChanged();
      convertNow();
    });
    suggestion.append(`No records: this looks like ${notationWords[guess]}. `, button);
    suggestion.hidden = false;
  }

  // The records shown in the box: a textarea of more takes the page
  // noticeably long to lay out; Download has them all.
  const outputLimit = 500;
  let running = null;
  const progress = $('progress');

  function showProgress({read, total, records}) {
    progress.hidden = false;
    $('progress-bar').value = total ? read / total : 0;
    $('progress-text').textContent = `${counted(records, 'record')} so far`;
  }

  // The text the input's lines count in; null where the input is too large
  // to be shown (a chip).
  const inputText = () => (loaded && loaded.chip ? null : loaded ? loaded.text : input.value);

  function show(result) {
    const text = inputText();
    const stop = result.status === 3 ? stopPlace(result, text) : null;
    let preview = result.previewBytes;
    // A record cut short by a stop is not shown, only downloaded.
    if (stop && !stop.complete && result.records <= outputLimit) {
      const shown = new TextDecoder().decode(preview);
      const cut = shown.lastIndexOf('\r\n\r\n');
      preview = preview.subarray(0, cut < 0 ? 0 : new TextEncoder().encode(shown.slice(0, cut + 4)).length);
    }
    output.value = new TextDecoder().decode(preview);
    const note = $('output-note');
    note.textContent = result.records > outputLimit
      ? `showing ${outputLimit.toLocaleString('en')} of ${result.records.toLocaleString('en')} records — Download has all`
      : 'Copy gives the text with LF line ends; Download keeps the exact bytes (CR LF).';
    showDiagnostics(result, stop);
    statusLine.textContent = describe(result, stop);
    statusLine.classList.toggle('failed', result.status !== 0);
    $('program-messages').textContent =
        [...result.diagnostics, `(exit status ${result.status})`].join('\n');
    $('program-words').hidden = result.status === 0 && result.diagnostics.length === 0;
    const nothing = result.bytes.length === 0;
    download.disabled = copy.disabled = nothing;
    $('download-partial').textContent = stop ? ` (partial: stopped at record ${stop.record})` : '';
    suggest(result, text);
  }

  function convertNow() {
    running?.cancel();
    const {from, to} = notations();
    const run = window.vorelta.start(loaded ? loaded.bytes : encodeInput(), {
      from, to, strict: strict.checked, quiet: quiet.checked,
    }, {preview: outputLimit, onProgress: showProgress});
    running = run;
    const slow = setTimeout(() => running === run && showProgress({read: 0, total: 1, records: 0}), 300);
    run.result.then((result) => {
      if (running !== run) return;
      lastResult = result;
      show(result);
    }, (e) => {
      if (running !== run) return;
      statusLine.textContent = e.cancelled ? 'Cancelled.' : `The converter could not run: ${e.message}`;
      statusLine.classList.toggle('failed', !e.cancelled);
    }).finally(() => {
      clearTimeout(slow);
      if (running !== run) return;
      running = null;
      progress.hidden = true;
    });
  }

  $('cancel').addEventListener('click', () => running?.cancel());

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

  // The text of a file's bytes and how it is written back once edited: a
  // file with a NUL byte in it (a raw EDID) shows in hex, which the program
  // reads as well; UTF-8 stays UTF-8 (a byte-order mark kept); any other
  // bytes are read one character a byte (Latin-1), so that an edit gives
  // back the same bytes for the characters not edited.
  function asText(bytes) {
    if (bytes.includes(0)) {
      const lines = [];
      for (let at = 0; at < bytes.length; at += 16) {
        lines.push(Array.from(bytes.subarray(at, at + 16), (b) => b.toString(16).padStart(2, '0')).join(' '));
      }
      return {text: lines.join('\n') + '\n', encoding: 'utf-8'};
    }
    try {
      return {text: new TextDecoder('utf-8', {fatal: true, ignoreBOM: true}).decode(bytes), encoding: 'utf-8'};
    } catch {
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      }
      return {text, encoding: 'latin1'};
    }
  }

  // The encoding an edit is written back in.
  let encoding = 'utf-8';
  function encodeInput() {
    const text = input.value;
    if (encoding === 'latin1' && !/[^\u0000-\u00ff]/.test(text)) {
      return Uint8Array.from(text, (c) => c.charCodeAt(0));
    }
    return new TextEncoder().encode(text);
  }
  function showEncoding() {
    const hint = $('input-hint');
    if (encoding === 'latin1') {
      hint.textContent = /[^\u0000-\u00ff]/.test(input.value)
        ? 'The text now holds characters that no byte of the file\'s 8-bit encoding has: it is read as UTF-8.'
        : 'This file is no UTF-8: each byte shows as one character (Latin-1), and an edit keeps the bytes of the characters not edited.';
    } else {
      hint.textContent = 'Converted as you type. An EDID opened as raw bytes shows here in hex.';
    }
  }

  // Files up to this size show in the box; larger ones as a chip.
  const largestShown = 1 << 20;
  let loaded = null;
  const chip = $('chip');
  const sizeWords = (n) => n >= 1e6 ? `${(n / 1e6).toFixed(1)} MB` : `${(n / 1e3).toFixed(1)} kB`;

  // `bytes` are those of a file or an example, or, for a large file, its
  // File, which only the worker reads, and `head` its first bytes.
  function load(bytes, name, head = null) {
    const large = head !== null;
    const {text, encoding: found} = large ? {text: '', encoding: 'utf-8'} : asText(bytes);
    loaded = {bytes, text, chip: large};
    encoding = found;
    input.value = text;
    chip.hidden = !large;
    input.hidden = large;
    if (large) {
      $('chip-name').textContent = name;
      $('chip-size').textContent = sizeWords(bytes.size);
    }
    showEncoding();
    const possible = large ? notationsOf(head, new TextDecoder().decode(head), name)
                           : notationsOf(bytes, text, name);
    if (possible.length && !possible.includes(notations().from)) {
      direction.value = readingDirection[possible[0]];
    }
    directionChanged();
    convertNow();
  }

  function unload() {
    loaded = null;
    encoding = 'utf-8';
    chip.hidden = true;
    input.hidden = false;
    input.value = '';
    showEncoding();
    convertNow();
  }
  $('chip-remove').addEventListener('click', () => {
    unload();
    input.focus();
  });

  const fileControl = $('file');
  async function loadFile(file) {
    if (!file) return;
    if (file.size > largestShown) load(file, file.name, new Uint8Array(await file.slice(0, 4096).arrayBuffer()));
    else load(new Uint8Array(await file.arrayBuffer()), file.name);
    // The same file chosen again is a change too.
    fileControl.value = '';
  }

  function directionChanged() {
    $('download-name').textContent = outputName();
  }

  input.addEventListener('input', () => {
    // From the first edit on, the text in the box is what counts, in the
    // encoding of the file it came from.
    loaded = null;
    showEncoding();
    convertSoon();
  });
  for (const control of [direction, strict, quiet]) {
    control.addEventListener('change', () => {
      directionChanged();
      convertNow();
    });
  }
  $('convert').addEventListener('click', convertNow);
  fileControl.addEventListener('change', (e) => loadFile(e.target.files[0]));

  // A file dropped anywhere on the page is opened, never shown by the tab
  // in place of the page.
  const dragsFiles = (e) => Array.from(e.dataTransfer?.types ?? []).includes('Files');
  document.addEventListener('dragover', (e) => {
    if (!dragsFiles(e)) return;
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', (e) => {
    if (e.relatedTarget === null) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer?.files.length) return;
    e.preventDefault();
    document.body.classList.remove('dropping');
    loadFile(e.dataTransfer.files[0]);
  });

  download.addEventListener('click', () => {
    if (!lastResult || lastResult.bytes.length === 0) return;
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
    if (!lastResult) return;
    const text = new TextDecoder().decode(lastResult.bytes).replace(/\r\n/g, '\n');
    const said = `Copied ${counted(lastResult.records, 'record')} as text with LF line ends; Download keeps the exact bytes.`;
    try {
      await navigator.clipboard.writeText(text);
      statusLine.textContent = said;
    } catch {
      output.focus();
      output.select();
      statusLine.textContent = document.execCommand('copy') ? said : 'Select the output and copy it.';
    }
  });

  // A short input travels in a link, after the #: the browser sends
  // nothing of it to a server.
  const linkLimit = 4096;
  const toBase64Url = (bytes) => btoa(String.fromCharCode(...bytes))
      .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const fromBase64Url = (text) =>
      Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
  $('share-input').addEventListener('click', async () => {
    const bytes = loaded ? (loaded.chip ? null : loaded.bytes) : encodeInput();
    if (!bytes || bytes.length > linkLimit) {
      statusLine.textContent = 'Only an input of up to 4 KB goes into a link; Download keeps a larger one.';
      return;
    }
    const link = `${location.href.split('#')[0]}#input=${toBase64Url(bytes)}&direction=${direction.value}`;
    history.replaceState(null, '', link);
    try {
      await navigator.clipboard.writeText(link);
      statusLine.textContent = 'Copied a link that holds the input; the address shows it too.';
    } catch {
      statusLine.textContent = 'The address now holds the input: copy it from there.';
    }
  });
  function restoreInput(fragment) {
    const m = /^#input=([A-Za-z0-9_-]*)&direction=([a-z-]+)$/.exec(fragment);
    if (!m || !direction.querySelector(`option[value="${m[2]}"]`)) return;
    direction.value = m[2];
    try {
      load(fromBase64Url(m[1]), '');
    } catch {
      statusLine.textContent = 'The link\'s input does not read.';
    }
  }

  const narrow = matchMedia('(max-width: 52rem)');

  // A record of the Output chosen (a click, or Enter on it) opens in the
  // mode editor.
  const openChosen = () => globalThis.voreltaEditor?.openRecord(
      output.value, output.selectionStart, notations().to);
  output.addEventListener('click', openChosen);
  output.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') openChosen();
  });
  const examples = $('examples');
  for (const {name, base64} of globalThis.voreltaExamples ?? []) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.dataset.example = name;
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    button.addEventListener('click', () => {
      fileControl.value = '';
      load(bytes, name);
      // On a phone the output is below the input: bring it into view.
      if (narrow.matches) $('output-heading').scrollIntoView({block: 'start'});
    });
    examples.append(button);
  }
  directionChanged();
  restoreInput(location.hash);
})();
