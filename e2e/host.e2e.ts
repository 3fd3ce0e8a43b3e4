// The real kudiro window under WebKitWebDriver: the command bridge, the
// credential commands on a real Secret Service, link handling, downloads and
// what survives a restart of the host.

import { createServer, type Server } from 'node:http';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHostSession, type HostSession } from './support/host-session';
import { repoRoot } from './support/paths';

const APP_PAGE = 'kudiro://localhost/index.html';
const REFUSAL = "the Kudiro bridge answers only the application's own pages";

async function eventually<T>(read: () => T | Promise<T>, accept: (value: T) => boolean, timeoutMs = 10_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (accept(value) || Date.now() > deadline) return value;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A page of another origin that the window can be sent to.
async function serveForeignPage(): Promise<{ origin: string; server: Server }> {
  const server = createServer((_request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!doctype html><title>Elsewhere</title><p id="here">a foreign page</p>');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  return { origin: `http://127.0.0.1:${port}`, server };
}

// Appends an element to the page's body from its HTML.
function addToPage(host: HostSession, html: string): Promise<unknown> {
  return host.execute('document.body.insertAdjacentHTML("beforeend", arguments[0])', [html]);
}

describe('the kudiro window', () => {
  let host: HostSession;
  let foreign: { origin: string; server: Server };

  beforeAll(async () => {
    foreign = await serveForeignPage();
    host = await startHostSession({ env: { KUDIRO_API_URL: 'http://127.0.0.1:9/api/v1/', KUDIRO_SITE_URL: '' } });
  });
  afterAll(async () => {
    await host?.stop();
    foreign?.server.close();
  });

  test('serves the built front end and hands it the configuration before its scripts run', async () => {
    const page = await host.execute<{ root: boolean; config: unknown; frozen: boolean; scripts: number }>(`
      const config = window.__KUDIRO_CONFIG__;
      try { config.apiUrl = 'http://evil/'; } catch {}
      window.__KUDIRO_CONFIG__ = { apiUrl: 'http://evil/' };
      return {
        root: document.getElementById('root') !== null,
        config: window.__KUDIRO_CONFIG__,
        frozen: Object.isFrozen(config),
        scripts: document.querySelectorAll('script[type="module"][src^="/assets/index-"]').length,
      };`);
    expect(page.root).toBe(true);
    expect(page.scripts).toBe(1);
    expect(page.frozen).toBe(true);
    expect(page.config).toEqual({
      apiUrl: 'http://127.0.0.1:9/api/v1/',
      siteUrl: 'https://kudiro.app/',
      fontUrl: 'data:text/css,',
    });
    expect(await host.url()).toBe(APP_PAGE);
  });

  test('starts the module worker big lists are parsed and paged in, from the application\'s own scheme', async () => {
    // Without it the page still works (on its main thread) but stalls on a big analytics answer.
    const worker = readdirSync(join(repoRoot, 'dist', 'assets')).find((name) => /^rows\.worker-.*\.js$/.test(name));
    expect(worker).toBeDefined();
    const reply = await host.executeAsync(
      `const done = arguments[arguments.length - 1];
       const worker = new Worker('/assets/' + arguments[0], { type: 'module' });
       worker.onmessage = (event) => { done(event.data); worker.terminate(); };
       worker.onerror = (event) => done({ error: String(event.message || 'worker failed') });
       worker.postMessage({ seq: 7, request: { kind: 'load', id: 1, listKey: 'items', query: { page: 2, limit: 1 },
         body: new TextEncoder().encode('{"items":[{"_id":"a"},{"_id":"b"}],"summary":{"n":2}}').buffer } });`,
      [worker],
    );
    expect(reply).toEqual({
      seq: 7,
      reply: { kind: 'loaded', id: 1, rest: { summary: { n: 2 } }, page: { rows: [{ _id: 'b' }], meta: { total: 2, page: 2, lastPage: 2, limit: 1 } } },
    });
  });

  test('secure_set, secure_get and secure_delete round-trip through invoke', async () => {
    expect(await host.invoke('secure_get', { key: 'access_token' })).toEqual({ ok: true, value: null });
    expect(await host.invoke('secure_delete', { key: 'access_token' })).toEqual({ ok: true, value: null });

    const user = JSON.stringify({ _id: 'u1', name: 'Adaeze Okafor', business: 'Ọja Store ₦' });
    expect(await host.invoke('secure_set', { key: 'user_json', value: user })).toEqual({ ok: true, value: null });
    expect(await host.invoke('secure_get', { key: 'user_json' })).toEqual({ ok: true, value: user });

    await host.invoke('secure_set', { key: 'user_json', value: 'replaced' });
    expect(await host.invoke('secure_get', { key: 'user_json' })).toEqual({ ok: true, value: 'replaced' });

    expect(await host.invoke('secure_delete', { key: 'user_json' })).toEqual({ ok: true, value: null });
    expect(await host.invoke('secure_get', { key: 'user_json' })).toEqual({ ok: true, value: null });
  });

  test('an empty value is stored as "" and read back as "", not null', async () => {
    await host.invoke('secure_set', { key: 'refresh_token', value: '' });
    expect(await host.invoke('secure_get', { key: 'refresh_token' })).toEqual({ ok: true, value: '' });
  });

  test('setting access_token leaves refresh_token alone', async () => {
    await host.invoke('secure_set', { key: 'refresh_token', value: 'refresh-1' });
    await host.invoke('secure_set', { key: 'access_token', value: 'access-1' });
    await host.invoke('secure_set', { key: 'access_token', value: 'access-2' });
    expect(await host.invoke('secure_get', { key: 'refresh_token' })).toEqual({ ok: true, value: 'refresh-1' });
    expect(await host.invoke('secure_get', { key: 'access_token' })).toEqual({ ok: true, value: 'access-2' });
  });

  test('malformed or missing arguments are rejected with an error string and change nothing', async () => {
    await host.invoke('secure_set', { key: 'access_token', value: 'kept' });
    const attempts: Array<[string, unknown]> = [
      ['secure_set', { key: 'access_token' }],
      ['secure_set', { key: 'access_token', value: 42 }],
      ['secure_set', { value: 'x' }],
      ['secure_delete', { key: ['access_token'] }],
      ['secure_delete', undefined],
      ['secure_get', null],
      ['secure_wipe', { key: 'access_token' }],
    ];
    for (const [command, args] of attempts) {
      const outcome = await host.invoke(command, args);
      expect(outcome.ok, `${command} ${JSON.stringify(args)}`).toBe(false);
      expect(typeof (outcome as { error: unknown }).error).toBe('string');
    }
    expect(await host.invoke('secure_get', { key: 'access_token' })).toEqual({ ok: true, value: 'kept' });
  });

  test("a script that posts to the message handler without the bridge's token is refused", async () => {
    await host.invoke('secure_set', { key: 'access_token', value: 'only-for-the-bridge' });
    const replies = await host.executeAsync<string[]>(`
      const done = arguments[arguments.length - 1];
      const handler = window.webkit.messageHandlers.kudiro;
      Promise.all([
        handler.postMessage(JSON.stringify({ command: 'secure_get', args: { key: 'access_token' } })),
        handler.postMessage(JSON.stringify({ token: 'guess', command: 'secure_get', args: { key: 'access_token' } })),
      ]).then(done, (e) => done(['rejected: ' + String(e)]));`);
    expect(replies.map((r) => JSON.parse(r))).toEqual([
      { ok: false, error: REFUSAL },
      { ok: false, error: REFUSAL },
    ]);
  });

  test('plugin:shell|open refuses anything but mail, phone and web addresses and opens nothing', async () => {
    const before = host.openedAddresses().length;
    for (const path of ['file:///etc/passwd', 'javascript:alert(1)', ' https://kudiro.app', 'https://', 'ftp://x.y']) {
      const outcome = await host.invoke('plugin:shell|open', { path });
      expect(outcome.ok, path).toBe(false);
      expect(String((outcome as { error: unknown }).error)).toContain('refused');
    }
    expect(await host.invoke('plugin:shell|open', { path: 'mailto:shop@kudiro.test' })).toEqual({ ok: true, value: null });
    expect((await eventually(() => host.openedAddresses(), (a) => a.length > before)).slice(before)).toEqual([
      'mailto:shop@kudiro.test',
    ]);
  });

  test('plugin:shell|open with a named program uses only an installed handler of that scheme', async () => {
    const before = host.openedAddresses().length;
    expect(await host.invoke('plugin:shell|open', { path: 'tel:08012345678', with: 'kudiro-test-browser' })).toEqual({
      ok: true,
      value: null,
    });
    expect((await eventually(() => host.openedAddresses(), (a) => a.length > before)).slice(before)).toEqual([
      'tel:08012345678',
    ]);
    const outcome = await host.invoke('plugin:shell|open', { path: 'https://kudiro.app', with: 'sh' });
    expect(outcome.ok).toBe(false);
    expect(String((outcome as { error: unknown }).error)).toContain('"sh"');
  });

  test('the page can show an alert box and knows it is online', async () => {
    expect(await host.execute('return navigator.onLine')).toBe(true);
    await host.execute("setTimeout(() => alert('Sale saved offline'), 0)");
    expect(await eventually(() => host.driver.alertText().catch(() => ''), Boolean)).toBe('Sale saved offline');
    await host.driver.acceptAlert();
  });

  test('the page can write text to the clipboard', async () => {
    const copied = await host.executeAsync<string>(`const done = arguments[0];
      navigator.clipboard.writeText('https://kudiro.app/r/AB12')
        .then(() => navigator.clipboard.readText())
        .then(done, (error) => done('failed: ' + String(error)));`);
    expect(copied).toBe('https://kudiro.app/r/AB12');
  });

  test('a target="_blank" web link opens in the desktop browser and the window stays on its page', async () => {
    const before = host.openedAddresses().length;
    await addToPage(host, '<a id="blank-link" href="https://kudiro.app/refer?code=AB12" target="_blank"><span>Share</span></a>');
    await host.click('#blank-link span'); // the click lands on a child of the link
    const opened = await eventually(() => host.openedAddresses(), (a) => a.length > before);
    expect(opened.slice(before)).toEqual(['https://kudiro.app/refer?code=AB12']);
    await new Promise((r) => setTimeout(r, 500));
    expect(await host.url()).toBe(APP_PAGE);
  });

  test('a download the page generates is saved in Downloads under the offered name, never over another', async () => {
    await addToPage(host, '<a id="export" download="sales report.csv">Export</a>');
    await host.execute(`document.getElementById('export').href =
      URL.createObjectURL(new Blob(['receipt,total\\nR-1,1500\\n'], { type: 'text/csv' }));`);
    await host.click('#export');
    await host.click('#export');
    const first = join(host.downloadsDir, 'sales report.csv');
    const second = join(host.downloadsDir, 'sales report (1).csv');
    await eventually(() => existsSync(first) && existsSync(second), Boolean);
    expect(readFileSync(first, 'utf8')).toBe('receipt,total\nR-1,1500\n');
    expect(readFileSync(second, 'utf8')).toBe('receipt,total\nR-1,1500\n');
  });

  test('a page of another origin gets no bridge and a refusal for every command', async () => {
    await host.invoke('secure_set', { key: 'access_token', value: 'secret-token' });
    // A plain link (no target="_blank") is left to the web view: the window goes there.
    await addToPage(host, `<a id="plain-link" href="${foreign.origin}/elsewhere">Elsewhere</a>`);
    await host.click('#plain-link');
    await eventually(() => host.url(), (url) => url.startsWith(foreign.origin));
    expect(await host.url()).toBe(`${foreign.origin}/elsewhere`);

    const seen = await host.executeAsync<{ bridge: string; config: string; replies: unknown[] }>(`
      const done = arguments[arguments.length - 1];
      const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kudiro;
      const forged = [
        { command: 'secure_get', args: { key: 'access_token' } },
        { token: '', command: 'secure_get', args: { key: 'access_token' } },
        { command: 'secure_set', args: { key: 'access_token', value: 'stolen' } },
        { command: 'plugin:shell|open', args: { path: 'https://phish.example/x' } },
      ];
      Promise.all(forged.map((m) => handler
        ? handler.postMessage(JSON.stringify(m)).then((r) => r, (e) => 'rejected: ' + String(e))
        : 'no handler'))
        .then((replies) => done({
          bridge: typeof window.__KUDIRO_BRIDGE__,
          config: typeof window.__KUDIRO_CONFIG__,
          replies,
        }));`);
    expect(seen.bridge).toBe('undefined');
    expect(seen.config).toBe('undefined');
    expect(seen.replies).toHaveLength(4);
    for (const reply of seen.replies) expect(JSON.parse(String(reply))).toEqual({ ok: false, error: REFUSAL });

    await host.navigate(APP_PAGE);
    await host.waitForApp();
    expect(await host.invoke('secure_get', { key: 'access_token' })).toEqual({ ok: true, value: 'secret-token' });
    expect(host.openedAddresses()).not.toContain('https://phish.example/x');
  });

  test('credentials and local storage survive a restart of the host', async () => {
    await host.invoke('secure_set', { key: 'access_token', value: 'before-restart' });
    await host.invoke('secure_set', { key: 'user_json', value: '' });
    await host.execute(`localStorage.setItem('kudiro-workspace', JSON.stringify({ state: { tabs: ['pos'] }, version: 0 }));`);

    await host.restartHost();

    expect(await host.url()).toBe(APP_PAGE);
    expect(await host.invoke('secure_get', { key: 'access_token' })).toEqual({ ok: true, value: 'before-restart' });
    expect(await host.invoke('secure_get', { key: 'user_json' })).toEqual({ ok: true, value: '' });
    expect(await host.execute(`return JSON.parse(localStorage.getItem('kudiro-workspace'))`)).toEqual({
      state: { tabs: ['pos'] },
      version: 0,
    });
  });

  test('opens at 800×600 in the middle of the screen at first, then where it was left, fitted to the screen', async () => {
    // Xvfb's screen is 1280×800; no earlier journey moved the window.
    expect(await host.driver.windowRect()).toEqual({ x: 240, y: 100, width: 800, height: 600 });

    await host.driver.setWindowRect({ x: 60, y: 30, width: 1024, height: 700 });
    await host.restartHost();
    expect(await host.driver.windowRect()).toEqual({ x: 60, y: 30, width: 1024, height: 700 });

    // Left on a larger screen than this one.
    await host.restartHost(() =>
      writeFileSync(join(host.home, '.config', 'com.kudiro.app', 'window-geometry'), '900 500 2560 1440 0\n'),
    );
    expect(await host.driver.windowRect()).toEqual({ x: 0, y: 0, width: 1280, height: 800 });
  });
});

describe('the kudiro window without a credential store', () => {
  let host: HostSession;
  beforeAll(async () => {
    host = await startHostSession({ keyring: false });
  });
  afterAll(async () => {
    await host?.stop();
  });

  test("each credential command rejects with the store's own message", async () => {
    for (const [command, args] of [
      ['secure_get', { key: 'access_token' }],
      ['secure_set', { key: 'access_token', value: 'x' }],
      ['secure_delete', { key: 'access_token' }],
    ] as const) {
      const outcome = await host.invoke(command, args);
      expect(outcome.ok, command).toBe(false);
      expect((outcome as { error: string }).error).toMatch(/secrets|Secret|service/i);
    }
  });
});
