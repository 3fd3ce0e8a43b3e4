// Branding in the real kudiro window under WebKitWebDriver: the owner picks a PNG
// for the logo through the file field (Element Send Keys with the file's path),
// saves it, and the window's preview and the next receipt load that very picture
// from the service.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { DEMO } from './support/browser';
import { startHostSession, submitWindowSignIn, type HostSession } from './support/host-session';
import { repoRoot } from './support/paths';
import { startService, type RunningService } from './support/service';

type Json = Record<string, any>;

/** A PNG's width and height, from its header. */
function pngSize(png: Buffer): { width: number; height: number } {
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

describe('branding in the real kudiro window', () => {
  let service: RunningService;
  let host: HostSession;
  let token = '';
  const scratch = mkdtempSync(join(tmpdir(), 'kudiro-e2e-branding-'));
  const logoPath = join(scratch, 'shop-logo.png');
  const logo = readFileSync(join(repoRoot, 'frontend', 'assets', 'logo.png'));

  async function profile(): Promise<Json> {
    const res = await fetch(`${service.apiUrl}business/profile`, { headers: { Authorization: `Bearer ${token}` } });
    const body = await res.json();
    return body.data ?? body;
  }

  beforeAll(async () => {
    writeFileSync(logoPath, logo);
    service = await startService();
    const login = await (
      await fetch(`${service.apiUrl}auth/login`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ email: DEMO.owner.email, password: DEMO.owner.password }),
      })
    ).json();
    token = login.data.accessToken;
    host = await startHostSession({ env: { KUDIRO_API_URL: service.apiUrl } });
  }, 180_000);

  afterAll(async () => {
    await host?.stop();
    await service?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });

  async function waitFor<T>(what: string, read: () => Promise<T>, accept: (value: T) => boolean, timeoutMs = 30_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await read();
      if (accept(value)) return value;
      if (Date.now() > deadline) throw new Error(`${what} did not happen in the window (last: ${JSON.stringify(value)})`);
      await new Promise((r) => setTimeout(r, 150));
    }
  }
  const has = (text: string) => host.execute<boolean>('return document.body.textContent.includes(arguments[0])', [text]);
  const waitForText = (text: string) => waitFor(`"${text}"`, () => has(text), Boolean);
  /** Presses the enabled button whose whole text is the given text. */
  const press = (text: string) =>
    host.execute(
      `const b = [...document.querySelectorAll('button')].find((el) => el.textContent.trim() === arguments[0] && !el.disabled);
       if (!b) throw new Error('no button ' + arguments[0]);
       b.click();`,
      [text],
    );
  /** The address and loaded width of the first image matching `selector`. */
  const image = (selector: string) =>
    host.execute<{ src: string; complete: boolean; naturalWidth: number } | null>(
      `const img = document.querySelector(arguments[0]);
       return img && { src: img.src, complete: img.complete, naturalWidth: img.naturalWidth };`,
      [selector],
    );

  test('a PNG chosen in the logo field is saved, previewed and printed on the next receipt', async () => {
    const before = await profile();
    await host.waitForApp();
    await waitForText('Sign in to your POS business');
    await submitWindowSignIn(host, DEMO.owner.email, DEMO.owner.password);
    await waitForText('Logout');

    await press('Settings');
    await waitForText('Save Changes');
    await host.driver.type('#branding-logo', logoPath);
    await press('Save Changes');
    await waitForText('Branding updated.');

    const after = await profile();
    expect(after.logo).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/uploads\//);
    expect(after.logo).not.toBe(before.logo);
    const served = Buffer.from(await (await fetch(after.logo)).arrayBuffer());
    expect(served.equals(logo)).toBe(true);

    // Loaded means decoded at the picture's own size, not an empty box.
    const { width } = pngSize(logo);
    const preview = await waitFor(
      'the logo preview loading',
      () => image('img[alt="Logo preview"]'),
      (img) => img?.src === after.logo && img.complete && img.naturalWidth > 0,
    );
    expect(preview!.naturalWidth).toBe(width);

    // The next receipt, in the same window: no reload, no restart.
    await press('Sales History');
    await waitForText('View / Print');
    await press('View / Print');
    await waitForText('Thank you for your patronage!');
    const printed = await waitFor(
      'the receipt logo loading',
      () => image('[data-testid=receipt] img'),
      (img) => img?.src === after.logo && img.complete && img.naturalWidth > 0,
    );
    expect(printed!.naturalWidth).toBe(width);
    expect(await has('Upload your logo in Settings')).toBe(false);
  });
});
