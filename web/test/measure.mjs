// SPDX-License-Identifier: MIT
// How the page does on large inputs, in Debian's Chromium:
//   node measure.mjs PAGE_DIR GENERATE_TIMINGS [RECORDS...]
// prints the time from the page's request to the first result (an example
// chosen and its records shown), and for a generated timing file of each
// number of records (default 10000 and 100000) opened with the file
// control: the time to the result shown, the longest task of the page's
// main thread (PerformanceObserver, long tasks) and the tab's peak memory
// (the renderer process's VmHWM); and the longest gap between the ticks
// of a 20 ms timer, which counts rendering as well. A run that passes VORELTA_MEASURE_CAP_MB
// of memory (default 3000) or 120 s is given up and said so.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { mkdtemp } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';

const [pageDir, generator, ...counts] = process.argv.slice(2);
const records = counts.length ? counts.map(Number) : [10000, 100000];
const capMb = Number(process.env.VORELTA_MEASURE_CAP_MB ?? 3000);
const { chromium } = createRequire(import.meta.url)('playwright-core');

// The processes below `pid`, each with its command line.
function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* gone meanwhile */ }
  }
  const all = [];
  const walk = (p) => (children.get(p) ?? []).forEach((c) => { all.push(c); walk(c); });
  walk(pid);
  return all;
}
const renderers = () => descendants(process.pid).filter((p) => {
  try {
    return readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer');
  } catch {
    return false;
  }
});
const memoryMb = (pid, field) => {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith(field));
    return Math.round(Number(line.split(/\s+/)[1]) / 1024);
  } catch {
    return 0;
  }
};

const server = await serve(resolve(pageDir), { seconds: 3600 });
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.VORELTA_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const work = await mkdtemp(join(tmpdir(), 'vorelta-measure-'));

// A fresh tab, its renderer process and its long tasks from the start.
async function freshTab() {
  const before = new Set(renderers());
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(() => {
    globalThis.longestTask = 0;
    // The longest gap between ticks of a 20 ms timer: the time the main
    // thread gave no turn, rendering included.
    globalThis.longestStall = 0;
    let last = performance.now();
    setInterval(() => {
      const now = performance.now();
      globalThis.longestStall = Math.max(globalThis.longestStall, now - last - 20);
      last = now;
    }, 20);
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) globalThis.longestTask = Math.max(globalThis.longestTask, e.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(`${origin}/index.html`);
  // The tab's renderer: the largest of those started since.
  const peakMb = () => Math.max(0, ...renderers().filter((p) => !before.has(p)).map((p) => memoryMb(p, 'VmHWM')));
  const nowMb = () => Math.max(0, ...renderers().filter((p) => !before.has(p)).map((p) => memoryMb(p, 'VmRSS')));
  return { context, page, peakMb, nowMb, started };
}

const outputShown = () => document.getElementById('output').value !== '';

try {
  {
    const { context, page, started } = await freshTab();
    await page.click('button[data-example="dmt.txt"]');
    await page.waitForFunction(outputShown);
    console.log(`load to first result: ${Date.now() - started} ms`);
    await context.close();
  }
  for (const n of records) {
    const file = join(work, `${n}.txt`);
    const generated = spawnSync(generator, ['20261224', String(n), 'mixed'], { maxBuffer: 1 << 30 });
    writeFileSync(file, generated.stdout);
    const { context, page, peakMb, nowMb } = await freshTab();
    await page.waitForFunction(() => document.querySelector('button[data-example]'));
    const began = Date.now();
    await page.setInputFiles('#file', file);
    let outcome = 'gave no result';
    while (Date.now() - began < 120_000) {
      if (nowMb() > capMb) {
        outcome = `given up past ${capMb} MB`;
        break;
      }
      const done = await Promise.race([
        page.evaluate(outputShown).catch(() => false),
        new Promise((r) => setTimeout(() => r(false), 2000)),
      ]);
      if (done) {
        outcome = `result in ${Date.now() - began} ms`;
        break;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    const longest = await Promise.race([
      page.evaluate(() => [globalThis.longestTask, globalThis.longestStall].map(Math.round)).catch(() => null),
      new Promise((r) => setTimeout(() => r(null), 5000)),
    ]);
    console.log(`${n} records (${(generated.stdout.length / 1e6).toFixed(1)} MB): ${outcome}, ` +
                (longest ? `longest task ${longest[0]} ms, longest stall ${longest[1]} ms, `
                         : 'longest task unknown (the tab is busy), ') +
                `tab's peak memory ${peakMb()} MB`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  server.closeAllConnections?.();
}
