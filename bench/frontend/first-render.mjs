// Time to the first drawn sign-in screen in Chromium, measured from navigation
// start with the Performance API, beside a floor: the same index.html with an
// empty root and no application script, served by the same server.
// Run after `npm run build` in frontend/:  node bench/frontend/first-render.mjs [runs]
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = fileURLToPath(new URL('../../', import.meta.url));
const dist = join(repo, 'dist');
const require = createRequire(join(repo, 'e2e', 'package.json'));
const { chromium } = require('playwright-core');
const runs = Number(process.argv[2] ?? 15);

const index = readFileSync(join(dist, 'index.html'), 'utf8');
// The floor keeps the stylesheet and everything else; the app's module script goes, and
// so do the first screen's templates and the inline script that draws one: its root stays empty.
const floor = index
  .replace(/<script type="module"[^>]*><\/script>/g, '')
  .replace(/<template id="kudiro-shell-[^"]*">[\s\S]*?<\/template>/g, '')
  .replace(/<script data-kudiro-shell>[\s\S]*?<\/script>/g, '');
if (/data-kudiro-shell|kudiro-shell-|type="module"/.test(floor)) throw new Error('the floor still holds part of the app');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };

const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  if (path === '/floor.html') return res.writeHead(200, { 'Content-Type': 'text/html' }).end(floor);
  const file = normalize(join(dist, path === '/' ? 'index.html' : path));
  if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// A service address that refuses at once: the sign-in screen needs no answer.
const config = { apiUrl: 'http://127.0.0.1:9/api/v1/', siteUrl: 'https://kudiro.app/', fontUrl: '' };

// The watch starts with the document, before any page script: a page that draws its
// first screen while parsing is timed from that frame, not from whenever the test's
// own script gets to run (a later frame, once the page is busy loading the rest).
async function measure(url, ready) {
  const context = await browser.newContext();
  await context.addInitScript((cfg) => {
    window.__KUDIRO_CONFIG__ = Object.freeze(cfg);
  }, config);
  await context.addInitScript(`window.__drawn = (${ready})();`);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'commit' });
  const ms = await page.evaluate(() => window.__drawn);
  await context.close();
  return ms;
}

// Resolves with performance.now() at the first frame painted after the text is in the DOM.
const signInDrawn = () =>
  new Promise((resolve) => {
    const done = () => requestAnimationFrame(() => resolve(performance.now()));
    const seen = () => document.body && document.body.textContent.includes('Sign in to your POS business');
    if (seen()) return done();
    new MutationObserver((_, observer) => {
      if (seen()) {
        observer.disconnect();
        done();
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
const floorDrawn = () =>
  new Promise((resolve) => {
    const done = () => requestAnimationFrame(() => resolve(performance.now()));
    if (document.readyState === 'complete') done();
    else addEventListener('load', done, { once: true });
  });

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const app = [];
const base = [];
await measure(`${origin}/`, signInDrawn); // warm-up: disk cache of the server, Chromium start
for (let i = 0; i < runs; i++) {
  base.push(await measure(`${origin}/floor.html`, floorDrawn));
  app.push(await measure(`${origin}/`, signInDrawn));
}
await browser.close();
server.close();

const fmt = (x) => x.toFixed(1).padStart(7);
console.log(`runs: ${runs} each, alternating`);
console.log(`floor (empty root, no app script): median ${fmt(median(base))} ms   min ${fmt(Math.min(...base))} ms`);
console.log(`sign-in screen first render:       median ${fmt(median(app))} ms   min ${fmt(Math.min(...app))} ms`);
console.log(`ratio (median): ${(median(app) / median(base)).toFixed(2)}×   target ≤ 1.5×`);
