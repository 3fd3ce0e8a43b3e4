// Main-thread time to show a page of the stock list in Chromium, against the
// built front end with the service answered in-process:
//   100 rows  — "Next"/"Prev" between two pages of 100 items
//   first 100 rows — the first page drawn where no rows were shown (after a search that matched nothing)
//   baseline  — the same load cycle from one empty result to another (searches
//               that match nothing): request, state, "Loading…" and layout, no rows
// Each figure is Chromium's own count of main-thread task time (CDP
// Performance.getMetrics, TaskDuration) from the press or keystroke until the
// page is in the DOM, laid out and drawn; idle waits (debounce, network) do not count.
// Beside it, the main thread's CPU time over the same span (ThreadTime): on a shared,
// loaded machine task time also counts the time the thread waited for a core.
// Target: 100 rows ≤ 50 ms.
// Run after building the front end:  node bench/frontend-stock/list-page.mjs [runs] [distDir]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { apiUrl, benchUser as user, launchChromium, repo, serveDist } from '../lib/chromium.mjs';

const runs = Number(process.argv[2] ?? 20);
const { origin, close } = await serveDist(process.argv[3] ?? join(repo, 'dist'));
const TOTAL = 100_000;
const item = (n) => ({
  _id: `item-${n}`, name: `Item ${String(n).padStart(6, '0')}`, branchId: 'br1', category: `c${n % 8}`,
  barcode: n % 3 === 0 ? null : `20${String(n).padStart(11, '0')}`, barcodeSource: n % 3 === 0 ? null : 'KUDIRO_GENERATED',
  quantityInCarton: n % 5, itemsPerCarton: 12, quantityInRoll: 0, quantityInPack: n % 2, itemsPerPack: 6,
  quantityInPiece: n % 13, totalQuantity: (n % 5) * 12 + (n % 2) * 6 + (n % 13),
  sellingPricePerPiece: 100 + (n % 900), buyingPricePerPiece: 80 + (n % 700),
});

function inventoryPage(url) {
  const page = Number(url.searchParams.get('page') ?? 1);
  const limit = Number(url.searchParams.get('limit') ?? 20);
  if (url.searchParams.get('search')) return { data: [], meta: { total: 0, page: 1, lastPage: 1, limit } };
  const data = Array.from({ length: limit }, (_, i) => item((page - 1) * limit + i + 1));
  return { data, meta: { total: TOTAL, page, lastPage: Math.ceil(TOTAL / limit), limit } };
}

function answer(method, url) {
  const path = url.pathname;
  if (path.endsWith('/auth/login')) return { data: { accessToken: 'a', refreshToken: 'r', user } };
  if (path.endsWith('/inventory')) return inventoryPage(url);
  if (path.endsWith('/branches')) return { data: [{ _id: 'br1', branchName: 'Main' }] };
  if (path.endsWith('/categories/business')) return Array.from({ length: 8 }, (_, i) => ({ _id: `c${i}`, name: `Category ${i}` }));
  return method === 'GET' ? { data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } } : {};
}

const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
await context.addInitScript((cfg) => {
  window.__KUDIRO_CONFIG__ = Object.freeze(cfg);
}, { apiUrl, siteUrl: 'https://kudiro.app/', fontUrl: '' });
await context.route(`${apiUrl}**`, async (route) => {
  const req = route.request();
  const headers = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Access-Control-Allow-Methods': '*' };
  if (req.method() === 'OPTIONS') return route.fulfill({ status: 204, headers });
  return route.fulfill({ status: 200, headers, contentType: 'application/json', body: JSON.stringify(answer(req.method(), new URL(req.url()))) });
});

const page = await context.newPage();
page.on('crash', () => console.error('[bench] the page crashed'));
page.on('pageerror', (e) => console.error('[bench] page error:', e.message));
await page.goto(`${origin}/`);
await page.getByLabel('Email').fill(user.email);
await page.getByLabel('Password', { exact: true }).fill('x');
await page.getByRole('button', { name: 'Sign In' }).click();
await page.getByRole('button', { name: 'Inventory', exact: true }).click();
await page.getByRole('button', { name: 'Stock List' }).click();
await page.getByText('Item 000001').waitFor();
await page.getByLabel('Rows per page').selectOption('100');
await page.getByText('Item 000100').waitFor();

const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const parts = { script: 0, style: 0, layout: 0, cpu: 0 };
const taskSeconds = async () => (await metric()).TaskDuration;

// Runs in the page: performs the action, then resolves once the table shows
// `count` rows starting with `first` (or the empty text when count is 0) and the
// next frame has been drawn, checked only when the DOM changes so that waiting
// costs next to nothing.
function actAndWait({ action, first, count }) {
  const panel = document.querySelector('.page-title + .page-actions')?.closest('.page')?.querySelector('.panel')
    ?? [...document.querySelectorAll('.panel')].find((p) => p.querySelector('.pager'));
  const shown = () => {
    const message = panel.querySelector(':scope > p.muted')?.textContent;
    if (count === 0) return message === 'No items found matching the current filters.';
    const rows = panel.querySelectorAll('tbody tr');
    return rows.length === count && rows[0].querySelector('td div')?.textContent === first;
  };
  const done = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (shown()) {
        observer.disconnect();
        void document.body.offsetHeight;
        // And the frame that draws it: rows the browser lays out only once it knows they are
        // on screen (content-visibility) are laid out and painted there.
        requestAnimationFrame(() => setTimeout(resolve, 0));
      }
    });
    observer.observe(panel, { subtree: true, childList: true, characterData: true });
  });
  if (action.kind === 'search') {
    const input = document.querySelector('input[placeholder="Search inventory…"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, action.text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  } else {
    [...document.querySelectorAll('.pager button')].find((b) => b.textContent === action.label).click();
  }
  return done;
}

/** Main-thread ms from the action until its page is in the DOM, laid out and drawn. */
async function measure(arg) {
  const before = await metric();
  await page.evaluate(actAndWait, arg);
  const after = await metric();
  measure.last = {
    script: (after.ScriptDuration - before.ScriptDuration) * 1000,
    style: (after.RecalcStyleDuration - before.RecalcStyleDuration) * 1000,
    layout: (after.LayoutDuration - before.LayoutDuration) * 1000,
    cpu: (after.ThreadTime - before.ThreadTime) * 1000,
  };
  return (after.TaskDuration - before.TaskDuration) * 1000;
}

const firstOf = (pageNumber) => `Item ${String((pageNumber - 1) * 100 + 1).padStart(6, '0')}`;
let onPage = 1;
const cases = {
  'baseline (empty page)': async () => {
    // Start from an empty result (not measured), then measure one empty result replacing another.
    await page.evaluate(actAndWait, { action: { kind: 'search', text: `nothing-${Math.random().toString(36).slice(2, 7)}` }, first: '', count: 0 });
    const ms = await measure({ action: { kind: 'search', text: `nothing-${Math.random().toString(36).slice(2, 7)}` }, first: '', count: 0 });
    // Back to the full list, on its first page again, for the next case (not measured).
    await page.evaluate(actAndWait, { action: { kind: 'search', text: '' }, first: firstOf(1), count: 100 });
    onPage = 1;
    return ms;
  },
  'first 100 rows (no rows before)': async () => {
    await page.evaluate(actAndWait, { action: { kind: 'search', text: `nothing-${Math.random().toString(36).slice(2, 7)}` }, first: '', count: 0 });
    const ms = await measure({ action: { kind: 'search', text: '' }, first: firstOf(1), count: 100 });
    onPage = 1;
    return ms;
  },
  '100 rows (next page)': async () => {
    const next = onPage === 1 ? 2 : 1;
    const ms = await measure({ action: { kind: 'click', label: next === 2 ? 'Next' : 'Prev' }, first: firstOf(next), count: 100 });
    onPage = next;
    return ms;
  },
};

const rowCount = () => document.querySelectorAll('tbody tr').length;
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], p90: s[Math.floor(s.length * 0.9)], max: s[s.length - 1] };
};
for (const run of Object.values(cases)) for (let i = 0; i < 3; i++) await run(); // warm-up
const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
const breakdown = Object.fromEntries(Object.keys(cases).map((name) => [name, { script: [], style: [], layout: [], cpu: [] }]));
for (let i = 0; i < runs; i++) {
  for (const [name, run] of Object.entries(cases)) {
    results[name].push(await run());
    for (const part of Object.keys(parts)) breakdown[name][part].push(measure.last[part]);
  }
}

console.log(`Stock list, ${runs} loads each (ms of main-thread task time, CDP TaskDuration; rows on the last page: ${await page.evaluate(rowCount)}):`);
for (const [name, xs] of Object.entries(results)) {
  const { min, median, p90, max } = stats(xs);
  const of = (part) => stats(breakdown[name][part]).median.toFixed(1);
  console.log(`  ${name.padEnd(32)} min ${min.toFixed(1).padStart(6)}   median ${median.toFixed(1).padStart(6)}   p90 ${p90.toFixed(1).padStart(6)}   max ${max.toFixed(1).padStart(6)}` +
    `   (median script ${of('script')}, style ${of('style')}, layout ${of('layout')}; CPU median ${of('cpu')})`);
}
console.log(`  target: 100 rows ≤ 50 ms   (load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
await browser.close();
close();
