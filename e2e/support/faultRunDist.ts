import { execFile } from 'node:child_process';
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { buildDir, repoRoot } from './paths';

const run = promisify(execFile);

/** Where the page fetches the run's driver from (a fixed name beside the app's hashed chunks). */
export const FAULT_RUN_DRIVER_PATH = '/assets/faultRunDriver.js';

function modifiedMs(path: string): number {
  return existsSync(path) ? statSync(path).mtimeMs : 0;
}

/** The newest change among the front end's sources (its packages aside). */
function newestSourceMs(folder: string): number {
  let newest = 0;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.name === 'node_modules') continue;
    const path = join(folder, entry.name);
    newest = Math.max(newest, entry.isDirectory() ? newestSourceMs(path) : statSync(path).mtimeMs);
  }
  return newest;
}

/**
 * The front end built once more with the fault run's driver as a second entry (see
 * frontend/vite.config.ts), into <build>/fault-run-dist; built again when a source of the
 * front end is newer. KUDIRO_E2E_FAULT_DIST names a ready one instead.
 */
export async function faultRunDist(): Promise<string> {
  if (process.env.KUDIRO_E2E_FAULT_DIST) return process.env.KUDIRO_E2E_FAULT_DIST;
  const out = join(buildDir(), 'fault-run-dist');
  const ready = modifiedMs(join(out, 'index.html'));
  if (ready > newestSourceMs(join(repoRoot, 'frontend')) && existsSync(join(out, FAULT_RUN_DRIVER_PATH))) {
    return out;
  }
  await run('npx', ['vite', 'build', '--outDir', out, '--emptyOutDir', '--logLevel', 'error'], {
    cwd: join(repoRoot, 'frontend'),
    env: { ...process.env, KUDIRO_FAULT_DRIVER: '1' },
    timeout: 600_000,
  });
  return out;
}
