import { expect, test } from 'vitest';
import { formatFaultRun, runFaultRun } from '../../e2e/support/faultRun';

const sales = Number(process.env.FAULT_RUN_SALES ?? 1000);
const seed = Number(process.env.FAULT_RUN_SEED ?? 1);

test(`${sales} sales under faults (seed ${seed}) beside the same with none`, async () => {
  const log = (line: string) => console.log(`  … ${line}`);
  const faulted = await runFaultRun({ sales, seed, faults: true, log });
  console.log(formatFaultRun(faulted));
  const baseline = await runFaultRun({ sales, seed, faults: false, log });
  console.log(formatFaultRun(baseline));
  console.log(formatFaultRun(faulted, baseline));
  expect({ lost: faulted.lost, duplicated: faulted.duplicated }).toEqual({ lost: 0, duplicated: 0 });
});
