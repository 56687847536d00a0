// The web calculator in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, the page opened from disk as a user would open it.
//
// The expected figures come from another program: the native rolldamp-sweep built from
// the same library with the system's C++ library and libm. The page must show the very
// same doubles, written the same way (shortest round trip), so every comparison below is
// of strings.
//
// Environment: ROLLDAMP_PAGE (the built HTML file), ROLLDAMP_SWEEP (the native
// rolldamp-sweep), ROLLDAMP_FIT (the native rolldamp-fit), ROLLDAMP_NATIVE_FIT (the fit
// built natively, web/test/native_fit.cpp), ROLLDAMP_NATIVE_CASE (a case at speed, built
// natively, web/test/native_case.cpp), ROLLDAMP_NATIVE_RESPONSE (the roll in waves built
// natively, web/test/native_response.cpp), ROLLDAMP_DECAY (the native rolldamp-decay), ROLLDAMP_WEB_OUT (a folder for screenshots,
// downloads and the browser profile), CHROMIUM (default /usr/bin/chromium).

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';
import { frameTimesText, measureFrameTimes } from '../frame_times.mjs';

const require = createRequire(import.meta.url);
const pagePath = process.env.ROLLDAMP_PAGE;
const sweepPath = process.env.ROLLDAMP_SWEEP;
const nativeFitPath = process.env.ROLLDAMP_NATIVE_FIT;
const fitPath = process.env.ROLLDAMP_FIT;
const nativeCasePath = process.env.ROLLDAMP_NATIVE_CASE;
const decayPath = process.env.ROLLDAMP_DECAY && path.resolve(process.env.ROLLDAMP_DECAY);
const outDir = process.env.ROLLDAMP_WEB_OUT;
assert.ok(pagePath && fs.existsSync(pagePath), `ROLLDAMP_PAGE must name the built page (got ${pagePath})`);
assert.ok(sweepPath && fs.existsSync(sweepPath), `ROLLDAMP_SWEEP must name rolldamp-sweep (got ${sweepPath})`);
assert.ok(nativeFitPath && fs.existsSync(nativeFitPath), `ROLLDAMP_NATIVE_FIT must name web_native_fit (got ${nativeFitPath})`);
assert.ok(fitPath && fs.existsSync(fitPath), `ROLLDAMP_FIT must name rolldamp-fit (got ${fitPath})`);
assert.ok(nativeCasePath && fs.existsSync(nativeCasePath), `ROLLDAMP_NATIVE_CASE must name web_native_case (got ${nativeCasePath})`);
assert.ok(decayPath && fs.existsSync(decayPath), `ROLLDAMP_DECAY must name rolldamp-decay (got ${decayPath})`);
assert.ok(process.env.ROLLDAMP_NATIVE_RESPONSE && fs.existsSync(process.env.ROLLDAMP_NATIVE_RESPONSE), `ROLLDAMP_NATIVE_RESPONSE must name web_native_response (got ${process.env.ROLLDAMP_NATIVE_RESPONSE})`);
assert.ok(outDir, 'ROLLDAMP_WEB_OUT must name an output folder');

const pageUrl = pathToFileURL(pagePath).href;
const downloads = path.join(outDir, 'downloads');
const QUANTITIES = ['BFHAT', 'BWHAT', 'BEHAT', 'BBKHAT', 'B44HAT', 'omegaHat', 'B44', 'breadth', 'draft'];
const PARTICULARS = ['lpp', 'lpp-b', 'b-d', 'cb', 'cm', 'og-d', 'roll', 'period', 'bk-length', 'bk-breadth'];
const REFERENCE = {
  lpp: '150', 'lpp-b': '6.5', 'b-d': '3.2', cb: '0.65', cm: '0.98', 'og-d': '-0.2',
  roll: '10', period: '12', 'bk-length': '0.25', 'bk-breadth': '0.02',
};

// ---- the native program ----
function parseCsv(textValue) {
  const [header, ...rows] = textValue.trimEnd().split('\n');
  const names = header.split(',');
  return rows.map((row) => Object.fromEntries(row.split(',').map((field, i) => [names[i], field])));
}

// The fit of rolldamp/fit.h, built natively (web/test/native_fit.cpp): its quantities as
// shortest round-trip strings, and the HydroDyn blocks.
function nativeFit(options) {
  const args = [];
  for (const [name, value] of Object.entries(options)) if (value !== undefined && value !== '') args.push(`--${name}`, String(value));
  const lines = execFileSync(nativeFitPath, args, { encoding: 'utf8' }).split('\n');
  const estimatedAt = lines.findIndex((line) => line.startsWith('natural_period_estimated '));
  const values = Object.fromEntries(lines.slice(0, estimatedAt).map((line) => line.split(' ')));
  values.natural_period_estimated = lines[estimatedAt].split(' ')[1];
  return { values, hydroDyn: lines.slice(estimatedAt + 1).join('\n') };
}

// What rolldamp-fit does when asked for the HydroDyn file of the page's state: { hydroDyn }
// with the file it writes, or { refusal } with its message when it writes none.
function fitHydroDyn(state) {
  const options = { ...caseOptions(state), gm: state.gm, 'natural-period': state['natural-period'], rho: state.rho };
  delete options.roll; // the fit sets the amplitude and the period itself
  delete options.period;
  const args = [];
  for (const [name, value] of Object.entries(options)) if (value !== undefined) args.push(`--${name}`, String(value));
  const dir = fs.mkdtempSync(path.join(outDir, 'fit-'));
  try {
    const file = path.join(dir, 'hydrodyn.txt');
    const run = spawnSync(fitPath, [...args, '--hydrodyn', file], { encoding: 'utf8' });
    if (run.status === 0) return { hydroDyn: fs.readFileSync(file, 'utf8') };
    assert.equal(run.status, 2, `rolldamp-fit ${args.join(' ')}: ${run.stderr}`);
    assert.equal(fs.existsSync(file), false);
    return { refusal: run.stderr.replace(/^rolldamp-fit: /, '').trimEnd() };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A case computed natively (web/test/native_case.cpp), for what rolldamp-sweep does not take
// yet (the speed): { name: shortest double } and warnings.
function nativeCase(options) {
  const args = [];
  for (const [name, value] of Object.entries(options)) if (value !== undefined && value !== '') args.push(`--${name}`, String(value));
  const lines = execFileSync(nativeCasePath, args, { encoding: 'utf8' }).trimEnd().split('\n');
  return Object.fromEntries(lines.map((line) => [line.slice(0, line.indexOf(' ')), line.slice(line.indexOf(' ') + 1)]));
}

// The speed the page computes at for a speed typed in knots: a knot is 1852 m an hour.
const metresPerSecond = (knots) => Number(knots) * (1852 / 3600);

// rolldamp-sweep's CSV for the given options ({name: value}); bilge keel options are
// left out when bilgeKeels is false.
function sweepCsv(options) {
  const args = [];
  for (const [name, value] of Object.entries(options)) {
    if (value === undefined || value === '') continue;
    args.push(`--${name}`, String(value));
  }
  return execFileSync(sweepPath, args, { encoding: 'utf8' });
}

function caseOptions(state) {
  const options = { ...REFERENCE, ...state };
  if (state['bilge-keels'] === 'no') {
    delete options['bk-length'];
    delete options['bk-breadth'];
  }
  delete options['bilge-keels'];
  delete options.knots;
  return options;
}

// The sweep's warnings column, sorted as the page shows it: the ranges left, as the field
// names them (omegaHat by the period, the Froude number by the knots), and the components
// below zero.
function sweepWarnings(expected) {
  const warnings = expected.warnings ? expected.warnings.split(';') : [];
  const fieldOf = { omegaHat: 'period', froude: 'knots' };
  return {
    fields: warnings.filter((w) => !w.includes('<') && !w.includes('=')).map((w) => fieldOf[w] ?? w).sort(),
    negative: warnings.filter((w) => w.endsWith('<0')).map((w) => w.slice(0, -2)),
  };
}

// The result rows the page marks as negative, and its status line.
async function shownNegatives() {
  return page.evaluate(() => ({
    rows: [...document.querySelectorAll('#model-results tr.negative td[data-quantity]')].map((c) => c.dataset.quantity),
    status: document.getElementById('status').textContent,
  }));
}

// ---- the browser ----
let browser;
let page;
let profile;
const problems = []; // console errors and uncaught exceptions, from every page load

async function openPage(state) {
  const hash = state ? '#' + new URLSearchParams(state).toString() : '';
  await page.goto('about:blank');
  await page.goto(pageUrl + hash);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 10000 });
}

async function shownValues() {
  return page.$$eval('[data-quantity]', (cells) =>
    Object.fromEntries(cells.filter((c) => c.hasAttribute('data-value')).map((c) => [c.dataset.quantity, c.dataset.value])));
}

async function setField(name, value) {
  const selector = `[name="${name}"]`;
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, value);
}

// The whole value at once, as a paste gives it.
async function pasteField(name, value) {
  await page.$eval(`[name="${name}"]`, (input, text) => {
    input.focus();
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

async function fieldState(name) {
  return page.$eval(`[name="${name}"]`, (input) => {
    const box = input.closest('.field');
    return {
      value: input.value,
      outside: box.classList.contains('outside'),
      refused: box.classList.contains('refused'),
      invalid: input.getAttribute('aria-invalid') === 'true',
      note: document.getElementById(`${input.name}-note`).textContent,
      disabled: input.disabled,
    };
  });
}

// Each chart's first tick label as the browser renders it, against the size the page's
// stylesheet gives it, and the drawing's width against its box's. Put into the page, so that
// a measurement can follow a change within the same task.
async function installChartProbe() {
  await page.evaluate(() => {
    window.chartText = () => [...document.querySelectorAll('figure.chart svg')].map((svg) => {
      const label = svg.querySelector('text');
      const fontSize = parseFloat(getComputedStyle(label).fontSize);
      return {
        chart: svg.closest('figure').id,
        fontSize,
        rendered: fontSize * label.getScreenCTM().a, // CSS pixels on the screen
        height: label.getBoundingClientRect().height,
        drawn: svg.getBoundingClientRect().width,
        box: svg.parentNode.clientWidth,
      };
    });
  });
}

function assertChartTextAtPageSize(charts, when) {
  for (const c of charts) {
    const where = `${c.chart}, ${when}`;
    assert.ok(Math.abs(c.rendered / c.fontSize - 1) < 0.02, `${where}: a tick label is ${c.rendered} px, the page's ${c.fontSize} px`);
    // A line of text is a little taller than its font size, never twice it.
    assert.ok(c.height > 0.9 * c.fontSize && c.height < 1.6 * c.fontSize, `${where}: a tick label ${c.height} px high for ${c.fontSize} px`);
    assert.ok(Math.abs(c.drawn - c.box) <= 1, `${where}: drawn ${c.drawn} px wide in a box ${c.box} px wide`);
  }
}

async function waitForDownload(name) {
  const file = path.join(downloads, name);
  // Chromium reserves the name with an empty file and writes to NAME.crdownload, which
  // replaces it when the download is complete.
  for (let i = 0; i < 100; i++) {
    const complete = fs.existsSync(file) && !fs.existsSync(`${file}.crdownload`) && fs.statSync(file).size > 0;
    if (complete) return fs.readFileSync(file, 'utf8');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download ${name} in ${downloads}`);
}

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  profile = fs.mkdtempSync(path.join(outDir, 'profile-'));
  const args = [
    '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // The page works offline: it asks for nothing beyond itself and its own downloads.
  page.on('request', (request) => {
    if (!/^(file|data|blob|about):/.test(request.url())) problems.push(`network request: ${request.url()}`);
  });
  await page.setViewport({ width: 1280, height: 900 });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
});

after(async () => {
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

describe('the page computes what the native program computes', () => {
  // Each case is the page's address state; the expected strings are rolldamp-sweep's
  // CSV fields for the same options.
  const cases = [
    { what: 'the reference ship', state: {} },
    { what: 'the reference ship with GM 1.5 m (damping ratio)', state: { gm: '1.5' } },
    { what: 'without bilge keels', state: { 'bilge-keels': 'no' } },
    { what: 'a container ship', state: { lpp: '280', 'lpp-b': '7.8', 'b-d': '2.9', cb: '0.65', cm: '0.98', 'og-d': '-0.4', roll: '15', period: '22', 'bk-length': '0.25', 'bk-breadth': '0.015' } },
    { what: 'a tanker in fresh water', state: { lpp: '250', 'lpp-b': '5.6', 'b-d': '2.6', cb: '0.82', cm: '0.99', 'og-d': '0.1', roll: '10', period: '14', 'bk-length': '0.3', 'bk-breadth': '0.02', rho: '1000' } },
    { what: 'a small ship at a small amplitude', state: { lpp: '20', 'lpp-b': '4.1', 'b-d': '2.5', cb: '0.5', cm: '0.9', 'og-d': '-1.5', roll: '0.5', period: '3.3', 'bk-length': '0.05', 'bk-breadth': '0.06' } },
    { what: 'every range left (b-d, cb, cm, og-d, omegaHat, bilge keels)', state: { 'b-d': '5', cb: '0.9', cm: '0.8', 'og-d': '0.5', period: '4', 'bk-length': '0.5', 'bk-breadth': '0.005' }, outside: ['b-d', 'cb', 'cm', 'og-d', 'period', 'bk-length', 'bk-breadth'], negative: ['BEHAT'] },
    { what: 'a large roll amplitude and a long period, exponents written out', state: { lpp: '4e2', roll: '45', period: '3.0E1', gm: '2.25' } },
    // BEHAT < 0 inside every range: the eddy coefficient changes sign near Cb 0.845.
    { what: 'a full hull, its eddy component negative', state: { cb: '0.85', 'b-d': '3.7' }, negative: ['BEHAT'] },
    // A roll to port damps as one to starboard: the size is taken (rolldamp/damping.h).
    { what: 'a negative roll amplitude', state: { roll: '-10', gm: '1.5' } },
    { what: 'a speed of 0 knots typed', state: { knots: '0', gm: '1.5' } },
  ];
  for (const { what, state, outside = [], negative = [] } of cases) {
    test(what, async () => {
      await openPage(Object.keys(state).length ? state : null);
      const [expected] = parseCsv(sweepCsv({ ...caseOptions(state), gm: state.gm }));
      const shown = await shownValues();
      for (const quantity of [...QUANTITIES, ...(state.gm ? ['zeta'] : [])]) {
        assert.equal(shown[quantity], expected[quantity], `${quantity}`);
      }
      assert.equal(shown.BLHAT, '0', 'no hull lift at rest');
      if (!state.gm) assert.equal(shown.zeta, undefined, 'no damping ratio without GM');
      // The address reproduces the inputs, and the flags are the sweep's warnings.
      for (const [name, value] of Object.entries(state)) {
        if (name === 'bilge-keels') assert.equal(await page.$eval('[name="bilge-keels"]', (c) => c.checked), false);
        else assert.equal((await fieldState(name)).value, value, name);
      }
      const flagged = [];
      for (const name of PARTICULARS) if ((await fieldState(name)).outside) flagged.push(name);
      assert.deepEqual(flagged, outside);
      const warnings = sweepWarnings(expected);
      assert.deepEqual(flagged.sort(), warnings.fields, 'flags match the sweep\'s warnings');
      // A component below zero is named with why, and its row marked.
      assert.deepEqual(warnings.negative, negative, 'the case has the negative components the sweep names');
      const negatives = await shownNegatives();
      assert.deepEqual(negatives.rows, negative);
      for (const name of negative) {
        assert.match(negatives.status, new RegExp(`${name} is negative \\(−[^)]+\\): the method's eddy formula gives negative values for full hulls`));
        assert.match(negatives.status, /the total B̂44 then lies below the other components/);
      }
    });
  }
});

describe('editing', () => {
  test('an out-of-range value is computed and flagged', async () => {
    await openPage(null);
    await setField('b-d', '4.6');
    const state = await fieldState('b-d');
    assert.ok(state.outside && !state.refused, JSON.stringify(state));
    assert.match(state.note, /outside the method's range \(2\.5 to 4\.5\)/);
    const [expected] = parseCsv(sweepCsv(caseOptions({ 'b-d': '4.6' })));
    assert.equal((await shownValues()).B44HAT, expected.B44HAT);
    assert.equal(await page.$eval('#results', (r) => r.dataset.stale), 'false');
    assert.match(await page.$eval('#status', (s) => s.textContent), /b-d/);
  });

  // The messages are the library's refusals, named with the sweep's option names.
  const refusals = [
    { name: 'lpp', typed: '0', message: 'lpp must be a finite number greater than 0' },
    { name: 'cb', typed: '-0.6', message: 'cb must be a finite number greater than 0' },
    { name: 'lpp-b', typed: 'abc', message: 'lpp-b must be a finite number greater than 0' },
    { name: 'og-d', typed: '1e999', message: 'og-d must be a finite number' },
    { name: 'roll', typed: '0', message: 'roll must be a finite number other than 0: the friction term is undefined at zero amplitude' },
    { name: 'bk-breadth', typed: '0', message: 'bk-breadth must be a finite number greater than 0' },
    { name: 'rho', typed: '', message: 'rho must be a finite number greater than 0' },
    { name: 'gm', typed: '-1', message: 'gm must be a finite number greater than 0' },
    // Without GM: the fit is not shown, but a natural period it would refuse is named at once.
    { name: 'natural-period', typed: 'abc', message: 'natural-period must be a finite number greater than 0' },
    { name: 'natural-period', typed: '-1', message: 'natural-period must be a finite number greater than 0' },
    { name: 'natural-period', typed: '0', message: 'natural-period must be a finite number greater than 0' },
    // The speed is typed in knots; the library names it as the tools do.
    { name: 'knots', typed: '-1', message: 'speed must be a finite number, 0 or greater: the speed terms are for a ship running ahead' },
    { name: 'knots', typed: 'fast', message: 'speed must be a finite number, 0 or greater: the speed terms are for a ship running ahead' },
    { name: 'knots', typed: '1e999', message: 'speed must be a finite number, 0 or greater: the speed terms are for a ship running ahead' },
  ];
  for (const { name, typed, message } of refusals) {
    test(`a non-physical ${name} (${JSON.stringify(typed)}) is refused inline and the results go stale`, async () => {
      await openPage(null);
      const before = await shownValues();
      await pasteField(name, typed);
      const state = await fieldState(name);
      assert.ok(state.refused && state.invalid, JSON.stringify(state));
      assert.equal(state.note, message);
      assert.equal(await page.$eval('#results', (r) => r.dataset.stale), 'true');
      assert.match(await page.$eval('#status', (s) => s.textContent), /last valid input/);
      assert.deepEqual(await shownValues(), before, 'the last good results stay');
      await setField(name, ['gm', 'natural-period', 'knots'].includes(name) ? '' : REFERENCE[name] ?? '1025');
      assert.equal(await page.$eval('#results', (r) => r.dataset.stale), 'false');
      assert.equal((await fieldState(name)).refused, false);
    });
  }

  test('a refusal on opening the page: nothing to download until it is corrected', async () => {
    const downloadsEnabled = () => page.$$eval('#download-json, [data-download]', (buttons) => buttons.map((b) => !b.disabled));
    for (const [state, name] of [[{ 'natural-period': 'abc' }, 'natural-period'], [{ gm: '1.5', 'natural-period': '-1' }, 'natural-period'], [{ lpp: '0' }, 'lpp']]) {
      await openPage(state);
      assert.ok((await fieldState(name)).refused, JSON.stringify(state));
      assert.match(await page.$eval('#status', (s) => s.textContent), new RegExp(`^Not computed: ${name} .*Nothing is shown or downloaded until it is corrected\\.$`));
      assert.deepEqual(await downloadsEnabled(), [false, false, false], JSON.stringify(state));
      // No empty fit table either (its Tn label ended in a comma where the source goes).
      assert.equal(await page.$eval('#fit-results', (e) => e.hidden), true);
      await pasteField(name, name === 'lpp' ? '150' : '14');
      assert.deepEqual(await downloadsEnabled(), [true, true, true]);
      assert.equal(await page.$eval('#results', (r) => r.dataset.stale), 'false');
    }
  });

  test('extreme values the library accepts are drawn without errors', async () => {
    // Curves that shoot far off the plot, and swept ranges that are not finite; a page
    // error or an SVG complaint would show in the console check at the end.
    const states = [
      { lpp: '1e300', 'lpp-b': '5e-324' },
      { period: '5e-324', roll: '1e308' },
      { lpp: '1e308', 'b-d': '1e-300', gm: '1e-300' },
      { cb: '1e308', cm: '1e-300', 'og-d': '1e300', 'bk-breadth': '1e300' },
    ];
    for (const state of states) {
      await openPage(state);
      const drawn = await page.$$eval('svg', (all) => all.map((svg) => svg.innerHTML).join(''));
      assert.ok(!drawn.includes('NaN'), `NaN drawn for ${JSON.stringify(state)}`);
    }
  });

  test('bilge keels on and off', async () => {
    await openPage(null);
    await page.click('[name="bilge-keels"]');
    const [without] = parseCsv(sweepCsv(caseOptions({ 'bilge-keels': 'no' })));
    let shown = await shownValues();
    assert.equal(shown.BBKHAT, '0');
    assert.equal(shown.B44HAT, without.B44HAT);
    assert.ok((await fieldState('bk-length')).disabled && (await fieldState('bk-breadth')).disabled);
    await page.waitForFunction(() => location.hash.includes('bilge-keels=no'), { timeout: 2000 });
    // A refused bilge keel ratio does not matter without bilge keels.
    await page.keyboard.press('Space'); // the checkbox still has the focus
    await setField('bk-length', '0');
    assert.equal((await fieldState('bk-length')).refused, true);
    await page.click('[name="bilge-keels"]');
    assert.equal(await page.$eval('#results', (r) => r.dataset.stale), 'false');
    await page.click('[name="bilge-keels"]');
    await setField('bk-length', '0.25');
    const [withKeels] = parseCsv(sweepCsv(caseOptions({})));
    shown = await shownValues();
    assert.equal(shown.BBKHAT, withKeels.BBKHAT);
    assert.equal(shown.B44HAT, withKeels.B44HAT);
  });

  test('a roll of -10 degrees is computed and drawn as one of 10', async () => {
    const shownAt = async (roll) => {
      await openPage({ roll, gm: '1.5' });
      return {
        values: await shownValues(),
        marker: await page.$eval('#chart-roll .marker', (m) => m.getAttribute('x1')),
        rollCurve: await page.evaluate(() => window.rolldamp.curveCsv('roll')),
      };
    };
    const [minus, plus] = [await shownAt('-10'), await shownAt('10')];
    assert.deepEqual(minus.values, plus.values);
    assert.equal(minus.marker, plus.marker, 'the current point is drawn at 10 degrees');
    assert.equal(minus.rollCurve, plus.rollCurve, 'the same amplitudes swept');
    assert.equal((await fieldState('roll')).refused, false);
  });

  test('typed changes are kept in the address and a link reproduces them', async () => {
    await openPage(null);
    await setField('period', '9.5');
    await setField('gm', '1.2');
    // The address follows a moment after the last keystroke.
    await page.waitForFunction(() => location.hash.includes('gm=1.2'), { timeout: 2000 });
    const url = await page.evaluate(() => location.href);
    const shownBefore = await shownValues();
    await page.goto('about:blank');
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal((await fieldState('period')).value, '9.5');
    assert.equal((await fieldState('gm')).value, '1.2');
    assert.deepEqual(await shownValues(), shownBefore);
  });
});

describe('forward speed', () => {
  // The reference is the library built natively (native_case, native_fit), at the speed the
  // knots are in m/s; the curves' CSV at speed is compared with rolldamp-sweep's in 'downloads'.
  const cases = [
    { what: 'the reference ship at 15 knots with GM 1.5 m', state: { knots: '15', gm: '1.5' } },
    { what: 'a tanker at 12.5 knots without bilge keels in fresh water', state: { lpp: '250', 'lpp-b': '5.6', 'b-d': '2.6', cb: '0.82', cm: '0.99', 'og-d': '0.1', 'bilge-keels': 'no', knots: '12.5', rho: '1000' } },
    { what: 'a small fast ship at Fn 0.78, beyond a displacement ship', state: { lpp: '40', period: '5', knots: '30' } },
  ];
  for (const { what, state } of cases) {
    test(what, async () => {
      await openPage(state);
      const speed = metresPerSecond(state.knots);
      const expected = nativeCase({ ...caseOptions(state), gm: state.gm, rho: state.rho, speed });
      const shown = await shownValues();
      for (const quantity of [...QUANTITIES, 'BLHAT', ...(state.gm ? ['zeta'] : [])]) assert.equal(shown[quantity], expected[quantity], quantity);
      assert.ok(Number(shown.BLHAT) > 0, 'the hull lifts at speed');
      const flagged = [];
      for (const name of [...PARTICULARS, 'knots']) if ((await fieldState(name)).outside) flagged.push(name);
      assert.deepEqual(flagged.sort(), sweepWarnings(expected).fields);
      // Beside the field: U in m/s and Fn = U / sqrt(g Lpp), g the method's 9.81 as a float;
      // above Fn 0.5 (a displacement ship's limit, the library's range) the flag and why.
      const note = (await fieldState('knots')).note;
      const [u, fn] = note.match(/^U = ([\d.]+) m\/s, Fn = ([\d.]+)/).slice(1).map(Number);
      assert.equal(note.endsWith(": ⚠ above the method's Fn 0.5, a displacement ship's limit: computed, accuracy unknown"), fn > 0.5, note);
      assert.equal(flagged.includes('knots'), fn > 0.5);
      assert.equal(u, Number(speed.toPrecision(4)));
      assert.equal(fn, Number((speed / Math.sqrt(Math.fround(9.81) * Number(caseOptions(state).lpp))).toPrecision(4)));
      // The curves at speed: the speed chart is the library's at each Froude number.
      const froudeCurve = await page.evaluate(() => window.rolldamp.curve('froude'));
      assert.equal(froudeCurve[0][0], 0);
      assert.ok(froudeCurve.at(-1)[0] >= 0.4 && froudeCurve.at(-1)[0] >= 1.1 * fn * 0.999, 'from rest to Fn 0.4 or beyond the current speed');
      for (const row of [froudeCurve[0], froudeCurve[97], froudeCurve.at(-1)]) {
        const atFroude = nativeCase({ ...caseOptions(state), froude: row[0] });
        // Doubles passed as JSON and parsed from the shortest decimal: compared exactly.
        assert.deepEqual(row.slice(2, 8), ['BFHAT', 'BWHAT', 'BEHAT', 'BBKHAT', 'BLHAT', 'B44HAT'].map((q) => Number(atFroude[q])), `Fn ${row[0]}`);
      }
      assert.equal(froudeCurve[0][6], 0, 'no lift at Fn 0');
      const periodCurve = await page.evaluate(() => window.rolldamp.curve('period'));
      const atPeriod = nativeCase({ ...caseOptions(state), period: periodCurve[40][0], speed });
      assert.equal(periodCurve[40][7], Number(atPeriod.B44HAT), 'the period curve is at the speed typed');
      // The curves download at speed as at rest (their CSV names the speed; see 'downloads').
      assert.deepEqual(await page.$$eval('[data-download]', (buttons) => buttons.map((b) => b.disabled)), [false, false]);
      assert.equal(await page.$eval('#download-json', (b) => b.disabled), false);
    });
  }

  test('the fit at speed: the hull lift lies in B1', async () => {
    const state = { knots: '15', gm: '1.5' };
    await openPage(state);
    const expected = nativeFit({ ...caseOptions(state), gm: state.gm, speed: metresPerSecond(state.knots) });
    const shown = await shownValues();
    for (const quantity of ['natural_period', 'linear_damping', 'quadratic_damping', 'lift_damping', 'alpha', 'beta']) {
      assert.equal(shown[quantity], expected.values[quantity], quantity);
    }
    assert.equal(await page.$eval('#hydrodyn', (e) => e.textContent), expected.hydroDyn);
    const share = 100 * Number(expected.values.lift_damping) / Number(expected.values.linear_damping);
    assert.equal(await page.$eval('#lift-share', (e) => e.textContent), `, ${share.toPrecision(3)} % of B1`);
    // At rest there is no lift to show.
    await openPage({ gm: '1.5' });
    assert.equal(await page.$eval('[data-quantity="lift_damping"]', (c) => c.closest('tr').hidden), true);
  });

  test('the speed in the address and in the JSON download', async () => {
    await openPage(null);
    await setField('knots', '15');
    await page.waitForFunction(() => location.hash.includes('knots=15'), { timeout: 2000 });
    fs.rmSync(path.join(downloads, 'rolldamp.json'), { force: true });
    await page.click('#download-json');
    const json = JSON.parse(await waitForDownload('rolldamp.json'));
    const expected = nativeCase({ ...caseOptions({}), speed: metresPerSecond(15) });
    assert.equal(json.inputs.knots, 15);
    assert.equal(json.results.speed, metresPerSecond(15));
    assert.equal(json.results.BLHAT, Number(expected.BLHAT));
    assert.equal(json.results.B44HAT, Number(expected.B44HAT));
    assert.equal(json.units.knots, 'kn');
  });
});

describe('damping for simulation tools (the fit at the natural period)', () => {
  const FIT_QUANTITIES = ['natural_period', 'linear_damping', 'quadratic_damping', 'alpha', 'beta',
    'extinction_a', 'extinction_b', 'fit_max_relative_residual', 'restoring', 'roll_inertia'];
  const cases = [
    { what: 'the reference ship, Tn estimated', state: { gm: '1.5' }, estimated: true },
    { what: 'the reference ship, Tn given', state: { gm: '1.5', 'natural-period': '14' }, estimated: false },
    { what: 'without bilge keels in fresh water', state: { 'bilge-keels': 'no', gm: '2', 'natural-period': '10', rho: '1000' }, estimated: false },
    { what: 'a tanker', state: { lpp: '250', 'lpp-b': '5.6', 'b-d': '2.6', cb: '0.82', cm: '0.99', 'og-d': '0.1', gm: '4' }, estimated: true },
  ];
  for (const { what, state, estimated } of cases) {
    test(what, async () => {
      await openPage(state);
      const expected = nativeFit({ ...caseOptions(state), gm: state.gm, 'natural-period': state['natural-period'], rho: state.rho });
      const shown = await shownValues();
      for (const quantity of FIT_QUANTITIES) assert.equal(shown[quantity], expected.values[quantity], quantity);
      assert.equal(expected.values.natural_period_estimated, String(estimated));
      const tnLabel = await page.$eval('#tn-source', (e) => e.closest('th').textContent);
      assert.match(tnLabel, estimated ? /^Tn natural roll period \[s\], IMO estimate, C = [\d.]+$/ : /^Tn natural roll period \[s\], as given$/);
      assert.equal(await page.$eval('#hydrodyn', (e) => e.textContent), expected.hydroDyn);
    });
  }

  test('no fit without GM', async () => {
    await openPage(null);
    assert.equal(await page.$eval('#fit-results', (e) => e.hidden), true);
    assert.match(await page.$eval('#fit-status', (e) => e.textContent), /Give GM/);
  });

  test('the fit\'s own refusals, inline', async () => {
    // A very long ship: the IMO coefficient C = 0.373 + 0.023 B/d - 0.043 L/100 is
    // negative for L = 2000 m, so the period cannot be estimated.
    await openPage({ lpp: '2000', gm: '1.5' });
    let state = await fieldState('natural-period');
    assert.ok(state.refused, JSON.stringify(state));
    assert.equal(state.note, 'natural-period must be given: its IMO estimate 2 C B / sqrt(GM) is not greater than 0 for so long a ship');
    await pasteField('natural-period', '20');
    assert.equal(await page.$eval('#fit', (e) => e.dataset.stale), 'false');
    await pasteField('natural-period', 'abc');
    state = await fieldState('natural-period');
    assert.equal(state.note, 'natural-period must be a finite number greater than 0');
    assert.equal(await page.$eval('#fit', (e) => e.dataset.stale), 'true');
    await pasteField('natural-period', '20');
    await pasteField('gm', '-1');
    assert.equal((await fieldState('gm')).note, 'gm must be a finite number greater than 0');
  });

  // A block with NaN or infinity would make a solver simulate nonsense: the page offers it
  // exactly when rolldamp-fit writes it, and otherwise says why in rolldamp-fit's words.
  const solverFileCases = [
    { what: 'the reference ship', state: { gm: '1.5' } },
    { what: 'a GM near the largest double', state: { gm: '1e308' } },
    { what: 'a subnormal natural period', state: { gm: '1.5', 'natural-period': '1e-320' } },
    { what: 'a water density near the smallest double', state: { lpp: '120', gm: '1.5', rho: '1e-300' } },
    // The eddy component has no value for Cm above 1: B1 and B2 are NaN.
    { what: 'Cm above 1', state: { cm: '1.5', gm: '1.5' }, refused: true },
  ];
  for (const { what, state, refused } of solverFileCases) {
    test(`the HydroDyn block is offered as rolldamp-fit writes it: ${what}`, async () => {
      const expected = fitHydroDyn(state);
      if (refused) assert.ok(expected.refusal, 'rolldamp-fit writes no solver file');
      await openPage(state);
      const shown = await page.evaluate(() => ({
        offered: document.getElementById('hydrodyn').closest('details').offsetParent !== null,
        copyVisible: document.getElementById('copy-hydrodyn').offsetParent !== null,
        block: document.getElementById('hydrodyn').textContent,
        refusal: document.getElementById('hydrodyn-refusal')?.textContent ?? '',
        status: document.getElementById('status').textContent,
      }));
      if (expected.refusal) {
        assert.deepEqual([shown.offered, shown.copyVisible, shown.block], [false, false, '']);
        assert.equal(shown.refusal, `${expected.refusal[0].toUpperCase()}${expected.refusal.slice(1)}.`);
        assert.ok(shown.status.includes(expected.refusal), `the status line says it: ${shown.status}`);
      } else {
        assert.deepEqual([shown.offered, shown.copyVisible, shown.refusal], [true, true, '']);
        assert.equal(shown.block, expected.hydroDyn);
      }
    });
  }

  test('the copy button hands over the HydroDyn block', async () => {
    await openPage({ gm: '1.5' });
    await page.evaluate(() => { navigator.clipboard.writeText = async (text) => { window.copiedText = text; }; });
    await page.click('#copy-hydrodyn');
    const copied = await page.evaluate(() => window.copiedText);
    assert.equal(copied, nativeFit({ ...caseOptions({}), gm: '1.5' }).hydroDyn);
    assert.equal(copied.split('\n').filter(Boolean).length, 12, 'six lines AddBLin, six lines AddBQuad');
  });
});

describe('downloads', () => {
  // The page writes the curves with the sweep's own row writer; the native program, asked
  // for the same rows (the swept values read back from the download), must give the
  // same bytes: at rest without the speed columns, at speed with rolldamp-sweep --speed's
  // speed, froude and BLHAT.
  for (const knots of ['', '15']) {
    for (const swept of ['period', 'roll']) {
      test(`the ${swept} curve as CSV is rolldamp-sweep's output for the same rows${knots ? ` at ${knots} knots` : ''}`, async () => {
        await openPage(knots ? { gm: '1.5', knots } : { gm: '1.5' });
        fs.rmSync(path.join(downloads, `rolldamp-${swept}.csv`), { force: true });
        await page.click(`[data-download="${swept}"]`);
        const csv = await waitForDownload(`rolldamp-${swept}.csv`);
        const rows = parseCsv(csv);
        assert.equal(rows.length, 240, 'one row per point of the chart');
        const sweptValues = rows.map((row) => row[swept]);
        const speed = knots ? metresPerSecond(knots) : undefined;
        const native = sweepCsv({ ...caseOptions({}), gm: '1.5', [swept]: sweptValues.join(','), speed });
        assert.equal(csv.split('\n')[0], native.split('\n')[0], 'the sweep\'s header');
        assert.equal(csv.split('\n')[0].endsWith(',warnings,speed,froude,BLHAT'), !!knots);
        assert.equal(csv, native);
      });
    }
  }

  test('the inputs and results as JSON', async () => {
    await openPage({ 'bilge-keels': 'no', gm: '2' });
    fs.rmSync(path.join(downloads, 'rolldamp.json'), { force: true });
    await page.click('#download-json');
    const json = JSON.parse(await waitForDownload('rolldamp.json'));
    const [expected] = parseCsv(sweepCsv({ ...caseOptions({ 'bilge-keels': 'no' }), gm: '2' }));
    assert.equal(json.inputs.lpp, 150);
    assert.equal(json.inputs['bilge-keels'], false);
    assert.equal(json.inputs['bk-length'], undefined);
    assert.equal(json.inputs.gm, 2);
    for (const quantity of [...QUANTITIES, 'zeta']) assert.equal(json.results[quantity], Number(expected[quantity]), quantity);
    assert.deepEqual(json.warnings, []);
    const fit = nativeFit({ ...caseOptions({ 'bilge-keels': 'no' }), gm: '2' });
    assert.equal(json.fit.linear_damping, Number(fit.values.linear_damping));
    assert.equal(json.fit.quadratic_damping, Number(fit.values.quadratic_damping));
    assert.equal(json.fit.natural_period_estimated, true);
  });
});

// ---- roll decay ----
// A decay record made here, independently of the library: phi'' + 2 alpha phi' +
// beta phi' |phi'| + omega_n^2 phi = 0 integrated by classical Runge-Kutta at a millisecond,
// sampled every 50 ms (or every given number of steps), the roll written in degrees.
function decayRecordCsv({ alpha, beta, period, startDeg, seconds, every = 50 }) {
  const omega2 = (2 * Math.PI / period) ** 2;
  const acceleration = (phi, rate) => -2 * alpha * rate - beta * rate * Math.abs(rate) - omega2 * phi;
  const step = 0.001;
  let phi = startDeg * Math.PI / 180, rate = 0;
  const lines = ['time,roll'];
  for (let i = 0; i <= seconds / step; i++) {
    if (i % every === 0) lines.push(`${Number((i * step).toFixed(3))},${phi * 180 / Math.PI}`);
    const k1p = rate, k1r = acceleration(phi, rate);
    const k2p = rate + 0.5 * step * k1r, k2r = acceleration(phi + 0.5 * step * k1p, k2p);
    const k3p = rate + 0.5 * step * k2r, k3r = acceleration(phi + 0.5 * step * k2p, k3p);
    const k4p = rate + step * k3r, k4r = acceleration(phi + step * k3p, k4p);
    phi += (step / 6) * (k1p + 2 * k2p + 2 * k3p + k4p);
    rate += (step / 6) * (k1r + 2 * k2r + 2 * k3r + k4r);
  }
  return lines.join('\n') + '\n';
}

// rolldamp-decay on a file of the given folder, named as the page names it (its base name):
// { json, hydroDyn } or { refusal } with its message.
function decayProgram(dir, name, ship) {
  const args = [name];
  if (ship) {
    const options = caseOptions({ gm: ship.gm, rho: ship.rho });
    delete options.roll; // the decay gives its own amplitude and period
    delete options.period;
    for (const [option, value] of Object.entries(options)) args.push(`--${option}`, String(value));
    args.push('--hydrodyn', 'hydrodyn.txt');
  }
  const run = spawnSync(decayPath, [...args, '--json', '-'], { cwd: dir, encoding: 'utf8' });
  if (run.status !== 0) {
    assert.equal(run.status, 2, `rolldamp-decay ${args.join(' ')}: ${run.stderr}`);
    return { refusal: run.stderr.replace(/^rolldamp-decay: /, '').trimEnd() };
  }
  return { json: JSON.parse(run.stdout), hydroDyn: ship ? fs.readFileSync(path.join(dir, 'hydrodyn.txt'), 'utf8') : '' };
}

async function uploadDecay(file) {
  const loads = await page.$eval('#decay', (e) => Number(e.dataset.loads || 0));
  const input = await page.$('#decay-file');
  await input.uploadFile(file);
  await page.waitForFunction((n) => Number(document.getElementById('decay').dataset.loads || 0) > n, { timeout: 20000 }, loads);
  return page.evaluate(() => ({
    state: document.getElementById('decay').dataset.state,
    status: document.getElementById('decay-status').textContent,
    values: Object.fromEntries([...document.querySelectorAll('#decay [data-decay]')]
      .filter((c) => !c.closest('tr').hidden).map((c) => [c.dataset.decay, c.dataset.value])),
    comparisonRows: document.querySelectorAll('#decay-comparison tbody tr').length,
    hydroDyn: document.getElementById('decay-hydrodyn').textContent,
    hydroDynOffered: !document.getElementById('decay-hydrodyn-offer').hidden,
  }));
}

describe('roll decay', () => {
  let dir;
  const record = 'decay.csv';
  before(() => {
    dir = fs.mkdtempSync(path.join(outDir, 'decay-'));
    fs.writeFileSync(path.join(dir, record), decayRecordCsv({ alpha: 0.02, beta: 0.15, period: 12, startDeg: 15, seconds: 120 }));
  });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  // Every figure compared as a double: the page's full digits against the program's JSON.
  const ESTIMATES = ['alpha', 'beta', 'natural_period', 'damped_period', 'extinction_a', 'extinction_b', 'r_squared', 'rms_residual_deg'];
  for (const [what, ship] of [['without the ship (GM empty)', null], ['with the ship of the form', { gm: '1.5', rho: '1025' }]]) {
    test(`a record file: the page shows what rolldamp-decay --json gives, ${what}`, async () => {
      await openPage(ship || null);
      const shown = await uploadDecay(path.join(dir, record));
      assert.equal(shown.state, 'analysed', shown.status);
      const expected = decayProgram(dir, record, ship);
      const names = ship ? [...ESTIMATES, 'restoring', 'roll_inertia', 'linear_damping', 'quadratic_damping'] : ESTIMATES;
      assert.deepEqual(Object.keys(shown.values).sort(), [...names].sort());
      for (const name of names) assert.ok(Object.is(Number(shown.values[name]), expected.json[name]), `${name}: page ${shown.values[name]}, program ${expected.json[name]}`);
      // The record's own coefficients, recovered to a few per cent (the fit's, not the page's, accuracy).
      assert.ok(Math.abs(Number(shown.values.alpha) / 0.02 - 1) < 0.05, `alpha ${shown.values.alpha}`);
      assert.ok(Math.abs(Number(shown.values.beta) / 0.15 - 1) < 0.05, `beta ${shown.values.beta}`);
      assert.equal(shown.comparisonRows, ship ? expected.json.comparison.length : 0);
      assert.equal(shown.hydroDyn, expected.hydroDyn);
      assert.equal(shown.hydroDynOffered, !!ship);
    });
  }

  // Damping that falls with the amplitude (beta < 0) and one sample at 170 deg: the page
  // gives the program's warnings, and no HydroDyn block with the negative B2, saying why in
  // the program's words.
  test('a doubtful record: the program\'s warnings, and no solver block with a negative B2', async () => {
    const ship = { gm: '1.5', rho: '1025' };
    const lines = decayRecordCsv({ alpha: 0.02, beta: -0.05, period: 12, startDeg: 15, seconds: 120 }).trimEnd().split('\n');
    lines[601] = `${lines[601].split(',')[0]},170`; // the sample at 30 s
    fs.writeFileSync(path.join(dir, 'doubtful.csv'), lines.join('\n') + '\n');
    await openPage(ship);
    const shown = await uploadDecay(path.join(dir, 'doubtful.csv'));
    assert.equal(shown.state, 'analysed', shown.status);
    const options = caseOptions(ship);
    delete options.roll;
    delete options.period;
    const run = spawnSync(decayPath, ['doubtful.csv', ...Object.entries(options).flatMap(([o, v]) => [`--${o}`, String(v)]), '--json', '-'], { cwd: dir, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const warnings = await page.$$eval('#decay-warnings li', (items) => items.map((li) => ({ code: li.dataset.code, text: li.textContent })));
    assert.deepEqual(warnings.map((w) => w.code), JSON.parse(run.stdout).warnings.map((w) => w.code));
    assert.ok(warnings.some((w) => w.code === 'negative-damping' && w.text.startsWith('The fitted beta is negative (-0.0')), JSON.stringify(warnings));
    assert.ok(warnings.some((w) => w.code === 'glitch' && w.text.includes('at 30 s (1 sample, 170 deg)')), JSON.stringify(warnings));
    const refused = decayProgram(dir, 'doubtful.csv', ship); // with --hydrodyn
    assert.ok(refused.refusal, 'rolldamp-decay writes no HydroDyn block');
    assert.equal(shown.hydroDynOffered, false);
    assert.equal(shown.hydroDyn, '');
    assert.equal(await page.$eval('#decay-hydrodyn-refusal', (e) => e.textContent), `${refused.refusal[0].toUpperCase()}${refused.refusal.slice(1)}.`);
  });

  test('columns by number in another order, the roll in radians: as the program reads them', async () => {
    const [, ...rows] = decayRecordCsv({ alpha: 0.02, beta: 0.15, period: 12, startDeg: 15, seconds: 120 }).trimEnd().split('\n');
    const radians = ['phi_rad\ttime_s', ...rows.map((row) => { const [t, deg] = row.split(','); return `${Number(deg) * Math.PI / 180}\t${t}`; })];
    fs.writeFileSync(path.join(dir, 'radians.tsv'), radians.join('\n') + '\n');
    await openPage(null);
    await page.type('#decay-time', '2');
    await page.type('#decay-roll', '1');
    await page.click('#decay-radians');
    const shown = await uploadDecay(path.join(dir, 'radians.tsv'));
    assert.equal(shown.state, 'analysed', shown.status);
    assert.match(shown.status, /time from column time_s, roll from column phi_rad in radians/);
    const run = spawnSync(decayPath, ['radians.tsv', '--time', '2', '--roll', '1', '--radians', '--json', '-'], { cwd: dir, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const expected = JSON.parse(run.stdout);
    for (const name of ['alpha', 'beta', 'natural_period']) assert.ok(Object.is(Number(shown.values[name]), expected[name]), `${name}: page ${shown.values[name]}, program ${expected[name]}`);
    assert.ok(Math.abs(Number(shown.values.beta) / 0.15 - 1) < 0.05, `beta ${shown.values.beta}: the roll read as degrees?`);
  });

  test('the ship changed after the file was opened: the analysis follows', async () => {
    await openPage(null);
    await uploadDecay(path.join(dir, record));
    await setField('gm', '2');
    const b1 = await page.$eval('[data-decay="linear_damping"]', (c) => !c.closest('tr').hidden && c.dataset.value);
    assert.ok(Object.is(Number(b1), decayProgram(dir, record, { gm: '2', rho: '1025' }).json.linear_damping), `B1 ${b1}`);
  });

  // Files the reader refuses and one the analysis refuses: the program's message, file named.
  const lines = decayRecordCsv({ alpha: 0.02, beta: 0.15, period: 12, startDeg: 15, seconds: 60 }).trimEnd().split('\n');
  const REFUSED = {
    'backwards.csv': [...lines.slice(0, 40), lines[41], lines[40], ...lines.slice(42)].join('\n') + '\n',
    'text-in-roll.csv': [...lines.slice(0, 10), '0.5,level', ...lines.slice(11)].join('\n') + '\n',
    'two-seconds.csv': lines.slice(0, 41).join('\n') + '\n', // read, but too few extremes to analyse
  };
  for (const [name, content] of Object.entries(REFUSED)) {
    test(`a refused record file (${name}) shows the program's message and no figures`, async () => {
      fs.writeFileSync(path.join(dir, name), content);
      const expected = decayProgram(dir, name, null);
      assert.ok(expected.refusal, `rolldamp-decay refuses ${name}`);
      await openPage(null);
      const shown = await uploadDecay(path.join(dir, name));
      assert.equal(shown.state, 'refused');
      assert.match(shown.status, /^Not (read|analysed): /);
      assert.equal(shown.status.replace(/^Not (read|analysed): /, '').replace(/\.$/, ''), expected.refusal);
      assert.equal(await page.$eval('#decay-results', (e) => e.hidden), true);
    });
  }

  // A record whose columns or unit the user must choose: the message says how on this page,
  // with its fields, where the program names its options (--time, --roll, --radians).
  const CHOICES = [
    ['only rates of the roll', 'rates.csv', 'time,roll_rate,phi_dot\n0,1,2\n', {},
      /name rates of the roll, not the roll angle; enter the roll's column name or number in the field Roll column\.$/],
    ['the time and the roll one column', 'same.csv', 'time,roll\n0,1\n', { time: '2', roll: '2' },
      /the same column 2; choose them in the fields Time column and Roll column\.$/],
    ['radians by the name, read in degrees', 'rad.csv', 'time,roll [rad]\n0,0.1\n', {},
      /would be read in degrees; tick "The roll is in radians"\.$/],
    ['degrees by the name, read in radians', 'deg.csv', 'time,Roll_deg\n0,1\n', { radians: true },
      /"The roll is in radians" would read it in radians; untick it\.$/],
    ['beyond 180 degrees', 'large.csv', 't,phi\n0,1\n0.1,200\n', {},
      /lies beyond 180 deg, so it is no roll angle in degrees \(tick "The roll is in radians" if it is\)\.$/],
  ];
  for (const [what, name, content, fields, status] of CHOICES) {
    test(`a record that needs a choice (${what}): the message names the page's fields`, async () => {
      fs.writeFileSync(path.join(dir, name), content);
      await openPage(null);
      if (fields.time) await page.type('#decay-time', fields.time);
      if (fields.roll) await page.type('#decay-roll', fields.roll);
      if (fields.radians) await page.click('#decay-radians');
      const shown = await uploadDecay(path.join(dir, name));
      assert.equal(shown.state, 'refused');
      assert.match(shown.status, status);
      assert.doesNotMatch(shown.status, /--/);
    });
  }

  // A logger's record of many channels, the roll among them: 24 columns at 500 Hz for two
  // minutes, some 20 MB, more than the page's memory holds before it grows; the memory
  // grows while the file is handed over.
  test('a record larger than the page\'s memory: read and analysed as the program does', async () => {
    const [, ...rows] = decayRecordCsv({ alpha: 0.02, beta: 0.15, period: 12, startDeg: 15, seconds: 120, every: 2 }).trimEnd().split('\n');
    const channels = Array.from({ length: 22 }, (_, k) => `acc_${k + 1}`);
    const lines = [['time', 'roll', ...channels].join(',')];
    rows.forEach((row, i) => lines.push(`${row},${channels.map((_, k) => (Math.sin(i * 1e-3 * (k + 1)) * 9.81).toFixed(12)).join(',')}`));
    const name = 'many-channels.csv';
    fs.writeFileSync(path.join(dir, name), lines.join('\n') + '\n');
    await openPage(null);
    const size = fs.statSync(path.join(dir, name)).size;
    const memory = await page.evaluate(() => Module.HEAPU8.length);
    assert.ok(size > memory, `the file (${size} bytes) must not fit in the page's memory (${memory} bytes)`);
    const shown = await uploadDecay(path.join(dir, name));
    assert.equal(shown.state, 'analysed', shown.status);
    const expected = decayProgram(dir, name, null);
    for (const quantity of ['alpha', 'beta', 'natural_period']) {
      assert.ok(Object.is(Number(shown.values[quantity]), expected.json[quantity]), `${quantity}: page ${shown.values[quantity]}, program ${expected.json[quantity]}`);
    }
  });

  // After a record was analysed, a load that fails takes its figures, charts and HydroDyn
  // block off the page and says why. The binding answers 0 when the browser refuses the
  // memory for a file (beyond the page's 2 GB); the faults of the library are made here
  // by replacing its functions, as a refused allocation or an abort would end them; the
  // second file is the first under another name.
  const FAILED_LOADS = [
    ['the reader refuses the file', 'text-in-roll.csv', null, /^Not read: text-in-roll\.csv:11: /],
    ['the analysis refuses the record', 'two-seconds.csv', null, /^Not analysed: .*extremes/],
    ['no memory for the file', 'again.csv', () => { Module._rd_decay_buffer = () => 0; }, /^Not read: again\.csv: the browser gave the page no memory for its \d+ bytes\.$/],
    ['the reader aborts', 'again.csv', () => { Module._rd_decay_read = () => { throw new Error('Aborted(OOM)'); }; }, /^Not read: again\.csv: Aborted\(OOM\)\.$/],
    ['the analysis aborts', 'again.csv', () => { Module._rd_decay_analyze = () => { throw new Error('Aborted(OOM)'); }; }, /^Not analysed: again\.csv: Aborted\(OOM\)\.$/],
  ];
  for (const [what, name, fault, status] of FAILED_LOADS) {
    test(`a failed load after an analysed record (${what}) leaves none of its figures`, async () => {
      fs.writeFileSync(path.join(dir, name), REFUSED[name] ?? fs.readFileSync(path.join(dir, record)));
      await openPage({ gm: '1.5' });
      const first = await uploadDecay(path.join(dir, record));
      assert.equal(first.state, 'analysed', first.status);
      assert.ok(first.hydroDyn, 'the first record has a HydroDyn block');
      if (fault) await page.evaluate(fault);
      const shown = await uploadDecay(path.join(dir, name));
      assert.equal(shown.state, 'refused');
      assert.match(shown.status, status);
      assert.equal(await page.$eval('#decay-status', (e) => e.className), 'error');
      assert.equal(await page.$eval('#decay-results', (e) => e.hidden), true);
      assert.equal(shown.hydroDyn, '');
      assert.equal(shown.comparisonRows, 0);
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#decay svg path.measured, #decay svg circle')].length), 0);
    });
  }

  test('the decay section: keyboard, accessibility, chart text, screenshot', async () => {
    await openPage({ gm: '1.5' });
    await uploadDecay(path.join(dir, record));
    await page.focus('#decay-file');
    const order = [];
    for (let i = 0; i < 4; i++) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['decay-file', 'decay-time', 'decay-roll', 'decay-radians']);
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const violations = await page.evaluate(async () => (await window.axe.run(document.getElementById('decay'))).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
    assert.deepEqual(violations, []);
    await installChartProbe();
    assertChartTextAtPageSize(await page.evaluate(() => window.chartText()), 'with a decay record drawn');
    const marks = await page.evaluate(() => ({
      extremes: document.querySelectorAll('#chart-decay-record circle.extreme').length,
      points: document.querySelectorAll('#chart-decay-extinction circle.extinction-point').length,
      prediction: document.querySelectorAll('#chart-decay-extinction path.predicted').length,
    }));
    assert.ok(marks.extremes > 10 && marks.points > 5, JSON.stringify(marks));
    assert.equal(marks.prediction, 1);
    const section = await page.$('#decay');
    await section.screenshot({ path: path.join(outDir, 'decay.png') });
  });
});

// ---- roll in waves ----
// The reference is the response library built natively (web/test/native_response.cpp) at
// the very periods the page drew; a closed form and the breaking rule are written here.
const nativeResponsePath = process.env.ROLLDAMP_NATIVE_RESPONSE;

// On an x86-64 processor with FMA, glibc computes exp, log and pow (and expm1, sin, cos) with
// builds of its own that fuse multiplications and additions; they round the last bit of some
// arguments otherwise than its generic builds, which Emscripten's C library (musl) matches to
// the bit for exp, log and pow. This environment makes glibc take its generic builds.
const GLIBC_GENERIC_LIBM = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4' };

function nativeResponse(options, periods, env = process.env) {
  const args = ['--wave-period', periods.join(',')];
  for (const [name, value] of Object.entries(options)) if (value !== undefined && value !== '') args.push(`--${name}`, String(value));
  const lines = execFileSync(nativeResponsePath, args, { encoding: 'utf8', env }).trimEnd().split('\n');
  const rows = [[], []];
  const seas = [{}, {}];
  for (const line of lines) {
    const [kind, which, ...rest] = line.split(' ');
    if (kind === 'regular') rows[which].push(...rest);
    else seas[which][rest[0]] = rest[1];
  }
  return { rows, seas };
}

// The page's address state as the native helper's options: the ship of caseOptions (no roll
// amplitude or wave period: the response sets them), the knots in m/s, the waves by the
// choices the page offers (its defaults when not in the state).
const RESPONSE_DEFAULTS = { 'wave-height': '4', steepness: '0.05', hs: '5', tz: '10', tp: '14', 'roll-limit': '20', spectrum: 'two-parameter' };
function responseOptions(state) {
  const merged = { ...RESPONSE_DEFAULTS, ...state };
  const options = { ...caseOptions(state), gm: state.gm, 'natural-period': state['natural-period'], rho: state.rho };
  delete options.roll;
  delete options.period;
  for (const name of ['wave-height', 'steepness', 'hs', 'tz', 'tp', 'spectrum', 'roll-limit', 'waves', 'sea-period', 'gamma', 'duration', 'height', 'wave-slope-coefficient', 'linear-damping', 'quadratic-damping']) delete options[name];
  if (state.knots) options.speed = metresPerSecond(state.knots);
  const waves = merged.waves === 'steepness' ? 'steepness' : 'wave-height';
  const period = merged['sea-period'] === 'tp' ? 'tp' : 'tz';
  for (const name of [waves, 'hs', period, 'spectrum', 'roll-limit', 'gamma', 'duration', 'height', 'wave-slope-coefficient', 'linear-damping', 'quadratic-damping']) {
    if (merged[name] !== undefined && merged[name] !== '') options[name] = merged[name];
  }
  return options;
}

async function shownResponse() {
  return page.evaluate(() => ({
    ...window.rolldamp.response(),
    stale: document.getElementById('response').dataset.stale,
    status: document.getElementById('response-status').textContent,
    cells: Object.fromEntries([...document.querySelectorAll('#sea-state [data-response]')].filter((c) => !c.closest('tr').hidden).map((c) => [c.dataset.response, c.dataset.value])),
    measuredCells: Object.fromEntries([...document.querySelectorAll('#sea-state [data-measured]')].filter((c) => !c.closest('tr').hidden && c.hasAttribute('data-value')).map((c) => [c.dataset.measured, c.dataset.value])),
    points: [...document.querySelectorAll('#chart-response path')].map((p) => ({ kind: p.getAttribute('class'), points: (p.getAttribute('d').match(/[ML]/g) || []).length })),
    warnings: [...document.querySelectorAll('#response-warnings li')].map((li) => li.textContent),
  }));
}

describe('roll in waves', () => {
  const columnsWithout = 9; // kRegularWaveColumns but the warnings
  const cases = [
    { what: 'the reference ship, GM 1.5 m, the page\'s waves', state: { gm: '1.5' } },
    {
      what: 'measured B1 and B2, waves of one steepness, a JONSWAP sea by Tp, a height, a duration and r given',
      state: { gm: '1.5', 'natural-period': '13', 'linear-damping': '5e6', 'quadratic-damping': '2e9', waves: 'steepness', steepness: '0.04', 'sea-period': 'tp', tp: '12', spectrum: 'jonswap', gamma: '2', height: '10', duration: '3600', 'wave-slope-coefficient': '0.7' },
    },
    { what: 'at 15 knots, no roll limit', state: { gm: '2', knots: '15', 'roll-limit': '' } },
  ];
  for (const { what, state } of cases) {
    test(`${what}: the curves and the sea state are the library's doubles`, async () => {
      await openPage(state);
      const shown = await shownResponse();
      assert.equal(shown.stale, 'false', shown.status);
      const measured = 'linear-damping' in state;
      const periods = shown.rows[0].filter((_, i) => i % columnsWithout === 0);
      assert.equal(periods.length, 160);
      const expected = nativeResponse(responseOptions(state), periods);
      // The method's damping is the C library's exp, log and pow: the very doubles of the native
      // library on glibc's generic builds of them, and within 1e-12 of the native library as it
      // runs here (counted; at r = 0.7 the bilge keels' exp(0x1.8807c6069bc92p+0) of one period
      // differs in its last bit on a processor with FMA). The rest is arithmetic and square roots.
      assert.deepEqual(shown.rows[0], nativeResponse(responseOptions(state), periods, GLIBC_GENERIC_LIBM).rows[0],
        'the method\'s curve against the native library on glibc\'s generic exp, log and pow');
      let inexact = 0;
      shown.rows[0].forEach((value, i) => {
        if (value === expected.rows[0][i]) return;
        inexact++;
        assert.ok(Math.abs(Number(value) / Number(expected.rows[0][i]) - 1) < 1e-12, `the method's curve, value ${i}: page ${value}, library ${expected.rows[0][i]}`);
      });
      console.log(`${what}: ${inexact} of the method's curve's ${shown.rows[0].length} values not bit for bit the native library's`);
      if (measured) assert.deepEqual(shown.rows[1], expected.rows[1], 'the measured damping\'s curve');
      else assert.equal(shown.rows[1], null);
      for (const [which, cells] of [[0, shown.cells], [1, shown.measuredCells]]) {
        if (which === 1 && !measured) { assert.deepEqual(cells, {}); continue; }
        for (const [key, value] of Object.entries(cells)) {
          if (key === 'iterations') continue;
          assert.equal(value, expected.seas[which][key], `${key} (damping ${which})`);
        }
      }
      assert.equal('exceedance_probability' in shown.cells, state['roll-limit'] !== '', 'the limit\'s row only with a limit');
      assert.equal('lateral_acceleration_std' in shown.cells, 'height' in state, 'the acceleration\'s row only with a height');
      // Every period a point of its curve (none lacks a steady roll here).
      const drawn = Object.fromEntries(shown.points.map((p) => [p.kind, p.points]));
      assert.equal(drawn['method-roll'], 160);
      assert.equal(drawn['measured-roll'], measured ? 160 : undefined);
    });
  }

  test('B1 alone (B2 = 0): the roll in regular waves is the closed form of the linear equation', async () => {
    const B1 = 2e7;
    await openPage({ gm: '1.5', 'natural-period': '14', 'linear-damping': String(B1), 'quadratic-damping': '0' });
    const shown = await shownResponse();
    const fit = await shownValues();
    const C44 = Number(fit.restoring), I44 = Number(fit.roll_inertia);
    // The method's g and 2 pi, floats' 9.81 and 6.28318 (rolldamp/damping.h), the IS Code's r
    // for OG/d = -0.2.
    const g = Math.fround(9.81), twoPi = Math.fround(6.28318);
    const r = 0.73 - 0.6 * -0.2;
    const H = 4;
    for (let i = 0; i < shown.rows[1].length; i += columnsWithout) {
      const T = Number(shown.rows[1][i]);
      const omega = twoPi / T;
      const slope = (omega * omega / g) * H / 2;
      const closed = (r * slope * C44 / Math.hypot(C44 - I44 * omega * omega, B1 * omega)) * 180 / Math.PI;
      const amplitude = Number(shown.rows[1][i + 4]);
      assert.ok(Math.abs(amplitude / closed - 1) < 1e-9, `T ${T}: page ${amplitude}, closed form ${closed}`);
    }
  });

  test('a wave too high for the short periods: the curve starts where it no longer breaks', async () => {
    await openPage({ gm: '1.5', 'wave-height': '12' });
    const shown = await shownResponse();
    const first = Number(shown.rows[0][0]), last = Number(shown.rows[0].at(-columnsWithout));
    // Deep water: lambda = g T^2 / (2 pi), the method's g and 2 pi; a wave breaks at H / lambda = 1/7.
    const breaking = Math.sqrt(7 * 12 * Math.fround(6.28318) / Math.fround(9.81));
    assert.ok(first > breaking && first - breaking <= 1e-3 * (last - 0.4 * 14.39923), `first period ${first}, breaking below ${breaking}`);
    assert.match(await page.$eval('#wave-height-note', (n) => n.textContent), new RegExp(`breaks below T = ${first.toPrecision(3)} s: the curve starts there`));
  });

  // The library's refusals, named by the field; the figures of the last valid input stay, struck.
  const refusals = [
    { state: { waves: 'steepness' }, name: 'steepness', typed: '0.15', message: 'steepness must be a finite number greater than 0 and below 1/7 (a steeper wave breaks)' },
    { state: {}, name: 'wave-height', typed: '300', message: 'wave-height must be below 1/7 of the wave length at every period (a steeper wave breaks)' },
    { state: {}, name: 'hs', typed: '0', message: 'hs must be a finite number greater than 0' },
    { state: { 'sea-period': 'tp' }, name: 'tp', typed: 'long', message: 'tp must be a finite number greater than 0' },
    { state: { spectrum: 'jonswap' }, name: 'gamma', typed: '11', message: 'gamma must be a number from 1 to 10' },
    { state: {}, name: 'roll-limit', typed: '-5', message: 'roll-limit must be a finite number greater than 0' },
    { state: {}, name: 'linear-damping', typed: '1e7', message: 'linear-damping must be given with quadratic-damping: the measured damping is the pair' },
    { state: { 'linear-damping': '1e7' }, name: 'quadratic-damping', typed: '-1', message: 'quadratic-damping must be a finite number, 0 or greater' },
  ];
  for (const { state, name, typed, message } of refusals) {
    test(`${name} ${JSON.stringify(typed)} is refused at its field, the last figures stay`, async () => {
      await openPage({ gm: '1.5', ...(state['linear-damping'] ? { 'quadratic-damping': '1e8' } : {}), ...state });
      const before = await shownResponse();
      assert.equal(before.stale, 'false', before.status);
      await pasteField(name, typed);
      const field = await fieldState(name);
      assert.ok(field.refused && field.invalid, JSON.stringify(field));
      assert.equal(field.note, message);
      const after = await shownResponse();
      assert.equal(after.stale, 'true');
      assert.equal(after.status, `Not computed: ${message}. The figures below are those of the last valid input.`);
      assert.deepEqual(after.cells, before.cells);
    });
  }

  test('without GM the section asks for it; a refused ship is named as the form names it', async () => {
    await openPage(null);
    let shown = await shownResponse();
    assert.equal(shown.status, 'Give GM above to compute the roll in waves.');
    assert.equal(await page.$$eval('#chart-response path', (paths) => paths.length), 0, 'no curve');
    await openPage({ gm: '1.5' });
    await pasteField('natural-period', '-2');
    shown = await shownResponse();
    assert.equal(shown.status, 'Not computed: natural-period (above) must be a finite number greater than 0. The figures below are those of the last valid input.');
  });

  test('the roll decay\'s B1 and B2 taken, and the case kept in the address', async () => {
    const dir = fs.mkdtempSync(path.join(outDir, 'response-'));
    fs.writeFileSync(path.join(dir, 'decay.csv'), decayRecordCsv({ alpha: 0.02, beta: 0.15, period: 12, startDeg: 15, seconds: 120 }));
    await openPage({ gm: '1.5' });
    assert.equal(await page.$eval('#response-take-decay', (b) => b.disabled), true, 'nothing to take before a record');
    const decay = await uploadDecay(path.join(dir, 'decay.csv'));
    await page.click('#response-take-decay');
    assert.equal((await fieldState('linear-damping')).value, decay.values.linear_damping);
    assert.equal((await fieldState('quadratic-damping')).value, decay.values.quadratic_damping);
    await setField('hs', '6');
    await page.waitForFunction(() => location.hash.includes('hs=6') && location.hash.includes('linear-damping='), { timeout: 2000 });
    const shown = await shownResponse();
    const state = Object.fromEntries(new URLSearchParams((await page.evaluate(() => location.hash)).slice(1)));
    const periods = shown.rows[0].filter((_, i) => i % columnsWithout === 0);
    const expected = nativeResponse(responseOptions(state), periods);
    assert.deepEqual(shown.rows[1], expected.rows[1]);
    assert.equal(shown.measuredCells.roll_std_deg, expected.seas[1].roll_std_deg);
    // The link alone, without the record, reproduces the figures.
    await openPage(state);
    assert.deepEqual((await shownResponse()).measuredCells, shown.measuredCells);
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('phone width, accessibility, chart text, screenshot', async () => {
    const state = { gm: '1.5', 'linear-damping': '5e6', 'quadratic-damping': '2e9', height: '10' };
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    try {
      await openPage(state);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `no sideways scrolling at phone width (${overflow} px too wide)`);
      await installChartProbe();
      assertChartTextAtPageSize(await page.evaluate(() => window.chartText()), 'at phone width, the roll in waves drawn');
      await (await page.$('#response')).screenshot({ path: path.join(outDir, 'response-phone.png') });
    } finally {
      await page.setViewport({ width: 1280, height: 900 });
    }
    await openPage(state);
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const violations = await page.evaluate(async () => (await window.axe.run(document.getElementById('response'))).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
    assert.deepEqual(violations, []);
    await (await page.$('#response')).screenshot({ path: path.join(outDir, 'response.png') });
  });
});

describe('use', () => {
  test('every field is an input of the library\'s table, named and labelled as the table has it', async () => {
    await openPage(null);
    const table = await page.evaluate(() => window.rolldamp.inputs());
    const fields = await page.$$eval('#particulars input', (inputs) => inputs.map((input) => ({
      name: input.name, symbol: input.labels[0].querySelector('.sym')?.textContent,
    })));
    const bySymbol = Object.fromEntries(table.map((entry) => [entry.name, entry.symbol]));
    // The page's own: the bilge keel switch, and the speed in knots (the library's `speed`).
    for (const { name, symbol } of fields.filter((f) => f.name !== 'bilge-keels')) {
      const tableName = name === 'knots' ? 'speed' : name;
      assert.ok(tableName in bySymbol, `the field ${name} is no input of the library`);
      assert.equal(symbol, bySymbol[tableName], `the symbol of ${name}`);
    }
    // The particulars of the table, in its order, are those rolldamp-sweep is run with above.
    assert.deepEqual(table.slice(0, PARTICULARS.length).map((entry) => entry.name), PARTICULARS);
    assert.deepEqual(fields.map((f) => f.name).filter((name) => PARTICULARS.includes(name)), PARTICULARS);
  });

  test('the keyboard reaches every control in reading order, with a visible focus', async () => {
    await openPage(null);
    await page.focus('[name="lpp"]');
    const order = [];
    for (let i = 0; i < 20; i++) {
      order.push(await page.evaluate(() => {
        const element = document.activeElement;
        return element.name || element.id || element.dataset.download || element.tagName;
      }));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, [
      'lpp', 'lpp-b', 'b-d', 'cb', 'cm', 'og-d', 'roll', 'period', 'knots', 'bilge-keels', 'bk-length', 'bk-breadth',
      'rho', 'gm', 'natural-period', 'copy-link', 'reset', 'download-json', 'period', 'roll',
    ]);
    await page.focus('[name="cb"]');
    await page.keyboard.press('Tab');
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(outline, 'none', 'the focused field shows its focus');
    // Every input has a label tied to it.
    const unlabelled = await page.$$eval('input', (inputs) => inputs.filter((i) => !i.labels || i.labels.length === 0).map((i) => i.name));
    assert.deepEqual(unlabelled, []);
  });

  test('no serious or critical accessibility violations (axe-core)', async () => {
    await openPage({ 'b-d': '5' }); // with a flagged field shown
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
    assert.deepEqual(violations, []);
  });

  // Printed for a person to read, never judged: a busy machine is slower, not wrong
  // (scripts/bench-web prints the same figures alone).
  test('first render and time per change, printed', async () => {
    await openPage({ gm: '1.5' }); // everything shown: the fit too
    assert.equal(await page.$eval('#fit-results', (e) => e.hidden), false);
    const times = await measureFrameTimes(page);
    console.log(frameTimesText(times));
    assert.ok(times.points.every((n) => n >= 200), 'at least 200 points per curve');
  });

  test('chart text keeps the page\'s size when the charts are drawn and redrawn', async () => {
    await openPage({ gm: '1.5' });
    await installChartProbe();
    assertChartTextAtPageSize(await page.evaluate(() => window.chartText()), 'first drawing');
    // The results column narrowed and widened again, as by a window resized (or a screenshot
    // of the whole page, which lays the page out at another width for a moment): the frame
    // that follows shows the charts redrawn at their new width, never scaled.
    for (const width of ['420px', '']) {
      const charts = await page.evaluate(async (w) => {
        document.getElementById('results').style.width = w;
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        return window.chartText();
      }, width);
      assertChartTextAtPageSize(charts, `the frame after the results column became ${width || 'as wide as the page gives it'}`);
    }
  });

  test('screenshots at desktop and phone width', async () => {
    await openPage({ gm: '1.5' });
    await page.screenshot({ path: path.join(outDir, 'desktop.png'), fullPage: true });
    await installChartProbe();
    assertChartTextAtPageSize(await page.evaluate(() => window.chartText()), 'after the desktop screenshot');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await openPage({ gm: '1.5', period: '5' });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `no sideways scrolling at phone width (${overflow} px too wide)`);
    await installChartProbe();
    assertChartTextAtPageSize(await page.evaluate(() => window.chartText()), 'at phone width');
    await page.screenshot({ path: path.join(outDir, 'phone.png'), fullPage: true });
    await page.setViewport({ width: 1280, height: 900 });
  });

  test('no console errors, page errors or network requests in the whole run', () => {
    assert.deepEqual(problems, []);
  });
});
