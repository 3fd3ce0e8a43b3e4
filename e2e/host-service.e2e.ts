// A shop with one till needs no terminal: the window starts the kudiro-service
// beside it when nothing answers on the default address, a shop registers and
// signs in, and closing the window stops that service; the next start finds the
// same shop.

import { execFileSync } from 'node:child_process';
import { connect } from 'node:net';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHostSession, waitUntil, type HostSession } from './support/host-session';
import { temporaryPasswordIn, waitForMail } from './support/mail';

const DEFAULT_PORT = 8720;

function listening(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });
}

function servicesOn(dataDir: string): string[] {
  try {
    return execFileSync('pgrep', ['-af', `kudiro-service serve .*${dataDir}`], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

describe('the window starts its own service', () => {
  let host: HostSession;
  let dataDir = '';

  beforeAll(async () => {
    // The window starts a service only where the default address is free.
    expect(await listening(DEFAULT_PORT), `something already listens on 127.0.0.1:${DEFAULT_PORT}`).toBe(false);
    host = await startHostSession();
    dataDir = join(host.home, '.local', 'share', 'kudiro-service');
  }, 120_000);
  afterAll(async () => {
    await host?.stop();
  });

  const clickText = (text: string) =>
    host.execute(
      `const b = [...document.querySelectorAll('button, [role=radio]')].find((e) => e.textContent.trim() === arguments[0]);
       if (!b) throw new Error('no ' + arguments[0]); b.click();`,
      [text],
    );
  const waitForText = (text: string) =>
    waitUntil(`"${text}"`, () => host.execute<boolean>('return document.body.innerText.includes(arguments[0])', [text]), 30_000);

  async function signIn(email: string, password: string) {
    await waitForText('Sign in to your POS business');
    await host.driver.type('#signin-email', email);
    await host.driver.type('#signin-password', password);
    await clickText('Sign In');
    await waitUntil('the workspace', () => host.execute<boolean>("return !!document.querySelector('nav[aria-label=Navigation]')"), 30_000);
  }

  test('a shop registers and signs in on the service the window started; closing stops it; the next start finds the shop', async () => {
    expect(await listening(DEFAULT_PORT)).toBe(true);
    expect(servicesOn(dataDir)).toHaveLength(1);

    const since = Date.now() - 1000;
    await waitForText('Sign in to your POS business');
    await clickText("Don't have an account? Register");
    await clickText('Next');
    await host.driver.type('#register-businessName', 'Mama Nkechi Stores');
    await host.driver.type('#register-businessEmail', 'shop@nkechi.e2e.test');
    await host.driver.type('#register-businessPhone', '08031234567');
    await host.driver.type('#register-ownerName', 'Nkechi Obi');
    await host.driver.type('#register-ownerEmail', 'nkechi@nkechi.e2e.test');
    await clickText('Create Account');
    await waitForText('Registration submitted');
    const password = temporaryPasswordIn((await waitForMail(dataDir, 'nkechi@nkechi.e2e.test', since)).body)!;
    expect(password).toBeTruthy();
    await clickText('Go to Sign In');
    await signIn('nkechi@nkechi.e2e.test', password);
    await clickText('Logout');

    await host.restartHost(async () => {
      // The window is closed: its service has gone and the address is free.
      await waitUntil('the service to stop', async () => !(await listening(DEFAULT_PORT)) && servicesOn(dataDir).length === 0);
    });
    expect(await listening(DEFAULT_PORT)).toBe(true);
    await signIn('nkechi@nkechi.e2e.test', password);
  });
});
