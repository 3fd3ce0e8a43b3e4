// Adds up the results of every suite that ./kudiro test ran and prints the
// closing line "N passed, N failed". A suite that exited non-zero without
// reporting any failure (it crashed, or failed to start) counts as one failure,
// so a broken suite can never look green.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const [dir, ...failedSuites] = process.argv.slice(2);
let passed = 0;
let failed = 0;
let skipped = 0;

function countJunit(file) {
  const xml = readFileSync(file, 'utf8');
  const m = xml.match(/<testsuite\b[^>]*>/);
  if (!m) return null;
  const attr = (name) => Number((m[0].match(new RegExp(`\\b${name}="(\\d+)"`)) ?? [0, 0])[1]);
  const total = attr('tests');
  const bad = attr('failures') + attr('errors');
  const skip = attr('skipped') + attr('disabled');
  return { passed: total - bad - skip, failed: bad, skipped: skip };
}

function countVitest(file) {
  const r = JSON.parse(readFileSync(file, 'utf8'));
  return {
    passed: r.numPassedTests ?? 0,
    failed: (r.numFailedTests ?? 0) + (r.numRuntimeErrorTestSuites ?? 0),
    skipped: (r.numPendingTests ?? 0) + (r.numTodoTests ?? 0),
  };
}

const suites = [
  ['ctest', 'ctest.xml', countJunit],
  ['sanitized', 'ctest-sanitized.xml', countJunit],
  ['frontend', 'frontend.json', countVitest],
  ['e2e', 'e2e.json', countVitest],
];
for (const [name, file, count] of suites) {
  const path = join(dir, file);
  let r = existsSync(path) ? count(path) : null;
  if (!r) r = { passed: 0, failed: 0, skipped: 0 };
  if (failedSuites.includes(name) && r.failed === 0) {
    console.log(`${name}: exited with an error but reported no failing test; counted as one failure`);
    r.failed = 1;
  }
  console.log(`${name}: ${r.passed} passed, ${r.failed} failed, ${r.skipped} skipped`);
  passed += r.passed;
  failed += r.failed;
  skipped += r.skipped;
}
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
process.exit(failed > 0 ? 1 : 0);
