// The journey of a shop with one till and no terminal: the window starts the
// kudiro-service beside it when nothing answers on the default address, a shop
// registers and signs in, closing the window stops that service, and the next
// start finds the same shop. Run on the build's window and on an installed one.

import { execFileSync } from 'node:child_process';
import { connect } from 'node:net';
import { join } from 'node:path';
import { expect } from 'vitest';
import { startHostSession, waitUntil, type HostSession } from './host-session';
import { temporaryPasswordIn, waitForMail } from './mail';

export const DEFAULT_SERVICE_PORT = 8720;

export function listening(port: number): Promise<boolean> {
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
    return []; // pgrep exits 1 when nothing matches
  }
}

export async function windowStartsItsService(options: { binary?: string; shop: string }): Promise<void> {
  // The window starts a service only where the default address is free.
  expect(await listening(DEFAULT_SERVICE_PORT), `something already listens on 127.0.0.1:${DEFAULT_SERVICE_PORT}`).toBe(false);
  const host: HostSession = await startHostSession({ binary: options.binary });
  try {
    const dataDir = join(host.home, '.local', 'share', 'kudiro-service');
    const clickText = (text: string) =>
      host.execute(
        `const b = [...document.querySelectorAll('button, [role=radio]')].find((e) => e.textContent.trim() === arguments[0]);
         if (!b) throw new Error('no ' + arguments[0]); b.click();`,
        [text],
      );
    const waitForText = (text: string) =>
      waitUntil(`"${text}"`, () => host.execute<boolean>('return document.body.innerText.includes(arguments[0])', [text]), 30_000);
    // The first screen is drawn before the application takes it over with the same
    // form; a field found just before that moment is gone: find it again.
    const type = async (selector: string, text: string) => {
      for (let attempt = 1; ; attempt++) {
        try {
          await host.driver.type(selector, text);
          return;
        } catch (failure) {
          if (attempt === 3 || !/stale element/.test(String(failure))) throw failure;
        }
      }
    };
    const signIn = async (email: string, password: string) => {
      await waitForText('Sign in to your POS business');
      await type('#signin-email', email);
      await type('#signin-password', password);
      await clickText('Sign In');
      await waitUntil('the workspace', () => host.execute<boolean>("return !!document.querySelector('nav[aria-label=Navigation]')"), 30_000);
    };

    expect(await listening(DEFAULT_SERVICE_PORT)).toBe(true);
    expect(servicesOn(dataDir)).toHaveLength(1);

    const since = Date.now() - 1000;
    const owner = `owner@${options.shop}.e2e.test`;
    await waitForText('Sign in to your POS business');
    await clickText("Don't have an account? Register");
    await clickText('Next');
    await type('#register-businessName', `Shop ${options.shop}`);
    await type('#register-businessEmail', `shop@${options.shop}.e2e.test`);
    await type('#register-businessPhone', '08031234567');
    await type('#register-ownerName', 'Nkechi Obi');
    await type('#register-ownerEmail', owner);
    await clickText('Create Account');
    await waitForText('Registration submitted');
    const password = temporaryPasswordIn((await waitForMail(dataDir, owner, since)).body)!;
    expect(password).toBeTruthy();
    await clickText('Go to Sign In');
    await signIn(owner, password);
    await clickText('Logout');

    await host.restartHost(async () => {
      // The window is closed: its service has gone and the address is free.
      await waitUntil('the service to stop', async () => !(await listening(DEFAULT_SERVICE_PORT)) && servicesOn(dataDir).length === 0);
    });
    expect(await listening(DEFAULT_SERVICE_PORT)).toBe(true);
    await signIn(owner, password);
  } finally {
    await host.stop();
  }
  await waitUntil('the service to stop', async () => !(await listening(DEFAULT_SERVICE_PORT)));
}
