// Where the renderer's main thread spends an interaction, from a Chromium trace: the browser's
// own style, layout, paint and compositing work beside script, which a V8 profile cannot split.
// Usage: const breakdown = await traceMainThread(cdp, () => page.evaluate(...));
//        printBreakdown('stage change', breakdown);

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

const CATEGORIES = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'v8.execute', 'toplevel', 'benchmark',
].join(',') + (process.env.TRACE_CATEGORIES ? `,${process.env.TRACE_CATEGORIES}` : '');

/** Runs `act` under a trace and gives the renderer main thread's own CPU time by event name (ms). */
export async function traceMainThread(cdp, act) {
  const events = [];
  const onData = ({ value }) => events.push(...value);
  cdp.on('Tracing.dataCollected', onData);
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES.split(','), recordMode: 'recordAsMuchAsPossible' }, transferMode: 'ReportEvents' });
  await act();
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', onData);
  // TRACE_DIR=dir keeps each raw trace (chrome://tracing or Perfetto opens it).
  if (process.env.TRACE_DIR) writeFileSync(join(process.env.TRACE_DIR, `trace-${Date.now()}.json`), JSON.stringify({ traceEvents: events }));
  return ownTimeByName(events);
}

function mainThreadOf(events) {
  const named = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain'
    && events.some((x) => x.pid === e.pid && x.tid === e.tid && x.name === 'RunTask'));
  return named ? { pid: named.pid, tid: named.tid } : null;
}

/**
 * Own (exclusive) time of each event name on the main thread, and the total of top-level tasks,
 * in the thread's CPU time (`tdur`): on a loaded machine wall time also counts waits for a core.
 */
function ownTimeByName(events) {
  const main = mainThreadOf(events);
  if (!main) return { total: 0, wall: 0, own: new Map(), counts: new Map() };
  const spans = [];
  const open = [];
  for (const e of events) {
    if (e.pid !== main.pid || e.tid !== main.tid) continue;
    if (e.ph === 'X' && e.dur !== undefined) spans.push({ name: e.name, start: e.ts, end: e.ts + e.dur, cpu: e.tdur ?? e.dur });
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      const b = open.pop();
      if (b) spans.push({ name: b.name, start: b.ts, end: e.ts, cpu: b.tts !== undefined && e.tts !== undefined ? e.tts - b.tts : e.ts - b.ts });
    }
  }
  spans.sort((a, b) => a.start - b.start || b.end - a.end);
  const own = new Map();
  const counts = new Map();
  const stack = [];
  let total = 0;
  let wall = 0;
  const close = (span) => own.set(span.name, (own.get(span.name) ?? 0) + Math.max(0, span.self) / 1000);
  for (const span of spans) {
    while (stack.length && stack[stack.length - 1].end <= span.start) close(stack.pop());
    span.self = span.cpu;
    const parent = stack[stack.length - 1];
    if (parent) parent.self -= span.cpu;
    else {
      total += span.cpu;
      wall += span.end - span.start;
    }
    counts.set(span.name, (counts.get(span.name) ?? 0) + 1);
    stack.push(span);
  }
  while (stack.length) close(stack.pop());
  return { total: total / 1000, wall: wall / 1000, own, counts };
}

// Which part of the browser's work an event's own time belongs to; the rest is task plumbing.
const PHASES = [
  ['script', /^(FunctionCall|EvaluateScript|v8\.|V8\.|RunMicrotasks|EventDispatch|TimerFire|FireAnimationFrame|AsyncTask|XHR|FireIdleCallback|MajorGC|MinorGC|ParseHTML)/],
  ['style', /(UpdateLayoutTree|recalcStyle|Blink\.Style|StyleRecalc|StyleInvalidat|ScheduleStyle)/],
  ['layout', /(Layout|InlineNode|ShapeText|HitTest)/],
  ['network, messages', /(ResponseBodyLoader|TextResourceDecoder|Resource|mojo|SimpleWatcher)/],
  ['paint, compositing', /(Paint|Layerize|Commit|commit|MainFrameAborted|Compositing|Raster|UpdateLifecycle|IntersectionObserver|ViewportIntersection)/],
];

function phaseOf(name) {
  return PHASES.find(([, pattern]) => pattern.test(name))?.[0] ?? 'other';
}

/** The breakdowns of several traced actions added up (print them with `times`). */
export function addBreakdowns(list) {
  const sum = { total: 0, wall: 0, own: new Map(), counts: new Map() };
  for (const { total, wall, own, counts } of list) {
    sum.total += total;
    sum.wall += wall;
    for (const [name, ms] of own) sum.own.set(name, (sum.own.get(name) ?? 0) + ms);
    for (const [name, n] of counts) sum.counts.set(name, (sum.counts.get(name) ?? 0) + n);
  }
  return sum;
}

/** Prints the time by phase, then the top `top` names by own time; `times`: actions traced, each counted as 1/times. */
export function printBreakdown(title, { total, wall, own, counts }, { top = 14, times = 1 } = {}) {
  const phases = new Map();
  for (const [name, ms] of own) phases.set(phaseOf(name), (phases.get(phaseOf(name)) ?? 0) + ms);
  const each = times > 1 ? `, per action of ${times}` : '';
  console.log(`Trace of "${title}"${each}: main-thread tasks ${(total / times).toFixed(1)} ms of CPU (${(wall / times).toFixed(1)} ms wall): `
    + [...phases].sort((a, b) => b[1] - a[1]).map(([phase, ms]) => `${phase} ${(ms / times).toFixed(1)}`).join(', '));
  console.log('  own CPU time by event (ms):');
  [...own].sort((a, b) => b[1] - a[1]).slice(0, top)
    .forEach(([name, ms]) => console.log(`  ${(ms / times).toFixed(1).padStart(7)}  ${name} ×${(counts.get(name) / times).toFixed(1)}`));
}
