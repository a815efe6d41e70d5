// SPDX-License-Identifier: MIT
// The page in Debian's Chromium, driven by playwright-core, against the
// native program:
//   node page_test.mjs PAGE_DIR NATIVE_VORELTA GENERATE_TIMINGS SOURCE_DIR OUT_DIR
// window.vorelta.convert gives the native program's bytes and exit status
// for every example, every golden file and 2,000 generated records, and
// for an EDID and modelines read and modelines written; the controls show
// them; a warning and a floating-point stop show with their
// lines; the download holds the output's bytes; no request leaves the
// page's origin; the page works from a local folder too. Screenshots go to
// OUT_DIR. Exits 77 (skipped) when Chromium or playwright-core is missing,
// unless VORELTA_WEB_TESTS_REQUIRED is set.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './serve.mjs';

const [pageDir, native, generator, sourceDir, outDir] = process.argv.slice(2).map((p) => resolve(p));
const chromiumPath = process.env.VORELTA_CHROMIUM ?? '/usr/bin/chromium';

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(process.env.VORELTA_WEB_TESTS_REQUIRED ? 1 : 77);
}
if (!existsSync(chromiumPath)) skip(`no Chromium at ${chromiumPath} (Debian: apt-get install chromium)`);
if (!existsSync(native)) skip(`no native program at ${native} (cmake --workflow --preset release)`);
let chromium;
try {
  ({ chromium } = createRequire(import.meta.url)('playwright-core'));
} catch {
  skip('playwright-core is not installed (cd web/test && npm ci)');
}

// A whole test run stays bounded, whatever hangs.
setTimeout(() => {
  console.error('page test: out of time');
  process.exit(1);
}, 290_000).unref();

// What the native program writes for `file`, read through standard input
// as the page's program reads it.
function nativeRun(bytes, { decode = false, strict = false, quiet = false, from, to } = {}) {
  const args = [];
  if (decode) args.push('--decode');
  if (from) args.push('--from', from);
  if (to) args.push('--to', to);
  if (strict) args.push('--strict');
  if (quiet) args.push('--quiet');
  args.push('-');
  const run = spawnSync(native, args, { input: bytes, maxBuffer: 1 << 28 });
  const errorLines = run.stderr.toString('utf8').split('\n');
  const progress = errorLines.findIndex((l) => l.startsWith('Processing file:'));
  return {
    bytes: run.stdout,
    status: run.status,
    diagnostics: errorLines.slice(progress + 1).filter((l) => l !== ''),
  };
}

async function inputFiles() {
  const files = [];
  for (const dir of ['examples', 'tests/golden']) {
    for (const name of (await readdir(join(sourceDir, dir))).sort()) {
      if (/\.(txt|mon)$/.test(name)) files.push(join(sourceDir, dir, name));
    }
  }
  return files;
}

await mkdir(outDir, { recursive: true });
const server = await serve(pageDir, { seconds: 300 });
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
let failed = false;
function check(name, body) {
  return body().then(
    () => console.log(`ok   ${name}`),
    (e) => {
      failed = true;
      console.log(`FAIL ${name}\n${e.stack ?? e}`);
    });
}

try {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const requests = [];
  context.on('request', (r) => requests.push(r.url()));
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  const started = Date.now();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => globalThis.vorelta);
  const sinceNavigation = await page.evaluate(async () => {
    await vorelta.convert('', {});
    return Math.round(performance.now());
  });
  const firstResult = `${Date.now() - started} ms from the request of the page, ` +
      `${sinceNavigation} ms from the page's navigation start`;
  console.log(`load to first result: ${firstResult}`);

  // convert() in the page, with the bytes sent back in base64; a Buffer
  // goes in as a Uint8Array.
  const pageRun = (input, options) => page.evaluate(async ([text, base64, options]) => {
    const source = base64 === null ? text : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const result = await vorelta.convert(source, options);
    let binary = '';
    for (let i = 0; i < result.bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...result.bytes.subarray(i, i + 0x8000));
    }
    return { ...result, bytes: btoa(binary) };
  }, typeof input === 'string' ? [input, null, options] : ['', input.toString('base64'), options]);

  async function sameAsNative(input, options) {
    const want = nativeRun(typeof input === 'string' ? Buffer.from(input, 'utf8') : input, options);
    const got = await pageRun(input, options);
    assert.equal(got.status, want.status, 'exit status');
    assert.ok(Buffer.from(got.bytes, 'base64').equals(want.bytes), 'output bytes');
    assert.equal(got.output, want.bytes.toString('utf8'), 'output text');
    assert.deepEqual(got.diagnostics, want.diagnostics, 'diagnostics');
    return got;
  }

  await check('the API gives the native bytes for every example and golden file', async () => {
    for (const file of await inputFiles()) {
      const text = await readFile(file, 'utf8');
      const decode = file.endsWith('.mon');
      try {
        await sameAsNative(text, { decode });
        await sameAsNative(text, { decode, strict: true });
      } catch (e) {
        e.message = `${basename(file)}: ${e.message}`;
        throw e;
      }
    }
  });

  await check('the API gives the native bytes for 2,000 generated records', async () => {
    const generated = spawnSync(generator, ['20261224', '2000', 'mixed'], { maxBuffer: 1 << 28 });
    assert.equal(generated.status, 0);
    const text = generated.stdout.toString('utf8');
    const got = await sameAsNative(text, {});
    assert.equal((got.output.match(/^PIXEL_CLK/gm) || []).length, 2000);
    const mon = nativeRun(generated.stdout).bytes.toString('utf8');
    await sameAsNative(mon, { decode: true });
  });

  const vgaText = await readFile(join(sourceDir, 'examples/vga.txt'), 'utf8');
  const lf = (s) => s.replace(/\r\n/g, '\n');

  await check('an example chosen shows its records in #output', async () => {
    await page.click('button[data-example="dmt.txt"]');
    const want = (await readFile(join(sourceDir, 'examples/dmt.mon'))).toString('utf8');
    await page.waitForFunction((w) => document.getElementById('output').value === w, lf(want));
    assert.equal(await page.inputValue('#direction'), 'convert');
    assert.match(await page.textContent('#status'), /^9 records$/);
    assert.equal(await page.locator('#diagnostics li').count(), 0);
  });

  await check('the download holds the output bytes, CR LF kept, named MGA.MON', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'MGA.MON');
    const saved = join(outDir, 'page-download.mon');
    await download.saveAs(saved);
    assert.ok((await readFile(saved)).equals(await readFile(join(sourceDir, 'examples/dmt.mon'))));
  });

  await check('MGA.MON -> timing: the decoded records and modes.txt', async () => {
    await page.click('button[data-example="vga.mon"]');
    assert.equal(await page.inputValue('#direction'), 'decode');
    const mon = await readFile(join(sourceDir, 'examples/vga.mon'));
    const want = nativeRun(mon, { decode: true }).bytes.toString('utf8');
    await page.waitForFunction((w) => document.getElementById('output').value === w, lf(want));
    assert.equal(await page.textContent('#download'), 'Download modes.txt');
  });

  await check('a file opened with #file or dropped on #input converts as it is', async () => {
    const partial = join(sourceDir, 'tests/golden/partial.txt');
    await page.setInputFiles('#file', partial);
    const want = nativeRun(await readFile(partial));
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(want.bytes.toString('utf8')));
    assert.equal(await page.inputValue('#direction'), 'convert');
    const mon = await readFile(join(sourceDir, 'examples/dmt.mon'));
    const dropped = await page.evaluateHandle((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'MGA.MON'));
      return transfer;
    }, mon.toString('utf8'));
    await page.dispatchEvent('#input', 'drop', { dataTransfer: dropped });
    const decoded = nativeRun(mon, { decode: true });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(decoded.bytes.toString('utf8')));
    assert.equal(await page.inputValue('#direction'), 'decode');
  });

  const edidPath = join(sourceDir, 'examples/panel.edid');
  const edid = await readFile(edidPath);
  const edidHex = edid.toString('hex').replace(/(..)(?!$)/g, '$1 ');
  // cvt's output and an interlaced mode, then a modeline cut short: a
  // warning at its line, exit status 1.
  const modelines = [
    '# 1920x1080 59.96 Hz (CVT 2.07M9) hsync: 67.16 kHz; pclk: 173.00 MHz',
    'Modeline "1920x1080_60.00"  173.00  1920 2048 2248 2576  1080 1083 1088 1120 -hsync +vsync',
    'Modeline "1080i" 74.25 1920 2008 2052 2200 1080 1084 1094 1125 interlace +hsync +vsync',
    'Modeline "short" 25.175 640 656 752',
    ''].join('\n');
  const edidWays = [{ from: 'edid' }, { from: 'edid', to: 'timing' }, { from: 'edid', to: 'modeline' }];

  await check('the API gives the native bytes for an EDID, modelines and every pair', async () => {
    const cases = [];
    for (const way of edidWays) {
      cases.push([edid, way], [edid, { ...way, strict: true }], [edidHex, way]);
    }
    cases.push([modelines, { from: 'modeline' }], [modelines, { from: 'modeline', to: 'timing' }],
               [modelines, { from: 'modeline', to: 'modeline' }],
               [vgaText, { to: 'modeline' }],
               [await readFile(join(sourceDir, 'examples/vga.mon'), 'utf8'), { from: 'mon', to: 'modeline' }],
               [vgaText, { from: 'x' }], [vgaText, { decode: true, to: 'modeline' }]);
    for (const [input, options] of cases) {
      try {
        await sameAsNative(input, options);
      } catch (e) {
        e.message = `${typeof input === 'string' ? 'text' : 'bytes'} ${JSON.stringify(options)}: ${e.message}`;
        throw e;
      }
    }
    const fromEdid = await pageRun(edid, { from: 'edid' });
    assert.ok(Buffer.from(fromEdid.bytes, 'base64').equals(await readFile(join(sourceDir, 'examples/panel.mon'))));
    assert.match(fromEdid.diagnostics[0], /^-: note: /);
    const cut = await pageRun(modelines, { from: 'modeline' });
    assert.equal(cut.status, 1);
    assert.match(cut.diagnostics.at(-1), /^-:4:\d+: warning: /);
  });

  await check('an EDID from the examples or #file: the controls give the native bytes', async () => {
    await page.selectOption('#direction', 'convert');
    await page.click('button[data-example="panel.edid"]');
    assert.equal(await page.inputValue('#direction'), 'edid-mon');
    const want = nativeRun(edid, { from: 'edid' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(want.bytes.toString('utf8')));
    assert.match(await page.textContent('#status'), /^8 records, 1 note$/);
    assert.match(await page.textContent('#diagnostics li.note'), /^note: 3 modes are named again/);
    assert.ok((await page.inputValue('#input')).startsWith('00 ff ff ff ff ff ff 00 5a 4c'));
    assert.equal(await page.textContent('#download'), 'Download MGA.MON');
    // A file chosen keeps the EDID direction chosen.
    await page.selectOption('#direction', 'edid-timing');
    await page.setInputFiles('#file', edidPath);
    assert.equal(await page.inputValue('#direction'), 'edid-timing');
    const timing = nativeRun(edid, { from: 'edid', to: 'timing' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(timing.bytes.toString('utf8')));
    assert.equal(await page.textContent('#download'), 'Download modes.txt');
    await page.selectOption('#direction', 'edid-modeline');
    const modeline = nativeRun(edid, { from: 'edid', to: 'modeline' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(modeline.bytes.toString('utf8')));
    assert.match(await page.textContent('#status'), /^8 records, 1 note$/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'modelines.txt');
    const saved = join(outDir, 'page-download-modelines.txt');
    await download.saveAs(saved);
    assert.ok((await readFile(saved)).equals(modeline.bytes));
    await page.screenshot({ path: join(outDir, 'page-screenshot-edid.png'), fullPage: true });
    // The hex in the box, once edited, is read as the same EDID; a raw
    // EDID dropped under a name of its own is known by its header.
    await page.selectOption('#direction', 'edid-mon');
    await page.fill('#input', (await page.inputValue('#input')).replace('00 ff', '00 FF'));
    await page.waitForFunction((w) => document.getElementById('output').value === w &&
                                      /^\d+ records?(, \d+ notes?)?$/.test(document.getElementById('status').textContent),
                               lf(want.bytes.toString('utf8')));
    await page.selectOption('#direction', 'decode');
    const dropped = await page.evaluateHandle((base64) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'edid'));
      return transfer;
    }, edid.toString('base64'));
    await page.dispatchEvent('#input', 'drop', { dataTransfer: dropped });
    await page.waitForFunction(() => document.getElementById('direction').value === 'edid-mon');
    // So is an EDID in hex, after a line of text, as xrandr --verbose prints it.
    const dump = `\tEDID:\n${edid.toString('hex').replace(/.{32}/g, '\t\t$&\n')}`;
    await page.selectOption('#direction', 'convert');
    await page.waitForFunction((w) => document.getElementById('output').value !== w,
                               lf(want.bytes.toString('utf8')));
    const hexDropped = await page.evaluateHandle((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'monitor.txt'));
      return transfer;
    }, dump);
    await page.dispatchEvent('#input', 'drop', { dataTransfer: hexDropped });
    await page.waitForFunction(() => document.getElementById('direction').value === 'edid-mon');
    const fromDump = nativeRun(Buffer.from(dump), { from: 'edid' });
    assert.ok(fromDump.bytes.equals(want.bytes));
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(fromDump.bytes.toString('utf8')));
  });

  await check('modelines and the other pairs through the controls', async () => {
    await page.selectOption('#direction', 'modeline-mon');
    await page.fill('#input', modelines);
    const want = nativeRun(Buffer.from(modelines), { from: 'modeline' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(want.bytes.toString('utf8')));
    assert.match(await page.textContent('#status'), /^2 records, 1 warning — failed: /);
    assert.match(await page.textContent('#diagnostics li.warning'), /^line 4, column \d+: /);
    await page.click('#diagnostics li.warning button');
    assert.equal(await page.evaluate(() => {
      const input = document.getElementById('input');
      return input.value.slice(input.selectionStart, input.selectionEnd);
    }), modelines.split('\n')[3]);
    await page.selectOption('#direction', 'timing-modeline');
    await page.click('button[data-example="vga.txt"]');
    assert.equal(await page.inputValue('#direction'), 'timing-modeline');
    const fromTiming = nativeRun(Buffer.from(vgaText), { to: 'modeline' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(fromTiming.bytes.toString('utf8')));
    assert.equal(await page.textContent('#download'), 'Download modelines.txt');
    // The same modelines come from vga.mon: the box is cleared first, so
    // that only vga.mon's can show.
    await page.fill('#input', '');
    await page.waitForFunction(() => document.getElementById('output').value === '');
    await page.selectOption('#direction', 'mon-modeline');
    await page.click('button[data-example="vga.mon"]');
    assert.equal(await page.inputValue('#direction'), 'mon-modeline');
    const mon = await readFile(join(sourceDir, 'examples/vga.mon'));
    const fromMon = nativeRun(mon, { from: 'mon', to: 'modeline' });
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(fromMon.bytes.toString('utf8')));
  });

  // The first record's pixel clock with a decimal comma: a warning at its
  // line, typed into the box and converted as one types.
  const commaText = vgaText.replace('= 25.175', '= 25,175');
  const commaLine = commaText.split('\n').findIndex((l) => l.includes('25,175')) + 1;

  await check('a warning shows with its line and selects it', async () => {
    await page.selectOption('#direction', 'convert');
    await page.fill('#input', commaText);
    const want = nativeRun(Buffer.from(commaText));
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(want.bytes.toString('utf8')));
    const item = page.locator('#diagnostics li.warning button').first();
    assert.equal(await page.locator('#diagnostics li').count(), want.diagnostics.length);
    const shown = await item.textContent();
    assert.match(shown, new RegExp(`^line ${commaLine}, column \\d+: .*decimal comma`));
    await item.click();
    const selected = await page.evaluate(() => {
      const input = document.getElementById('input');
      return input.value.slice(input.selectionStart, input.selectionEnd);
    });
    assert.equal(selected, commaText.split('\n')[commaLine - 1]);
    await page.check('#strict');
    await page.waitForFunction(() => /warnings treated as errors/.test(document.getElementById('status').textContent));
    await page.uncheck('#strict');
    await page.check('#quiet');
    await page.waitForFunction(() => document.querySelectorAll('#diagnostics li').length === 0);
    await page.uncheck('#quiet');
    await item.waitFor();
  });

  await check('screenshots: light at a desktop width, dark at a phone width', async () => {
    await page.click('#help summary');
    await page.screenshot({ path: join(outDir, 'page-screenshot.png'), fullPage: true });
    await page.click('#help summary');
    const phone = await browser.newPage({ viewport: { width: 390, height: 844 }, colorScheme: 'dark',
                                          deviceScaleFactor: 2 });
    await phone.goto(`${origin}/index.html`);
    await phone.click('button[data-example="dmt.txt"]');
    await phone.waitForFunction(() => document.getElementById('output').value !== '');
    await phone.screenshot({ path: join(outDir, 'page-screenshot-phone-dark.png') });
    await phone.close();
  });

  await check('a floating-point stop shows with the line of its record', async () => {
    // The second record's line period is 0: the vertical counts stop.
    const records = vgaText.split('\n[');
    records[2] = records[2].replace(/(Line period \(us\)\s*=) [0-9.]+/, '$1 0');
    const text = records.join('\n[');
    const stopAt = text.split('\n').indexOf('[' + records[2].split('\n')[0]) + 1;
    const got = await sameAsNative(text, {});
    assert.equal(got.status, 3);
    await page.fill('#input', text);
    const item = page.locator('#diagnostics li.stop button');
    await item.waitFor();
    assert.equal(await item.textContent(), `line ${stopAt}: record 2 stopped: the line period reads as 0`);
    assert.equal(await page.textContent('#status'),
                 `stopped at record 2 (line ${stopAt}): the line period reads as 0`);
    assert.match(await page.textContent('#program-messages'),
                 /Floating point error: Divide by 0\.\nAbnormal program termination\n\(exit status 3\)$/);
    assert.equal(await page.textContent('#download'), 'Download MGA.MON (partial: stopped at record 2)');
    // The record cut short is downloaded, not shown.
    assert.equal(await page.inputValue('#output'), lf(got.output.slice(0, got.output.indexOf('\r\n\r\n') + 4)));
    // A pixel clock that makes the counts too large for any integer stops
    // the first record before any of it is written.
    const first = vgaText.replace('= 25.175', '= 1e38');
    const stopped = await sameAsNative(first, {});
    assert.equal(stopped.status, 3);
    assert.equal(stopped.output, '');
    await page.fill('#input', first);
    await page.waitForFunction(() => /Domain/.test(document.getElementById('program-messages').textContent));
    const firstHeader = first.split('\n').findIndex((l) => l.startsWith('[')) + 1;
    assert.match(await item.textContent(), new RegExp(`^line ${firstHeader}: record 1 stopped: a count cannot be formed`));
    assert.equal(await page.inputValue('#output'), '');
    assert.ok(await page.isDisabled('#download'));
  });

  await check('keyboard: the controls are reached with Tab', async () => {
    await page.focus('#direction');
    const order = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
    }
    assert.deepEqual(order.slice(0, 3), ['strict', 'quiet', 'convert']);
  });

  await check('a large file: a chip, the first records shown, all downloaded, the run in a worker', async () => {
    const generated = spawnSync(generator, ['20261224', '100000', 'mixed'], { maxBuffer: 1 << 30 });
    const file = join(outDir, 'page-100000.txt');
    await writeFile(file, generated.stdout);
    const want = nativeRun(generated.stdout);
    const large = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await large.addInitScript(() => {
      globalThis.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) globalThis.longestTask = Math.max(globalThis.longestTask, e.duration);
      }).observe({ type: 'longtask', buffered: true });
    });
    await large.goto(`${origin}/index.html`);
    await large.waitForFunction(() => document.getElementById('ed-mon').textContent !== '');
    const began = Date.now();
    await large.setInputFiles('#file', file);
    await large.waitForFunction(() => /100,000 records/.test(document.getElementById('status').textContent),
                                null, { timeout: 60_000 });
    console.log(`100,000 records: result in ${Date.now() - began} ms, longest task ` +
                `${Math.round(await large.evaluate(() => globalThis.longestTask))} ms`);
    assert.ok(await large.isVisible('#chip'));
    assert.equal(await large.textContent('#chip-name'), 'page-100000.txt');
    assert.match(await large.textContent('#chip-size'), /^60\.\d MB$/);
    assert.ok(!(await large.isVisible('#input')));
    assert.equal(await large.textContent('#output-note'), 'showing 500 of 100,000 records — Download has all');
    const shown = await large.inputValue('#output');
    assert.equal((shown.match(/^PIXEL_CLK/gm) || []).length, 500);
    assert.ok(lf(want.bytes.toString('utf8')).startsWith(shown));
    const [download] = await Promise.all([large.waitForEvent('download'), large.click('#download')]);
    const saved = join(outDir, 'page-download-100000.mon');
    await download.saveAs(saved);
    assert.ok((await readFile(saved)).equals(want.bytes));
    // The longest task is printed above, not judged: on a loaded machine any
    // task may take long. What keeps the page free is that the run went to a
    // worker, which is checked.
    assert.ok(await large.evaluate(() => vorelta.inWorkers()), 'the run left the workers');
    // Cancel ends a run on its way; Remove brings the box back.
    await large.selectOption('#direction', 'timing-modeline');
    await large.click('#cancel');
    await large.waitForFunction(() => document.getElementById('status').textContent === 'Cancelled.');
    assert.ok(await large.isHidden('#progress'));
    await large.click('#chip-remove');
    assert.ok(await large.isVisible('#input'));
    await large.close();
  });

  await check('the bytes of a Latin-1 file stay its bytes after an edit', async () => {
    const latin1 = Buffer.from(vgaText.replace('[', '[\xb5 ').replace(/\r?\n/g, '\r\n'), 'latin1');
    await page.selectOption('#direction', 'convert');
    await page.setInputFiles('#file', { name: 'latin1.txt', mimeType: 'text/plain', buffer: latin1 });
    await page.waitForFunction(() => /Latin-1/.test(document.getElementById('input-hint').textContent));
    await page.fill('#input', (await page.inputValue('#input')) + '\n');
    const edited = Buffer.concat([Buffer.from(latin1.toString('latin1').replace(/\r\n/g, '\n'), 'latin1'),
                                  Buffer.from('\n')]);
    const want = nativeRun(edited);
    assert.ok(want.bytes.includes(Buffer.from('[\xb5 ', 'latin1')));
    await page.waitForFunction((w) => document.getElementById('output').value === w,
                               lf(want.bytes.toString('utf8')));
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const saved = join(outDir, 'page-download-latin1.mon');
    await download.saveAs(saved);
    assert.ok((await readFile(saved)).equals(want.bytes));
    await page.click('#copy');
    await page.waitForFunction(() => /^Copied \d+ records? as text with LF line ends; Download keeps the exact bytes\.$/
      .test(document.getElementById('status').textContent));
  });

  await check('words: warnings counted past the cap, a direction suggested, nothing to download', async () => {
    const record = commaText.slice(commaText.indexOf('['), commaText.indexOf('\n[', commaText.indexOf('[') + 1) + 1);
    assert.match(record, /25,175/);
    const many = Array.from({ length: 150 }, () => record).join('');
    await page.setInputFiles('#file', { name: 'many.txt', mimeType: 'text/plain', buffer: Buffer.from(many) });
    await page.waitForFunction(() => /^\d+ records, 150 warnings$/.test(document.getElementById('status').textContent));
    await page.selectOption('#direction', 'edid-mon');
    await page.fill('#input', vgaText);
    await page.waitForFunction(() => !document.getElementById('suggestion').hidden);
    assert.match(await page.textContent('#suggestion'), /this looks like timing records/);
    assert.ok(await page.isDisabled('#download'));
    await page.click('#suggestion button');
    await page.waitForFunction(() => document.getElementById('direction').value === 'convert' &&
                                     !document.getElementById('download').disabled);
    await page.fill('#input', '');
    await page.waitForFunction(() => document.getElementById('download').disabled);
  });

  await check('a drop anywhere, the same file again, an example clears the file name', async () => {
    const mon = await readFile(join(sourceDir, 'examples/dmt.mon'));
    const dropped = await page.evaluateHandle((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'MGA.MON'));
      return transfer;
    }, mon.toString('utf8'));
    await page.dispatchEvent('footer', 'drop', { dataTransfer: dropped });
    await page.waitForFunction(() => document.getElementById('direction').value === 'decode');
    const vga = join(sourceDir, 'examples/vga.txt');
    await page.setInputFiles('#file', vga);
    await page.waitForFunction(() => document.getElementById('direction').value === 'convert');
    await page.fill('#input', 'edited');
    await page.setInputFiles('#file', vga);
    await page.waitForFunction((t) => document.getElementById('input').value === t, vgaText);
    assert.equal(await page.inputValue('#file'), '');
    await page.click('button[data-example="dmt.txt"]');
    assert.equal(await page.inputValue('#file'), '');
  });

  await check('the editor: a generated mode, a field changed, a record chosen, the link', async () => {
    // The page opens with 1920x1080@60 made by the program.
    const cvt = nativeRun(Buffer.from('1920x1080@60\n'), { from: 'mode' }).bytes.toString('utf8');
    await page.waitForFunction((w) => document.getElementById('ed-mon').textContent === w, lf(cvt));
    assert.equal(await page.textContent('#d-vrate'), '59.963 Hz');
    assert.equal(await page.textContent('#d-htotal'), '2576');
    await page.waitForFunction(() => /CVT/.test(document.getElementById('d-standard').textContent));
    for (const line of ['1920x1080@60 rb', '1920x1080@60 rb2', '1920x1080@60 rb3', '1920x1080@60 gtf', 'dmt 0x52', 'vic 16']) {
      const want = nativeRun(Buffer.from(`${line}\n`), { from: 'mode' }).bytes.toString('utf8');
      await page.fill('#mode-line', line);
      await page.click('#generate');
      await page.waitForFunction((w) => document.getElementById('ed-mon').textContent === w, lf(want));
    }
    // Size, rate and formula make the line of the mode notation.
    await page.fill('#g-width', '1280');
    await page.fill('#g-height', '720');
    await page.fill('#g-rate', '50');
    await page.selectOption('#g-method', ' rb2');
    await page.click('#g-make');
    assert.equal(await page.inputValue('#mode-line'), '1280x720@50 rb2');
    const rb2 = nativeRun(Buffer.from('1280x720@50 rb2\n'), { from: 'mode' }).bytes.toString('utf8');
    await page.waitForFunction((w) => document.getElementById('ed-mon').textContent === w, lf(rb2));
    await page.fill('#mode-line', 'vic 16');
    await page.click('#generate');
    // VIC 16 has the values of DMT 0x52: the table names the mode by its DMT ID.
    await page.waitForFunction(() => /DMT 0x52/.test(document.getElementById('d-standard').textContent));
    await page.fill('#f-hsync', '0');
    await page.waitForFunction(() => /H_SYNC is 0/.test(document.getElementById('f-hsync-warning')?.textContent));
    await page.fill('#f-hsync', '100');
    await page.waitForFunction(() => /^H_SYNC += 100$/m.test(document.getElementById('ed-mon').textContent));
    const mon = await page.textContent('#ed-mon');
    const modeline = nativeRun(Buffer.from(mon), { from: 'mon', to: 'modeline' }).bytes.toString('utf8');
    await page.waitForFunction((w) => document.getElementById('ed-modeline').textContent === w, lf(modeline));
    const total = /^Modeline "[^"]*" \S+ \S+ \S+ \S+ (\S+)/m.exec(modeline)[1];
    assert.equal(await page.textContent('#d-htotal'), total);
    assert.equal(await page.locator('#diagram rect').count(), 8);
    // In µs the fields hold the program's times, and the record made of
    // them is the same until one is changed.
    await page.fill('#mode-line', '1920x1080@60');
    await page.click('#generate');
    await page.waitForFunction((w) => document.getElementById('ed-mon').textContent === w, lf(cvt));
    await page.selectOption('#f-units', 'us');
    assert.equal(await page.inputValue('#f-hsync'), '1.156');
    assert.equal(await page.inputValue('#f-period'), '14.890');
    await page.waitForFunction(() => document.getElementById('h-legend').textContent === 'Horizontal (µs)');
    await page.fill('#f-hsync', '0.578');
    await page.waitForFunction(() => /^H_SYNC += 100$/m.test(document.getElementById('ed-mon').textContent));
    await page.selectOption('#f-units', 'counts');
    assert.equal(await page.inputValue('#f-hsync'), '100');
    // A record of the Output chosen opens in the editor.
    await page.click('button[data-example="dmt.mon"]');
    await page.waitForFunction(() => /^\[.*\]\nPixel clock/.test(document.getElementById('output').value));
    // Enter on the output opens the record at the caret, as a click does.
    await page.focus('#output');
    await page.evaluate(() => document.getElementById('output').setSelectionRange(5, 5));
    await page.keyboard.press('Enter');
    const firstRecord = (await page.inputValue('#output')).split('\n\n')[0];
    await page.waitForFunction((w) => document.getElementById('ed-timing').textContent.split('\n\n')[0].trimEnd() === w,
                               firstRecord);
    assert.equal(await page.inputValue('#f-name'), /^\[(.*)\]$/m.exec(firstRecord)[1]);
    // The link carries the mode.
    const url = page.url();
    assert.match(url, /#mode=/);
    const opened = await browser.newPage();
    await opened.goto(url);
    await opened.waitForFunction((w) => document.getElementById('ed-mon').textContent === w,
                                 await page.textContent('#ed-mon'));
    await opened.close();
  });

  await check('a link that holds a short input and its direction', async () => {
    await page.selectOption('#direction', 'modeline-mon');
    await page.fill('#input', modelines);
    await page.click('#share-input');
    await page.waitForFunction(() => /#input=/.test(location.hash));
    const opened = await browser.newPage();
    await opened.goto(page.url());
    const want = nativeRun(Buffer.from(modelines), { from: 'modeline' });
    await opened.waitForFunction((w) => document.getElementById('output').value === w,
                                 lf(want.bytes.toString('utf8')));
    assert.equal(await opened.inputValue('#direction'), 'modeline-mon');
    assert.equal(await opened.inputValue('#input'), modelines);
    await opened.close();
  });

  await check('touch targets of 24 px, a favicon, the two boxes aligned, a phone scrolled to the output', async () => {
    const small = await page.evaluate(() => Array.from(document.querySelectorAll('button, input, select'))
      .filter((e) => e.offsetParent !== null)
      .map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect()])
      .filter(([, r]) => r.width < 24 || r.height < 24).map(([name]) => name));
    assert.deepEqual(small, []);
    assert.ok(!requests.some((u) => u.endsWith('/favicon.ico')));
    const tops = await page.evaluate(() => ['input', 'output'].map((id) =>
      Math.round(document.getElementById(id).getBoundingClientRect().top)));
    assert.equal(tops[0], tops[1]);
    const phone = await browser.newPage({ viewport: { width: 390, height: 844 } });
    await phone.goto(`${origin}/index.html`);
    await phone.click('button[data-example="dmt.txt"]');
    await phone.waitForFunction(() => document.getElementById('output').value !== '');
    const top = await phone.evaluate(() => document.getElementById('output-heading').getBoundingClientRect().top);
    assert.ok(top > -2 && top < 844, `the output's heading at ${top}`);
    await phone.close();
  });

  await check('axe-core: no violations in light, dark and at a phone width', async () => {
    const axe = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    for (const [name, options] of [
      ['light', { viewport: { width: 1280, height: 900 }, colorScheme: 'light' }],
      ['dark', { viewport: { width: 1280, height: 900 }, colorScheme: 'dark' }],
      ['phone', { viewport: { width: 390, height: 844 }, colorScheme: 'light' }]]) {
      const context = await browser.newContext({ ...options, bypassCSP: true });
      const tab = await context.newPage();
      await tab.goto(`${origin}/index.html`);
      await tab.click('button[data-example="vga.txt"]');
      await tab.waitForFunction(() => document.getElementById('output').value !== '' &&
                                      document.getElementById('ed-mon').textContent !== '');
      await tab.addScriptTag({ content: axe });
      const violations = await tab.evaluate(async () =>
        (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`));
      assert.deepEqual(violations, [], name);
      // The focus ring against the page: 3:1 at least.
      const contrast = await tab.evaluate(() => {
        const style = getComputedStyle(document.documentElement);
        const luminance = (hex) => {
          const [r, g, b] = hex.trim().match(/[0-9a-f]{2}/gi).map((c) => parseInt(c, 16) / 255)
            .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const [a, b] = [luminance(style.getPropertyValue('--focus')), luminance(style.getPropertyValue('--bg'))];
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      });
      assert.ok(contrast >= 3, `${name}: focus ring at ${contrast.toFixed(1)}:1`);
      await context.close();
    }
  });

  await check('the page from a local folder (file://) converts too', async () => {
    const local = await context.newPage();
    await local.goto(pathToFileURL(join(pageDir, 'index.html')).href);
    await local.waitForFunction(() => globalThis.vorelta);
    const result = await local.evaluate((t) => vorelta.convert(t, {}), vgaText);
    const want = nativeRun(Buffer.from(vgaText));
    assert.equal(result.output, want.bytes.toString('utf8'));
    assert.ok(await local.evaluate(() => vorelta.inWorkers()), 'the runs left the workers');
    await local.close();
  });

  await check('no request leaves the page\'s origin; no script error', async () => {
    assert.ok(await page.evaluate(() => vorelta.inWorkers()), 'the runs left the workers');
    const foreign = requests.filter((u) => !u.startsWith(origin + '/') && !u.startsWith('file://')
                                           && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.deepEqual(pageErrors, []);
  });
  await writeFile(join(outDir, 'page-timing.txt'), `load to first result: ${firstResult}\n`);
} finally {
  await browser.close();
  server.close();
  server.closeAllConnections?.();
}
process.exit(failed ? 1 : 0);
