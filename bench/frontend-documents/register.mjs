// Main-thread time of the invoices register in Chromium, against the built front end with the
// service answered in-process, for a register of 10,000 invoices beside one of 100 (the
// baseline, same run, same browser):
//   open      — the "New Invoice" quick action until the register's first page is drawn
//               (the tab was closed before; the screen's code is already loaded)
//   keystroke — one character more or less in the search box until the matches are drawn
//   save      — "Save Invoice" until the new row is drawn; the collections store hands its
//               IndexedDB write (the new document and its queued write) over inside the same
//               task, so the main thread's share of the write is counted
//   frame     — a frame in which nothing changes, measured the same way: the share of each figure
//               that is the measuring itself (the evaluation, the observer, one frame); the
//               keystroke is also printed less it, beside the raw figure the target holds
// and the size of what the page keeps: IndexedDB's usage as the browser counts it, local storage.
// The two registers are open side by side and measured in alternating rounds.
// Each figure is Chromium's own count of main-thread task time (CDP Performance.getMetrics,
// TaskDuration) from the action until the page is laid out and drawn; beside it the thread's
// CPU time (ThreadTime), since on a loaded machine task time also counts waits for a core.
// Targets at 10,000: open ≤ 100 ms and ≤ 3× the 100 figure; keystroke ≤ 16 ms; save ≤ 50 ms.
// Run after building the front end:  node bench/frontend-documents/register.mjs [runs=10] [distDir]
// KUDIRO_BENCH_TRACE=1 adds a Chromium trace of a keystroke and of a frame without change at each size.
// With KUDIRO_BENCH_PROFILE=DIR, each measured action of the 10,000 register also leaves Chromium's
// CPU profile in DIR (open it in DevTools; an unminified build, `vite build --minify false`, names
// the functions).
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { apiUrl, benchUser as user, launchChromium, repo, serveDist } from '../lib/chromium.mjs';
import { addBreakdowns, printBreakdown, traceMainThread } from '../lib/trace.mjs';

const runs = Number(process.argv[2] ?? 10);
const profileDir = process.env.KUDIRO_BENCH_PROFILE;
if (profileDir) mkdirSync(profileDir, { recursive: true });
const { origin, close } = await serveDist(process.argv[3] ?? join(repo, 'dist'));

const day = (n) => `2026-${String(1 + (n % 12)).padStart(2, '0')}-${String(1 + (n % 28)).padStart(2, '0')}`;
const invoice = (n) => ({
  _id: `INV-${n}`, id: `INV-${n}`, client: `Client ${n % 700} Trading Ltd`, amount: 1500 + (n % 400) * 125,
  date: day(n), due: day(n + 14), status: ['Paid', 'Pending', 'Overdue'][n % 3],
  createdAt: '2026-12-01T09:00:00.000Z', updatedAt: '2026-12-01T09:00:00.000Z',
});

function answer(method, url, size, body) {
  const path = url.pathname;
  if (path.endsWith('/auth/login')) return { data: { accessToken: 'a', refreshToken: 'r', user } };
  if (path.endsWith('/invoices') && method === 'GET') {
    const page = Number(url.searchParams.get('page') ?? 1);
    const limit = Number(url.searchParams.get('limit') ?? 100);
    const first = (page - 1) * limit;
    const data = Array.from({ length: Math.max(0, Math.min(limit, size - first)) }, (_, i) => invoice(first + i));
    return { data, meta: { total: size, page, lastPage: Math.max(1, Math.ceil(size / limit)), limit } };
  }
  if (path.endsWith('/invoices') && method === 'POST') return { data: JSON.parse(body ?? '{}') };
  if (path.endsWith('/branches')) return { data: [{ _id: 'br1', branchName: 'Main' }] };
  return method === 'GET' ? { data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } } : {};
}

const browser = await launchChromium();

// Runs in the page: performs the action, then resolves once `ready()` holds after a change of
// the register and the next frame has been drawn; checked only when the DOM changes.
function actAndWait({ action, until }) {
  const ready = () => {
    const page = document.querySelector('.documents-register');
    if (!page) return false;
    if (until.kind === 'rows') return page.querySelectorAll('tbody tr').length > 0;
    if (until.kind === 'row') return [...page.querySelectorAll('tbody tr')].some((tr) => tr.textContent.includes(until.text));
    return false;
  };
  const done = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!ready()) return;
      observer.disconnect();
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(resolve, 0));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  if (action.kind === 'click') {
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === action.label).click();
  } else {
    const input = document.querySelector('input[placeholder="Search invoices…"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, action.text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
  return done;
}

// Runs in the page: resolves after the next frame has been drawn, nothing having changed.
function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// One keystroke: resolves once the first row of the table has changed and the frame is drawn.
function typeAndWait(text) {
  const body = document.querySelector('.documents-register tbody');
  const before = body?.firstElementChild;
  const done = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const now = document.querySelector('.documents-register tbody')?.firstElementChild;
      if (now === before && now?.textContent === before.__text) return;
      observer.disconnect();
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(resolve, 0));
    });
    observer.observe(document.querySelector('.documents-register'), { subtree: true, childList: true, characterData: true });
  });
  if (before) before.__text = before.textContent;
  const input = document.querySelector('input[placeholder="Search invoices…"]');
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  return done;
}

// Runs in the page: true once the collections database holds at least n documents. The database
// is never opened here before the page has made it (an open would create it without its stores).
async function keptDocuments(n) {
  if (!(await indexedDB.databases()).some((db) => db.name === 'kudiro')) return false;
  return new Promise((resolve) => {
    const open = indexedDB.open('kudiro');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('documents')) return db.close(), resolve(false);
      const count = db.transaction('documents').objectStore('documents').count();
      count.onsuccess = () => (db.close(), resolve(count.result >= n));
      count.onerror = () => (db.close(), resolve(false));
    };
  });
}

async function register(size) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.addInitScript((cfg) => {
    window.__KUDIRO_CONFIG__ = Object.freeze(cfg);
  }, { apiUrl, siteUrl: 'https://kudiro.app/', fontUrl: '' });
  await context.route(`${apiUrl}**`, async (route) => {
    const req = route.request();
    const headers = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Access-Control-Allow-Methods': '*' };
    if (req.method() === 'OPTIONS') return route.fulfill({ status: 204, headers });
    const status = req.method() === 'POST' ? 201 : 200;
    return route.fulfill({ status, headers, contentType: 'application/json', body: JSON.stringify(answer(req.method(), new URL(req.url()), size, req.postData())) });
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('[bench] page error:', e.message));
  page.on('dialog', (d) => void d.dismiss());
  await page.goto(`${origin}/`);
  await page.getByLabel('Email').fill(user.email);
  await page.getByLabel('Password', { exact: true }).fill('x');
  await page.getByRole('button', { name: 'Sign In' }).click();
  await page.getByRole('button', { name: 'Logout' }).waitFor();
  // The session's pull has brought the whole register in.
  await page.waitForFunction(keptDocuments, size, { timeout: 120_000, polling: 500 });

  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const profiling = profileDir && size > 100;
  if (profiling) await cdp.send('Profiler.enable');
  async function measure(fn, arg, name) {
    if (profiling) await cdp.send('Profiler.start');
    const before = await metric();
    await page.evaluate(fn, arg);
    const after = await metric();
    if (profiling) {
      const { profile } = await cdp.send('Profiler.stop');
      writeFileSync(join(profileDir, `${name}-${Date.now()}.cpuprofile`), JSON.stringify(profile));
    }
    return { task: (after.TaskDuration - before.TaskDuration) * 1000, cpu: (after.ThreadTime - before.ThreadTime) * 1000 };
  }
  const openFab = () => page.getByRole('button', { name: 'Quick actions' }).click();
  const closeTab = () => page.getByRole('button', { name: 'Close Invoices' }).click();

  // Loads the screen's code once (not measured).
  await openFab();
  await page.evaluate(actAndWait, { action: { kind: 'click', label: 'New Invoice' }, until: { kind: 'rows' } });
  await closeTab();

  const figures = { open: [], keystroke: [], save: [], frame: [] };
  // One round of every action; the first two are warm-ups, left out of the figures.
  async function round(i) {
    await openFab();
    const open = await measure(actAndWait, { action: { kind: 'click', label: 'New Invoice' }, until: { kind: 'rows' } }, 'open');
    // Alternate a longer and a shorter search, one character apart, both with matches.
    const keystroke = await measure(typeAndWait, i % 2 === 0 ? 'client 12' : 'client 1', 'keystroke');
    await measure(typeAndWait, i % 2 === 0 ? 'client 1' : 'client 12', 'keystroke-back');
    // A frame in which nothing changes, measured the same way: what the measuring itself costs.
    const frame = await measure(nextFrame, null, 'frame');
    // A new invoice for a client of its own, searched for first so the saved row is the one shown.
    const client = `Bench Save ${size}-${i}`;
    await page.getByPlaceholder('Search invoices…').fill(client);
    await page.getByText('No invoices found. Create one!').waitFor();
    await page.getByRole('button', { name: '+ Create Invoice' }).click();
    const form = page.getByRole('form', { name: 'Create Invoice' });
    await form.getByLabel('Client Name').fill(client);
    await form.getByLabel('Amount (₦)').fill('2500');
    await form.getByLabel('Date', { exact: true }).fill('2026-12-14');
    await form.getByLabel('Due Date').fill('2027-01-14');
    const save = await measure(actAndWait, { action: { kind: 'click', label: 'Save Invoice' }, until: { kind: 'row', text: client } }, 'save');
    await closeTab();
    if (i >= 2) for (const [name, value] of Object.entries({ open, keystroke, save, frame })) figures[name].push(value);
  }

  async function finish() {
    const stored = await page.evaluate(async () => {
      let local = 0;
      for (let i = 0; i < localStorage.length; i += 1) local += localStorage.key(i).length + localStorage.getItem(localStorage.key(i)).length;
      return { indexedDb: (await navigator.storage.estimate()).usage ?? 0, local };
    });
    await context.close();
    return stored;
  }
  // The browser's own share of a keystroke and of a frame without change (style, layout, paint).
  async function trace() {
    await openFab();
    await page.evaluate(actAndWait, { action: { kind: 'click', label: 'New Invoice' }, until: { kind: 'rows' } });
    await page.evaluate(typeAndWait, 'client 1');
    await page.evaluate(nextFrame);
    const keys = [], frames = [];
    for (let i = 0; i < 5; i += 1) {
      keys.push(await traceMainThread(cdp, () => page.evaluate(typeAndWait, i % 2 === 0 ? 'client 12' : 'client 1')));
      frames.push(await traceMainThread(cdp, () => page.evaluate(nextFrame)));
    }
    printBreakdown(`keystroke, ${size}`, addBreakdowns(keys), { times: keys.length });
    printBreakdown(`frame without change, ${size}`, addBreakdowns(frames), { times: frames.length });
    await closeTab();
  }
  return { figures, round, finish, trace };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Both registers are open at once and measured round by round, so a change of the machine's load
// during the run weighs on both alike.
const small = await register(100);
const large = await register(10_000);
for (let i = 0; i < runs + 2; i += 1) {
  await small.round(i);
  await large.round(i);
}
// KUDIRO_BENCH_TRACE=1: where the main thread's time goes in Chromium's own trace.
if (process.env.KUDIRO_BENCH_TRACE) for (const r of [small, large]) await r.trace();
small.stored = await small.finish();
large.stored = await large.finish();
const line = (name, target) => {
  const s = small.figures[name], l = large.figures[name];
  const ms = (xs, k) => median(xs.map((x) => x[k])).toFixed(1).padStart(7);
  return `  ${name.padEnd(10)} 100: ${ms(s, 'task')} ms (CPU ${ms(s, 'cpu')})   10,000: ${ms(l, 'task')} ms (CPU ${ms(l, 'cpu')})   ratio ${(median(l.map((x) => x.task)) / median(s.map((x) => x.task))).toFixed(2)}   target ${target}`;
};
console.log(`Invoices register, median of ${runs} (ms of main-thread task time, CDP TaskDuration):`);
console.log(line('open', '≤ 100 ms and ≤ 3× the 100 figure'));
console.log(line('keystroke', '≤ 16 ms'));
console.log(line('save', '≤ 50 ms (with its storage write)'));
console.log(line('frame', '(a frame without change: the cost of measuring one)'));
// The keystroke less that frame: the evaluation, observer and closing frame every figure carries
// are not the keystroke's own work (the raw figure above is the one held to the target).
const net = (r) => median(r.figures.keystroke.map((x) => x.task)) - median(r.figures.frame.map((x) => x.task));
const netCpu = (r) => median(r.figures.keystroke.map((x) => x.cpu)) - median(r.figures.frame.map((x) => x.cpu));
console.log(`  keystroke less the frame without change   100: ${net(small).toFixed(1).padStart(7)} ms (CPU ${netCpu(small).toFixed(1).padStart(7)})   10,000: ${net(large).toFixed(1).padStart(7)} ms (CPU ${netCpu(large).toFixed(1).padStart(7)})`);
const kb = (n) => `${(n / 1024).toFixed(0)} K`;
const kept = ({ indexedDb, local }) => `IndexedDB ${kb(indexedDb)} bytes, local storage ${kb(local)} characters`;
console.log(`  storage    100: ${kept(small.stored)}   10,000: ${kept(large.stored)}`);
console.log(`  (load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
await browser.close();
close();
