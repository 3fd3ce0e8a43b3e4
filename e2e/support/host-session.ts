// Runs the real kudiro window for a journey: its own Xvfb display, a private
// D-Bus session with an unlocked gnome-keyring Secret Service, a fresh HOME
// (so website data and keyrings start empty), and WebKitWebDriver driving
// the host. Everything is torn down by stop().

import { spawn, execFile, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { buildDir } from './paths';
import { WebDriverClient, type WebDriverSession } from './webdriver';

const run = promisify(execFile);

export interface HostSessionOptions {
  /** Extra environment for the host, e.g. { KUDIRO_API_URL }. */
  env?: Record<string, string>;
  /** Start an unlocked Secret Service (default true); false leaves the bus without one. */
  keyring?: boolean;
  /** The window's program (default: the build's); e.g. an installed /usr/bin/kudiro. */
  binary?: string;
}

/** What `invoke` answered: resolved with `value` or rejected with `error`. */
export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: unknown };

export interface HostSession {
  /** The isolated home folder of the host. */
  home: string;
  /** Where the host saves downloads. */
  downloadsDir: string;
  /** Addresses the desktop was asked to open, one per line, in order. */
  openedAddresses(): string[];
  /** The WebDriver session on the current host process. */
  driver: WebDriverSession;
  /** Closes the host and starts a new one with the same home and keyring; `between` runs while none is open. */
  restartHost(between?: () => void | Promise<void>): Promise<void>;
  /** Waits until the window shows a fully loaded page of the application. */
  waitForApp(): Promise<void>;
  execute<T = unknown>(script: string, args?: unknown[]): Promise<T>;
  executeAsync<T = unknown>(script: string, args?: unknown[]): Promise<T>;
  /** Calls window.__KUDIRO_BRIDGE__.invoke in the page. */
  invoke(command: string, args?: unknown): Promise<InvokeOutcome>;
  navigate(url: string): Promise<void>;
  url(): Promise<string>;
  click(selector: string): Promise<void>;
  stop(): Promise<void>;
}

export function hostBinary(): string {
  const path = join(buildDir(), 'host', 'kudiro');
  if (!existsSync(path)) throw new Error(`kudiro not built at ${path}; run ./kudiro build (KUDIRO_BUILD_DIR picks the folder)`);
  return path;
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

export async function waitUntil(what: string, check: () => Promise<boolean> | boolean, timeoutMs = 20_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

function firstLine(child: ChildProcess, stream: NodeJS.ReadableStream, what: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: stream });
    lines.once('line', (line) => {
      lines.close();
      resolve(line.trim());
    });
    child.once('exit', (code) => reject(new Error(`${what} exited (${code}) before it was ready`)));
  });
}

async function stopProcess(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
  await exited;
  clearTimeout(timer);
}

// A stand-in for the desktop's browser: the host's default handler for web,
// mail and phone addresses records them instead of opening anything.
function installFakeBrowser(root: string, env: Record<string, string>): string {
  const log = join(root, 'opened-addresses.log');
  const script = join(root, 'fake-browser.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const apps = join(env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  const schemes = ['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}`);
  writeFileSync(
    join(apps, 'kudiro-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Kudiro Test Browser\nExec=${script} %u\nMimeType=${schemes.join(';')};\n`,
  );
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${schemes.map((s) => `${s}=kudiro-test-browser.desktop`).join('\n')}\n`,
  );
  return log;
}

// A session bus that activates nothing: only the services a journey starts
// itself are on it, so "no Secret Service" really means none.
const SESSION_BUS_CONFIG = `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

export async function startHostSession(options: HostSessionOptions = {}): Promise<HostSession> {
  const binary = options.binary ?? hostBinary();
  const root = mkdtempSync(join(tmpdir(), 'kudiro-host-'));
  const home = join(root, 'home');
  const env: Record<string, string> = {
    PATH: process.env.PATH ?? '/usr/bin:/bin',
    LANG: process.env.LANG ?? 'C.UTF-8',
    HOME: home,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
    NO_AT_BRIDGE: '1',
    // Tests stay on loopback: no web font from the internet.
    KUDIRO_FONT_URL: 'data:text/css,',
    ...options.env,
  };
  mkdirSync(env.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  mkdirSync(env.XDG_DATA_HOME, { recursive: true });
  const openedLog = installFakeBrowser(root, env);

  const children: ChildProcess[] = [];
  const started = (child: ChildProcess) => (children.push(child), child);
  const teardown = async () => {
    for (const child of children.reverse()) await stopProcess(child);
    rmSync(root, { recursive: true, force: true });
  };

  try {
    const xvfb = started(
      spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
      }),
    );
    env.DISPLAY = `:${await firstLine(xvfb, xvfb.stdio[3] as NodeJS.ReadableStream, 'Xvfb')}`;

    const busConfig = join(root, 'session-bus.conf');
    writeFileSync(busConfig, SESSION_BUS_CONFIG);
    const bus = started(
      spawn('dbus-daemon', [`--config-file=${busConfig}`, '--nofork', '--print-address=1'], {
        env,
        stdio: ['ignore', 'pipe', 'ignore'],
      }),
    );
    env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus, bus.stdout!, 'dbus-daemon');

    if (options.keyring ?? true) {
      const keyring = started(
        spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
          env,
          stdio: ['pipe', 'ignore', 'ignore'],
        }),
      );
      keyring.stdin!.end('kudiro-test');
      await waitUntil('the Secret Service', async () => {
        const { stdout } = await run('dbus-send', [
          '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
          'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets',
        ], { env });
        return stdout.includes('boolean true');
      });
    }

    const port = await freePort();
    // The host's own diagnostics reach the terminal only when asked for.
    const hostOutput = process.env.KUDIRO_E2E_VERBOSE ? 'inherit' : 'ignore';
    started(spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', hostOutput, hostOutput] }));
    const client = new WebDriverClient(`http://127.0.0.1:${port}`);
    await waitUntil('WebKitWebDriver', () => client.ready());

    const open = async () => {
      const driver = await client.newSession({ binary, args: ['--automation'] });
      await driver.setScriptTimeout(30_000);
      return driver;
    };

    const session: HostSession = {
      home,
      downloadsDir: join(home, 'Downloads'),
      openedAddresses: () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : []),
      driver: await open(),
      async restartHost(between) {
        await session.driver.delete();
        await between?.();
        session.driver = await open();
        await session.waitForApp();
      },
      async waitForApp() {
        await waitUntil('the application page', async () =>
          session.driver
            .execute<boolean>("return location.protocol === 'kudiro:' && document.readyState === 'complete'")
            .catch(() => false),
        );
      },
      execute: (script, args) => session.driver.execute(script, args),
      executeAsync: (script, args) => session.driver.executeAsync(script, args),
      invoke: (command, args) =>
        session.driver.executeAsync<InvokeOutcome>(
          `const [command, withArgs, args, done] = arguments;
           const bridge = window.__KUDIRO_BRIDGE__;
           (withArgs ? bridge.invoke(command, args) : bridge.invoke(command)).then(
             (value) => done({ ok: true, value }),
             (error) => done({ ok: false, error }));`,
          [command, args !== undefined, args ?? null],
        ),
      navigate: (url) => session.driver.navigate(url),
      url: () => session.driver.url(),
      click: (selector) => session.driver.click(selector),
      async stop() {
        await session.driver.delete().catch(() => undefined);
        await teardown();
      },
    };
    await session.waitForApp();
    return session;
  } catch (error) {
    await teardown();
    throw error;
  }
}

/** Waits until the window's page shows `text` anywhere. */
export async function waitForWindowText(host: HostSession, text: string, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await host.execute<boolean>('return document.body.textContent.includes(arguments[0])', [text])) return;
    await new Promise((r) => setTimeout(r, 150));
  }
  throw new Error(`"${text}" did not appear in the window`);
}

/** Fills the sign-in form and submits it. React owns the inputs: their values are set the way typing would. */
export async function submitWindowSignIn(host: HostSession, email: string, password: string): Promise<void> {
  await host.execute(
    `const fill = (selector, value) => {
       const input = document.querySelector(selector);
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
       input.dispatchEvent(new Event('input', { bubbles: true }));
     };
     fill('#signin-email', arguments[0]);
     fill('#signin-password', arguments[1]);`,
    [email, password],
  );
  await host.click('form button[type="submit"]');
}
