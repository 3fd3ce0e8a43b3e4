// The Debian package a shop installs: built from this build, checked by lintian,
// installed with dpkg, its service and window started from the installed paths,
// and removed leaving nothing behind.

import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, describe, expect, test } from 'vitest';
import { buildDir, repoRoot } from './support/paths';
import { windowStartsItsService } from './support/windowStartsService';

const run = (command: string, args: string[]) => execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
const installedFiles = ['/usr/bin/kudiro', '/usr/lib/kudiro/kudiro-service', '/usr/share/applications/com.kudiro.app.desktop'];
const asRoot = process.getuid?.() === 0;

function installedAlready(): boolean {
  try {
    return run('dpkg-query', ['-W', '-f=${db:Status-Status}', 'kudiro']).trim() === 'installed';
  } catch {
    return false; // dpkg-query fails on a package it has never seen
  }
}
// A computer that has Kudiro installed for real keeps it: the install journey is skipped there.
const mayInstall = asRoot && !installedAlready();

describe('the Debian package', () => {
  let deb = '';

  afterAll(() => {
    // Leave the machine as it was found, even after a failure half-way.
    if (mayInstall && installedAlready()) run('dpkg', ['--purge', 'kudiro']);
  });

  test('builds from this build with its dependencies, and lintian finds no error', () => {
    deb = run(join(repoRoot, 'packaging', 'build-deb.sh'), [buildDir(), join(buildDir(), 'package')]).trim();
    const version = run('head', ['-n', '1', join(repoRoot, 'VERSION')]).trim();
    expect(deb.endsWith(`kudiro_${version}_amd64.deb`)).toBe(true);
    const control = run('dpkg-deb', ['-f', deb, 'Package', 'Version', 'Depends']);
    expect(control).toContain(`Version: ${version}`);
    expect(control).toMatch(/Depends: .*libwebkit2gtk-4\.1-0/);
    const files = run('dpkg-deb', ['-c', deb]);
    for (const path of [...installedFiles, '/usr/share/metainfo/com.kudiro.app.metainfo.xml', '/usr/share/man/man1/kudiro-service.1.gz',
      '/usr/share/icons/hicolor/128x128/apps/com.kudiro.app.png']) {
      expect(files, path).toContain(`.${path}`);
    }
    // lintian's own exit status says whether it found an error.
    run('lintian', ['--fail-on', 'error', deb]);
  }, 120_000);

  test.skipIf(!mayInstall)('installs, answers --version and starts its window and service from the installed paths, then removes cleanly', async () => {
    expect(deb).not.toBe('');
    run('dpkg', ['-i', deb]);
    expect(run('/usr/lib/kudiro/kudiro-service', ['--version']).trim()).toMatch(/^kudiro-service \d+\.\d+\.\d+$/);
    await windowStartsItsService({ binary: '/usr/bin/kudiro', shop: 'installed' });
    run('dpkg', ['--purge', 'kudiro']);
    for (const path of installedFiles) expect(existsSync(path), path).toBe(false);
    expect(existsSync('/usr/lib/kudiro')).toBe(false);
  }, 240_000);
});
