// Main-thread cost at the till with 60 products on the grid and a 50-line cart,
// in Chromium, against the built front end with the service answered in-process:
//   add unit    — a product's unit button pressed again (that line grows by 1)
//   change qty  — a cart line's "+" pressed
//   baseline    — a press on a button that changes nothing, measured the same way
// Each figure is the time from the press to the committed, laid-out DOM
// (the update's microtask awaited, then a forced style and layout), so the
// page's own work is all of it. Target: ≤ 16 ms each.
// Run after building the front end:  node bench/frontend-selling/till.mjs [runs] [distDir]
import { join } from 'node:path';
import { apiUrl, benchUser as user, launchChromium, repo, serveDist } from '../lib/chromium.mjs';

const runs = Number(process.argv[2] ?? 40);
const { origin, close } = await serveDist(process.argv[3] ?? join(repo, 'dist'));
const products = Array.from({ length: 60 }, (_, i) => ({
  _id: `item-${i}`, name: `Product ${String(i).padStart(2, '0')}`, branchId: 'br1',
  quantityInCarton: 10, itemsPerCarton: 12, sellingPricePerCarton: 12000 + i, sellingPricePerPiece: 1100 + i, quantityInPiece: 5, totalQuantity: 125,
}));

function answer(method, path) {
  if (path.endsWith('/auth/login')) return { data: { accessToken: 'a', refreshToken: 'r', user } };
  if (path.endsWith('/inventory')) return { data: products, meta: { total: 60, page: 1, lastPage: 1, limit: 60 } };
  if (path.endsWith('/branches')) return { data: [{ _id: 'br1', branchName: 'Main' }] };
  if (path.endsWith('/categories/business')) return [];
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
  const path = new URL(req.url()).pathname;
  return route.fulfill({ status: 200, headers, contentType: 'application/json', body: JSON.stringify(answer(req.method(), path)) });
});

// React commits a click's update in a microtask queued by the click; awaiting
// past it and forcing layout leaves nothing of the press's work outstanding.
await context.addInitScript(() => {
  window.settled = async () => {
    for (let i = 0; i < 3; i++) await Promise.resolve();
    void document.body.offsetHeight;
  };
});
const page = await context.newPage();
await page.goto(`${origin}/`);
await page.getByLabel('Email').fill(user.email);
await page.getByLabel('Password', { exact: true }).fill('x');
await page.getByRole('button', { name: 'Sign In' }).click();
await page.getByRole('button', { name: '+ Sale' }).click();
await page.getByText('Product 59').waitFor();
// Fill the cart: one piece line for each of the first 50 products.
await page.evaluate(() => {
  const cards = [...document.querySelectorAll('.pos-card')].slice(0, 50);
  for (const card of cards) [...card.querySelectorAll('button')].find((b) => b.textContent.startsWith('Piece')).click();
});
await page.getByText('50 Line(s)').waitFor();


const cases = {
  'baseline (no-op press)': () =>
    page.evaluate(async () => {
      let noop = document.getElementById('bench-noop');
      if (!noop) {
        noop = document.createElement('button');
        noop.id = 'bench-noop';
        document.querySelector('.pos-cart-head').appendChild(noop);
      }
      const t0 = performance.now();
      noop.click();
      await settled();
      return performance.now() - t0;
    }),
  'add unit (existing line +1)': () =>
    page.evaluate(async () => {
      const card = document.querySelectorAll('.pos-card')[7];
      const button = [...card.querySelectorAll('button')].find((b) => b.textContent.startsWith('Piece'));
      const qty = document.querySelectorAll('.pos-qty-input')[7];
      const before = qty.value;
      const t0 = performance.now();
      button.click();
      await settled();
      const ms = performance.now() - t0;
      if (qty.value === before) throw new Error('the press changed nothing');
      return ms;
    }),
  'change quantity (line +)': () =>
    page.evaluate(async () => {
      const line = document.querySelectorAll('.pos-line')[25];
      const plus = line.querySelector('[title="Increase by 0.25"]');
      const qty = line.querySelector('.pos-qty-input');
      const before = qty.value;
      const t0 = performance.now();
      plus.click();
      await settled();
      const ms = performance.now() - t0;
      if (qty.value === before) throw new Error('the press changed nothing');
      return ms;
    }),
};

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { median: s[Math.floor(s.length / 2)], p90: s[Math.floor(s.length * 0.9)], max: s[s.length - 1] };
};
for (const run of Object.values(cases)) for (let i = 0; i < 5; i++) await run(); // warm-up
const results = {};
for (const name of Object.keys(cases)) results[name] = [];
for (let i = 0; i < runs; i++) {
  for (const [name, run] of Object.entries(cases)) {
    results[name].push(await run());
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
  }
}
console.log(`Till with ${products.length} products and a ${await page.locator('.pos-line').count()}-line cart, ${runs} presses each (ms of main-thread work per press):`);
for (const [name, xs] of Object.entries(results)) {
  const { median, p90, max } = stats(xs);
  console.log(`  ${name.padEnd(30)} median ${median.toFixed(2).padStart(6)}   p90 ${p90.toFixed(2).padStart(6)}   max ${max.toFixed(2).padStart(6)}`);
}
console.log('  target: add unit and change quantity ≤ 16 ms each');
await browser.close();
close();
