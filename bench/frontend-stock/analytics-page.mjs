// Main-thread time of the sales analytics page in Chromium over a 100,000-item answer, against
// the built front end with the service answered in-process:
//   first page  — a branch chosen whose answer lists 100,000 items, from the moment it is asked
//                 for until its first page is in the DOM, laid out and drawn (the answer's
//                 parsing included; the wait for it is idle and does not count)
//   baseline    — the same cycle between two branches whose answers list nothing
//   baseline    — the same 100,000-item answer fetched by the page and dropped unread: what
//                 receiving the bytes alone costs the main thread here (the route answering it
//                 goes through the browser's interception), which no front-end change removes
//   page turn   — "Next" (or "Prev") over the 100,000 items, until the other page is drawn
//   baseline    — a press on the current page's number, which changes nothing
// Each figure is Chromium's count of main-thread task time (CDP Performance.getMetrics,
// TaskDuration); beside it the thread's CPU time (ThreadTime), since on a loaded machine task
// time also counts waiting for a core. Targets: first page ≤ 200 ms, page turn ≤ 16 ms, and only
// the page's rows in the DOM.
// Run after building the front end:  node bench/frontend-stock/analytics-page.mjs [runs] [items]
import { readFileSync } from 'node:fs';
import { apiUrl, benchUser, launchChromium, serveDist } from '../lib/chromium.mjs';

const runs = Number(process.argv[2] ?? 10);
const TOTAL = Number(process.argv[3] ?? 100_000);
const name = (n) => `Sold ${String(n).padStart(6, '0')}`;
const big = JSON.stringify({
  items: Array.from({ length: TOTAL }, (_, i) => ({
    _id: `item-${i + 1}`, name: name(i + 1), category: `Category ${i % 8}`,
    sellingPrice: 100 + (i % 900), quantitySold: 1 + (i % 40), sumAmount: (100 + (i % 900)) * (1 + (i % 40)), sumProfit: 20 * (1 + (i % 40)),
  })),
  summary: { itemsCount: TOTAL, totalQuantitySold: 2_000_000, totalSalesAmount: 1_000_000_000, totalProfit: 40_000_000 },
});
const empty = JSON.stringify({ items: [], summary: { itemsCount: 0 } });
const BRANCHES = [{ _id: 'br1', branchName: 'Main' }, { _id: 'br2', branchName: 'Annex' }, { _id: 'br3', branchName: 'Kiosk' }];

function answer(method, url) {
  if (url.pathname.endsWith('/auth/login')) return JSON.stringify({ data: { accessToken: 'a', refreshToken: 'r', user: benchUser } });
  if (url.pathname.endsWith('/sales/analytics/available-items')) return url.searchParams.get('branchId') === 'br1' ? big : empty;
  if (url.pathname.endsWith('/branches')) return JSON.stringify({ data: BRANCHES });
  return JSON.stringify(method === 'GET' ? { data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } } : {});
}

const site = await serveDist();
const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
await context.addInitScript((cfg) => {
  window.__KUDIRO_CONFIG__ = Object.freeze(cfg);
}, { apiUrl, siteUrl: 'https://kudiro.app/', fontUrl: '' });
await context.route(`${apiUrl}**`, async (route) => {
  const req = route.request();
  const headers = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Access-Control-Allow-Methods': '*' };
  if (req.method() === 'OPTIONS') return route.fulfill({ status: 204, headers });
  return route.fulfill({ status: 200, headers, contentType: 'application/json', body: answer(req.method(), new URL(req.url())) });
});
const page = await context.newPage();
page.on('pageerror', (e) => console.error('[bench] page error:', e.message));
await page.goto(`${site.origin}/`);
await page.getByLabel('Email').fill(benchUser.email);
await page.getByLabel('Password', { exact: true }).fill('x');
await page.getByRole('button', { name: 'Sign In' }).click();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], p90: s[Math.floor(s.length * 0.9)], max: s[s.length - 1] };
};

await page.getByRole('button', { name: 'Inventory', exact: true }).click();
await page.getByRole('button', { name: 'Sales Analytics' }).click();
await page.getByRole('option', { name: 'Kiosk' }).waitFor({ state: 'attached' });

// Runs in the page: performs the action, then resolves once the table shows `first` in its first
// row (or the empty text when `first` is empty) and the next frame has been drawn.
function actAndWait({ action, first }) {
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  if (action.kind === 'fetch-only') return fetch(action.url).then((r) => r.arrayBuffer()).then(drawn);
  const screen = document.querySelector('[role=tabpanel]:not([hidden]) .page');
  const shown = () => {
    if (!first) return screen.querySelector('.panel > p.muted')?.textContent === 'No sales for this period.';
    return screen.querySelector('tbody tr td')?.textContent === first;
  };
  const done = new Promise((resolve) => {
    const finish = () => {
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(resolve, 0));
    };
    if (action.kind === 'noop-click') return;
    const observer = new MutationObserver(() => {
      if (shown()) {
        observer.disconnect();
        finish();
      }
    });
    observer.observe(screen, { subtree: true, childList: true, characterData: true });
  });
  if (action.kind === 'branch') {
    const select = screen.querySelector('select[aria-label="Branch"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, action.value);
    select.dispatchEvent(new Event('change', { bubbles: true }));
    return done;
  }
  const button = [...screen.querySelectorAll('.pager button')].find((b) => b.textContent === action.label);
  button.click();
  if (action.kind === 'noop-click') {
    // Nothing will change: wait for the frame after the press, as a change would.
    return drawn();
  }
  return done;
}

const parts = ['script', 'cpu'];
async function measure(arg) {
  const before = await metrics();
  await page.evaluate(actAndWait, arg);
  const after = await metrics();
  measure.last = { script: (after.ScriptDuration - before.ScriptDuration) * 1000, cpu: (after.ThreadTime - before.ThreadTime) * 1000 };
  return (after.TaskDuration - before.TaskDuration) * 1000;
}

let onPage = 1;
const cases = {
  'baseline: empty answer after empty': async () => {
    await page.evaluate(actAndWait, { action: { kind: 'branch', value: 'br2' }, first: '' });
    return measure({ action: { kind: 'branch', value: 'br3' }, first: '' });
  },
  [`first page of ${TOTAL} items`]: async () => {
    await page.evaluate(actAndWait, { action: { kind: 'branch', value: 'br2' }, first: '' });
    const ms = await measure({ action: { kind: 'branch', value: 'br1' }, first: name(1) });
    onPage = 1;
    return ms;
  },
  [`baseline: ${TOTAL} items fetched, unread`]: async () =>
    measure({ action: { kind: 'fetch-only', url: `${apiUrl}sales/analytics/available-items?branchId=br1` } }),
  'baseline: press on the current page': async () => measure({ action: { kind: 'noop-click', label: String(onPage) } }),
  'page turn (20 rows)': async () => {
    const next = onPage === 1 ? 2 : 1;
    const ms = await measure({ action: { kind: 'page', label: next === 2 ? 'Next' : 'Prev' }, first: name((next - 1) * 20 + 1) });
    onPage = next;
    return ms;
  },
};

for (const run of Object.values(cases)) for (let i = 0; i < 2; i++) await run(); // warm-up
const results = Object.fromEntries(Object.keys(cases).map((c) => [c, []]));
const breakdown = Object.fromEntries(Object.keys(cases).map((c) => [c, { script: [], cpu: [] }]));
for (let i = 0; i < runs; i++) {
  for (const [c, run] of Object.entries(cases)) {
    results[c].push(await run());
    for (const part of parts) breakdown[c][part].push(measure.last[part]);
  }
}
const rowsDrawn = await page.evaluate(() => document.querySelectorAll('[role=tabpanel]:not([hidden]) tbody tr').length);

console.log(`Sales analytics, ${TOTAL} items answered, ${runs} runs each (ms of main-thread task time, CDP TaskDuration); rows in the DOM: ${rowsDrawn}`);
for (const [c, xs] of Object.entries(results)) {
  const { min, median, p90, max } = stats(xs);
  const of = (part) => stats(breakdown[c][part]).median.toFixed(1);
  console.log(`  ${c.padEnd(38)} min ${min.toFixed(1).padStart(7)}   median ${median.toFixed(1).padStart(7)}   p90 ${p90.toFixed(1).padStart(7)}   max ${max.toFixed(1).padStart(7)}` +
    `   (median script ${of('script')}; CPU ${of('cpu')})`);
}
console.log(`  targets: first page ≤ 200 ms, page turn ≤ 16 ms, 20 rows drawn   (load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
await browser.close();
site.close();
