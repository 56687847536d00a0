// The web page's examples in README.md and docs/*.md, checked in the page itself: Debian's
// chromium, headless, driven by puppeteer-core, the page opened from disk.
//
// A page marks an example with the line `<!-- page: rolldamp.html#STATE -->` right before
// a fenced block; the address also appears in the text, for the reader to open. Each line
// of the block is a result row as the page shows it: the row's symbol (B̂44, B1, Tn ...),
// two or more blanks, the shown value. The row must show that very text.
//
// Environment: ROLLDAMP_PAGE (the built HTML file), CHROMIUM (default /usr/bin/chromium).

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const project = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const pagePath = process.env.ROLLDAMP_PAGE;
assert.ok(pagePath && fs.existsSync(pagePath), `ROLLDAMP_PAGE must name the built page (got ${pagePath})`);

const MARKER = /^<!--\s*page:\s*(\S+)\s*-->$/;

function webExamples() {
  const docs = fs.readdirSync(path.join(project, 'docs')).filter((name) => name.endsWith('.md')).sort();
  const found = [];
  for (const page of ['README.md', ...docs.map((name) => `docs/${name}`)]) {
    const text = fs.readFileSync(path.join(project, page), 'utf8');
    const lines = text.split('\n');
    lines.forEach((line, i) => {
      const marker = MARKER.exec(line.trim());
      if (!marker) return;
      const where = `${page}:${i + 1}`;
      const fence = /^(```+)/.exec(lines[i + 1] ?? '');
      assert.ok(fence, `${where}: no fenced block after the page marker`);
      const end = lines.findIndex((closing, j) => j > i + 1 && closing.trim() === fence[1]);
      assert.ok(end > i + 2, `${where}: an empty or unterminated block`);
      assert.ok(text.split(marker[1]).length > 2, `${where}: the text never gives the address ${marker[1]}`);
      const rows = lines.slice(i + 2, end).map((row) => {
        const parts = /^(\S.*?)\s{2,}(\S.*?)\s*$/.exec(row);
        assert.ok(parts, `${where}: '${row}' is not a symbol, two blanks and a value`);
        return { symbol: parts[1], shown: parts[2] };
      });
      found.push({ where, address: marker[1], rows });
    });
  }
  return found;
}

const examples = webExamples();
let browser;
let page;
let profile;

before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rolldamp-docs-browser-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  page = await browser.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('the pages have a web example', () => {
  assert.ok(examples.length > 0, 'no <!-- page: ... --> example in README.md or docs/');
});

for (const example of examples) {
  test(`${example.where}: ${example.address}`, async () => {
    const hash = example.address.slice(example.address.indexOf('#'));
    assert.ok(hash.startsWith('#'), `${example.where}: the address has no #state`);
    await page.goto('about:blank');
    await page.goto(pathToFileURL(pagePath).href + hash);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 10000 });
    // Every result row: the symbol is the header's text before its explanation.
    const shown = await page.$$eval('tr', (rows) => rows
      .filter((row) => row.querySelector('th') && row.querySelector('td[data-quantity], td[data-response]'))
      .map((row) => [row.querySelector('th').firstChild.textContent.trim(), row.querySelector('td').textContent.trim()]));
    const bySymbol = new Map(shown);
    for (const { symbol, shown: expected } of example.rows) {
      assert.ok(bySymbol.has(symbol), `${example.where}: no row ${symbol} (the page has ${[...bySymbol.keys()].join(', ')})`);
      assert.equal(bySymbol.get(symbol), expected, `${example.where}: row ${symbol}`);
    }
  });
}
