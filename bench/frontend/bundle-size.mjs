// Size of the production front end as it travels: every JS and CSS file of dist/
// compressed with Brotli (quality 11, as the host's asset table stores them),
// printed beside the budget and beside the same files uncompressed.
// Run after `npm run build` in frontend/:  node bench/frontend/bundle-size.mjs [coreBudgetKB] [appBudgetKB]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const root = fileURLToPath(new URL('../../dist/', import.meta.url));
// Budgets: the core's share (what the sign-in screen loads) and the whole app.
const coreBudgetKB = Number(process.argv[2] ?? 150);
const appBudgetKB = Number(process.argv[3] ?? 400);

function* files(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) yield* files(path);
    else yield path;
  }
}

const rows = [];
for (const path of files(root)) {
  const ext = extname(path);
  if (ext !== '.js' && ext !== '.css') continue;
  const raw = readFileSync(path);
  const brotli = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  rows.push({ file: relative(root, path), ext, raw: raw.length, brotli });
}
if (rows.length === 0) {
  console.error(`no JS or CSS under ${root}; build the front end first`);
  process.exit(1);
}

// What the sign-in screen needs loads at start: what index.html names (entry script,
// preloads, stylesheets), the chunks the entry script imports to start the application
// (it may import them dynamically, once the first screen is drawn), and everything those
// import statically. Other dynamic imports (the workspace, charts, exports) load on demand.
const html = readFileSync(join(root, 'index.html'), 'utf8');
const named = [...html.matchAll(/(?:src|href)="\/?([^"]+)"/g)].map((m) => m[1]);
const importsOf = (file, pattern) =>
  [...readFileSync(join(root, file), 'utf8').matchAll(pattern)].map((m) => join(dirname(file), m[1]));
const staticImport = /(?:from|import)\s*["'`]\.\/([^"'`]+\.js)["'`]/g;
const dynamicImport = /import\(\s*["'`]\.\/([^"'`]+\.js)["'`]\s*\)/g;
const atStart = new Set(named);
const pending = named.filter((f) => f.endsWith('.js')).flatMap((entry) => [entry, ...importsOf(entry, dynamicImport)]);
while (pending.length) {
  const file = pending.pop();
  atStart.add(file);
  for (const next of importsOf(file, staticImport)) if (!atStart.has(next)) pending.push(next);
}
for (const r of rows) r.when = atStart.has(r.file) ? 'start' : 'on demand';

const kb = (n) => (n / 1024).toFixed(1).padStart(8);
console.log('file'.padEnd(48), 'loaded'.padEnd(10), 'raw KB'.padStart(8), 'br KB'.padStart(8));
for (const r of rows.sort((a, b) => b.brotli - a.brotli)) console.log(r.file.padEnd(48), r.when.padEnd(10), kb(r.raw), kb(r.brotli));
const sum = (ext) => rows.filter((r) => !ext || r.ext === ext).reduce((t, r) => t + r.brotli, 0);
const startTotal = rows.filter((r) => r.when === 'start').reduce((t, r) => t + r.brotli, 0);
const raw = rows.reduce((t, r) => t + r.raw, 0);
console.log('-'.repeat(66));
console.log(`JS  after Brotli: ${kb(sum('.js'))} KB`);
console.log(`CSS after Brotli: ${kb(sum('.css'))} KB`);
const verdict = (n, budget) => `budget ${budget} KB → ${n / 1024 <= budget ? 'within' : 'OVER'}`;
console.log(`loaded at start (sign-in screen) after Brotli: ${kb(startTotal)} KB   ${verdict(startTotal, coreBudgetKB)}`);
console.log(`whole app after Brotli: ${kb(sum())} KB   (uncompressed ${kb(raw).trim()} KB)   ${verdict(sum(), appBudgetKB)}`);
