// The owner's settings and a customer's history in Chromium against the built front end and the
// real kudiro-service: the seeded regular's figures, top products, an empty month and one of her
// orders; a PNG logo saved and served back byte for byte, on the next receipt without a reload;
// a text file named .png refused with the service's words; dark mode; and a cashier who sees
// their own name, not the owner's.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { repoRoot } from './support/paths';

type Json = Record<string, any>;

describe('settings and customer history in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let token = '';

  async function call(path: string, init: RequestInit = {}): Promise<Json> {
    const res = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      ...init,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}`, ...(init.headers ?? {}) },
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`${path} → ${res.status} ${text}`);
    return JSON.parse(text);
  }

  async function ownerPage(): Promise<Page> {
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    return page;
  }

  const toast = (page: Page, text: string) => page.locator('.toast').filter({ hasText: text }).first();

  beforeAll(async () => {
    dist = await serveDist(process.env.KUDIRO_E2E_DIST || undefined);
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    const login = await call('auth/login', { method: 'POST', body: JSON.stringify({ email: DEMO.owner.email, password: DEMO.owner.password }) });
    token = (login.data ?? login).accessToken;
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
  });

  test('a regular customer\'s history: figures, top products, an empty month, one order', async () => {
    const customers = await call('customers?search=Kemi');
    const kemi = customers.data[0];
    const summary = await call(`customers/${kemi._id}/summary`);
    const top = await call(`customers/${kemi._id}/top-products?limit=5`);
    expect(summary.totalPurchases).toBeGreaterThanOrEqual(150);

    const page = await ownerPage();
    await page.getByRole('button', { name: 'Customers', exact: true }).click();
    await page.getByPlaceholder('Search customers…').fill('Kemi');
    await page.getByRole('row').filter({ hasText: 'Kemi Adewale' }).getByRole('button', { name: 'View Details' }).click();
    const history = page.locator('.customer-history');
    await history.getByRole('heading', { name: 'Kemi Adewale' }).waitFor();

    const card = (label: string) => history.locator('.summary-card').filter({ hasText: label }).locator('.summary-value');
    await expect.poll(() => card('Total Purchases').textContent()).toBe(String(summary.totalPurchases));
    const spent = await card('Total Spent').textContent();
    expect(Number(spent!.replace(/[₦,]/g, ''))).toBeCloseTo(summary.totalSpent, 2);
    const products = history.locator('.customer-history-product strong');
    expect(await products.allTextContents()).toEqual(top.map((p: Json) => p.name));
    await history.getByText(`Showing 1–10 of ${summary.totalPurchases} sales`).waitFor();

    // A month long before the shop opened.
    await history.getByRole('combobox', { name: 'Period' }).selectOption('month');
    await history.getByLabel('Month').fill('2020-01');
    await history.getByText('No sales found for this period.').waitFor();
    expect(await card('Total Purchases').textContent()).toBe('0');
    expect(await history.getByText('Top Products Purchased').count()).toBe(0);

    await history.getByRole('combobox', { name: 'Period' }).selectOption('all');
    const first = history.getByRole('row').nth(1);
    const receiptNo = (await first.locator('td').nth(1).textContent())!;
    await first.getByRole('button', { name: 'View Order' }).click();
    await page.getByText(receiptNo, { exact: true }).first().waitFor();
    expect(await page.locator('[role="tab"], .tab').filter({ hasText: receiptNo }).count()).toBeGreaterThan(0);
    await page.context().close();
  });

  test('a PNG logo is stored byte for byte and the next receipt shows it without a reload; a fake one is refused', async () => {
    const logo = readFileSync(join(repoRoot, 'frontend', 'assets', 'logo.png'));
    const page = await ownerPage();
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    const save = page.getByRole('button', { name: 'Save Changes' });
    await save.waitFor();
    const before = await call('business/profile');

    // A text file that calls itself a PNG: the service's words, and nothing changes.
    await page.getByLabel('Logo', { exact: true }).setInputFiles({ name: 'fake.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    await save.click();
    await toast(page, 'Only PNG, JPEG, GIF or WebP images can be uploaded.').waitFor();
    expect((await call('business/profile')).logo).toBe(before.logo);

    await page.getByLabel('Logo', { exact: true }).setInputFiles({ name: 'shop-logo.png', mimeType: 'image/png', buffer: logo });
    await save.click();
    await toast(page, 'Branding updated.').waitFor();
    const after = await call('business/profile');
    expect(after.logo).not.toBe(before.logo);
    const served = Buffer.from(await (await fetch(after.logo)).arrayBuffer());
    expect(served.equals(logo)).toBe(true);
    const preview = page.getByAltText('Logo preview');
    await expect.poll(() => preview.getAttribute('src')).toBe(after.logo);
    await expect.poll(() => preview.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(0);

    // The next receipt, in the same page: no reload, no restart.
    // The Sales group starts open.
    await page.getByRole('button', { name: 'Sales History', exact: true }).click();
    await page.getByRole('button', { name: 'View / Print' }).first().click();
    const receiptLogo = page.getByTestId('receipt').locator('img').first();
    await expect.poll(() => receiptLogo.getAttribute('src')).toBe(after.logo);
    await expect.poll(() => receiptLogo.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(0);
    expect(await page.getByText('Upload your logo in Settings').count()).toBe(0);
    await page.context().close();
  });

  test('dark mode turns the window dark', async () => {
    const page = await ownerPage();
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await page.getByRole('button', { name: 'Appearance', exact: true }).click();
    const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const light = await background();
    await page.getByText('Dark Mode').waitFor();
    await page.locator('label.switch').click();
    await expect.poll(() => page.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe('dark');
    await expect.poll(background).toBe('rgb(15, 23, 42)');
    expect(light).not.toBe('rgb(15, 23, 42)');
    await page.context().close();
  });

  test('a cashier sees their own name in the toolbar, not the owner\'s', async () => {
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin });
    await signIn(page, DEMO.cashier.email, DEMO.cashier.password);
    const profile = page.locator('.profile-name');
    await expect.poll(() => profile.textContent()).toBe('Chidi Eze');
    await page.context().close();
  });
});
