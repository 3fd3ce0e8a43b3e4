// Main-thread time of the tailoring orders board in Chromium, against the built front
// end with the service answered in-process:
//   100 orders     — a filter chip pressed, the board reloads a list of 100 and draws it (the baseline)
//   10,000 orders  — the same with a list of 10,000
//   kept after     — writing those 10,000 to the read cache, which the board leaves until it has drawn
//   stage change   — a card's stage picked from its selector with 10,000 orders on the board
// Each figure is Chromium's own count of main-thread task time (CDP Performance.getMetrics,
// TaskDuration) from the press until the board is in the DOM, laid out and drawn; waiting for
// the network does not count. Beside it, the main thread's CPU time (ThreadTime): on a shared,
// loaded machine task time also counts time the thread waited for a core.
// Then offline: the 10,000 orders kept in the read cache (its size against the budget) and
// the board opened from it with the service unreachable.
// Targets: 10,000 orders ≤ 2 × the time of 100; a stage change ≤ 16 ms.
// Run after building the front end:  node bench/frontend-tailoring/board.mjs [runs] [distDir]
// BOARD_TRACE=1 adds the browser's own share (style, layout, paint) from a Chromium trace.
// BOARD_PROFILE=1 adds where the main thread's time goes (build unminified to read the names:
//   cd frontend && npx vite build --minify false --outDir /tmp/board-dist; then pass /tmp/board-dist).
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { addBreakdowns, printBreakdown, traceMainThread } from '../lib/trace.mjs';

const repo = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.argv[3] ?? join(repo, 'dist');
const runs = Number(process.argv[2] ?? 15);
const require = createRequire(join(repo, 'e2e', 'package.json'));
const { chromium } = require('playwright-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };
const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  const file = normalize(join(dist, path === '/' ? 'index.html' : path));
  if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const apiUrl = 'http://127.0.0.1:9/api/v1/';

const user = {
  _id: 'u1', email: 'owner@tailors.test', ownerName: 'Bench Tailor', businessName: 'Bench Tailors', role: 'BUSINESS_OWNER',
  businessId: 'b1', branchId: 'br1', onboardingBusinessType: 'FASHION', customPermissions: {},
  business: { _id: 'b1', name: 'Bench Tailors', branches: [{ id: 'br1', name: 'Main' }] },
};
const STAGES = ['order_received', 'measurement_taken', 'cutting', 'sewing', 'finishing', 'ready_for_pickup', 'delivered'];
// The service's own record of an order, client populated on every other one.
const order = (n) => ({
  _id: (0x65f000000000 + n).toString(16).padStart(24, '0'), id: (0x65f000000000 + n).toString(16).padStart(24, '0'),
  orderNumber: n,
  customerId: n % 2 ? { _id: 'c'.repeat(23) + (n % 10), name: `Client ${n % 200}`, phone: `+234 800 ${100000 + (n % 200)}` } : null,
  customerName: n % 2 ? `Client ${n % 200}` : `Walk-in ${n}`,
  totalAmount: 5000 + (n % 100) * 250, status: STAGES[n % 7], description: 'Bench order', dueDate: null,
  createdAt: '2026-12-01T10:00:00.000Z', updatedAt: '2026-12-01T10:00:00.000Z',
});
const answers = new Map([100, 10_000].map((size) => [size, JSON.stringify({
  data: Array.from({ length: size }, (_, i) => order(size - i)),
  meta: { total: size, page: 1, lastPage: 1, limit: size },
})]));
let listSize = 100;
let reachable = true;

function answer(method, url) {
  const path = url.pathname;
  if (path.endsWith('/auth/login')) return { data: { accessToken: 'a', refreshToken: 'r', user } };
  if (path.endsWith('/fashion/orders')) return answers.get(listSize);
  const moved = path.match(/\/fashion\/orders\/([^/]+)\/status$/);
  if (moved) return { data: { _id: moved[1] } };
  return method === 'GET' ? { data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } } : {};
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
await context.addInitScript((cfg) => {
  window.__KUDIRO_CONFIG__ = Object.freeze(cfg);
}, { apiUrl, siteUrl: 'https://kudiro.app/', fontUrl: '' });
await context.route(`${apiUrl}**`, async (route) => {
  const req = route.request();
  const headers = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Access-Control-Allow-Methods': '*' };
  if (req.method() === 'OPTIONS') return route.fulfill({ status: 204, headers });
  const url = new URL(req.url());
  if (!reachable && url.pathname.includes('/fashion/')) return route.abort('internetdisconnected');
  const body = answer(req.method(), url);
  return route.fulfill({ status: 200, headers, contentType: 'application/json', body: typeof body === 'string' ? body : JSON.stringify(body) });
});

const page = await context.newPage();
// The page's own warnings (a list that failed to load says why), without the host-less credential store's.
page.on('console', (m) => {
  if ((m.type() === 'warning' || m.type() === 'error') && !m.text().includes('[secureStorage]')) console.error('[page]', m.text().slice(0, 300));
});
page.on('crash', () => console.error('[bench] the page crashed'));
page.on('pageerror', (e) => console.error('[bench] page error:', e.message));
await page.goto(`${origin}/`);
await page.getByLabel('Email').fill(user.email);
await page.getByLabel('Password', { exact: true }).fill('x');
await page.getByRole('button', { name: 'Sign In' }).click();
const kanban = page.getByRole('button', { name: 'Orders Kanban', exact: true });
if (!(await kanban.isVisible())) await page.getByRole('button', { name: 'Tailoring & Orders', exact: true }).click();
await kanban.click();
await page.getByText('Tailoring Orders Pipeline').waitFor();
await page.getByText('Order #100', { exact: true }).waitFor({ timeout: 60_000 }).catch(async (failure) => {
  console.error('[bench] the board did not show its list; the page shows:\n', await page.evaluate(() => document.body.innerText.slice(-600)));
  throw failure;
});

const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));

// Runs in the page: presses a filter chip, then resolves once the board has gone through
// "Loading orders..." and shows its first card (order `first`) again, and the next frame is drawn.
function pressChipAndWait({ chip, first }) {
  const root = document.querySelector('.fashion-page');
  let reloading = false;
  const done = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (root.querySelector('.fashion-note')?.textContent === 'Loading orders...') reloading = true;
      const card = root.querySelector('[data-testid="order-card"] strong');
      if (reloading && card?.textContent === `Order #${first}`) {
        observer.disconnect();
        void document.body.offsetHeight;
        requestAnimationFrame(() => setTimeout(resolve, 0));
      }
    });
    observer.observe(root, { subtree: true, childList: true, characterData: true });
  });
  [...root.querySelectorAll('.fashion-chip')].find((b) => b.textContent === chip).click();
  return done;
}

// Runs in the page: picks `stage` in the first card's selector, then resolves once the
// selector shows it (set in place once the PATCH is answered) and the next frame is drawn.
// React sets a select's value as a property, which no DOM observer sees: it is looked at once
// a frame (after the change, React has already put the old value back until the answer).
function pickStageAndWait({ stage }) {
  const select = document.querySelector('[data-testid="order-card"] select');
  const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
  setter.call(select, stage);
  select.dispatchEvent(new Event('change', { bubbles: true }));
  return new Promise((resolve) => {
    const look = () => {
      const shown = document.querySelector('[data-testid="order-card"] select');
      if (shown.value !== stage) return requestAnimationFrame(look);
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(resolve, 0));
    };
    requestAnimationFrame(look);
  });
}

// Runs in the page: resolves once the page has had idle time, so work the board leaves until
// after drawing (writing the list to the read cache) has run. Idle callbacks run in the order asked.
function settle() {
  return new Promise((resolve) => requestIdleCallback(() => setTimeout(resolve, 0), { timeout: 5000 }));
}

async function measure(fn, arg) {
  const before = await metric();
  await page.evaluate(fn, arg);
  const after = await metric();
  measure.cpu = (after.ThreadTime - before.ThreadTime) * 1000;
  return (after.TaskDuration - before.TaskDuration) * 1000;
}

let chipOn = 'All Orders';
const nextChip = () => (chipOn = chipOn === 'All Orders' ? 'Cutting' : 'All Orders');
let stageIndex = 0;
const cases = {
  'board of 100 orders (baseline)': async () => {
    await page.evaluate(settle);
    listSize = 100;
    return measure(pressChipAndWait, { chip: nextChip(), first: 100 });
  },
  'board of 10,000 orders': async () => {
    listSize = 10_000;
    return measure(pressChipAndWait, { chip: nextChip(), first: 10_000 });
  },
  'then kept in the cache, after drawing': async () => measure(settle),
  'stage change, 10,000 on the board': async () => {
    if (listSize !== 10_000) {
      listSize = 10_000;
      await page.evaluate(pressChipAndWait, { chip: nextChip(), first: 10_000 });
    }
    await page.evaluate(settle);
    stageIndex = (stageIndex + 1) % STAGES.length;
    return measure(pickStageAndWait, { stage: STAGES[stageIndex] });
  },
};

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], p90: s[Math.floor(s.length * 0.9)], max: s[s.length - 1] };
};
for (const run of Object.values(cases)) for (let i = 0; i < 3; i++) await run(); // warm-up
const results = Object.fromEntries(Object.keys(cases).map((name) => [name, { task: [], cpu: [] }]));
for (let i = 0; i < runs; i++) {
  for (const [name, run] of Object.entries(cases)) {
    results[name].task.push(await run());
    results[name].cpu.push(measure.cpu);
  }
}

// BOARD_PROFILE=1: where the main thread's time goes in one more draw of 10,000 and one more
// stage change (the V8 CPU profile by own time; build the front end unminified to read the names).
if (process.env.BOARD_PROFILE) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  for (const name of ['board of 10,000 orders', 'stage change, 10,000 on the board']) {
    if (name.startsWith('board')) await cases['board of 100 orders (baseline)']();
    await page.evaluate(settle);
    await cdp.send('Profiler.start');
    await cases[name]();
    const { profile } = await cdp.send('Profiler.stop');
    const dt = new Map(profile.nodes.map((n) => [n.id, 0]));
    profile.samples.forEach((id, i) => dt.set(id, dt.get(id) + (profile.timeDeltas[i] ?? 0) / 1000));
    const own = new Map();
    for (const n of profile.nodes) {
      const f = n.callFrame;
      const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber + 1}`;
      own.set(key, (own.get(key) ?? 0) + dt.get(n.id));
    }
    console.log(`Profile of "${name}" (ms of own time, top 15):`);
    [...own].sort((a, b) => b[1] - a[1]).slice(0, 15).forEach(([key, ms]) => console.log(`  ${ms.toFixed(1).padStart(7)}  ${key}`));
  }
}

// BOARD_TRACE=1: the same two interactions under a Chromium trace, split into script, style,
// layout, paint and compositing by the renderer main thread's own time per event.
if (process.env.BOARD_TRACE) {
  for (const name of ['board of 10,000 orders', 'stage change, 10,000 on the board']) {
    const traced = [];
    for (let i = 0; i < 5; i++) {
      if (name.startsWith('board')) await cases['board of 100 orders (baseline)']();
      await page.evaluate(settle);
      traced.push(await traceMainThread(cdp, () => cases[name]()));
    }
    printBreakdown(name, addBreakdowns(traced), { times: traced.length });
  }
}

const cards = await page.evaluate(() => document.querySelectorAll('[data-testid="order-card"]').length);
console.log(`Orders board, ${runs} runs each (ms of main-thread task time, CDP TaskDuration; cards drawn with 10,000 listed: ${cards}):`);
for (const [name, { task, cpu }] of Object.entries(results)) {
  const { min, median, p90, max } = stats(task);
  console.log(`  ${name.padEnd(36)} min ${min.toFixed(1).padStart(6)}   median ${median.toFixed(1).padStart(6)}   p90 ${p90.toFixed(1).padStart(6)}   max ${max.toFixed(1).padStart(6)}   (CPU median ${stats(cpu).median.toFixed(1)})`);
}
const ratio = stats(results['board of 10,000 orders'].task).median / stats(results['board of 100 orders (baseline)'].task).median;
console.log(`  10,000 / 100 (medians): ${ratio.toFixed(2)}×   target: ≤ 2×; stage change ≤ 16 ms`);

// Offline: the list last loaded online (10,000) is kept within the cache budget and opens.
listSize = 10_000;
await page.evaluate(pressChipAndWait, { chip: nextChip(), first: 10_000 });
const kept = await page.evaluate(() => {
  const text = localStorage.getItem('kudiro-cache:fashion_orders');
  return text ? { chars: text.length, orders: JSON.parse(text).data.data.length } : null;
});
reachable = false;
await page.getByRole('button', { name: nextChip(), exact: true }).click();
const opened = await page.getByText('Offline — showing cached tailoring orders', { exact: false }).waitFor({ timeout: 10_000 }).then(() => true, () => false);
const offlineCards = await page.evaluate(() => document.querySelectorAll('[data-testid="order-card"]').length);
console.log(`  offline: ${kept ? `${kept.orders} orders kept in ${kept.chars.toLocaleString('en')} characters (budget 1,000,000)` : 'nothing kept'}; ` +
  `opened offline: ${opened ? `yes, ${offlineCards} cards drawn` : 'no'}   (load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
await browser.close();
server.close();
