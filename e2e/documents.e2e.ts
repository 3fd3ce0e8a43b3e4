// The documents journey in Chromium on the real service: the catalog edited end to end; an
// invoice made offline, synced, its PDF downloaded and read, its preview printed on one A4
// page; and two windows that draw the same invoice number both keeping their invoice.

import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';

const run = promisify(execFile);

async function pdfText(file: string): Promise<string> {
  return (await run('pdftotext', ['-layout', file, '-'])).stdout;
}

async function pdfPages(file: string): Promise<number> {
  const { stdout } = await run('pdfinfo', [file]);
  return Number(/^Pages:\s+(\d+)/m.exec(stdout)?.[1]);
}

async function openInvoices(page: Page) {
  await page.keyboard.press('Control+k');
  await page.getByPlaceholder(/search|command/i).first().fill('Open Invoices');
  await page.keyboard.press('Enter');
  await page.getByRole('heading', { name: 'Invoices' }).waitFor();
}

async function createInvoice(page: Page, client: string, amount: string) {
  await page.getByRole('button', { name: '+ Create Invoice' }).click();
  const form = page.getByRole('form', { name: 'Create Invoice' });
  await form.getByLabel('Client Name').fill(client);
  await form.getByLabel('Amount (₦)').fill(amount);
  await form.getByLabel('Date').fill('2026-12-14');
  await form.getByLabel('Due Date').fill('2027-01-14');
  await form.getByRole('button', { name: 'Save Invoice' }).click();
  await form.waitFor({ state: 'detached' });
}

const invoiceRow = (page: Page, client: string) => page.getByRole('row').filter({ hasText: client });
const numberOf = async (page: Page, client: string) => (await invoiceRow(page, client).locator('td').first().locator('strong').textContent())!.trim();

describe('documents journey in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'kudiro-documents-e2e-'));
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

  test('catalog: add, edit, filter and delete an entry', async () => {
    const context = await browser.newContext();
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByRole('button', { name: 'Sales', exact: true }).click();
    await page.getByRole('button', { name: 'Catalog', exact: true }).click();
    await page.getByRole('heading', { name: 'Catalog' }).waitFor();
    await page.getByText('Export Hamper').waitFor();
    await expect(page.getByText('USD 120').count()).resolves.toBe(1);

    await page.getByRole('button', { name: '+ Add Item' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Name').fill('Journey Tailoring');
    await dialog.getByRole('button', { name: 'Service' }).click();
    await dialog.getByLabel('Price').fill('8000');
    await dialog.getByLabel('Unit (e.g. piece, hour)').fill('hour');
    await dialog.getByRole('button', { name: 'Save Item' }).click();
    await page.getByText('Catalog item created.').waitFor();

    await page.getByPlaceholder('Search catalog…').fill('JOURNEY');
    const row = page.getByRole('row').filter({ hasText: 'Journey Tailoring' });
    await row.waitFor();
    await row.getByRole('button', { name: 'Edit' }).click();
    await dialog.getByLabel('Price').fill('9500');
    await dialog.getByRole('button', { name: 'Save Item' }).click();
    await page.getByText('Catalog item updated.').waitFor();
    await row.getByText(`₦${(9500).toLocaleString('en-US')}`).waitFor();

    await page.getByLabel('Type').selectOption('product');
    await page.getByText('No catalog items found. Add one!').waitFor();
    await page.getByLabel('Type').selectOption('service');
    await row.getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Catalog item deleted.').waitFor();
    await page.getByText('No catalog items found. Add one!').waitFor();
    await context.close();
  });

  test('an invoice made offline syncs, downloads as a readable PDF and prints on one A4 page', async () => {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    page.on('dialog', (d) => void d.accept());
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await openInvoices(page);
    // The demo's register is pulled at sign-in.
    await invoiceRow(page, 'Lekki Residents Association').waitFor();

    await context.setOffline(true);
    await createInvoice(page, 'Journey Offline Client', '25000');
    const number = await numberOf(page, 'Journey Offline Client');
    expect(number).toMatch(/^INV-\d+$/);
    await invoiceRow(page, 'Journey Offline Client').getByRole('button', { name: 'View' }).click();
    const preview = page.getByRole('dialog');
    await expect(preview.getByRole('button', { name: 'Available once synced' }).isDisabled()).resolves.toBe(true);
    await preview.getByRole('button', { name: 'Close' }).click();

    await context.setOffline(false);
    await invoiceRow(page, 'Journey Offline Client').getByRole('button', { name: 'View' }).click();
    const download = preview.getByRole('button', { name: 'Download PDF' });
    await download.waitFor();
    const [file] = await Promise.all([page.waitForEvent('download'), download.click()]);
    expect(file.suggestedFilename()).toBe(`${number}.pdf`);
    const saved = join(work, 'invoice.pdf');
    await file.saveAs(saved);
    const text = await pdfText(saved);
    for (const expected of ['INVOICE', number, 'Bill to', 'Journey Offline Client', '₦25,000', '2027-01-14', 'Kudiro Demo Store'])
      expect(text).toContain(expected);

    // Printing shows the sheet alone, on one A4 page, with the network gone too.
    await context.setOffline(true);
    await page.emulateMedia({ media: 'print' });
    const printed = join(work, 'printed.pdf');
    await page.pdf({ path: printed, preferCSSPageSize: true, printBackground: true });
    expect(await pdfPages(printed)).toBe(1);
    const printedText = await pdfText(printed);
    expect(printedText).toContain('Journey Offline Client');
    expect(printedText).not.toContain('Search invoices');
    await context.close();
  });

  test('two windows drawing the same number both keep their invoice', async () => {
    const open = async (): Promise<{ context: BrowserContext; page: Page }> => {
      const context = await browser.newContext();
      // Both windows draw alike: the same chance over the same register.
      await context.addInitScript(() => {
        Math.random = () => 0.123456;
      });
      const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
      page.on('dialog', (d) => void d.accept());
      await signIn(page, DEMO.owner.email, DEMO.owner.password);
      await openInvoices(page);
      await invoiceRow(page, 'Lekki Residents Association').waitFor();
      return { context, page };
    };
    const first = await open();
    const second = await open();
    await createInvoice(first.page, 'Journey Till One', '1000');
    await createInvoice(second.page, 'Journey Till Two', '2000');
    const one = await numberOf(first.page, 'Journey Till One');
    // The second window's copy follows the number the service gave it.
    await second.page.waitForFunction(
      (taken) => [...document.querySelectorAll('tr')].some((tr) => tr.textContent?.includes('Journey Till Two') && !tr.textContent.includes(taken)),
      one,
    );
    const two = await numberOf(second.page, 'Journey Till Two');
    expect(two).not.toBe(one);

    await first.page.reload();
    await invoiceRow(first.page, 'Journey Till Two').waitFor();
    expect(await numberOf(first.page, 'Journey Till Two')).toBe(two);
    expect(await numberOf(first.page, 'Journey Till One')).toBe(one);
    await first.context.close();
    await second.context.close();
  });
});
