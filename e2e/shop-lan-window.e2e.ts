// A till of a shop with several tills: the real kudiro window, told to trust the shop server's own
// certificate (KUDIRO_API_CERT), signs in and sells over HTTPS; when another certificate answers
// at the same address the sign-in screen says so instead of a bare network failure.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { DEMO } from './support/browser';
import { startHostSession, submitWindowSignIn, waitForWindowText, type HostSession } from './support/host-session';
import { serviceCommand, startService, type RunningService } from './support/service';

type Json = Record<string, any>;

const UNTRUSTED = "The shop server's certificate is not the one this till trusts.";

/** A certificate pair made by make-certificate in its own folder. */
async function makeCertificate(dir: string): Promise<{ certificate: string; key: string; fingerprint: string }> {
  const out = await serviceCommand(['make-certificate', '--data', dir, '--host', 'till-server.lan', '--ip', '127.0.0.1']);
  return {
    certificate: join(dir, 'tls', 'server.pem'),
    key: join(dir, 'tls', 'server.key'),
    fingerprint: /SHA-256 fingerprint: (\S+)/.exec(out)![1],
  };
}

/** JSON over HTTPS, trusting only `ca`, as another till of the shop would. */
function httpsJson(url: string, ca: Buffer, init: { method?: string; token?: string; body?: unknown } = {}): Promise<Json> {
  return new Promise((resolve, reject) => {
    const req = request(
      url,
      {
        method: init.method ?? 'GET',
        ca,
        headers: {
          'Content-Type': 'application/json',
          ...(init.token ? { Authorization: `Bearer ${init.token}` } : {}),
        },
      },
      (res) => {
        let text = '';
        res.on('data', (chunk) => (text += chunk));
        res.on('end', () => resolve(JSON.parse(text)));
      },
    );
    req.on('error', reject);
    req.end(init.body === undefined ? undefined : JSON.stringify(init.body));
  });
}

describe('a till on the shop LAN, over HTTPS, in the real kudiro window', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'kudiro-e2e-lan-'));
  const dataDir = join(scratch, 'shop');
  let shop: Awaited<ReturnType<typeof makeCertificate>>;
  let stranger: Awaited<ReturnType<typeof makeCertificate>>;
  let service: RunningService;
  let host: HostSession;

  beforeAll(async () => {
    shop = await makeCertificate(join(scratch, 'shop-certificate'));
    stranger = await makeCertificate(join(scratch, 'stranger-certificate'));
    await serviceCommand(['seed-demo', '--data', dataDir]);
    service = await startService({ dataDir, seed: false, tls: { certificate: shop.certificate, key: shop.key } });
    expect(service.url).toMatch(/^https:\/\/127\.0\.0\.1:\d+$/);
    host = await startHostSession({ env: { KUDIRO_API_URL: service.apiUrl, KUDIRO_API_CERT: shop.certificate } });
  }, 180_000);

  afterAll(async () => {
    await host?.stop();
    await service?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });

  const has = (text: string) => host.execute<boolean>('return document.body.textContent.includes(arguments[0])', [text]);
  const waitForText = (text: string, timeoutMs = 30_000) => waitForWindowText(host, text, timeoutMs);
  /** Presses the first enabled button whose text starts with the given text. */
  const press = (text: string) =>
    host.execute(
      `const b = [...document.querySelectorAll('button')].find((el) => el.textContent.trim().startsWith(arguments[0]) && !el.disabled);
       if (!b) throw new Error('no button ' + arguments[0]);
       b.click();`,
      [text],
    );
  async function signIn(): Promise<void> {
    await waitForText('Sign in to your POS business');
    await submitWindowSignIn(host, DEMO.owner.email, DEMO.owner.password);
  }

  test('the till trusting the shop certificate signs in and sells; the sale is on the server', async () => {
    expect(shop.fingerprint).toMatch(/^([0-9A-F]{2}:){31}[0-9A-F]{2}$/);
    await host.waitForApp();
    await signIn();
    await waitForText('Logout');

    await press('+ Sale');
    await waitForText('Piece: ₦');
    await press('Piece: ₦');
    await waitForText('1 Line(s)');
    await press('CHECKOUT & PRINT');
    await waitForText('Thank you for your patronage!');
    const receipt = await host.execute<string>('return document.querySelector("[data-testid=receipt]").textContent');
    expect(receipt).toContain('Paid via cash');
    expect(receipt).not.toContain('PENDING-');
    const invoice = await host.execute<string>('return document.querySelector("[data-testid=receipt] strong").textContent');

    const ca = readFileSync(shop.certificate);
    const login = await httpsJson(`${service.apiUrl}auth/login`, ca, {
      method: 'POST',
      body: { email: DEMO.owner.email, password: DEMO.owner.password },
    });
    const sales = await httpsJson(`${service.apiUrl}sales?search=${encodeURIComponent(invoice)}`, ca, { token: login.data.accessToken });
    expect(sales.data.map((s: { invoiceNo: string }) => s.invoiceNo)).toContain(invoice);
  });

  test('another certificate at the server address is named on the sign-in screen', async () => {
    const port = Number(new URL(service.url).port);
    await press('Logout');
    await waitForText('Sign in to your POS business');
    await service.stop();
    service = await startService({ dataDir, seed: false, port, tls: { certificate: stranger.certificate, key: stranger.key } });

    await signIn();
    await waitForText(UNTRUSTED);
    expect(await has('Logout')).toBe(false);
  });
});
