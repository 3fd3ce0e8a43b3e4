// The road of a sale in Chromium against the built front end and the real
// kudiro-service: a partial sale to a new customer found by barcode and by card,
// its 80 mm receipt printed to PDF, the sale and its debt on the service; a sale
// made offline that is booked once when the network returns; a parked cart
// resumed and checked out; the history exported to XLSX and CSV and read back.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import readXlsxFile from 'read-excel-file/node';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { startHostSession, submitWindowSignIn, type HostSession } from './support/host-session';

type Json = Record<string, any>;

describe('selling journeys in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let token = '';
  let branchId = '';
  let riceId = '';
  const scratch = mkdtempSync(join(tmpdir(), 'kudiro-e2e-selling-'));
  const tag = `E2E${Date.now() % 100000}`;

  async function call(method: string, path: string, body?: unknown): Promise<Json> {
    const res = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      method,
      headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`${method} ${path} → ${res.status} ${text}`);
    return text ? JSON.parse(text) : {};
  }
  const payload = (body: Json) => body.data ?? body;

  async function item(id: string): Promise<Json> {
    return payload(await call('GET', `/inventory/${id}`));
  }

  async function salesOf(customerName: string): Promise<Json[]> {
    const body = await call('GET', `/sales?limit=100&search=${encodeURIComponent(customerName)}`);
    return (body.data as Json[]).filter((s) => s.customerName === customerName);
  }

  beforeAll(async () => {
    dist = await serveDist(process.env.KUDIRO_E2E_DIST || undefined);
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();

    const login = payload(await call('POST', '/auth/login', { email: DEMO.owner.email, password: DEMO.owner.password }));
    token = login.accessToken;
    const user = login.user as Json;
    const branches = payload(await call('GET', '/branches')) as Json[];
    branchId = user.branchId || user.business?.branches?.[0]?.id || branches[0]._id || branches[0].id;

    const rice = payload(
      await call('POST', '/inventory', {
        name: `${tag} Rice`, branchId, size: '50kg', barcode: `${tag}-RICE`, barcodeSource: 'MANUFACTURER',
        quantityInCarton: 10, itemsPerCarton: 12, buyingPricePerCarton: 10000, sellingPricePerCarton: 12000,
        quantityInPiece: 5, buyingPricePerPiece: 850, sellingPricePerPiece: 1100, totalQuantity: 125,
      }),
    );
    riceId = rice._id;

    context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 900 } });
    page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByRole('button', { name: '+ Sale' }).click();
    const selector = page.getByLabel('Selling into branch');
    if (await selector.isVisible().catch(() => false)) await selector.selectOption(branchId);
  }, 180_000);

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });

  const cart = () => page.getByRole('complementary', { name: 'Cart' });
  /** A unit button on the rice's own card (other stock may share a price). */
  const riceUnit = (unit: 'Carton' | 'Piece') =>
    page.locator('.pos-card', { hasText: `${tag} Rice` }).getByRole('button', { name: new RegExp(`^${unit}: `) });

  async function closeReceipt() {
    await page.getByRole('dialog', { name: 'Receipt' }).getByRole('button', { name: 'Close' }).click();
  }

  // A journey that failed half-way must not leave its receipt over the next one.
  beforeEach(async () => {
    if (await page?.getByRole('dialog', { name: 'Receipt' }).isVisible()) await closeReceipt();
  });

  test('a partial sale by barcode and by card to a new customer, its receipt, history and debt', async () => {
    const before = await item(riceId);

    // The rice has two units, so its barcode narrows the grid to it.
    await page.getByLabel('Barcode').fill(`${tag}-RICE`);
    await page.getByLabel('Barcode').press('Enter');
    await page.getByText(`${tag} Rice has multiple units — pick one below.`).waitFor();
    await riceUnit('Carton').click();
    await riceUnit('Carton').click();
    await riceUnit('Piece').click();
    const pieceQty = cart().getByLabel(`Quantity of ${tag} Rice (piece)`);
    await pieceQty.fill('1.3');
    await pieceQty.press('Enter');
    await expect.poll(() => pieceQty.inputValue()).toBe('1.25');
    await expect.poll(() => page.getByTestId('pos-total').textContent()).toBe('₦25,375');

    await page.getByText('Subtotal').click();
    await page.getByLabel('Customer Name').fill(`${tag} Ada`);
    await page.getByLabel('Phone No').fill('08030000001');
    await page.getByLabel('Save as customer').check();
    await page.getByRole('button', { name: 'PARTIAL', exact: true }).click();
    await page.getByLabel('Amount received now').fill('10000');
    await page.getByRole('button', { name: 'CHECKOUT & PRINT' }).click();

    const receipt = page.getByTestId('receipt');
    await receipt.getByText('Partial Paid').waitFor();
    const invoiceNo = (await receipt.locator('strong').first().textContent())!.trim();
    expect(invoiceNo).not.toMatch(/^PENDING-/);

    // Printed: one 80 mm wide page holding only the receipt.
    await page.emulateMedia({ media: 'print' });
    const pdfPath = join(scratch, 'receipt.pdf');
    writeFileSync(pdfPath, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
    await page.emulateMedia({ media: 'screen' });
    const info = execFileSync('pdfinfo', [pdfPath]).toString();
    const [, widthPt] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
    expect(Number(widthPt) / 72 * 25.4).toBeCloseTo(80, 0);
    expect(info).toMatch(/Pages:\s+1\b/);
    // Compared in capitals: the slip sets several of its labels in small capitals.
    const printed = execFileSync('pdftotext', ['-layout', pdfPath, '-']).toString().toUpperCase();
    for (const inside of [invoiceNo, 'THANK YOU FOR YOUR PATRONAGE!', 'PARTIAL PAID', '₦25,375', `${tag} ADA`]) {
      expect(printed).toContain(inside.toUpperCase());
    }
    for (const outside of ['PRINT RECEIPT', 'CHECKOUT', 'SAVE AS DRAFT', 'POINT OF SALE', 'UPLOAD YOUR LOGO', 'PENDING SYNC', 'LOGOUT']) {
      expect(printed).not.toContain(outside);
    }
    await closeReceipt();

    // On the service: stock taken per unit, the sale, its customer and its debt.
    const after = await item(riceId);
    expect(after.quantityInCarton).toBe(before.quantityInCarton - 2);
    const [sale] = await salesOf(`${tag} Ada`);
    expect(sale).toMatchObject({ invoiceNo, paymentMethod: 'partial', amountPaid: 10000, totalAmount: 25375, balanceAmount: 15375 });
    const debts = (await call('GET', `/debts?type=RECEIVABLE&saleId=${sale._id}`)).data as Json[];
    expect(debts).toHaveLength(1);
    const customers = payload(await call('GET', `/customers?search=${encodeURIComponent(`${tag} Ada`)}`)) as Json[];
    expect(customers.map((c) => c.phone)).toContain('08030000001');

    // And in the history.
    await page.getByRole('button', { name: 'Sales History' }).click();
    await page.getByLabel('Search sales').fill(`${tag} Ada`);
    await page.getByText(invoiceNo, { exact: true }).waitFor();
    await page.getByRole('tab', { name: /POS/ }).click();
  });

  test('a sale made offline is receipted as pending and booked once when the network returns', async () => {
    const before = await item(riceId);
    await page.getByLabel('Search items').fill(`${tag} Rice`);
    await riceUnit('Piece').click();
    await page.getByText('Subtotal').click();
    await page.getByLabel('Customer Name').fill(`${tag} Offline`);

    await context.setOffline(true);
    await page.getByRole('button', { name: 'CHECKOUT & PRINT' }).click();
    await page.getByText('⚠ PENDING SYNC — will upload once back online').waitFor();
    await page.getByText('1 Pending Sync', { exact: true }).waitFor();
    await closeReceipt();

    await context.setOffline(false);
    await page.getByText('Pending sales synced.').waitFor();
    await page.getByText('0 Pending Syncs', { exact: true }).waitFor();
    // A second occasion to replay must not book it again.
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.waitForTimeout(500);
    expect(await salesOf(`${tag} Offline`)).toHaveLength(1);
    const after = await item(riceId);
    expect(after.totalQuantity).toBeCloseTo(before.totalQuantity - 1, 6);
  });

  test('a parked cart is resumed and checked out', async () => {
    await page.getByLabel('Search items').fill(`${tag} Rice`);
    await riceUnit('Carton').click();
    await page.getByText('Subtotal').click();
    await page.getByLabel('Customer Name').fill(`${tag} Draft`);
    await page.getByRole('button', { name: 'Save as Draft' }).click();
    await cart().getByText('CART EMPTY').waitFor();

    await page.getByRole('button', { name: 'Drafts (1)' }).click();
    const drafts = page.getByRole('dialog');
    await drafts.getByText(`${tag} Draft — 1 item`).waitFor();
    await drafts.getByRole('button', { name: 'Continue' }).click();
    await page.getByText('Draft loaded into cart.').waitFor();
    await page.getByRole('button', { name: 'CHECKOUT & PRINT' }).click();
    await page.getByTestId('receipt').getByText('Paid via cash').waitFor();
    await closeReceipt();
    expect(await salesOf(`${tag} Draft`)).toHaveLength(1);
    await expect.poll(() => page.getByRole('button', { name: /^Drafts/ }).textContent()).toBe('Drafts');
  });

  test('the history exports to XLSX and CSV files that read back', async () => {
    await page.getByRole('button', { name: 'Sales History' }).click();
    await page.getByLabel('Search sales').fill(tag);
    // The earlier search's page stays until the new one lands: wait for all three sales.
    await expect.poll(() => page.locator('tbody tr', { hasText: tag }).count(), { timeout: 15_000 }).toBe(3);
    const day = new Date().toISOString().slice(0, 10);

    const [xlsx] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export XLSX' }).click()]);
    expect(xlsx.suggestedFilename()).toBe(`sales-history-${day}.xlsx`);
    const xlsxPath = join(scratch, 'history.xlsx');
    await xlsx.saveAs(xlsxPath);
    const sheets = await readXlsxFile(readFileSync(xlsxPath));
    const sheet = sheets.find((s: { sheet: string }) => s.sheet === 'Sales History')!;
    const rows = sheet.data as unknown[][];
    expect(rows[0]).toEqual(['Invoice', 'Date', 'Customer', 'Phone', 'Items', 'Total', 'Discount', 'Balance', 'Payment', 'Cashier', 'Branch']);
    const ada = rows.find((r) => r[2] === `${tag} Ada`)!;
    expect(ada[5]).toBe(25375);
    expect(ada[7]).toBe(15375);
    expect(ada[8]).toBe('Partial');
    expect(rows.length - 1).toBe(3); // the three sales of this run

    const [csv] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export CSV' }).click()]);
    expect(csv.suggestedFilename()).toBe(`sales-history-${day}.csv`);
    const csvPath = join(scratch, 'history.csv');
    await csv.saveAs(csvPath);
    const lines = readFileSync(csvPath, 'utf8').trim().split(/\r?\n/);
    expect(lines[0]).toBe('Invoice,Date,Customer,Phone,Items,Total,Discount,Balance,Payment,Cashier,Branch');
    expect(lines).toHaveLength(4);
    expect(lines.some((l) => l.includes(`${tag} Ada`) && l.includes('25375'))).toBe(true);
  });
});

describe('one sale in the real kudiro window', () => {
  let service: RunningService;
  let host: HostSession;

  beforeAll(async () => {
    service = await startService();
    host = await startHostSession({ env: { KUDIRO_API_URL: service.apiUrl } });
  }, 180_000);

  afterAll(async () => {
    await host?.stop();
    await service?.stop();
  });

  const has = (text: string) => host.execute<boolean>('return document.body.textContent.includes(arguments[0])', [text]);
  async function waitForText(text: string, timeoutMs = 30_000): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (await has(text)) return;
      await new Promise((r) => setTimeout(r, 150));
    }
    throw new Error(`"${text}" did not appear in the window`);
  }
  /** Presses the first button whose text starts with the given text. */
  const press = (text: string) =>
    host.execute(
      `const b = [...document.querySelectorAll('button')].find((el) => el.textContent.trim().startsWith(arguments[0]) && !el.disabled);
       if (!b) throw new Error('no button ' + arguments[0]);
       b.click();`,
      [text],
    );

  test('the owner sells one piece and sees its receipt', async () => {
    await host.waitForApp();
    await waitForText('Sign in to your POS business');
    await submitWindowSignIn(host, DEMO.owner.email, DEMO.owner.password);
    await waitForText('Logout');

    await press('+ Sale');
    await waitForText('Piece: ₦');
    await press('Piece: ₦');
    await waitForText('1 Line(s)');
    await press('CHECKOUT & PRINT');
    await waitForText('Thank you for your patronage!');
    const receipt = await host.execute<string>('return document.querySelector("[data-testid=receipt]").textContent');
    expect(receipt).toContain('Paid via cash');
    expect(receipt).not.toContain('PENDING-');
    const invoice = await host.execute<string>('return document.querySelector("[data-testid=receipt] strong").textContent');

    const login = await (
      await fetch(`${service.apiUrl}auth/login`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ email: DEMO.owner.email, password: DEMO.owner.password }),
      })
    ).json();
    const sales = await (
      await fetch(`${service.apiUrl}sales?search=${encodeURIComponent(invoice)}`, { headers: { Authorization: `Bearer ${login.data.accessToken}` } })
    ).json();
    expect(sales.data.map((s: { invoiceNo: string }) => s.invoiceNo)).toContain(invoice);
  });
});
