// The core journeys in Chromium against the built front end and the real
// kudiro-service: signing in and staying signed in across reloads, tabs that
// outlive reloads and sign-outs, the access gate on a restored tab, and
// password recovery with the code from the service's mail sink.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { credentialsOf, DEMO, launchChromium, openApp, signIn } from './support/browser';
import { codeIn, temporaryPasswordIn, waitForMail } from './support/mail';
import { startHostSession, submitWindowSignIn, waitForWindowText, type HostSession } from './support/host-session';

const SIGN_IN_SUBTITLE = 'Sign in to your POS business';

describe('core journeys in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;

  beforeAll(async () => {
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
  });

  async function freshApp(): Promise<{ context: BrowserContext; page: Page }> {
    const context = await browser.newContext();
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await page.getByText(SIGN_IN_SUBTITLE).waitFor();
    return { context, page };
  }

  /** Records, from the first byte of every load, whether these texts ever appear. */
  async function watchTexts(context: BrowserContext): Promise<void> {
    await context.addInitScript(() => {
      const seen: Record<string, boolean> = {};
      (window as unknown as { __seen: Record<string, boolean> }).__seen = seen;
      const check = () => {
        const text = document.body?.textContent ?? '';
        for (const t of ['Loading…', 'Sign in to your POS business']) if (text.includes(t)) seen[t] = true;
      };
      new MutationObserver(check).observe(document, { subtree: true, childList: true, characterData: true });
    });
  }

  const tabTitles = (page: Page) => page.getByRole('tab').allTextContents();

  test('the demo owner signs in, and a reload shows "Loading…" then the workspace, never the sign-in screen', async () => {
    const { context, page } = await freshApp();
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByText(DEMO.owner.email).waitFor();

    await watchTexts(context);
    await page.reload();
    await page.getByRole('button', { name: 'Logout' }).waitFor();
    const seen = await page.evaluate(() => (window as unknown as { __seen: Record<string, boolean> }).__seen);
    expect(seen['Loading…']).toBe(true);
    expect(seen[SIGN_IN_SUBTITLE]).toBeUndefined();

    // The tokens live in the (stand-in) credential store, never in local storage.
    const token = credentialsOf(context)?.get('access_token');
    expect(token).toBeTruthy();
    const stored = await page.evaluate(() => Object.keys(localStorage).map((k) => `${k}=${localStorage.getItem(k)}`).join('\n'));
    expect(stored).not.toContain(token!);
    expect(stored).not.toContain(credentialsOf(context)!.get('refresh_token')!);
    await context.close();
  });

  test('open tabs survive a reload and a sign-out', async () => {
    const { context, page } = await freshApp();
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByRole('button', { name: 'Customers' }).click();
    await page.getByRole('button', { name: 'Referrals' }).click();
    await page.getByRole('tab', { name: /Customers/ }).click();
    expect(await tabTitles(page)).toEqual(['Dashboard×', 'Customers×', 'Referrals×']);

    await page.reload();
    await page.getByRole('button', { name: 'Logout' }).waitFor();
    expect(await tabTitles(page)).toEqual(['Dashboard×', 'Customers×', 'Referrals×']);
    await expect(page.getByRole('tab', { name: /Customers/ }).getAttribute('aria-selected')).resolves.toBe('true');

    await page.getByRole('button', { name: 'Logout' }).click();
    await page.getByText(SIGN_IN_SUBTITLE).waitFor();
    await expect.poll(() => credentialsOf(context)?.size).toBe(0);
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    expect(await tabTitles(page)).toEqual(['Dashboard×', 'Customers×', 'Referrals×']);
    await context.close();
  });

  test('a member of staff without permissions sees "Access Restricted" on a restored owner-only tab', async () => {
    const { context, page } = await freshApp();
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByRole('button', { name: 'Audit Logs' }).click();
    await page.getByRole('button', { name: 'Logout' }).click();
    await page.getByText(SIGN_IN_SUBTITLE).waitFor();

    await signIn(page, DEMO.clerk.email, DEMO.clerk.password);
    await expect(page.getByRole('tab', { name: /Audit Logs/ }).getAttribute('aria-selected')).resolves.toBe('true');
    await page.getByText('Access Restricted').waitFor();
    expect(await page.getByText('Business Management').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'POS' }).count()).toBe(0);
    await context.close();
  });

  test('a new FASHION business registers, its owner signs in with the mailed password and gets the tailoring menu', async () => {
    const { context, page } = await freshApp();
    const since = Date.now() - 1000;
    const ownerEmail = 'ada@styles.e2e.test';
    await page.getByRole('button', { name: "Don't have an account? Register" }).click();
    await page.getByRole('radio', { name: 'Fashion & Tailoring' }).click();
    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByLabel('Business Name').fill('Ada Styles');
    await page.getByLabel('Business Email').fill('shop@styles.e2e.test');
    await page.getByLabel('Business Phone').fill('08030000000');
    await page.getByLabel('Owner Name').fill('Ada Styles Owner');
    await page.getByLabel('Owner Email').fill(ownerEmail);
    await page.getByRole('button', { name: 'Create Account' }).click();
    await page.getByText('Registration submitted').waitFor();

    const mail = await waitForMail(service.dataDir, ownerEmail, since);
    const password = temporaryPasswordIn(mail.body);
    expect(password).toBeTruthy();
    await page.getByRole('button', { name: 'Go to Sign In' }).click();
    await signIn(page, ownerEmail, password!);
    await page.getByRole('button', { name: 'Fashion POS' }).waitFor();
    expect(await page.getByRole('button', { name: /Tailoring & Orders/ }).count()).toBe(1);

    // Moving around: the palette opens a page, the quick-action menu another.
    await page.keyboard.press('Control+k');
    await page.getByPlaceholder('Type a command or search...').fill('report');
    await page.keyboard.press('Enter');
    await page.getByRole('tab', { name: /Reports/ }).waitFor();
    await page.getByRole('button', { name: 'Quick actions' }).click();
    await page.getByRole('button', { name: 'Add Expense' }).click();
    await expect(page.getByRole('tab', { name: /Expenses/ }).getAttribute('aria-selected')).resolves.toBe('true');
    await context.close();
  });

  test('password recovery with the code from the mail sink, then sign-in with the new password', async () => {
    const { context, page } = await freshApp();
    const since = Date.now() - 1000;
    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await page.getByLabel('Email').fill(DEMO.cashier.email);
    await page.getByRole('button', { name: 'Send Reset Code' }).click();
    await page.getByText(`Enter the code sent to ${DEMO.cashier.email}`).waitFor();

    const mail = await waitForMail(service.dataDir, DEMO.cashier.email, since);
    const code = codeIn(mail.body);
    expect(code).toBeTruthy();

    // A wrong code first: the service refuses it and the screen stays.
    await page.getByLabel('Verification Code').fill(code === '000000' ? '111111' : '000000');
    await page.getByRole('button', { name: 'Verify Code' }).click();
    await page.getByRole('alert').waitFor();

    await page.getByLabel('Verification Code').fill(code!);
    await page.getByRole('button', { name: 'Verify Code' }).click();
    await page.getByText('Set a new password').waitFor();
    await page.getByLabel('New Password').fill('fresh-cashier-9');
    await page.getByLabel('Confirm Password').fill('fresh-cashier-9');
    await page.getByRole('button', { name: 'Reset Password' }).click();
    await page.getByText(SIGN_IN_SUBTITLE).waitFor();

    await page.getByLabel('Email').fill(DEMO.cashier.email);
    await page.getByLabel('Password', { exact: true }).fill(DEMO.cashier.password);
    await page.getByRole('button', { name: 'Sign In' }).click();
    await page.getByRole('alert').waitFor();

    await page.getByLabel('Password', { exact: true }).fill('fresh-cashier-9');
    await page.getByRole('button', { name: 'Sign In' }).click();
    await page.getByRole('button', { name: 'Logout' }).waitFor();
    await context.close();
  });
});

describe('core journey in the real kudiro window', () => {
  let service: RunningService;
  let host: HostSession;

  beforeAll(async () => {
    service = await startService();
    host = await startHostSession({ env: { KUDIRO_API_URL: service.apiUrl } });
  });

  afterAll(async () => {
    await host?.stop();
    await service?.stop();
  });

  const waitForText = (text: string, timeoutMs = 20_000) => waitForWindowText(host, text, timeoutMs);

  test('signs in, stays signed in across a restart of the host, and keeps no token in local storage', async () => {
    await host.waitForApp();
    await waitForText(SIGN_IN_SUBTITLE);
    await submitWindowSignIn(host, DEMO.owner.email, DEMO.owner.password);
    await waitForText('Logout');

    await host.restartHost();
    await host.waitForApp();
    await waitForText('Logout');
    expect(await host.execute<boolean>('return document.body.textContent.includes(arguments[0])', [SIGN_IN_SUBTITLE])).toBe(false);

    const token = await host.invoke('secure_get', { key: 'access_token' });
    expect(token.ok && typeof token.value === 'string' && token.value.length > 0).toBe(true);
    const storage = await host.execute<string>(
      'return Object.keys(localStorage).map((k) => k + "=" + localStorage.getItem(k)).join("\\n")',
    );
    expect(storage).not.toContain((token as { value: string }).value);
    expect(storage).not.toContain('kudiro-auth-fallback:access_token');
  });
});
