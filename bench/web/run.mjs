// The web benchmark, run by ./dev bench: <tarvex-number> in headless Chromium (keystroke time,
// bytes downloaded, time to the first element ready), then beside AutoNumeric and imask, all
// configured alike, given the same input. Prints both tables and writes them to docs/web-peers.md.
// Usage: node run.mjs [--keys N] [--out FILE]
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { findChromium, launchChromium } from '../../tests/web/support/browser.mjs';
import { serveFolders } from '../../tests/web/support/server.mjs';
import { sourceDir, webPackageDir } from '../../tests/web/support/package_dir.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i < 0 ? fallback : process.argv[i + 1];
};
const keysPerRow = Number(option('--keys', 10000));
const outFile = option('--out', join(sourceDir, 'docs/web-peers.md'));

const kinds = ['tarvex-number', 'autonumeric', 'imask'];
const versions = Object.fromEntries(
  ['autonumeric', 'imask', 'playwright-core'].map((name) => [
    name,
    JSON.parse(readFileSync(join(here, 'node_modules', name, 'package.json'), 'utf8')).version,
  ]),
);

const price = { prefix: '$ ', integers: 15, decimals: 2 };
const wide = { prefix: '$ ', integers: 37, decimals: 2 };
const widest = { prefix: '$ ', integers: 37, decimals: 37 };
const digits = (n) => Array.from({ length: n }, (_, i) => String((i + 1) % 10)).join('');

// Where the selection goes before the keys: the caret before the decimal point (or at the end
// when there is none), everything, or just after / before the first group separator.
const selections = {
  point: (text) => {
    const p = text.indexOf('.');
    return p < 0 ? [text.length, text.length] : [p, p];
  },
  all: (text) => [0, text.length],
  afterSeparator: (text) => [text.indexOf(',') + 1, text.indexOf(',') + 1],
  beforeSeparator: (text) => [text.indexOf(','), text.indexOf(',')],
};

// Each row: a start value ('' an empty field; zero for <tarvex-number>, which always holds a
// number), the selection, the keys, and the value a person means (null where either reading of
// the key is fair: a key next to a separator deletes across it or steps over it).
const rows = [
  { name: 'type 1234567 into an empty field', config: price, start: '', at: 'point',
    keys: [...'1234567'], means: '1234567.00' },
  { name: 'Backspace just after a group separator in 1,234,567.89', config: price,
    start: '1234567.89', at: 'afterSeparator', keys: ['Backspace'], means: null },
  { name: 'Delete just before a group separator in 1,234,567.89', config: price,
    start: '1234567.89', at: 'beforeSeparator', keys: ['Delete'], means: null },
  { name: 'select all of 1,234,567.89, type 5', config: price, start: '1234567.89', at: 'all',
    keys: ['5'], means: '5.00' },
  { name: 'paste "$ -3,013.50" over the whole value', config: price, start: '1234567.89', at: 'all',
    paste: '$ -3,013.50', keys: ['Control+V'], means: '-3013.50' },
  { name: 'paste "1.234,56" (German) over the whole value', config: price, start: '1234567.89',
    at: 'all', paste: '1.234,56', keys: ['Control+V'], means: '1234.56' },
  { name: 'paste "1 234,56" (French) over the whole value', config: price, start: '1234567.89',
    at: 'all', paste: '1 234,56', keys: ['Control+V'], means: '1234.56' },
  { name: 'type - then 5 into an empty field (minus on zero)', config: price, start: '', at: 'point',
    keys: ['-', '5'], means: '-5.00' },
  ...[15, 17, 20, 30].map((n) => ({
    name: `type ${n} digits`, config: wide, start: '', at: 'point', keys: [...digits(n)],
    means: `${digits(n)}.00`,
  })),
  { name: 'type 37 + 37 digits', config: widest, start: '', at: 'point',
    keys: [...digits(37), '.', ...digits(37)], means: `${digits(37)}.${digits(37)}` },
];

// DevTools key events for a key name: a character, or Backspace, Delete, Control+V.
const virtualKeys = { Backspace: 8, Delete: 46, Control: 17, '-': 189, '.': 190 };
function keyEvents(name) {
  if (name === 'Control+V') {
    return [
      { type: 'rawKeyDown', key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17, modifiers: 2 },
      { type: 'rawKeyDown', key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86, modifiers: 2 },
      { type: 'keyUp', key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86, modifiers: 2 },
      { type: 'keyUp', key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17 },
    ];
  }
  if (name === 'Backspace' || name === 'Delete') {
    const vk = virtualKeys[name];
    return [
      { type: 'rawKeyDown', key: name, code: name, windowsVirtualKeyCode: vk },
      { type: 'keyUp', key: name, code: name, windowsVirtualKeyCode: vk },
    ];
  }
  const vk = virtualKeys[name] ?? name.toUpperCase().charCodeAt(0);
  const code = /[0-9]/.test(name) ? `Digit${name}` : name === '-' ? 'Minus' : 'Period';
  return [
    { type: 'keyDown', key: name, code, text: name, unmodifiedText: name, windowsVirtualKeyCode: vk },
    { type: 'keyUp', key: name, code, windowsVirtualKeyCode: vk },
  ];
}

// Sends keys without waiting for each one: the browser queues them in order.
async function sendKeys(cdp, keys) {
  const pending = [];
  for (const key of keys) for (const event of keyEvents(key)) pending.push(cdp.send('Input.dispatchKeyEvent', event));
  await Promise.all(pending);
}

const settle = (page) => page.evaluate(() => new Promise((r) => setTimeout(r, 20)));

async function resetArgs(page, kind, row) {
  const start = row.start === '' && kind === 'tarvex-number' ? '0' : row.start;
  // The selection is found on the text the field shows for the start value.
  const shown = await page.evaluate((value) => {
    window.resetField(value, 0, 0);
    return window.readField().shown;
  }, start);
  return [start, ...selections[row.at](shown)];
}

async function measureRow(page, cdp, kind, row) {
  await page.evaluate(([k, config]) => window.makeField(k, config), [kind, row.config]);
  if (row.paste !== undefined) await page.evaluate((t) => navigator.clipboard.writeText(t), row.paste);
  const args = await resetArgs(page, kind, row);
  await page.evaluate((a) => window.resetField(...a), args);
  for (const key of row.keys) {
    await sendKeys(cdp, [key]);
    await settle(page);
  }
  const seen = await page.evaluate(() => window.readField());
  const repeats = Math.ceil(keysPerRow / row.keys.length);
  await page.evaluate(([every, a]) => window.startTiming({ every, args: a }), [row.keys.length, args]);
  for (let done = 0; done < repeats; done += 100) {
    await sendKeys(cdp, Array.from({ length: Math.min(100, repeats - done) }, () => row.keys).flat());
  }
  const timing = await page.evaluate(() => window.stopTiming());
  return { ...seen, ...timing };
}

// <tarvex-number> alone, on a page that loads nothing else: 10,000 keys of typing and deleting
// into a price, the bytes of the element's files gzipped, and when the first element is ready.
async function measureElement(context, server) {
  const page = await context.newPage();
  const firstRequest = server.requests.length;
  await page.goto(`${server.url}/element.html`);
  const ready = await page.evaluate(async () => {
    const element = document.createElement('tarvex-number');
    document.getElementById('fields').append(element);
    await customElements.whenDefined('tarvex-number');
    if (element.ready) await element.ready;
    const now = performance.now();
    const load = performance.getEntriesByType('navigation')[0].loadEventEnd;
    return { fromStart: now, fromLoad: now - load };
  });
  const files = server.requests.slice(firstRequest).filter((r) => r.path.startsWith('/pkg/'));
  const bytes = files.map((f) => ({
    path: f.path.slice('/pkg/'.length),
    bytes: f.bytes,
    gzipped: gzipSync(readFileSync(join(webPackageDir(), f.path.slice('/pkg/'.length))), { level: 9 }).length,
  }));
  const cdp = await context.newCDPSession(page);
  const keys = [...'987654321', ...Array(9).fill('Backspace')];
  const timeKeys = async (kind) => {
    await page.evaluate((k) => window.makeField(k, { prefix: '$ ', integers: 15, decimals: 2 }), kind);
    const args = await resetArgs(page, kind, { start: '', at: 'point' });
    await page.evaluate(([every, a]) => window.startTiming({ every, args: a }), [keys.length, args]);
    const repeats = Math.ceil(keysPerRow / keys.length);
    for (let done = 0; done < repeats; done += 50) {
      await sendKeys(cdp, Array.from({ length: Math.min(50, repeats - done) }, () => keys).flat());
    }
    return page.evaluate(() => window.stopTiming());
  };
  const timing = await timeKeys('tarvex-number');
  const floor = await timeKeys('input');
  await page.close();
  return { ready, bytes, timing, floor };
}

const micro = (ms) => (ms * 1000).toFixed(0);
const cell = (text) => String(text).replace(/\|/g, '\\|');
const code = (text) => (text === '' ? '(empty)' : '`' + text + '`');

const server = await serveFolders({
  '/pkg': webPackageDir(),
  '/node_modules': join(here, 'node_modules'),
  '/': here,
});
const browser = await launchChromium(chromium);
const chromiumVersion = browser.context.browser()?.version() ?? findChromium();
let element;
const results = [];
try {
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  element = await measureElement(browser.context, server);
  const page = await browser.context.newPage();
  await page.goto(`${server.url}/peers.html`);
  if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the page is not cross-origin isolated');
  const cdp = await browser.context.newCDPSession(page);
  for (const row of rows) {
    for (const kind of kinds) {
      results.push({ row, kind, ...(await measureRow(page, cdp, kind, row)) });
      process.stderr.write('.');
    }
  }
  process.stderr.write('\n');
} finally {
  await browser.close();
  await server.close();
}

const totalGzipped = element.bytes.reduce((sum, f) => sum + f.gzipped, 0);
const lines = [];
lines.push('# `<tarvex-number>` in the page, and beside AutoNumeric and imask', '');
lines.push(
  `Written by \`./dev bench\` (bench/web/run.mjs) on ${new Date().toISOString().slice(0, 10)}: headless Chromium ` +
    `${chromiumVersion}, AutoNumeric ${versions.autonumeric}, imask ${versions.imask}, driven by playwright-core ` +
    `${versions['playwright-core']} through the DevTools protocol, ${keysPerRow} keys a row. A key's time runs from ` +
    'its keydown reaching the window, before any field sees it, to the end of the last of its events that changed ' +
    "the input's text (for a key that moves only the caret, to the end of its last event before keyup), measured in " +
    'the page with its clock at full resolution (the page is cross-origin isolated). The keys are sent through the ' +
    'DevTools protocol as trusted key events; a row repeats its keys, the field set back to its start before each ' +
    'round (not timed), until the keys are counted.',
  '',
);
lines.push('## The element alone', '');
lines.push('| figure | measured |', '|---|---|');
lines.push(`| keystroke, median (typing 9 digits into a price and deleting them, ${element.timing.keys} keys) | ${micro(element.timing.median)} µs |`);
lines.push(`| keystroke, 99th percentile | ${micro(element.timing.p99)} µs |`);
lines.push(`| the same keys in a plain \`<input>\` (the browser's own editing), median / 99th percentile | ${micro(element.floor.median)} µs / ${micro(element.floor.p99)} µs |`);
for (const f of element.bytes) lines.push(`| \`${f.path}\`: bytes, gzipped | ${f.bytes} B, ${f.gzipped} B |`);
lines.push(`| downloaded, gzipped, in all | ${(totalGzipped / 1024).toFixed(1)} KiB |`);
lines.push(`| first element ready, after the navigation started | ${element.ready.fromStart.toFixed(1)} ms |`);
lines.push(`| first element ready, after the load event | ${element.ready.fromLoad.toFixed(1)} ms |`);
lines.push('');
lines.push('## Side by side', '');
lines.push(
  'Each field has a `$ ` prefix, `,` group separators and 2 decimals (37 + 37 digits in the last row; 37 ' +
    'integer digits in the rows of 15 to 30 digits, 15 in the others). "Caret" is the selection after the keys ' +
    '(start-end when not empty); "value" is what a program reads back: `value` of `<tarvex-number>`, ' +
    "AutoNumeric's `getNumericString()`, imask's `unmaskedValue`.",
  '',
);
lines.push('| input | field | shown | caret | value read back | µs per key (median) |', '|---|---|---|---|---|---|');
for (const r of results) {
  lines.push(`| ${cell(r.row.name)} | ${r.kind} | ${cell(code(r.shown))} | ${r.caret} | ${cell(code(r.value))} | ${micro(r.median)} |`);
}
lines.push('');

// Per input: the fastest field, and the fields whose value read back is the number meant.
const plain = (text) => {
  let t = text.replace(/^(-?)0+(?=\d)/, '$1');
  if (t.includes('.')) t = t.replace(/0+$/, '').replace(/\.$/, '');
  return t === '-0' ? '0' : t;
};
lines.push('| input | the number meant | fields that read it back | fastest field (µs per key) |', '|---|---|---|---|');
for (const row of rows) {
  const of = results.filter((r) => r.row === row);
  const fastest = of.reduce((a, b) => (b.median < a.median ? b : a));
  const right = row.means === null ? 'either reading is fair' :
    of.filter((r) => plain(r.value) === plain(row.means)).map((r) => r.kind).join(', ') || 'none';
  lines.push(`| ${cell(row.name)} | ${row.means === null ? '-' : code(row.means)} | ${right} | ${fastest.kind} (${micro(fastest.median)}) |`);
}
lines.push('');
process.stdout.write(lines.join('\n'));
writeFileSync(outFile, lines.join('\n') + readNotes());

// The notes below the table are kept from the last doc: they are written by hand from it.
function readNotes() {
  try {
    const old = readFileSync(outFile, 'utf8');
    const at = old.indexOf('\n## What the table shows');
    return at < 0 ? '' : old.slice(at);
  } catch {
    return '';
  }
}
