// The stock journey in Chromium against the built front end and the real
// kudiro-service: a new item stocked by cartons and pieces gets a generated
// barcode whose downloaded label scans; offline, it is edited and adjusted and
// shown as "Pending Sync"; back online, exactly one update and one adjustment
// reach the service, and the list agrees after a reload.

import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page, Response } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { decodePdf, ean13CheckDigitOk } from './support/barcodes';
import { ownerApi } from './support/api';

const ITEM = 'Journey Cola 35cl';

describe('stock journey in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'kudiro-stock-e2e-'));
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  const row = (page: Page, name: string) => page.getByRole('row').filter({ hasText: name });

  async function searchFor(page: Page, text: string) {
    await page.getByPlaceholder('Search inventory…').fill(text);
    await row(page, text).first().waitFor();
  }

  test('stock an item, print its label, change it offline and sync it once', async () => {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);

    await page.getByRole('button', { name: 'Inventory', exact: true }).click();
    await page.getByRole('button', { name: 'Stock List' }).click();
    await page.getByRole('heading', { name: 'Inventory' }).waitFor();

    // Add an item with cartons and loose pieces, asking for a generated barcode.
    await page.getByRole('button', { name: '+ Add Item' }).click();
    const form = page.getByRole('dialog');
    await form.getByLabel('Product Name').fill(ITEM);
    await form.getByLabel('Branch').selectOption({ index: 1 });
    await form.getByLabel('Category').selectOption({ index: 1 });
    await form.getByRole('button', { name: 'Generate Kudiro Barcode' }).click();
    await form.getByLabel('Has Cartons').check();
    await form.getByLabel('Qty in Cartons').fill('2');
    await form.getByLabel('Items per Carton').fill('24');
    await form.getByLabel('Buy Price / Carton').fill('4800');
    await form.getByLabel('Sell Price / Carton').fill('6000');
    await form.getByLabel('Loose Pieces').fill('6');
    await expect(form.getByLabel('Sell Price / Piece (₦)').inputValue()).resolves.toBe('250');
    await expect(form.getByText('54 Pieces').count()).resolves.toBe(1);
    await form.getByRole('button', { name: 'Save Item' }).click();

    // The notice shows the generated code; its label downloads and scans.
    const notice = page.getByRole('dialog').filter({ hasText: 'Barcode Generated' });
    await notice.waitFor();
    const barcode = (await notice.getByTestId('generated-barcode').textContent())!.trim();
    expect(barcode).toMatch(/^2\d{12}$/);
    expect(ean13CheckDigitOk(barcode)).toBe(true);
    const [download] = await Promise.all([page.waitForEvent('download'), notice.getByRole('button', { name: 'Print Label' }).click()]);
    expect(download.suggestedFilename()).toBe(`barcode-${ITEM}.pdf`);
    const pdf = join(work, 'label.pdf');
    await download.saveAs(pdf);
    expect(statSync(pdf).size).toBeGreaterThan(0);
    expect(await decodePdf(pdf)).toContain(`EAN-13:${barcode}`);
    await notice.getByRole('button', { name: 'Done' }).click();

    await searchFor(page, ITEM);
    const created = row(page, ITEM);
    await expect(created.getByText(`• ${barcode}`).count()).resolves.toBe(1);
    await expect(created.locator('td').nth(5).textContent()).resolves.toBe('54');

    // Offline: edit and adjust; both wait in the queue and show as pending.
    const writes: string[] = [];
    page.on('response', (response: Response) => {
      const request = response.request();
      const path = new URL(request.url()).pathname.replace(/^.*\/api\/v1/, '');
      if (['PATCH', 'POST', 'DELETE'].includes(request.method()) && path.startsWith('/inventory')) {
        const outcome = response.ok() ? 'ok' : String(response.status());
        writes.push(`${request.method()} ${path.replace(/\/inventory\/[^/]+/, '/inventory/{id}')} ${outcome}`);
      }
    });
    await context.setOffline(true);

    await created.getByRole('button', { name: 'Edit' }).click();
    await form.getByLabel('Product Name').fill(`${ITEM} (promo)`);
    await form.getByLabel('Sell Price / Piece (₦)').fill('240');
    await form.getByRole('button', { name: 'Save Item' }).click();
    await page.getByText('No connection — change saved and will sync automatically.').first().waitFor();
    const edited = row(page, `${ITEM} (promo)`);
    await edited.getByText('Pending Sync').waitFor();

    await edited.getByRole('button', { name: 'Adjust Stock' }).click();
    const adjust = page.getByRole('dialog');
    await adjust.getByLabel('Quantity').fill('10');
    await adjust.getByRole('button', { name: 'New stock received' }).click();
    await expect(adjust.getByText('New stock will be: 64 pcs').count()).resolves.toBe(1);
    await adjust.getByRole('button', { name: 'Apply Adjustment' }).click();
    await adjust.waitFor({ state: 'detached' });
    await expect(edited.locator('td').nth(5).textContent()).resolves.toBe('64');
    await edited.getByText('Pending Sync').waitFor();
    await page.getByText("Offline — showing last-loaded data. Changes will sync automatically once you're back online.").waitFor();
    expect(writes).toEqual([]);

    // Back online: the queue replays; exactly one update and one adjustment arrive.
    await context.setOffline(false);
    await page.getByText('Pending changes synced.').waitFor();
    expect(writes).toEqual(['PATCH /inventory/{id} ok', 'POST /inventory/{id}/adjust-stock ok']);

    // The list agrees with the service after a reload.
    await page.reload();
    await page.getByRole('heading', { name: 'Inventory' }).waitFor();
    await searchFor(page, `${ITEM} (promo)`);
    const synced = row(page, `${ITEM} (promo)`);
    await expect(synced.locator('td').nth(5).textContent()).resolves.toBe('64');
    await expect(synced.getByText('Pending Sync').count()).resolves.toBe(0);

    const api = await ownerApi(service);
    const list = (await api('GET', `/inventory?search=${encodeURIComponent(ITEM)}`)).data as Array<{ _id: string; name: string; totalQuantity: number; sellingPricePerPiece: number }>;
    expect(list.map((i) => [i.name, i.totalQuantity, i.sellingPricePerPiece])).toEqual([[`${ITEM} (promo)`, 64, 240]]);
    const history = (await api('GET', `/inventory/${list[0]._id}/history`)) as unknown as Array<{ adjustmentType: string; previousQuantity: number; updatedQuantity: number; reason: string }>;
    expect(history.map((h) => [h.adjustmentType, h.previousQuantity, h.updatedQuantity, h.reason])).toEqual([['increase', 54, 64, 'New stock received']]);

    await context.close();
  });
});
