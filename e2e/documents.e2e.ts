// The documents journey in Chromium against the built front end and the real kudiro-service
// with the demo data: the owner keeps the catalog, issues an invoice while the network is down
// and, once it has synced, downloads the service's PDF and prints the page; two tills that drew
// the same number both keep their invoice; a payment method found by its holder's name becomes
// the one invoices name, and is removed again.

import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { ownerApi, type OwnerCall } from './support/api';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';

const run = promisify(execFile);

interface PdfFacts {
  pages: number;
  size: string;
  text: string;
}

async function readPdf(path: string): Promise<PdfFacts> {
  const info = (await run('pdfinfo', [path])).stdout;
  const text = (await run('pdftotext', ['-layout', path, '-'])).stdout;
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]),
    size: /^Page size:\s+([\d.]+ x [\d.]+)/m.exec(info)?.[1] ?? '',
    text,
  };
}

describe('documents journey in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let owner: OwnerCall;
  let folder: string;

  beforeAll(async () => {
    folder = mkdtempSync(join(tmpdir(), 'kudiro-e2e-documents-'));
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    owner = await ownerApi(service);
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  async function signedInPage(context?: BrowserContext): Promise<Page> {
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    return page;
  }

  // Opens the register once the session's pull has brought the service's invoices in.
  async function openInvoices(page: Page) {
    await page.getByRole('button', { name: 'Quick actions' }).click();
    await page.getByRole('button', { name: 'New Invoice' }).click();
    await page.getByRole('heading', { name: 'Invoices' }).waitFor();
    await page.getByRole('row').filter({ hasText: 'Lekki Residents Association' }).waitFor();
  }

  async function createInvoice(page: Page, client: string, amount: string) {
    await page.getByRole('button', { name: '+ Create Invoice' }).click();
    const form = page.getByRole('form', { name: 'Create Invoice' });
    await form.getByLabel('Client Name').fill(client);
    await form.getByLabel('Amount (₦)').fill(amount);
    await form.getByLabel('Date', { exact: true }).fill('2026-12-14');
    await form.getByLabel('Due Date').fill('2027-01-14');
    await form.getByRole('button', { name: 'Save Invoice' }).click();
    await form.waitFor({ state: 'detached' });
  }

  // What "Print" gives: Chromium's print of the page as shown, with the sheet size the page asks for.
  async function printedPage(page: Page, name: string): Promise<PdfFacts> {
    writeFileSync(join(folder, name), await page.pdf({ preferCSSPageSize: true, printBackground: true }));
    return readPdf(join(folder, name));
  }

  const numberOf = async (page: Page, client: string) =>
    (await page.getByRole('row').filter({ hasText: client }).locator('.documents-number').textContent())!.trim();

  test('catalog: add, edit, filter and delete an entry', async () => {
    const page = await signedInPage();
    const catalog = page.getByRole('button', { name: 'Catalog', exact: true });
    if (!(await catalog.isVisible())) await page.getByRole('button', { name: 'Sales', exact: true }).click();
    await catalog.click();
    await page.getByRole('heading', { name: 'Catalog' }).waitFor();
    await page.getByRole('row').filter({ hasText: 'Export Hamper' }).getByText('USD 120').waitFor();

    await page.getByRole('button', { name: '+ Add Item' }).click();
    let dialog = page.getByRole('dialog');
    await dialog.getByLabel('Name', { exact: true }).fill('Cake Delivery');
    await dialog.getByRole('button', { name: 'Service' }).click();
    await dialog.getByLabel('Price').fill('2500');
    await dialog.getByLabel('Unit (e.g. piece, hour)').fill('trip');
    await dialog.getByRole('button', { name: 'Save Item' }).click();
    await page.getByText('Catalog item created.').waitFor();
    const row = page.getByRole('row').filter({ hasText: 'Cake Delivery' });
    await row.getByText('₦2,500').waitFor();

    await row.getByRole('button', { name: 'Edit' }).click();
    dialog = page.getByRole('dialog');
    await dialog.getByLabel('Price').fill('3000');
    await dialog.getByRole('button', { name: 'Save Item' }).click();
    await page.getByText('Catalog item updated.').waitFor();
    await row.getByText('₦3,000').waitFor();

    // Search without case, then the type filter narrows it further.
    await page.getByPlaceholder('Search catalog…').fill('DELIVERY');
    await expect.poll(async () => page.getByRole('row').count()).toBe(3); // header, Home Delivery, Cake Delivery
    await page.getByLabel('Type', { exact: true }).selectOption('product');
    await page.getByText('No catalog items found. Add one!').waitFor();
    await page.getByLabel('Type', { exact: true }).selectOption('service');
    await expect.poll(async () => page.getByRole('row').count()).toBe(3);

    await row.getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Catalog item deleted.').waitFor();
    await row.waitFor({ state: 'detached' });
    const kept = await owner('GET', '/catalog?limit=100');
    expect((kept.data as Array<{ name: string }>).map((item) => item.name)).not.toContain('Cake Delivery');
    await page.context().close();
  });

  test('an invoice made offline syncs, downloads as the service PDF and prints on one A4 page', async () => {
    const context = await browser.newContext();
    const page = await signedInPage(context);
    await openInvoices(page);

    await context.setOffline(true);
    await createInvoice(page, 'Offline Bakery Ltd', '48250');
    const number = await numberOf(page, 'Offline Bakery Ltd');
    expect(number).toMatch(/^INV-\d+$/);
    const row = page.getByRole('row').filter({ hasText: 'Offline Bakery Ltd' });
    await row.getByRole('button', { name: 'View' }).click();
    await expect(page.getByRole('button', { name: 'Available once synced' }).isDisabled()).resolves.toBe(true);
    const offlinePrint = await printedPage(page, 'printed-offline.pdf');
    expect(offlinePrint.pages).toBe(1);
    expect(offlinePrint.text).toContain('Offline Bakery Ltd');
    await page.getByRole('button', { name: 'Close', exact: true }).click();

    await context.setOffline(false);
    await expect.poll(async () => (await owner('GET', `/invoices/${number}`)).data, { timeout: 30_000 }).toMatchObject({ client: 'Offline Bakery Ltd' });

    await row.getByRole('button', { name: 'View' }).click();
    const preview = page.getByRole('dialog');
    await preview.getByText('Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)').waitFor();
    await preview.getByText('Authorised signature').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), preview.getByRole('button', { name: 'Download PDF' }).click()]);
    expect(download.suggestedFilename()).toBe(`${number}.pdf`);
    await download.saveAs(join(folder, 'served.pdf'));
    const served = await readPdf(join(folder, 'served.pdf'));
    expect(served.pages).toBe(1);
    for (const expected of ['INVOICE', number, 'Offline Bakery Ltd', '₦48,250', 'Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)', 'Authorised signature'])
      expect(served.text).toContain(expected);

    // "Print" prints the page as it is shown: the document alone, on one A4 sheet.
    const printed = await printedPage(page, 'printed.pdf');
    expect(printed.pages).toBe(1);
    const [width, height] = printed.size.split(' x ').map(Number);
    // A4 is 595.28 × 841.89 points; Chromium rounds the sheet to whole device pixels.
    expect(Math.abs(width - 595.28)).toBeLessThan(2);
    expect(Math.abs(height - 841.89)).toBeLessThan(2);
    for (const expected of ['INVOICE', number, 'Offline Bakery Ltd', 'Authorised signature']) expect(printed.text).toContain(expected);
    for (const absent of ['Logout', 'Lekki Residents Association', 'Download PDF']) expect(printed.text).not.toContain(absent);
    await context.close();
  });

  test('two tills that draw the same number both keep their invoice', async () => {
    // Both tills draw with the same dice, so both pick the lowest free number.
    const tills = await Promise.all([browser.newContext(), browser.newContext()]);
    for (const context of tills) await context.addInitScript(() => (Math.random = () => 0));
    const [first, second] = await Promise.all(tills.map((context) => signedInPage(context)));
    await openInvoices(first);
    await openInvoices(second);

    // The second till is cut off while the first issues its invoice, so it cannot know the number is gone.
    await tills[1].setOffline(true);
    await createInvoice(first, 'Till One Provisions', '1000');
    const shared = await numberOf(first, 'Till One Provisions');
    await expect.poll(async () => (await owner('GET', `/invoices/${shared}`)).data, { timeout: 30_000 }).toMatchObject({ client: 'Till One Provisions' });
    await createInvoice(second, 'Till Two Provisions', '2000');
    expect(await numberOf(second, 'Till Two Provisions')).toBe(shared);

    // Back online, the service gives the second the next free number; the till renames its copy.
    await tills[1].setOffline(false);
    await expect.poll(async () => numberOf(second, 'Till Two Provisions'), { timeout: 30_000 }).not.toBe(shared);
    const renamed = await numberOf(second, 'Till Two Provisions');
    const stored = (await owner('GET', '/invoices?limit=1000')).data as Array<{ id: string; client: string }>;
    expect(stored.filter((doc) => doc.client.startsWith('Till ')).map((doc) => [doc.id, doc.client]).sort()).toEqual(
      [
        [shared, 'Till One Provisions'],
        [renamed, 'Till Two Provisions'],
      ].sort(),
    );
    // The first till learns of the other's invoice at its next sync.
    await first.getByRole('button', { name: 'Sync Data' }).click();
    // The register draws only the rows in view: look the new one up rather than scroll to it.
    await first.getByPlaceholder('Search invoices…').fill('Till Two');
    await first.getByRole('row').filter({ hasText: 'Till Two Provisions' }).getByText(renamed).waitFor();
    await Promise.all(tills.map((context) => context.close()));
  });

  test('a payment method with its looked-up holder becomes the invoices\' default, then is removed', async () => {
    const page = await signedInPage();
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await page.getByRole('button', { name: 'Payment Methods', exact: true }).click();
    const list = page.locator('.payment-method-list');
    await list.getByText('Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)').waitFor();

    await page.getByRole('button', { name: '+ Add Method' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Bank').selectOption({ label: 'Zenith Bank' });
    await dialog.getByLabel('10-digit Account Number').fill('1234567890');
    await dialog.getByText('Account Name: EMEKA NWOSU').waitFor();
    await dialog.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Payment method added.').waitFor();
    const added = list.getByRole('listitem').filter({ hasText: 'Zenith Bank · 1234567890 · EMEKA NWOSU (NGN)' });
    await added.waitFor();

    await added.getByRole('button', { name: 'Set Default' }).click();
    await page.getByText('Default updated.').waitFor();
    await added.getByText('Default', { exact: true }).waitFor();

    await openInvoices(page);
    await page.getByRole('row').filter({ hasText: 'Lekki Residents Association' }).getByRole('button', { name: 'View' }).click();
    await page.getByRole('dialog').getByText('Zenith Bank · 1234567890 · EMEKA NWOSU (NGN)').waitFor();
    await page.getByRole('button', { name: 'Close', exact: true }).click();

    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await added.getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Payment method removed.').waitFor();
    await added.waitFor({ state: 'detached' });
    const left = (await owner('GET', '/business-payment-methods')).data as Array<{ isDefault: boolean }>;
    expect(left.filter((method) => method.isDefault)).toEqual([]);
    await page.context().close();
  });
});
