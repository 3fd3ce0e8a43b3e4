// The other stock pages in Chromium against the built front end and the demo shop on the real
// kudiro-service: categories kept and searched beyond the first page; barcodes typed, refused when
// taken, generated, printed three to a sheet that scans, removed, and a maker's code scanned at the
// till; expiry cards that agree with the service and a write-off that reaches the item's log (and
// changes nothing offline); and the till's sale of today in the sales analytics.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { decodePdfColumns, withCheckDigit } from './support/barcodes';
import { ownerApi, type OwnerCall } from './support/api';

type Json = Record<string, any>;

// Two items of the journey's own, both without a barcode: one gets a maker's code and is sold at the
// till, the other gets a generated code that is printed and removed again.
const MAKER_ITEM = 'Journey Maker Tea';
const LABEL_ITEM = 'Journey Label Rice';
const MAKER_CODE = withCheckDigit('615987650001');

const row = (scope: Page | Locator, name: string) => scope.getByRole('row').filter({ hasText: name });
const cell = (r: Locator, index: number) => r.locator('td').nth(index);

/** The shop's day (Lagos, UTC+1 all year) as YYYY-MM-DD. */
const lagosToday = () => new Date(Date.now() + 60 * 60 * 1000).toISOString().slice(0, 10);

describe('stock pages in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let api: OwnerCall;
  let branchId = '';
  let work = '';
  // Earlier tabs stay open but hidden; only the shown one is a tab panel to the accessibility tree.
  const view = () => page.getByRole('tabpanel');

  async function openPage(entry: string, heading: string) {
    const link = page.getByRole('button', { name: entry, exact: true });
    if (!(await link.isVisible())) await page.getByRole('button', { name: 'Inventory', exact: true }).click();
    await link.click();
    await view().getByRole('heading', { name: heading, exact: true }).waitFor();
  }

  async function createItem(name: string, buy: number, sell: number) {
    const created = await api('POST', '/inventory', { name, branchId, quantityInPiece: 40, buyingPricePerPiece: buy, sellingPricePerPiece: sell });
    expect((created.data as Json | undefined)?._id ?? created._id).toBeTruthy();
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'kudiro-stock-pages-e2e-'));
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    api = await ownerApi(service);
    branchId = ((await api('GET', '/branches')).data as Json[])[0]._id;
    await createItem(MAKER_ITEM, 150, 250);
    await createItem(LABEL_ITEM, 900, 1200);
    context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 900 } });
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

  test('categories: add, make inactive, find one of page 2 by search, delete one', async () => {
    await openPage('Categories', 'Category Management');
    await page.getByRole('button', { name: '+ Add Category' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Category Name').fill('Journey Spices');
    await dialog.getByRole('button', { name: 'Save Category' }).click();
    await row(view(), 'Journey Spices').waitFor();
    await row(view(), 'Journey Spices').getByRole('button', { name: 'Edit' }).click();
    await dialog.getByLabel('Active').uncheck();
    await dialog.getByRole('button', { name: 'Save Category' }).click();
    await row(view(), 'Journey Spices').getByText('Inactive').waitFor();

    // Ten to a page: take a name from page 2, then find it from page 1 by search.
    await view().getByLabel('Rows per page').selectOption('10');
    const total = Number(/of (\d+) categories/.exec((await view().getByText(/^Showing 1–10 of \d+ categories$/).textContent())!)![1]);
    expect(total).toBeGreaterThan(10);
    await view().getByRole('button', { name: 'Next' }).click();
    await view().getByText(new RegExp(`^Showing 11–${total} of ${total} categories$`)).waitFor();
    const farName = (await cell(view().getByRole('row').nth(1), 0).textContent())!.trim();
    await view().getByRole('button', { name: 'First page' }).click();
    await view().getByText(/^Showing 1–10 of/).waitFor();
    expect(await row(view(), farName).count()).toBe(0);
    await view().getByPlaceholder('Search categories…').fill(farName.slice(1, 7).toUpperCase());
    await row(view(), farName).waitFor();
    await view().getByText(/^Showing 1–1 of 1 categories$/).waitFor();

    // Deleting a category leaves its items uncategorised (seen on the barcode page below).
    await view().getByPlaceholder('Search categories…').fill('stationery');
    await view().getByText(/^Showing 1–1 of 1 categories$/).waitFor();
    await row(view(), 'Stationery').getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await view().getByText('No categories found. Add one!').waitFor();
    await view().getByPlaceholder('Search categories…').fill('');
    await row(view(), 'Journey Spices').waitFor();
  });

  test('barcodes: a maker\'s code typed (a taken one refused), one generated, printed, removed, and scanned at the till', async () => {
    await openPage('Barcode Management', 'Barcode Management');
    await view().getByLabel('Search items').fill('Pencil HB');
    await row(view(), 'Pencil HB').first().waitFor();
    for (const pencil of await row(view(), 'Pencil HB').all()) await pencil.getByText('Uncategorized').waitFor();

    // "Barcode Missing" lists only items without one.
    await view().getByLabel('Search items').fill('');
    await view().getByLabel('Barcode status').selectOption({ label: 'Barcode Missing' });
    await view().getByLabel('Search items').fill('Journey');
    await row(view(), MAKER_ITEM).waitFor();
    await row(view(), LABEL_ITEM).waitFor();
    await view().getByLabel('Search items').fill('');
    const badges = view().locator('tbody .badge');
    await expect.poll(async () => [await badges.filter({ hasText: /^Added$/ }).count(), (await badges.filter({ hasText: 'Not Added' }).count()) > 0]).toEqual([0, true]);
    await view().getByLabel('Search items').fill('Journey');
    await row(view(), MAKER_ITEM).waitFor();

    // A maker's code another item carries is refused with the service's word; the dialog keeps it.
    const taken = ((await api('GET', '/inventory?barcodeStatus=added&barcodeSource=MANUFACTURER&limit=1')).data as Json[])[0].barcode as string;
    await row(view(), MAKER_ITEM).getByRole('button', { name: 'Add Barcode' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Barcode', { exact: true }).fill(taken);
    await dialog.getByRole('button', { name: 'Save Barcode' }).click();
    await page.locator('.toast-error', { hasText: `Barcode ${taken} is already used by` }).first().waitFor();
    await expect(dialog.getByLabel('Barcode', { exact: true }).inputValue()).resolves.toBe(taken);
    await dialog.getByLabel('Barcode', { exact: true }).fill(MAKER_CODE);
    await dialog.getByRole('button', { name: 'Save Barcode' }).click();
    await page.getByText('Barcode saved.').waitFor();
    await row(view(), MAKER_ITEM).waitFor({ state: 'detached' });

    // Generated for the other, then three labels on one sheet, each of which scans.
    await row(view(), LABEL_ITEM).getByRole('button', { name: 'Add Barcode' }).click();
    await dialog.getByRole('button', { name: 'Generate Kudiro Barcode' }).click();
    await dialog.getByRole('button', { name: 'Save Barcode' }).click();
    await page.getByText('Barcode generated.').waitFor();
    await view().getByLabel('Barcode status').selectOption({ label: 'Barcode Added' });
    const labelled = row(view(), LABEL_ITEM);
    await labelled.getByText('Kudiro Generated').waitFor();
    const generated = (await cell(labelled, 1).textContent())!.trim();
    expect(generated).toMatch(/^2\d{12}$/);
    await expect(cell(row(view(), MAKER_ITEM), 1).textContent()).resolves.toBe(MAKER_CODE);

    await labelled.getByRole('button', { name: 'Print Label' }).click();
    const copies = dialog.getByLabel('Copies');
    let labelRequests = 0;
    page.on('request', (request) => {
      if (/\/barcode/.test(request.url()) && /label|pdf/i.test(request.url())) labelRequests += 1;
    });
    for (const wrong of ['0', '101', '2.5', '']) {
      await copies.fill(wrong);
      await dialog.getByRole('button', { name: 'Download PDF' }).click();
      await dialog.getByRole('alert').getByText('Copies must be a whole number from 1 to 100.').waitFor();
    }
    expect(labelRequests).toBe(0);
    await copies.fill('3');
    const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Download PDF' }).click()]);
    expect(download.suggestedFilename()).toBe(`barcode-${LABEL_ITEM}.pdf`);
    const pdf = join(work, 'labels.pdf');
    await download.saveAs(pdf);
    // The sheet is three labels across: each of the three scans on its own.
    expect(await decodePdfColumns(pdf, 3)).toEqual([[`EAN-13:${generated}`], [`EAN-13:${generated}`], [`EAN-13:${generated}`]]);

    // A generated code is locked: its dialog only removes it.
    await labelled.getByRole('button', { name: 'Edit Barcode' }).click();
    await expect(dialog.getByRole('button', { name: 'Save Barcode' }).count()).resolves.toBe(0);
    await dialog.getByRole('button', { name: 'Remove Barcode' }).click();
    await page.getByText('Barcode removed.').waitFor();
    await labelled.waitFor({ state: 'detached' });
    const [rice] = (await api('GET', `/inventory?search=${encodeURIComponent(LABEL_ITEM)}`)).data as Json[];
    expect([rice.barcode ?? null, rice.barcodeSource ?? null]).toEqual([null, null]);

    // The maker's code finds its item at the till; three pieces are sold.
    await page.getByRole('button', { name: '+ Sale' }).click();
    const till = view().getByLabel('Selling into branch');
    if (await till.isVisible().catch(() => false)) await till.selectOption(branchId);
    await view().getByLabel('Barcode', { exact: true }).fill(MAKER_CODE);
    await view().getByLabel('Barcode', { exact: true }).press('Enter');
    await page.getByText(`Added ${MAKER_ITEM}`).waitFor();
    const quantity = view().getByLabel(`Quantity of ${MAKER_ITEM} (piece)`);
    await quantity.fill('3');
    await quantity.press('Enter');
    await expect.poll(() => view().getByTestId('pos-total').textContent()).toBe('₦750');
    await view().getByRole('button', { name: 'CHECKOUT & PRINT' }).click();
    const receipt = page.getByRole('dialog', { name: 'Receipt' });
    await receipt.getByTestId('receipt').waitFor();
    await receipt.getByRole('button', { name: 'Close' }).click();
    const [tea] = (await api('GET', `/inventory?search=${encodeURIComponent(MAKER_ITEM)}`)).data as Json[];
    expect(tea.totalQuantity).toBe(37);
  });

  test('analytics: the till\'s sale of today with its amount and profit, and not on the day before', async () => {
    await openPage('Sales Analytics', 'Sales Analytics');
    const sold = row(view(), MAKER_ITEM);
    const showPeriod = async (day: string) => {
      const answered = page.waitForResponse((r) => {
        const url = new URL(r.url());
        return url.pathname.endsWith('/sales/analytics/available-items') && url.searchParams.get('startDate') === day && url.searchParams.get('endDate') === day;
      });
      await view().getByLabel('Start date').fill(day);
      await view().getByLabel('End date').fill(day);
      await answered;
      await view().getByText('Loading…').waitFor({ state: 'detached' });
      // Pages are served by a worker: each turn is answered a moment after the press, so the
      // loop waits for the pager's range to move before it looks at the rows or presses again.
      const range = view().getByText(/^Showing \d+–\d+ of \d+/);
      const shownRange = async () => (await range.textContent())?.match(/Showing (\d+)–(\d+) of (\d+)/)?.slice(1).map(Number) ?? [];
      await view().getByLabel('Rows per page').selectOption('100');
      await expect.poll(async () => {
        const [, to, total] = await shownRange();
        return to === Math.min(100, total);
      }).toBe(true);
      const next = view().getByRole('button', { name: 'Next' });
      while ((await sold.count()) === 0 && (await next.isEnabled())) {
        const before = await range.textContent();
        await next.click();
        await expect.poll(() => range.textContent()).not.toBe(before);
      }
    };
    const today = lagosToday();
    const yesterday = new Date(Date.parse(`${today}T12:00:00Z`) - 24 * 60 * 60 * 1000).toISOString().slice(0, 10);

    await showPeriod(yesterday);
    expect(await sold.count()).toBe(0);
    await showPeriod(today);
    await expect(cell(sold, 3).textContent()).resolves.toBe('3');
    await expect(cell(sold, 4).textContent()).resolves.toBe('₦750');
    await expect(cell(sold, 5).textContent()).resolves.toBe('₦300');
  });

  test('expiry: cards are the service\'s counts; a write-off fails offline and reaches the log online', async () => {
    await openPage('Expiry Management', 'Expiry Management');
    const summary = (await api('GET', '/inventory/expiry/summary')) as Json;
    const cards = view().getByRole('group', { name: 'Expiry summary' });
    await cards.waitFor();
    const cardValue = (label: string) => cards.getByRole('button', { name: new RegExp(`^${label}`) }).locator('.summary-value').textContent();
    for (const [label, field] of [
      ['Total Monitored', 'totalMonitored'],
      ['Expiring in 3 Months', 'expiringIn3Months'],
      ['Expiring in 2 Months', 'expiringIn2Months'],
      ['Expiring in 1 Month', 'expiringIn1Month'],
      ['Expiring in 2 Weeks', 'expiringIn2Weeks'],
      ['Expiring in 1 Week', 'expiringIn1Week'],
      ['Expired', 'expired'],
    ] as const) {
      await expect(cardValue(label), label).resolves.toBe(String(summary[field]));
    }
    expect(summary.expired).toBeGreaterThanOrEqual(6);
    expect(summary.expiringIn1Week).toBeGreaterThanOrEqual(6);

    await cards.getByRole('button', { name: /^Expired/ }).click();
    await view().getByLabel('Rows per page').selectOption('100');
    await view().getByText(new RegExp(`^Showing 1–${summary.expired} of ${summary.expired} items$`)).waitFor();

    // An expired line that still has stock (the demo has written two off already).
    const rows = await view().getByRole('row').filter({ has: page.getByRole('button', { name: 'Mark as Removed' }) }).all();
    let name = '';
    let quantity = '';
    for (const candidate of rows) {
      quantity = (await cell(candidate, 5).textContent())!.trim();
      if (quantity !== '0') {
        name = (await cell(candidate, 0).locator('div').first().textContent())!.trim();
        break;
      }
    }
    expect(name).not.toBe('');
    const victim = row(view(), name);

    // Offline the write-off fails, and neither the row nor the service changes.
    await context.setOffline(true);
    await victim.getByRole('button', { name: 'Mark as Removed' }).click();
    const confirm = page.getByRole('dialog').filter({ hasText: 'This will reset stock for' });
    await confirm.getByRole('button', { name: 'Confirm Removal' }).click();
    await page.getByText('Failed to update stock.').first().waitFor();
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    await context.setOffline(false);
    await expect(cell(victim, 5).textContent()).resolves.toBe(quantity);
    const [before] = ((await api('GET', `/inventory/expiry?range=expired&limit=100&search=${encodeURIComponent(name)}`)).data as Json[]).filter((i) => i.name === name);
    expect(String(before.totalQuantity)).toBe(quantity);

    await victim.getByRole('button', { name: 'Mark as Removed' }).click();
    await confirm.getByRole('button', { name: 'Confirm Removal' }).click();
    await page.getByText('Item marked as removed from stock.').waitFor();
    await expect.poll(() => cell(victim, 5).textContent()).toBe('0');

    // The reset stands in the item's adjustment log.
    await openPage('Stock List', 'Inventory');
    await view().getByPlaceholder('Search inventory…').fill(name);
    await row(view(), name).first().waitFor();
    await view().getByRole('row').filter({ has: page.getByText(name, { exact: true }) }).getByRole('button', { name: 'View' }).click();
    const log = view().getByRole('region', { name: 'Stock Adjustment History' });
    const reset = row(log, 'Marked as removed (expired)');
    await reset.waitFor();
    expect(await reset.locator('td').allTextContents()).toEqual([expect.any(String), 'Reset', quantity, '0', 'Marked as removed (expired)', expect.any(String)]);
  });
});
