import { dirname, isAbsolute, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** The repository root (this file lives in <root>/e2e/support). */
export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

/** The native build folder: KUDIRO_BUILD_DIR (relative to the root when not absolute), else <root>/build. */
export function buildDir(): string {
  const dir = process.env.KUDIRO_BUILD_DIR;
  if (!dir) return resolve(repoRoot, 'build');
  return isAbsolute(dir) ? dir : resolve(repoRoot, dir);
}
