// SPDX-License-Identifier: MIT
// The mode editor: one mode as fields, written as an MGA.MON record that
// the program converts (in its worker) to its timing text and its
// modeline; the derived values are read from what the program writes, so
// that the editor and the program never disagree. JavaScript only draws.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const keys = ['PIXEL_CLK', 'H_DISP', 'H_FPORCH', 'H_SYNC', 'H_BPORCH', 'H_SYNC_POL',
                'V_DISP', 'V_FPORCH', 'V_SYNC', 'V_BPORCH', 'V_SYNC_POL', 'INTERLACE_ENABLE'];
  // The field of each key; the clock's field is in MHz.
  const fieldOf = {
    PIXEL_CLK: 'f-clock', H_DISP: 'f-hdisp', H_FPORCH: 'f-hfp', H_SYNC: 'f-hsync', H_BPORCH: 'f-hbp',
    H_SYNC_POL: 'f-hpol', V_DISP: 'f-vdisp', V_FPORCH: 'f-vfp', V_SYNC: 'f-vsync', V_BPORCH: 'f-vbp',
    V_SYNC_POL: 'f-vpol', INTERLACE_ENABLE: 'f-interlace',
  };
  const nameField = $('f-name');

  // kHz from MHz and back by moving the decimal point in the text: exact,
  // whatever the digits.
  function kilohertz(megahertz) {
    const m = /^\s*(\d*)(?:\.(\d*))?\s*$/.exec(megahertz);
    if (!m) return megahertz.trim();
    const fraction = (m[2] ?? '').padEnd(3, '0');
    const whole = ((m[1] || '0') + fraction.slice(0, 3)).replace(/^0+(?=\d)/, '');
    return fraction.length > 3 ? `${whole}.${fraction.slice(3)}` : whole;
  }
  function megahertz(kilo) {
    const m = /^(\d+)(?:\.(\d+))?$/.exec(kilo);
    if (!m) return kilo;
    const digits = m[1].padStart(4, '0');
    return `${digits.slice(0, -3).replace(/^0+(?=\d)/, '')}.${digits.slice(-3)}${m[2] ?? ''}`;
  }

  function valueOf(key) {
    const field = $(fieldOf[key]);
    if (key === 'PIXEL_CLK') return kilohertz(field.value);
    if (key === 'INTERLACE_ENABLE') return field.checked ? '1' : '0';
    return field.value.trim();
  }

  // The mode as an MGA.MON record, as the program writes one.
  function record() {
    const header = `[${nameField.value.replace(/[\r\n\]]/g, ' ').slice(0, 77)}]`;
    return [header, ...keys.map((k) => `${k.padEnd(10)} = ${valueOf(k)}`), ''].join('\n');
  }

  // The values of the first MGA.MON record in `text`, by key; null where
  // it holds none.
  function recordValues(text) {
    const values = {};
    for (const m of text.matchAll(/^([A-Z_]+)\s*=\s*(\S*)/gm)) values[m[1]] ??= m[2];
    return keys.every((k) => k in values) ? values : null;
  }
  // The values of the mode as the program last wrote its record.
  let current = {};

  // The times of the timing notation, by field, as the program writes
  // them: in µs mode the fields hold these.
  const timeLabels = {
    'f-period': 'Line period \\(us\\)', 'f-hdisp': 'H display \\(us\\)', 'f-hfp': 'H front porch \\(us\\)',
    'f-hsync': 'H sync width \\(us\\)', 'f-hbp': 'H back porch \\(us\\)', 'f-vdisp': 'V display \\(us\\)',
    'f-vfp': 'V front porch \\(us\\)', 'f-vsync': 'V sync width \\(us\\)', 'f-vbp': 'V back porch \\(us\\)',
  };
  const inTimes = () => $('f-units').value === 'us';

  // The mode as a timing record: its eighteen values after the equals
  // signs, in their order, those the program does not read as 0.
  function timingRecord() {
    const f = (id) => $(id).value.trim() || '0';
    const sign = (id) => ($(id).value === '1' ? '+' : '-');
    const values = [f('f-clock'), 0, 0, f('f-period'), f('f-hdisp'), 0, f('f-hfp'), f('f-hsync'), f('f-hbp'),
                    sign('f-hpol'), 0, f('f-vdisp'), 0, f('f-vfp'), f('f-vsync'), f('f-vbp'), sign('f-vpol'),
                    $('f-interlace').checked ? 1 : 0];
    const header = `[${nameField.value.replace(/[\r\n\]]/g, ' ').slice(0, 77)}]`;
    return [header, ...values.map((v, i) => `${timingNames[i].padEnd(22)} = ${v}`), ''].join('\n');
  }
  const timingNames = ['Pixel clock (MHz)', 'Horizontal frequency', 'Vertical frequency', 'Line period (us)',
                       'H display (us)', 'H blanking (us)', 'H front porch (us)', 'H sync width (us)',
                       'H back porch (us)', 'H sync polarity', 'V total (lines)', 'V display (us)',
                       'V blanking (us)', 'V front porch (us)', 'V sync width (us)', 'V back porch (us)',
                       'V sync polarity', 'Interlace'];
  // The field of each line of the timing record, from its second line.
  const timingFields = ['f-clock', null, null, 'f-period', 'f-hdisp', null, 'f-hfp', 'f-hsync', 'f-hbp',
                        'f-hpol', null, 'f-vdisp', null, 'f-vfp', 'f-vsync', 'f-vbp', 'f-vpol', 'f-interlace'];

  function showUnits() {
    const times = inTimes();
    $('h-legend').textContent = times ? 'Horizontal (µs)' : 'Horizontal (pixels)';
    $('v-legend').textContent = times ? 'Vertical (µs)' : 'Vertical (lines)';
    $('period-field').hidden = !times;
  }
  function fillTimes(timing) {
    for (const [id, label] of Object.entries(timeLabels)) $(id).value = value(timing, label);
  }

  // The fields from an MGA.MON record's text; false where it holds none.
  function fill(text) {
    const values = recordValues(text);
    if (!values) return false;
    if (inTimes()) {
      $('f-units').value = 'counts';
      showUnits();
    }
    const header = /^\[(.*?)\]?\s*$/m.exec(text);
    nameField.value = header ? header[1] : '';
    for (const key of keys) {
      const field = $(fieldOf[key]);
      if (key === 'PIXEL_CLK') field.value = megahertz(values[key]);
      else if (key === 'INTERLACE_ENABLE') field.checked = values[key] !== '0';
      else field.value = values[key];
    }
    return true;
  }

  // A run of the program on a small text: its output and its warnings.
  async function program(text, options) {
    const result = await window.vorelta.start(text, options).result;
    return {text: new TextDecoder().decode(result.bytes), diagnostics: result.diagnostics, status: result.status};
  }

  // The standards' modes by their twelve values: every DMT ID, VIC and
  // HDMI VIC, made once by the program; and, for the current size and
  // rate, the formulas' modes.
  function modesByValues(text) {
    const byValues = new Map();
    for (const block of text.split('\r\n\r\n')) {
      const header = /^\[(.*)\]/.exec(block);
      const values = keys.map((k) => new RegExp(`^${k}\\s*=\\s*(\\S*)`, 'm').exec(block)?.[1]);
      if (header && values.every((v) => v !== undefined)) {
        const key = values.join(',');
        if (!byValues.has(key)) byValues.set(key, header[1]);
      }
    }
    return byValues;
  }
  const hex = (n) => `0x${n.toString(16).padStart(2, '0')}`;
  const tableLines = [
    ...Array.from({length: 0x58}, (_, i) => `dmt ${hex(i + 1)}`),
    ...Array.from({length: 255}, (_, i) => `vic ${i + 1}`),
    ...Array.from({length: 4}, (_, i) => `hdmi-vic ${i + 1}`),
  ];
  let tableModes = null;
  async function standardName(mon, refresh) {
    tableModes ??= program(tableLines.join('\n') + '\n', {from: 'mode', to: 'mon', quiet: true})
        .then((r) => modesByValues(r.text));
    const key = modesByValues(mon).keys().next().value;
    if (key === undefined) return null;
    const fromTable = (await tableModes).get(key);
    if (fromTable) return fromTable;
    const [width, height, interlaced] = [current.H_DISP, current.V_DISP, current.INTERLACE_ENABLE !== '0'];
    const rate = Math.round(parseFloat(refresh));
    if (!/^\d+$/.test(width) || !/^\d+$/.test(height) || !(rate > 0)) return null;
    const size = interlaced ? `${width}x${Number(height) * 2}i@${rate}` : `${width}x${height}@${rate}`;
    const formulas = ['', ' rb', ' rb2', ' rb3', ' gtf'].map((f) => size + f).join('\n') + '\n';
    return modesByValues((await program(formulas, {from: 'mode', to: 'mon', quiet: true})).text).get(key) ?? null;
  }

  const value = (text, label) => new RegExp(`^${label}\\s*=\\s*(.*?)\\s*$`, 'm').exec(text)?.[1] ?? '';
  const outputs = {mon: 'ed-mon', timing: 'ed-timing', modeline: 'ed-modeline'};
  let latest = {};
  let number = 0;
  // Whether the page's address carries the editor's mode: from the first
  // change of it on, or when the address brought it.
  let carried = false;

  async function update() {
    const mine = ++number;
    // In µs the program makes the record of the times first.
    const times = inTimes() ? await program(timingRecord(), {from: 'timing', to: 'mon'}) : null;
    const mon = times ? times.text : record();
    const [normal, timing, modeline] = await Promise.all(
      ['mon', 'timing', 'modeline'].map((to) => program(mon, {from: 'mon', to})));
    if (mine !== number) return;  // a later edit is on its way
    latest = {mon: normal.text, timing: timing.text, modeline: modeline.text};
    current = recordValues(normal.text) ?? {};
    for (const [to, id] of Object.entries(outputs)) $(id).textContent = latest[to].replace(/\r\n/g, '\n');
    if (times) showWarnings(times.diagnostics, (line) => timingFields[line - 2]);
    else showWarnings(normal.diagnostics, (line) => fieldOf[keys[line - 2]]);
    showDerived(timing.text, modeline.text);
    const standard = await standardName(normal.text, value(timing.text, 'Vertical frequency'));
    if (mine !== number) return;
    $('d-standard').textContent = standard ?? 'none of the standards\' modes';
    if (carried) history.replaceState(null, '', `#mode=${encodeURIComponent(link())}`);
  }

  // A warning of the checks beside the field it is about: the key it
  // names, or the line of the record it points at.
  function showWarnings(diagnostics, fieldOfLine) {
    for (const element of document.querySelectorAll('#editor .field-warning')) element.remove();
    for (const line of diagnostics) {
      const form = /^-:(\d+)(?::\d+)?: (warning|note): (.*)$/.exec(line);
      if (!form) continue;
      const named = keys.filter((k) => new RegExp(`\\b${k}\\b`).test(form[3]));
      const id = named.length ? fieldOf[named.at(-1)] : fieldOfLine(Number(form[1]));
      const field = id ? $(id) : nameField;
      const note = document.createElement('span');
      note.className = 'field-warning';
      note.id = `${field.id}-warning`;
      note.textContent = form[3];
      field.closest('label').append(note);
      field.setAttribute('aria-describedby', note.id);
    }
  }

  function showDerived(timing, modeline) {
    const numbers = /^Modeline\s+"[^"]*"\s+(.*)$/m.exec(modeline)?.[1].split(/\s+/) ?? [];
    const [, hDisp, , , hTotal, vDisp, , , vTotal] = numbers;
    const hBlankUs = value(timing, 'H blanking \\(us\\)');
    const vBlankUs = value(timing, 'V blanking \\(us\\)');
    const percent = (part, whole) => (whole > 0 ? `${(100 * part / whole).toFixed(1)} %` : '');
    const derived = {
      'd-htotal': hTotal ?? '', 'd-vtotal': vTotal ?? value(timing, 'V total \\(lines\\)'),
      'd-hrate': value(timing, 'Horizontal frequency'), 'd-vrate': value(timing, 'Vertical frequency'),
      'd-period': value(timing, 'Line period \\(us\\)') && `${value(timing, 'Line period \\(us\\)')} µs`,
      'd-hblank': hBlankUs && `${percent(hTotal - hDisp, hTotal)}, ${hBlankUs} µs`,
      'd-vblank': vBlankUs && `${percent(vTotal - vDisp, vTotal)}, ${vBlankUs} µs`,
      'd-aspect': aspect(Number(hDisp), Number(vDisp)),
    };
    for (const [id, text] of Object.entries(derived)) $(id).textContent = text || '—';
    draw();
  }

  function aspect(w, h) {
    if (!(w > 0 && h > 0)) return '';
    const gcd = (a, b) => (b ? gcd(b, a % b) : a);
    const g = gcd(w, h);
    return `${w / g}:${h / g} (${(w / h).toFixed(3)})`;
  }

  const narrow = matchMedia('(max-width: 40rem)');
  narrow.addEventListener('change', () => draw());

  // The line and the frame drawn to scale from the current counts.
  const svgNs = 'http://www.w3.org/2000/svg';
  function draw() {
    const svg = $('diagram');
    svg.replaceChildren();
    // The drawing is 1,000 units wide; on a narrow screen its text takes
    // more of them, to stay readable.
    const font = narrow.matches ? 34 : 15;
    const bar = narrow.matches ? 40 : 30;
    const rowHeight = bar + 4.2 * font;
    svg.setAttribute('viewBox', `-10 0 1020 ${Math.ceil(2 * rowHeight + 10)}`);
    svg.style.fontSize = `${font}px`;
    const rows = [
      ['Line', ['H_DISP', 'H_FPORCH', 'H_SYNC', 'H_BPORCH'], 'px'],
      ['Frame', ['V_DISP', 'V_FPORCH', 'V_SYNC', 'V_BPORCH'], 'lines'],
    ];
    const parts = ['display', 'front porch', 'sync', 'back porch'];
    const add = (name, attributes, text) => {
      const element = document.createElementNS(svgNs, name);
      for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
      if (text !== undefined) element.textContent = text;
      svg.append(element);
      return element;
    };
    rows.forEach(([title, rowKeys, unit], row) => {
      const counts = rowKeys.map((k) => Math.max(0, Number(current[k]) || 0));
      const total = counts.reduce((a, b) => a + b, 0);
      const top = 1.3 * font + row * rowHeight;
      add('text', {x: 0, y: top - 6, class: 'title'}, `${title}: ${total} ${unit}`);
      const widths = counts.map((c) => (total ? (c / total) * 1000 : 0));
      // Each part named under itself where all are wide enough; else the
      // blanking's parts in one line at the end of the bar.
      const roomy = widths.slice(1).every((w) => w >= 130);
      let x = 0;
      counts.forEach((count, i) => {
        add('rect', {x, y: top, width: widths[i], height: bar, class: `part part-${i}`});
        if (i === 0 || roomy) {
          add('text', {x: x + widths[i] / 2, y: top + bar + 1.3 * font, 'text-anchor': 'middle', class: 'label'},
              `${parts[i]} ${count}`);
        }
        x += widths[i];
      });
      if (!roomy) {
        add('text', {x: 1000, y: top + bar + 2.6 * font, 'text-anchor': 'end', class: 'label'},
            counts.slice(1).map((c, i) => `${parts[i + 1]} ${c}`).join(' · '));
      }
    });
  }

  // The mode in a link: its name and its twelve values.
  const link = () => [nameField.value, ...keys.map((k) => current[k] ?? valueOf(k))].join('|');
  function restore(fragment) {
    const m = /^#mode=(.*)$/.exec(fragment);
    if (!m) return false;
    const [name, ...values] = decodeURIComponent(m[1]).split('|');
    if (values.length !== keys.length) return false;
    return fill([`[${name}]`, ...keys.map((k, i) => `${k} = ${values[i]}`)].join('\n'));
  }

  // A mode named as a line of the mode notation, made by the program.
  async function generate() {
    const line = $('mode-line').value.trim();
    const made = await program(`${line}\n`, {from: 'mode', to: 'mon'});
    const note = $('mode-line-result');
    if (!made.text || !fill(made.text)) {
      note.textContent = made.diagnostics.map((l) => l.replace(/^-:\d+(?::\d+)?: /, '')).join(' ') ||
                         'No mode by that name.';
      return;
    }
    note.textContent = '';
    await update();
  }

  // A record of the Output chosen: the one under the caret.
  async function openRecord(text, at, from) {
    const start = text.lastIndexOf('\n\n', at);
    const end = text.indexOf('\n\n', at);
    const block = text.slice(start < 0 ? 0 : start + 2, end < 0 ? text.length : end + 1);
    if (from === 'list' || block.trim() === '') return;
    const mon = from === 'mon' ? block : (await program(block, {from, to: 'mon'})).text;
    if (fill(mon)) {
      carried = true;
      await update();
      $('editor-heading').scrollIntoView({block: 'start'});
    }
  }

  const changed = () => {
    carried = true;
    update();
  };
  for (const id of [...Object.values(fieldOf), 'f-period']) $(id).addEventListener('input', changed);
  $('f-units').addEventListener('change', () => {
    if (inTimes()) fillTimes(latest.timing ?? '');
    else fill(latest.mon ?? '');
    showUnits();
    changed();
  });
  nameField.addEventListener('input', changed);
  const generateChosen = () => {
    carried = true;
    generate();
  };
  $('generate').addEventListener('click', generateChosen);
  // Size, rate and formula make the line of the mode notation, shown in
  // its field, so that the line can be kept or changed.
  $('g-make').addEventListener('click', () => {
    const [width, height, rate] = ['g-width', 'g-height', 'g-rate'].map((id) => $(id).value.trim());
    $('mode-line').value = `${width}x${height}${$('g-interlaced').checked ? 'i' : ''}@${rate}${$('g-method').value}`;
    generateChosen();
  });
  $('mode-line').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') generateChosen();
  });

  async function copyText(text, what) {
    try {
      await navigator.clipboard.writeText(text);
      $('editor-status').textContent = `Copied ${what}.`;
    } catch {
      $('editor-status').textContent = `Select ${what} and copy it.`;
    }
  }
  for (const button of document.querySelectorAll('#editor [data-copy]')) {
    button.addEventListener('click', () =>
      copyText(latest[button.dataset.copy].replace(/\r\n/g, '\n'), button.dataset.what));
  }
  for (const button of document.querySelectorAll('#editor [data-download]')) {
    button.addEventListener('click', () => {
      const url = URL.createObjectURL(new Blob([latest[button.dataset.download] ?? ''],
                                               {type: 'application/octet-stream'}));
      const a = document.createElement('a');
      a.href = url;
      a.download = button.dataset.name;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    });
  }
  $('share').addEventListener('click', () =>
    copyText(`${location.href.split('#')[0]}#mode=${encodeURIComponent(link())}`, 'a link to this mode'));

  globalThis.voreltaEditor = {openRecord};
  if (restore(location.hash)) changed();
  else generate();
})();
