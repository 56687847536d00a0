// How fast the web calculator answers, as a user feels it: the time from opening the page
// to its first render, and the time one change takes (the input event, the results, the fit
// and both curves recomputed and redrawn, the page laid out again). Figures for a person to
// read, never a pass or a fail: a busy machine is slower.
//
// The browser test prints them for the page it has open; run alone, this opens the page in
// Debian's chromium, headless, and prints them (scripts/bench-web):
//   node web/frame_times.mjs build-web/rolldamp.html

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Of a page that is open and ready, with the fit shown: { ready, median, p95, points } in ms
// (points: the points of each curve), for changes of the wave period Tw, or of another field
// (hs: the roll in waves' sea state, its curve and the sea state recomputed).
export async function measureFrameTimes(page, name = 'period', first = 6, step = 0.3) {
  const ready = await page.evaluate(() => performance.getEntriesByName('rolldamp-ready')[0].startTime);
  const times = await page.evaluate((name, first, step) => {
    const input = document.querySelector(`[name="${name}"]`);
    const measured = [];
    // Ten changes first, not counted, as a user's first keystrokes warm the page up.
    for (let i = -10; i < 50; i++) {
      const start = performance.now();
      input.value = String(first + i * step);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      document.body.getBoundingClientRect();
      if (i >= 0) measured.push(performance.now() - start);
    }
    return measured.sort((a, b) => a - b);
  }, name, first, step);
  const points = await page.$$eval('figure.chart svg path.total', (paths) => paths.map((p) => p.getAttribute('d').split('L').length));
  return {
    ready,
    median: (times[24] + times[25]) / 2,
    p95: times[Math.ceil(0.95 * times.length) - 1],
    points,
  };
}

export function frameTimesText({ ready, median, p95, points }) {
  return `first render ${ready.toFixed(0)} ms; per change (${points.length} curves of ${points.join(', ')} points): ` +
    `median ${median.toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms (one frame is 16.7 ms at 60 Hz)`;
}

async function main(pagePath) {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rolldamp-frame-times-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    const open = async () => {
      await page.goto('about:blank');
      await page.goto(`${pathToFileURL(path.resolve(pagePath)).href}#gm=1.5`);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 10000 });
    };
    // The first opening in a browser just started compiles the page's WebAssembly from
    // nothing; the browser test's figures are those of an opening after others.
    await open();
    const cold = await page.evaluate(() => performance.getEntriesByName('rolldamp-ready')[0].startTime);
    await open();
    console.log(`in a browser just started, first render ${cold.toFixed(0)} ms; opened again: ${frameTimesText(await measureFrameTimes(page))}`);
    const waves = await measureFrameTimes(page, 'gm', 1.2, 0.01);
    console.log(`a change of GM (the damping's fit and the roll in waves recomputed): median ${waves.median.toFixed(2)} ms, 95th percentile ${waves.p95.toFixed(2)} ms`);
    const sea = await measureFrameTimes(page, 'hs', 3, 0.1);
    console.log(`a change of Hs (the roll in waves alone): median ${sea.median.toFixed(2)} ms, 95th percentile ${sea.p95.toFixed(2)} ms`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  if (process.argv.length !== 3) {
    console.error('usage: node web/frame_times.mjs PAGE (the built rolldamp.html)');
    process.exit(2);
  }
  await main(process.argv[2]);
}
