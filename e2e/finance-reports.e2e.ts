// Suppliers and the monthly reports in Chromium against the built front end
// and the real kudiro-service on the demo data: a supplier's balance is the sum
// of the payable debts under its name; the report's cards and table agree with
// the service, follow a branch change, and its export reads back as shown.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import readXlsxFile from 'read-excel-file/node';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { ownerApi, type OwnerCall } from './support/api';

type Json = Record<string, unknown>;

const naira = (n: number) => `₦${n.toLocaleString('en-US', { maximumFractionDigits: 3 })}`;

describe('suppliers and reports in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let work: string;
  let api: OwnerCall;
  const get = (path: string) => api('GET', path);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'kudiro-finance-e2e-'));
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    api = await ownerApi(service);
    context = await browser.newContext({ acceptDownloads: true, locale: 'en-US' });
    page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
  });

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await service?.stop();
    await dist?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  test('"Check balance" sums the payable debts under the supplier\'s name', async () => {
    const name = 'Dangote Foods Ltd';
    const debts = (await get(`/debts?type=PAYABLE&search=${encodeURIComponent(name)}&limit=100`)).data as Json[];
    expect(debts.length).toBe(2);
    const owed = debts.reduce((sum, d) => sum + Number(d.remainingAmount), 0);
    expect(owed).toBe(420000);

    await page.getByRole('button', { name: 'Inventory', exact: true }).click();
    await page.getByRole('button', { name: 'Suppliers' }).click();
    await page.getByRole('heading', { name: 'Suppliers' }).waitFor();
    await page.getByPlaceholder('Search suppliers…').fill('Dangote');
    const row = page.getByRole('row').filter({ hasText: name });
    await expect(page.getByRole('row').count()).resolves.toBeGreaterThan(0);
    await row.getByRole('button', { name: 'Check balance' }).click();
    await row.getByText(naira(owed)).waitFor();
    // A supplier with nothing owed shows ₦0.
    await page.getByPlaceholder('Search suppliers…').fill('Eko Packaging');
    const none = page.getByRole('row').filter({ hasText: 'Eko Packaging' });
    await none.getByRole('button', { name: 'Check balance' }).click();
    await none.getByText('₦0').waitFor();
  });

  test('reports: cards, table, a branch change and the export read back', async () => {
    const all = await get('/analytics/aggregated-reports');
    const summary = all.summary as Json;
    const monthly = all.monthlyData as Json[];

    await page.getByRole('button', { name: 'Reports', exact: true }).click();
    await page.getByRole('heading', { name: 'Reports & Analytics' }).waitFor();
    await page.getByText(naira(Number(summary.totalGrossSales))).first().waitFor();
    await page.getByText(naira(Number(summary.totalNetProfit))).first().waitFor();

    await page.getByRole('button', { name: 'Table' }).click();
    const rows = page.locator('.reports-page table.data-table tbody tr');
    await expect(rows.count()).resolves.toBe(monthly.length);
    const oldestFirst = [...monthly].reverse();
    await expect(rows.first().locator('td').first().textContent()).resolves.toBe(String(oldestFirst[0].month));
    await expect(rows.last().locator('td').nth(1).textContent()).resolves.toBe(naira(Number(oldestFirst.at(-1)!.sales)));

    // Another branch: its own figures.
    const branches = ((await get('/branches')).data ?? []) as Json[];
    const lekki = branches.find((b) => String(b.branchName).startsWith('Lekki'))!;
    const theirs = await get(`/analytics/aggregated-reports?branchId=${lekki._id}`);
    expect((theirs.summary as Json).totalGrossSales).not.toBe(summary.totalGrossSales);
    await page.getByLabel('Branch').selectOption(String(lekki._id));
    await page.getByText(naira(Number((theirs.summary as Json).totalGrossSales))).first().waitFor();
    await expect(page.getByLabel('Branch').inputValue()).resolves.toBe(String(lekki._id));

    // The export is the table shown: oldest first, one sheet named after the period.
    await page.getByRole('button', { name: 'Last 3M' }).click();
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export Report' }).click()]);
    expect(download.suggestedFilename()).toBe(`report-last 3m-${new Date().toISOString().slice(0, 10)}.xlsx`);
    const file = join(work, 'report.xlsx');
    await download.saveAs(file);
    const sheets = await readXlsxFile(readFileSync(file));
    expect(sheets.map((s: { sheet: string }) => s.sheet)).toEqual(['Last 3M']);
    const expected = [...(theirs.quarterly3Data as Json[])].reverse().map((r) => [r.month, r.sales, r.expenses, r.profit]);
    expect(sheets[0].data).toEqual([['Period', 'Total Sales (₦)', 'Total Expenses (₦)', 'Net Profit (₦)'], ...expected]);
  });
});
