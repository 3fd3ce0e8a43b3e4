// The tailoring journey in Chromium on the demo tailors, against the built
// front end and the real kudiro-service: fabric sold with a price override by
// bank transfer drops the stock and shows in sales history; offline, a sale and
// a stage change wait in the queue and reach the service once each when the
// network returns, also when the service booked the sale but its answer was
// lost; the board keeps a moved order in a filtered view; a client's
// measurements show online and, for a client seen before, offline; staff
// without the orders key get neither the page nor the data.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page, Response } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { launchChromium, openApp, signIn } from './support/browser';

const TAILOR = { email: 'tailor@demo.kudiro.test', password: 'demo-tailor-1' };
const FABRIC = 'Ankara Print - Royal Blue';
const SECOND = 'Adire Indigo';

type Json = Record<string, unknown>;

async function tokenFor(service: RunningService, email: string, password: string): Promise<string> {
  const login = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  const body = (await login.json()) as { data?: { accessToken: string }; accessToken?: string };
  return (body.data?.accessToken ?? body.accessToken)!;
}

/** The service straight over HTTP, as one signed-in user. */
function apiAs(service: RunningService, token: string) {
  return async (path: string, init: RequestInit = {}) => {
    const answer = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      ...init,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}`, ...(init.headers ?? {}) },
    });
    const json = (await answer.json()) as Json;
    return { status: answer.status, data: (json.data ?? json) as unknown };
  };
}

describe('tailoring journey in Chromium', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;
  let api: ReturnType<typeof apiAs>;
  const startedAt = new Date().toISOString();

  beforeAll(async () => {
    dist = await serveDist();
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
    api = apiAs(service, await tokenFor(service, TAILOR.email, TAILOR.password));
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
  });

  async function stockOf(name: string): Promise<number> {
    const { data } = await api(`/fashion/inventory?search=${encodeURIComponent(name)}`);
    return (data as Array<{ quantity: number }>)[0].quantity;
  }

  /** This journey's sales of one item (the demo's month of sales came before it). */
  async function salesOf(name: string): Promise<Json[]> {
    const { data } = await api('/fashion/sales?limit=20');
    return (data as Array<{ items: Array<{ name: string }>; createdAt: string } & Json>).filter(
      (sale) => sale.createdAt >= startedAt && sale.items.some((line) => line.name === name),
    );
  }

  async function open(page: Page, group: string, entry: string) {
    const item = page.getByRole('button', { name: entry, exact: true });
    if (!(await item.isVisible())) await page.getByRole('button', { name: group, exact: true }).click();
    await item.click();
  }

  async function sell(page: Page, name: string, presses: number) {
    await page.getByPlaceholder('Search fabrics, ready-wear, accessories...').fill(name);
    const card = page.getByRole('button', { name: new RegExp(`^${name}`) });
    for (let i = 0; i < presses; i += 1) await card.click();
  }

  test('sell, follow orders and read measurements, online and offline', async () => {
    const context: BrowserContext = await browser.newContext();
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, TAILOR.email, TAILOR.password);
    const writes: string[] = [];
    page.on('response', (response: Response) => {
      const request = response.request();
      const path = new URL(request.url()).pathname.replace(/^.*\/api\/v1/, '');
      if (['PATCH', 'POST'].includes(request.method()) && path.startsWith('/fashion'))
        writes.push(`${request.method()} ${path.replace(/orders\/[^/]+/, 'orders/{id}')} ${response.status()}`);
    });

    // A sale with a price override, paid by bank transfer.
    const before = await stockOf(FABRIC);
    await open(page, 'Sales', 'Fashion POS');
    await sell(page, FABRIC, 2);
    await page.getByLabel(`Price of ${FABRIC}`).fill('2400');
    await page.getByLabel('Payment method').selectOption({ label: 'Bank Transfer' });
    await page.getByRole('button', { name: 'Pay ₦4,800' }).click();
    await page.getByText('Cart is empty').waitFor();
    expect(await stockOf(FABRIC)).toBe(before - 2);
    const [sold] = await salesOf(FABRIC);
    expect(sold).toMatchObject({ totalAmount: 4800, paymentMethod: 'transfer' });
    await open(page, 'Sales', 'Sales History');
    await page.getByText(String(sold.invoiceNo)).first().waitFor();

    // The board, loaded online once: filter "Cutting", move one to "Sewing"; it stays listed.
    await open(page, 'Tailoring & Orders', 'Orders Kanban');
    await page.getByRole('heading', { name: 'Tailoring Orders Pipeline' }).waitFor();
    await page.getByRole('button', { name: 'Cutting', exact: true }).click();
    const cards = page.getByTestId('order-card');
    await cards.first().waitFor();
    const cutting = await cards.count();
    const first = cards.first();
    const number = (await first.locator('strong').first().textContent())!.replace('Order #', '');
    await first.getByLabel(`Stage of order ${number}`).selectOption('sewing');
    await expect.poll(() => first.getByLabel(`Stage of order ${number}`).inputValue()).toBe('sewing');
    expect(await cards.count()).toBe(cutting);
    const orders = (await api('/fashion/orders?status=sewing')).data as Array<{ orderNumber: number }>;
    expect(orders.map((o) => String(o.orderNumber))).toContain(number);

    // Offline: a sale and a stage change wait in the queue. The till's cached list is the last one loaded online.
    await open(page, 'Sales', 'Fashion POS');
    await page.getByPlaceholder('Search fabrics, ready-wear, accessories...').fill(SECOND);
    await page.getByRole('button', { name: new RegExp(`^${SECOND}`) }).waitFor();
    const secondBefore = await stockOf(SECOND);
    await context.setOffline(true);
    await open(page, 'Tailoring & Orders', 'Orders Kanban');
    await page.getByRole('button', { name: 'All Orders' }).click();
    await page.getByText('Offline — showing cached tailoring orders. Status changes will sync automatically when back online.').waitFor();
    const offlineCard = cards.nth(1);
    const offlineNumber = (await offlineCard.locator('strong').first().textContent())!.replace('Order #', '');
    await offlineCard.getByLabel(`Stage of order ${offlineNumber}`).selectOption('delivered');
    await expect.poll(() => offlineCard.getByLabel(`Stage of order ${offlineNumber}`).inputValue()).toBe('delivered');
    await open(page, 'Sales', 'Fashion POS');
    await page.getByRole('button', { name: new RegExp(`^${SECOND}`) }).click();
    await page.getByRole('button', { name: /^Pay / }).click();
    await page.getByText('Cart is empty').waitFor();
    await page.getByText('No connection — change saved and will sync automatically.').first().waitFor();
    await page.getByText('Offline — showing cached fashion inventory. Checkout sales will automatically sync when back online.').waitFor();
    expect(writes).toEqual(['POST /fashion/sales 201', 'PATCH /fashion/orders/{id}/status 200']);

    await context.setOffline(false);
    await page.getByText('Pending changes synced.').first().waitFor();
    expect(writes.slice(2)).toEqual(['PATCH /fashion/orders/{id}/status 200', 'POST /fashion/sales 201']);
    expect(await salesOf(SECOND)).toHaveLength(1);
    expect(await stockOf(SECOND)).toBe(secondBefore - 1);
    const delivered = (await api('/fashion/orders?status=delivered')).data as Array<{ orderNumber: number }>;
    expect(delivered.map((o) => String(o.orderNumber))).toContain(offlineNumber);

    // The service books a sale but its answer never arrives: the queue sends it again under its key, booked once.
    let lost = false;
    await page.route('**/api/v1/fashion/sales', async (route) => {
      if (lost) return route.fallback();
      lost = true;
      await route.fetch();
      await route.abort('connectionreset');
    });
    await page.getByRole('button', { name: new RegExp(`^${SECOND}`) }).click();
    await page.getByRole('button', { name: /^Pay / }).click();
    await page.getByText('Cart is empty').waitFor();
    expect(await salesOf(SECOND)).toHaveLength(2);
    await context.setOffline(true);
    await context.setOffline(false);
    await expect.poll(async () => (await page.getByText('Pending changes synced.').count()) > 0).toBe(true);
    await expect.poll(() => writes.filter((w) => w.startsWith('POST')).length).toBe(3);
    expect(await salesOf(SECOND)).toHaveLength(2);
    expect(await stockOf(SECOND)).toBe(secondBefore - 2);

    // A client's measurements; offline, the one seen before is shown from the cache, another is not recorded.
    await open(page, 'Tailoring & Orders', 'Customers');
    await page.getByRole('heading', { name: 'Fashion Clients' }).waitFor();
    await page.getByRole('button', { name: /Aisha Lawal/ }).click();
    await page.getByText('Body Measurements — Aisha Lawal').waitFor();
    await page.getByTestId('measurement-tile').first().waitFor();
    const tiles = await page.getByTestId('measurement-tile').allTextContents();
    expect(tiles[0]).toMatch(/^Neck[\d.]+ in$/);
    expect(tiles).toContainEqual(expect.stringMatching(/^Across Back Width[\d.]+ in$/));
    await context.setOffline(true);
    await page.getByRole('button', { name: /Chioma Nnadi/ }).click();
    await page.getByText('No body measurements recorded for this client').waitFor();
    await page.getByRole('button', { name: /Aisha Lawal/ }).click();
    await page.getByTestId('measurement-tile').first().waitFor();
    expect(await page.getByTestId('measurement-tile').allTextContents()).toEqual(tiles);
    await context.setOffline(false);
    await context.close();
  });

  test('staff without the orders key see no orders board and are refused its data', async () => {
    const made = await api('/users', {
      method: 'POST',
      body: JSON.stringify({ name: 'Till Only', email: 'till@demo.kudiro.test', phone: '+234 800 000 0001', password: 'till-only-pass-1', role: 'SHOP_ATTENDANT', branchId: '' }),
    });
    expect(made.status).toBe(201);
    const id = (made.data as { _id: string })._id;
    expect((await api(`/users/${id}/permissions`, { method: 'PATCH', body: JSON.stringify({ permissions: { create_sales: true, view_fashion_customers: true } }) })).status).toBe(200);

    const staff = apiAs(service, await tokenFor(service, 'till@demo.kudiro.test', 'till-only-pass-1'));
    expect((await staff('/fashion/orders')).status).toBe(403);
    expect((await staff('/fashion/customers')).status).toBe(200);

    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin });
    await signIn(page, 'till@demo.kudiro.test', 'till-only-pass-1');
    await page.getByRole('button', { name: 'Tailoring & Orders', exact: true }).click();
    await page.getByRole('button', { name: 'Customers', exact: true }).waitFor();
    expect(await page.getByRole('button', { name: 'Orders Kanban' }).count()).toBe(0);
    await page.context().close();
  });
});
