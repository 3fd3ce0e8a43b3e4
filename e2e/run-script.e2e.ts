// `./kudiro run` as a person uses it: the window opens on a service the script
// started, and closing the window leaves nothing of ours running and the port free.

import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, describe, expect, test } from 'vitest';
import { freePort, waitUntil } from './support/host-session';
import { buildDir, repoRoot } from './support/paths';

function listening(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });
}

/** Processes whose command line names the scratch folder: ours, and nobody else's. */
function processesNaming(text: string): string[] {
  try {
    return execFileSync('pgrep', ['-af', text], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } catch {
    return []; // pgrep exits 1 when nothing matches
  }
}

function exited(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => child.once('exit', (code) => resolve(code)));
}

describe('./kudiro run', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'kudiro-run-script-'));
  const children: ChildProcess[] = [];
  afterAll(() => {
    for (const child of children) if (child.exitCode === null) child.kill('SIGKILL');
    rmSync(scratch, { recursive: true, force: true });
  });

  test('closing the window stops the service it started and frees the port', async () => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    children.push(xvfb);
    const displayNumber = await new Promise<string>((resolve) =>
      createInterface({ input: xvfb.stdio[3] as NodeJS.ReadableStream }).once('line', (l) => resolve(l.trim())),
    );
    const data = join(scratch, 'data');
    const home = join(scratch, 'home');
    // An empty shop: the demo seed is not what this journey is about.
    execFileSync('mkdir', ['-p', data, home]);
    writeFileSync(join(data, '.demo-seeded'), '');
    const port = await freePort();
    // A desktop session of its own (as a person's has), so what the window's toolkit
    // starts on the session bus ends with it rather than counting as ours.
    const run = spawn('dbus-run-session', ['--', join(repoRoot, 'kudiro'), 'run'], {
      env: {
        PATH: process.env.PATH ?? '/usr/bin:/bin',
        HOME: home,
        XDG_DATA_HOME: join(home, '.local', 'share'),
        DISPLAY: `:${displayNumber}`,
        NO_AT_BRIDGE: '1',
        KUDIRO_FONT_URL: 'data:text/css,',
        KUDIRO_BUILD_DIR: buildDir(),
        KUDIRO_NO_BUILD: '1',
        KUDIRO_DATA_DIR: data,
        KUDIRO_PORT: String(port),
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    children.push(run);
    let stderr = '';
    run.stderr!.on('data', (chunk) => (stderr += chunk));

    await waitUntil('the service to listen', () => listening(port), 90_000);
    await waitUntil('the window to open', () => {
      const asked = execFileSync('/usr/bin/python3', [join(repoRoot, 'e2e', 'support', 'close_window.py'), `:${displayNumber}`, 'Kudiro'], {
        encoding: 'utf8',
      });
      return Number(asked) > 0;
    }, 30_000);

    const code = await Promise.race([exited(run), new Promise<'hung'>((r) => setTimeout(() => r('hung'), 15_000))]);
    expect(code, stderr).toBe(0);
    expect(stderr).not.toMatch(/unbound variable/);
    expect(processesNaming(scratch)).toEqual([]);
    expect(await listening(port)).toBe(false);
  });
});
