// The money journeys in Chromium against the built front end and the real
// kudiro-service: expenses recorded, edited and deleted, and one recorded and
// edited offline that reaches the service once with its edits; a debtor repaid
// and added to, overdue, with a repayment whose answer is lost counted once;
// a creditor recorded and part repaid offline; a clerk who may only see
// debtors still keeps creditors.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { ownerApi } from './support/api';

type Json = Record<string, unknown>;

describe('money journeys in Chromium', () => {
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

  const row = (page: Page, text: string) => page.getByRole('row').filter({ hasText: text });

  async function openFinancePage(page: Page, entry: string, heading: string) {
    const link = page.getByRole('button', { name: entry, exact: true });
    if (!(await link.isVisible())) await page.getByRole('button', { name: 'Finance', exact: true }).click();
    await link.click();
    await page.getByRole('heading', { name: heading }).waitFor();
  }

  async function signedIn(email: string, password: string): Promise<{ page: Page; context: BrowserContext }> {
    const context = await browser.newContext();
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, email, password);
    return { page, context };
  }

  test('expenses: recorded, edited, deleted; recorded and edited offline, sent once with the edits', async () => {
    const { page, context } = await signedIn(DEMO.owner.email, DEMO.owner.password);
    await openFinancePage(page, 'Expenses', 'Expenses');
    const form = page.getByRole('dialog');

    await page.getByRole('button', { name: '+ Add Expense' }).click();
    await form.getByLabel('Expense Title').fill('Journey diesel');
    await form.getByLabel('Category').selectOption('utility');
    await form.getByLabel('Amount (₦)').fill('12500');
    await form.getByLabel('Branch').selectOption({ label: 'Main Branch' });
    await form.getByRole('button', { name: 'Save Expense' }).click();
    await page.getByText('Expense recorded.').first().waitFor();
    await row(page, 'Journey diesel').getByText('₦12,500').waitFor();

    await row(page, 'Journey diesel').getByRole('button', { name: 'Edit' }).click();
    await form.getByLabel('Amount (₦)').fill('13000');
    await form.getByRole('button', { name: 'Save Expense' }).click();
    await page.getByText('Expense updated.').first().waitFor();
    await row(page, 'Journey diesel').getByText('₦13,000').waitFor();

    await row(page, 'Journey diesel').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Delete "Journey diesel"? This cannot be undone.').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Expense deleted.').first().waitFor();
    await row(page, 'Journey diesel').waitFor({ state: 'detached' });

    await context.setOffline(true);
    await page.getByRole('button', { name: '+ Add Expense' }).click();
    await form.getByLabel('Expense Title').fill('Journey ink');
    await form.getByLabel('Amount (₦)').fill('4000');
    await form.getByLabel('Branch').selectOption({ label: 'Lekki Branch' });
    await form.getByRole('button', { name: 'Save Expense' }).click();
    await row(page, 'Journey ink').getByText('Pending Sync').waitFor();
    await row(page, 'Journey ink').getByRole('button', { name: 'Edit' }).click();
    await form.getByLabel('Amount (₦)').fill('4500');
    await form.getByRole('button', { name: 'Save Expense' }).click();
    await row(page, 'Journey ink').getByText('₦4,500').waitFor();
    await expect(row(page, 'Journey ink').count()).resolves.toBe(1);

    await context.setOffline(false);
    await page.getByText('Pending changes synced.').first().waitFor();
    await row(page, 'Journey ink').getByText('Pending Sync').waitFor({ state: 'detached' });

    const api = await ownerApi(service);
    const kept = (await api('GET', '/expenses?search=Journey')).data as Json[];
    expect(kept.map((e) => [e.title, e.amount, e.category, (e.branchId as Json).branchName])).toEqual([['Journey ink', 4500, 'operations', 'Lekki Branch']]);
    await context.close();
  });

  test('debts: a debtor repaid, added to and overdue, a lost answer counted once; a creditor part repaid offline', async () => {
    const { page, context } = await signedIn(DEMO.owner.email, DEMO.owner.password);
    await openFinancePage(page, 'Debtors', 'Debtors (Accounts Receivable)');
    const dialog = page.getByRole('dialog');

    await page.getByRole('button', { name: '+ Add Debtor' }).click();
    await dialog.getByLabel('Customer Name').fill('Journey Debtor');
    await dialog.getByLabel('Amount (₦)').fill('10000');
    await dialog.getByLabel('Date Incurred').fill('2026-01-01');
    await dialog.getByLabel('Due Date').fill('2026-01-15');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Add Debtor recorded.').first().waitFor();
    const debtor = row(page, 'Journey Debtor');
    await debtor.getByText('⚠').waitFor();

    await debtor.getByRole('button', { name: 'Log Repayment' }).click();
    await dialog.getByText('Log Repayment — Journey Debtor').waitFor();
    await dialog.getByLabel('Amount Paid (₦)').fill('4000');
    await dialog.getByRole('button', { name: 'Log Repayment' }).click();
    await page.getByText('Repayment logged.').first().waitFor();
    await debtor.getByText('₦6,000').waitFor();

    await debtor.getByRole('button', { name: 'Add More' }).click();
    await dialog.getByLabel('Additional Amount (₦)').fill('1500');
    await dialog.getByRole('button', { name: 'Add Debt' }).click();
    await page.getByText('Debt increased.').first().waitFor();
    await debtor.getByText('₦7,500').waitFor();
    await debtor.getByText('₦11,500').waitFor();

    // The service books the next repayment, but its answer never reaches the page.
    let cut = 0;
    await page.route('**/api/v1/debts/*/repay', async (route) => {
      cut += 1;
      await route.fetch();
      await route.abort('connectionreset');
    });
    await debtor.getByRole('button', { name: 'Log Repayment' }).click();
    await dialog.getByLabel('Amount Paid (₦)').fill('500');
    await dialog.getByRole('button', { name: 'Log Repayment' }).click();
    await page.getByText('No connection — change saved and will sync automatically.').first().waitFor();
    await page.unroute('**/api/v1/debts/*/repay');
    expect(cut).toBe(1);
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.getByText('Pending changes synced.').first().waitFor();

    const api = await ownerApi(service);
    const [found] = (await api('GET', '/debts?type=RECEIVABLE&search=Journey%20Debtor')).data as Json[];
    const kept = (await api('GET', `/debts/${found._id as string}`)).data as Json;
    expect([kept.amount, kept.paidAmount, kept.remainingAmount, kept.status]).toEqual([11500, 4500, 7000, 'PARTIALLY_PAID']);
    expect((kept.entries as Json[]).map((e) => [e.type, e.amount])).toEqual([['REPAYMENT', 4000], ['ADDITION', 1500], ['REPAYMENT', 500]]);

    // A creditor recorded and part repaid without a network.
    await openFinancePage(page, 'Creditors', 'Creditors (Accounts Payable)');
    await page.getByText('No records found.').or(page.getByRole('table')).first().waitFor();
    await context.setOffline(true);
    await page.getByRole('button', { name: '+ Add Creditor' }).click();
    await dialog.getByLabel('Supplier Name').fill('Journey Mills');
    await dialog.getByLabel('Amount (₦)').fill('20000');
    await dialog.getByLabel('Due Date').fill('2099-01-31');
    await dialog.getByRole('button', { name: 'Save' }).click();
    const creditor = row(page, 'Journey Mills');
    await creditor.getByText('Pending Sync').waitFor();
    await creditor.getByRole('button', { name: 'Log Repayment' }).click();
    await dialog.getByLabel('Amount Paid (₦)').fill('8000');
    await dialog.getByRole('button', { name: 'Log Repayment' }).click();
    await creditor.getByText('₦12,000').waitFor();
    await context.setOffline(false);
    await page.getByText('Pending changes synced.').first().waitFor();
    await creditor.getByText('Pending Sync').waitFor({ state: 'detached' });
    await creditor.getByText('₦12,000').waitFor();
    const [mills] = (await api('GET', '/debts?type=PAYABLE&search=Journey%20Mills')).data as Json[];
    expect([mills.amount, mills.paidAmount, mills.remainingAmount, mills.status]).toEqual([20000, 8000, 12000, 'PARTIALLY_PAID']);
    await context.close();
  });

  test('a clerk with only view_debtors reads Debtors and keeps Creditors', async () => {
    const api = await ownerApi(service);
    const staff = (await api('GET', '/users')).data as Json[];
    const clerk = staff.find((u) => u.email === DEMO.clerk.email)!;
    await api('PATCH', `/users/${clerk._id as string}/permissions`, { permissions: { view_debtors: true } });

    const { page, context } = await signedIn(DEMO.clerk.email, DEMO.clerk.password);
    await openFinancePage(page, 'Debtors', 'Debtors (Accounts Receivable)');
    await page.getByPlaceholder('Search customers…').fill('Alhaji');
    await row(page, 'Alhaji Sule Provisions').getByText('⚠').waitFor();
    await expect(page.getByRole('button', { name: '+ Add Debtor' }).count()).resolves.toBe(0);
    await expect(page.getByRole('button', { name: 'Log Repayment' }).count()).resolves.toBe(0);

    await openFinancePage(page, 'Creditors', 'Creditors (Accounts Payable)');
    await page.getByRole('button', { name: '+ Add Creditor' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Supplier Name').fill('Clerk Supplies');
    await dialog.getByLabel('Amount (₦)').fill('3000');
    await dialog.getByLabel('Due Date').fill('2099-01-31');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Add Creditor recorded.').first().waitFor();
    await row(page, 'Clerk Supplies').getByText('₦3,000').first().waitFor();
    await context.close();
  });
});
