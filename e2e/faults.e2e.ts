// A hundred sales, stock changes, expenses and debts made through the front end while
// the network, the proxy and the service fail at moments drawn from a fixed seed: every
// sale is booked once with its total, stock and debt, every change lands once, nothing
// stays queued and the database is sound. bench/faults/run.sh runs any size and seed.

import { expect, test } from 'vitest';
import { formatFaultRun, runFaultRun } from './support/faultRun';

const SALES = Number(process.env.FAULT_RUN_SALES ?? 100);
const SEED = 20261216;

test('a hundred sales under seeded faults are each booked once', async () => {
  const report = await runFaultRun({ sales: SALES, seed: SEED, faults: true });
  console.log(formatFaultRun(report));

  expect(report.rung).toBe(SALES);
  expect({ booked: report.booked, duplicated: report.duplicated, lost: report.lost }).toEqual({ booked: SALES, duplicated: 0, lost: 0 });
  expect(report.wrongTotals).toEqual([]);
  expect(report.stockMismatches).toEqual([]);
  expect(report.debtProblems).toEqual([]);
  expect(report.changeProblems).toEqual([]);
  expect(report.queuedLeft).toEqual({ sales: 0, changes: 0 });
  expect(report.integrity).toBe('ok');
  // The seed must actually exercise the faults it claims to.
  for (const kind of ['offline', 'dropAnswer', 'answer503', 'killed'] as const) expect(report.faults[kind]).toBeGreaterThan(0);
  expect(report.changes).toBeGreaterThan(0);
}, 400_000);
