// Sales a cashier queued offline are never stranded: the cashier rings two sales with
// the network gone, signs out and is disabled; the owner signs in on the same computer
// and its session sends them, each booked once under the cashier's name and audited as
// sent by the owner.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';

type Json = Record<string, any>;

describe('a disabled cashier\'s queued sales in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let ownerToken = '';
  let cashier: Json = {};
  const tag = `E2E${Date.now() % 100000}`;

  async function call(method: string, path: string, body?: unknown): Promise<Json> {
    const res = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${ownerToken}` },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`${method} ${path} → ${res.status} ${text}`);
    return text ? JSON.parse(text) : {};
  }
  const payload = (body: Json) => body.data ?? body;

  async function salesOf(customerName: string): Promise<Json[]> {
    const body = await call('GET', `/sales?limit=100&search=${encodeURIComponent(customerName)}`);
    return (body.data as Json[]).filter((s) => s.customerName === customerName);
  }

  async function login(who: { email: string; password: string }): Promise<Json> {
    const res = await fetch(`${service.apiUrl}auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(who),
    });
    return payload(await res.json());
  }

  beforeAll(async () => {
    dist = await serveDist(process.env.KUDIRO_E2E_DIST || undefined);
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    ownerToken = (await login(DEMO.owner)).accessToken;
    cashier = (await login(DEMO.cashier)).user;
    const branches = payload(await call('GET', '/branches')) as Json[];
    const branchId = cashier.branchId || branches[0]._id;
    await call('POST', '/inventory', {
      name: `${tag} Beans`, branchId, quantityInPiece: 40, buyingPricePerPiece: 300, sellingPricePerPiece: 450,
    });
    context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
  }, 180_000);

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
  });

  const beansPiece = () => page.locator('.pos-card', { hasText: `${tag} Beans` }).getByRole('button', { name: /^Piece: / });

  async function ringOffline(customer: string) {
    // Offline, the till's grid shows the search as it was last loaded.
    await page.getByLabel('Search items').fill(`${tag} Beans`);
    await beansPiece().click();
    await page.getByText('Subtotal').click();
    await page.getByLabel('Customer Name').fill(customer);
    await page.getByRole('button', { name: 'CHECKOUT & PRINT' }).click();
    await page.getByText('⚠ PENDING SYNC — will upload once back online').waitFor();
    await page.getByRole('dialog', { name: 'Receipt' }).getByRole('button', { name: 'Close' }).click();
  }

  test('the owner\'s session books both sales once under the cashier who rang them', async () => {
    await signIn(page, DEMO.cashier.email, DEMO.cashier.password);
    await page.getByRole('button', { name: '+ Sale' }).click();
    const selector = page.getByLabel('Selling into branch');
    if (await selector.isVisible().catch(() => false)) await selector.selectOption(cashier.branchId);

    await page.getByLabel('Search items').fill(`${tag} Beans`);
    await beansPiece().waitFor();
    await context.setOffline(true);
    await ringOffline(`${tag} First`);
    await ringOffline(`${tag} Second`);
    await page.getByText('2 Pending Syncs', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Logout' }).click();
    await page.getByRole('button', { name: 'Sign In' }).waitFor();

    await call('PATCH', `/users/${cashier._id}/disable`, {});
    await context.setOffline(false);
    // Nobody is signed in: nothing may be sent yet.
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.waitForTimeout(500);
    expect(await salesOf(`${tag} First`)).toHaveLength(0);

    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByText('Pending sales synced.').waitFor();
    await page.getByText('0 Pending Syncs', { exact: true }).waitFor();
    // Another occasion to replay must not book them again.
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.waitForTimeout(500);

    for (const customer of [`${tag} First`, `${tag} Second`]) {
      const sales = await salesOf(customer);
      expect(sales, customer).toHaveLength(1);
      expect(sales[0].cashierId).toMatchObject({ _id: cashier._id, name: cashier.name });
      expect(sales[0].totalAmount).toBe(450);
      const audit = payload(await call('GET', `/audit-logs?limit=20&action=${encodeURIComponent(sales[0].invoiceNo)}`)) as Json[];
      expect(audit.map((e) => e.action)).toContainEqual(expect.stringContaining(`rung up by ${cashier.name}, sent from the owner's session`));
    }
  });
});
