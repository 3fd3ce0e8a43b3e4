// The referral money journey in Chromium against the built front end and the real
// kudiro-service with the demo data: the owner copies an invite link, requests a
// withdrawal that the service books against the demo balance, and moves the payout
// account to another bank, confirmed by the holder's name the service looks up.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';

const SITE = 'https://invite.kudiro.test';

describe('referral money journey in Chromium', () => {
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

  async function openWallet(page: Page) {
    const finance = page.getByRole('button', { name: 'Finance', exact: true });
    if (!(await page.getByRole('button', { name: 'Wallet', exact: true }).isVisible())) await finance.click();
    await page.getByRole('button', { name: 'Wallet', exact: true }).click();
    await page.getByRole('heading', { name: 'Earnings Wallet' }).waitFor();
  }

  test('copy an invite, request a withdrawal and move the payout account', async () => {
    const context = await browser.newContext();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: dist.origin });
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, siteUrl: SITE, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);

    // Referrals: the active 30% offer, the aggregator bonus, the four sign-ups, a working "Copy".
    await page.getByRole('button', { name: 'Referrals', exact: true }).click();
    await page.getByRole('heading', { name: 'My Referral Network' }).waitFor();
    await page.getByText('Earn up to 30% commission').waitFor();
    await page.getByText('Earn ₦5,000 bonus').waitFor();
    await expect(page.getByRole('row').count()).resolves.toBe(5);
    await expect(page.getByRole('row').filter({ hasText: 'Emeka Nwosu' }).getByText('AGGREGATOR', { exact: true }).count()).resolves.toBe(1);
    const code = (await page.locator('.referral-code-line strong').textContent())!.trim();
    expect(code).toMatch(/^KD[A-Z0-9]{6}$/);
    await page.getByRole('button', { name: 'Copy' }).first().click();
    await page.getByText('Business invite link copied.').waitFor();
    await expect(page.evaluate(() => navigator.clipboard.readText())).resolves.toBe(`${SITE}/register?ref=${code}`);

    // Wallet: the demo figures, then a withdrawal the service books.
    await openWallet(page);
    const card = (label: string) => page.locator('.summary-card').filter({ hasText: label }).locator('.summary-value');
    await expect(card('Available Balance').textContent()).resolves.toBe('₦30,000');
    await expect(card('On Hold').textContent()).resolves.toBe('₦7,500');
    await expect(card('Bank Details').textContent()).resolves.toBe('Guaranty Trust Bank · ••••6789');
    await page.getByRole('button', { name: 'Withdraw Funds' }).click();
    const withdraw = page.getByRole('dialog');
    await withdraw.getByLabel('Amount').fill('30001');
    await withdraw.getByRole('button', { name: 'Withdraw' }).click();
    await page.getByText('Amount exceeds available balance.').first().waitFor();
    await withdraw.getByLabel('Amount').fill('12500');
    await withdraw.getByRole('button', { name: 'Withdraw' }).click();
    await page.getByText('Withdrawal requested.').waitFor();
    await page.getByRole('heading', { name: 'Earnings Wallet' }).waitFor();
    await expect(card('Available Balance').textContent()).resolves.toBe('₦17,500');
    await expect(card('Pending Requests').textContent()).resolves.toBe('2');

    // The payout account moves to Zenith Bank; the holder's name comes from the service.
    await page.getByRole('button', { name: 'Edit bank details' }).click();
    const bank = page.getByRole('dialog');
    await bank.getByLabel('Bank').selectOption({ label: 'Zenith Bank' });
    await bank.getByLabel('Account Number').fill('1234567890');
    await bank.getByText('Account Name: EMEKA NWOSU').waitFor();
    await bank.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Bank details saved.').waitFor();
    await expect(card('Bank Details').textContent()).resolves.toBe('Zenith Bank · ••••7890');

    // A new page (a restart of the window) still shows the account the service kept.
    await page.reload();
    await page.getByRole('button', { name: 'Logout' }).waitFor();
    await openWallet(page);
    await expect(card('Bank Details').textContent()).resolves.toBe('Zenith Bank · ••••7890');
    await page.getByRole('tab', { name: 'Withdrawals' }).click();
    await expect(page.getByRole('row').filter({ hasText: '-₦12,500' }).getByText('PENDING').count()).resolves.toBe(1);
    await context.close();
  });
});
