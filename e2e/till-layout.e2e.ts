// The till at the window's first size (800×600) and at a common laptop size:
// every control in view and uncovered, the cart and its total on screen, and the
// product grid using the room it gets.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';

describe('the till fits the window', () => {
  let service: RunningService;
  let dist: StaticServer;
  let browser: Browser;

  beforeAll(async () => {
    dist = await serveDist(process.env.KUDIRO_E2E_DIST || undefined);
    service = await startService({ allowOrigins: [dist.origin] });
    browser = await launchChromium();
  }, 180_000);

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    await dist?.stop();
  });

  /** The element a press at the middle of the locator's box would reach is that element (or inside it). */
  async function pressReaches(page: Page, selector: string): Promise<boolean> {
    return page.locator(selector).first().evaluate((target) => {
      const box = target.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return hit !== null && (hit === target || target.contains(hit));
    });
  }

  async function openTill(width: number, height: number): Promise<Page> {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin, context });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    await page.getByRole('button', { name: '+ Sale' }).click();
    const firstUnit = page.locator('.pos-card .pos-unit').first();
    await firstUnit.waitFor();
    await firstUnit.click();
    await page.getByRole('complementary', { name: 'Cart' }).getByRole('listitem').first().waitFor();
    return page;
  }

  test.each([
    [800, 600, 2],
    [1366, 768, 4],
  ])('at %i×%i nothing is covered or cut and the grid has %i columns or more', async (width, height, columns) => {
    const page = await openTill(width, height);

    expect(await page.getByRole('button', { name: 'Quick actions' }).count()).toBe(0);
    const checkout = page.getByRole('button', { name: 'CHECKOUT & PRINT' });
    expect(await pressReaches(page, 'button.pos-checkout')).toBe(true);
    expect(await pressReaches(page, '[data-testid="pos-total"]')).toBe(true);

    // The cart's total and its main button are on screen without scrolling.
    const statusBarTop = (await page.locator('footer.status-bar').first().boundingBox())?.y ?? height;
    for (const box of [await checkout.boundingBox(), await page.getByTestId('pos-total').boundingBox()]) {
      expect(box).not.toBeNull();
      expect(box!.x).toBeGreaterThanOrEqual(0);
      expect(box!.x + box!.width).toBeLessThanOrEqual(width);
      expect(box!.y + box!.height).toBeLessThanOrEqual(statusBarTop);
    }

    // The title stays on one line; the filters sit whole inside the product side.
    const title = await page.getByRole('heading', { name: 'Point of Sale' }).boundingBox();
    expect(title!.height).toBeLessThan(32);
    const left = (await page.locator('.pos-left').boundingBox())!;
    for (const label of ['Search items', 'Category', 'Barcode']) {
      const box = (await page.getByLabel(label, { exact: true }).boundingBox())!;
      expect(box.x, label).toBeGreaterThanOrEqual(left.x);
      expect(box.x + box.width, label).toBeLessThanOrEqual(left.x + left.width);
    }
    const category = page.getByLabel('Category', { exact: true });
    expect(await category.evaluate((s: HTMLSelectElement) => s.scrollWidth <= s.clientWidth + 1)).toBe(true);

    const gridColumns = await page
      .locator('.pos-grid')
      .evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(' ').filter(Boolean).length);
    expect(gridColumns).toBeGreaterThanOrEqual(columns);
    await page.context().close();
  });
});
