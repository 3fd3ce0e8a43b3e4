// Shared set-up of the front-end benchmarks that drive Chromium: the built front end served on
// loopback, the browser, and the signed-in owner the in-process service answers with.
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = fileURLToPath(new URL('../../', import.meta.url));
const { chromium } = createRequire(join(repo, 'e2e', 'package.json'))('playwright-core');

/** Where the page sends its requests; nothing listens there, each benchmark answers them itself. */
export const apiUrl = 'http://127.0.0.1:9/api/v1/';

export const benchUser = {
  _id: 'u1', email: 'owner@bench.test', ownerName: 'Bench Owner', businessName: 'Bench Shop', role: 'BUSINESS_OWNER',
  businessId: 'b1', branchId: 'br1', onboardingBusinessType: 'POS', customPermissions: {},
  business: { _id: 'b1', name: 'Bench Shop', branches: [{ id: 'br1', name: 'Main' }] },
};

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };

/** Serves the built front end (default dist/) on a free loopback port → {origin, close}. */
export async function serveDist(dist = join(repo, 'dist')) {
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = normalize(join(dist, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}
