import { spawn, execFile, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { buildDir } from './paths';

const run = promisify(execFile);

export interface RunningService {
  /** e.g. http://127.0.0.1:40123 (https://… when serving TLS) */
  url: string;
  /** e.g. http://127.0.0.1:40123/api/v1/ */
  apiUrl: string;
  dataDir: string;
  stop: () => Promise<void>;
  /** SIGKILL: the process dies where it stands, as in a power cut (the data directory stays). */
  kill: () => Promise<void>;
}

export interface StartServiceOptions {
  /** Seed the demo business first (default true). */
  seed?: boolean;
  /** Origins allowed besides kudiro://localhost (the static server's origin). */
  allowOrigins?: string[];
  /** Reuse a data directory instead of a fresh one (it is then not deleted on stop). */
  dataDir?: string;
  /** Serve HTTPS with this certificate and key (PEM files, e.g. from make-certificate). */
  tls?: { certificate: string; key: string };
  /** The loopback port (default: any free one). */
  port?: number;
}

export function serviceBinary(): string {
  const path = join(buildDir(), 'service', 'kudiro-service');
  if (!existsSync(path)) throw new Error(`kudiro-service not built at ${path}; run ./kudiro build (KUDIRO_BUILD_DIR picks the folder)`);
  return path;
}

/** Runs a one-shot command of the service program (seed-demo, create-business, …) and returns its stdout. */
export async function serviceCommand(args: string[]): Promise<string> {
  const { stdout } = await run(serviceBinary(), args, { timeout: 60_000 });
  return stdout;
}

const LISTENING = /^kudiro-service listening on (https?:\/\/\S+?)\/?$/;

/** Starts kudiro-service on an ephemeral loopback port with a fresh data directory. */
export async function startService(options: StartServiceOptions = {}): Promise<RunningService> {
  const ownDir = options.dataDir === undefined;
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), 'kudiro-e2e-data-'));
  if (options.seed ?? true) await serviceCommand(['seed-demo', '--data', dataDir]);

  const args = ['serve', '--listen', `127.0.0.1:${options.port ?? 0}`, '--data', dataDir];
  if (options.tls) args.push('--tls-cert', options.tls.certificate, '--tls-key', options.tls.key);
  for (const origin of options.allowOrigins ?? []) args.push('--allow-origin', origin);
  const child = spawn(serviceBinary(), args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr!.on('data', (chunk: Buffer) => {
    stderr = (stderr + chunk.toString()).slice(-4000);
  });

  const url = await new Promise<string>((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`kudiro-service did not start in time\n${stderr}`)), 30_000);
    const lines = createInterface({ input: child.stdout! });
    lines.on('line', (line) => {
      const match = LISTENING.exec(line.trim());
      if (match) {
        clearTimeout(timer);
        resolveUrl(match[1]);
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`kudiro-service exited with ${code} before listening\n${stderr}`));
    });
  });

  return {
    url,
    apiUrl: `${url}/api/v1/`,
    dataDir,
    stop: async () => {
      await stopChild(child);
      if (ownDir) rmSync(dataDir, { recursive: true, force: true });
    },
    kill: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const exited = new Promise<void>((done) => child.once('exit', () => done()));
      child.kill('SIGKILL');
      await exited;
    },
  };
}

async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((done) => child.once('exit', () => done()));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
  await exited;
  clearTimeout(timer);
}
