// The owner's administration in Chromium against the built front end and the
// real kudiro-service: a member added without a password signs in with the one
// the mail sink received, sees only what is granted, is disabled, enabled, given
// a new password and removed; branches are added, opened, renamed and deleted only
// when empty, their sub-tabs agreeing with the service; the audit log finds each
// of these actions.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { startService, type RunningService } from './support/service';
import { serveDist, type StaticServer } from './support/static';
import { DEMO, launchChromium, openApp, signIn } from './support/browser';
import { temporaryPasswordIn, waitForMail } from './support/mail';
import { ownerApi } from './support/api';

const MEMBER = { name: 'Journey Tolu', email: 'tolu.journey@demo.kudiro.test', phone: '+234 809 000 1111' };

describe('administration journey in Chromium', () => {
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

  async function ownerPage(): Promise<Page> {
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin });
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    return page;
  }

  async function openPage(page: Page, label: string, heading: string) {
    await page.getByRole('button', { name: label, exact: true }).click();
    await page.getByRole('heading', { name: heading }).waitFor();
  }

  /** Signs in on a fresh page; answers the page when the workspace opened, else the refusal's text. */
  async function trySignIn(email: string, password: string): Promise<{ page: Page; refusal: string | null }> {
    const page = await openApp(browser, { apiUrl: service.apiUrl, origin: dist.origin });
    await page.getByLabel('Email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill(password);
    await page.getByRole('button', { name: 'Sign In' }).click();
    const outcome = await Promise.race([
      page.getByRole('button', { name: 'Logout' }).waitFor().then(() => null),
      page.getByRole('alert').waitFor().then(() => page.getByRole('alert').textContent()),
    ]);
    return { page, refusal: outcome };
  }

  async function expectSignIn(email: string, password: string, accepted: boolean): Promise<Page> {
    const { page, refusal } = await trySignIn(email, password);
    expect(refusal === null, `${email} signing in: ${refusal}`).toBe(accepted);
    return page;
  }

  test('staff: added with a mailed password, granted a page, disabled, enabled, reset and removed', async () => {
    const owner = await ownerPage();
    await openPage(owner, 'Staff Management', 'Staff Management');
    const since = Date.now();
    await owner.getByRole('button', { name: '+ Add Staff' }).click();
    const dialog = owner.getByRole('dialog');
    await dialog.getByLabel('Full Name').fill(MEMBER.name);
    await dialog.getByLabel('Email').fill(MEMBER.email);
    await dialog.getByLabel('Phone').fill(MEMBER.phone);
    await dialog.getByRole('button', { name: 'Save Staff Member' }).click();
    await owner.getByText('Staff member added.').waitFor();
    const row = owner.getByRole('row').filter({ hasText: MEMBER.email });
    await row.getByText('All Branches').waitFor();

    const mail = await waitForMail(service.dataDir, MEMBER.email, since - 1000);
    const temporary = temporaryPasswordIn(mail.body);
    expect(temporary).toBeTruthy();
    // With no mail server the owner is also shown the password, once: the same one the mail holds.
    const shown = owner.getByRole('dialog').filter({ hasText: 'Give this password to' });
    await expect(shown.locator('.temporary-password').textContent()).resolves.toBe(temporary);
    await shown.getByRole('button', { name: 'Done' }).click();
    await shown.waitFor({ state: 'detached' });

    // Nothing granted: no stock list in the member's navigation.
    let member = await expectSignIn(MEMBER.email, temporary!, true);
    await member.getByRole('button', { name: 'Inventory', exact: true }).click().catch(() => undefined);
    await expect(member.getByRole('button', { name: 'Stock List' }).count()).resolves.toBe(0);
    await member.context().close();

    // The owner grants "View Inventory"; at the next sign-in the member opens the stock list.
    const api = await ownerApi(service);
    const staff = (await api('GET', '/users')).data as Array<{ _id: string; email: string }>;
    const memberId = staff.find((m) => m.email === MEMBER.email)!._id;
    await api('PATCH', `/users/${memberId}/permissions`, { permissions: { view_inventory: true } });
    member = await expectSignIn(MEMBER.email, temporary!, true);
    await member.getByRole('button', { name: 'Inventory', exact: true }).click();
    await member.getByRole('button', { name: 'Stock List' }).click();
    await member.getByRole('heading', { name: 'Inventory' }).waitFor();
    await member.context().close();

    // Disabled: refused. Enabled: accepted.
    await row.getByRole('button', { name: 'Disable' }).click();
    await owner.getByText(`${MEMBER.name}'s access disabled.`).waitFor();
    await row.getByRole('button', { name: 'Enable' }).waitFor();
    const refused = await trySignIn(MEMBER.email, temporary!);
    expect(refused.refusal).toContain('disabled');
    await refused.page.context().close();
    await row.getByRole('button', { name: 'Enable' }).click();
    await owner.getByText(`${MEMBER.name}'s access enabled.`).waitFor();
    (await expectSignIn(MEMBER.email, temporary!, true)).context().close();

    // After a reset only the new password works.
    await row.getByRole('button', { name: 'Reset Password' }).click();
    const reset = owner.getByRole('dialog');
    await reset.getByText(`Reset Password — ${MEMBER.name}`).waitFor();
    await reset.getByLabel('New password').fill('  journey-pass-9  ');
    await reset.getByRole('button', { name: 'Reset Password' }).click();
    await owner.getByText(`Password reset for ${MEMBER.name}.`).waitFor();
    (await expectSignIn(MEMBER.email, temporary!, false)).context().close();
    (await expectSignIn(MEMBER.email, 'journey-pass-9', true)).context().close();

    // Removed: gone from the list, and the sign-in is refused.
    await row.getByRole('button', { name: 'Delete' }).click();
    await owner.getByText(`Remove "${MEMBER.name}" from your team? This cannot be undone.`).waitFor();
    await owner.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await owner.getByText('Staff member removed.').waitFor();
    await row.waitFor({ state: 'detached' });
    (await expectSignIn(MEMBER.email, 'journey-pass-9', false)).context().close();
    await owner.context().close();
  });

  test('branches: added, opened, renamed; sub-tabs agree with the service; only empty ones go', async () => {
    const owner = await ownerPage();
    const api = await ownerApi(service);
    await openPage(owner, 'Branches', 'Branch Management');

    await owner.getByRole('button', { name: '+ Add Branch' }).click();
    await owner.getByPlaceholder('Branch Name').fill('Yaba Branch');
    await owner.getByPlaceholder('Location').fill('Yaba');
    await owner.getByRole('button', { name: 'Save Branch' }).click();
    await owner.getByText('Branch created.').waitFor();
    await owner.getByRole('row').filter({ hasText: 'Yaba Branch' }).getByRole('button', { name: 'View Details' }).click();
    await owner.getByRole('heading', { name: 'Yaba Branch' }).waitFor();
    await owner.getByLabel('Branch Name').fill('Yaba Central');
    await owner.getByRole('button', { name: 'Save Changes' }).click();
    await owner.getByRole('heading', { name: 'Yaba Central' }).waitFor();

    // The seeded Lekki branch, tab by tab, against the service.
    const branches = (await api('GET', '/branches')).data as Array<{ _id: string; branchName: string }>;
    const lekki = branches.find((b) => b.branchName === 'Lekki Branch')!;
    await owner.getByRole('button', { name: 'Back' }).click();
    await owner.getByRole('row').filter({ hasText: 'Lekki Branch' }).getByRole('button', { name: 'Lekki Branch' }).click();
    await owner.getByRole('heading', { name: 'Lekki Branch' }).waitFor();
    const panel = owner.locator('.page:visible .panel').first();

    await owner.getByRole('tab', { name: 'Branch Staff' }).click();
    const staff = (await api('GET', `/users?branchId=${lekki._id}`)).data as Array<{ name: string }>;
    const listed = staff.map((m) => m.name);
    await panel.getByRole('row').nth(listed.length).waitFor();
    for (const name of listed) await panel.getByRole('cell', { name, exact: true }).waitFor();
    await expect(panel.getByRole('row').count()).resolves.toBe(listed.length + 1);

    await owner.getByRole('tab', { name: 'Branch Items' }).click();
    const items = await api('GET', `/inventory?branchId=${lekki._id}&page=1&limit=20`);
    await panel.getByText(`of ${items.meta!.total} items`).waitFor();

    await owner.getByRole('tab', { name: 'Sales History' }).click();
    const sales = await api('GET', `/sales?branchId=${lekki._id}&page=1&limit=20`);
    await panel.getByText(`of ${sales.meta!.total} sales`).waitFor();
    const newest = (sales.data as Array<{ invoiceNo: string }>)[0];
    await panel.getByRole('row').nth(1).getByText(newest.invoiceNo).waitFor();

    await owner.getByRole('tab', { name: 'Branch Analytics' }).click();
    const metrics = (await api('GET', `/branches/${lekki._id}/metrics`)).data as { summary: { totalSales: number; staffCount: number } };
    const card = (label: string) => panel.locator('.summary-card').filter({ hasText: label }).locator('.summary-value');
    await card('Total Sales').filter({ hasText: String(metrics.summary.totalSales) }).waitFor();
    await expect(card('Staff Count').textContent()).resolves.toBe(String(metrics.summary.staffCount));

    // A branch with sales stays, with the service's reason; the empty ones go.
    await owner.getByRole('button', { name: 'Back' }).click();
    const remove = async (name: string) => {
      await owner.getByRole('row').filter({ hasText: name }).getByRole('button', { name: 'Delete' }).click();
      await owner.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    };
    await remove('Lekki Branch');
    await owner.getByText(/^Lekki Branch still has .*sales/).first().waitFor();
    await owner.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click();
    // The list was loaded before the rename and keeps the first name until it reloads.
    for (const name of ['Yaba Branch', 'Ikeja Branch']) {
      await remove(name);
      await owner.getByRole('row').filter({ hasText: name }).waitFor({ state: 'detached' });
    }
    const left = ((await api('GET', '/branches')).data as Array<{ branchName: string }>).map((b) => b.branchName);
    expect(left).toEqual(['Main Branch', 'Lekki Branch']);
    await owner.context().close();
  });

  test('audit log: each action of the journeys above is found by its words', async () => {
    const owner = await ownerPage();
    await openPage(owner, 'Audit Logs', 'Audit Logs');
    await owner.getByText('Showing 1–20 of').waitFor();
    for (const words of [
      `Added staff member ${MEMBER.name}`,
      `Disabled access of ${MEMBER.name}`,
      `Enabled access of ${MEMBER.name}`,
      `Set a new password for ${MEMBER.name}`,
      `Removed staff member ${MEMBER.name}`,
      'Created branch Yaba Branch',
      'Updated branch Yaba Central',
      'Deleted branch Ikeja Branch',
    ]) {
      await owner.getByLabel('Search by action').fill(words.toLowerCase());
      await owner.getByRole('cell', { name: new RegExp(`^${words}`) }).first().waitFor();
      await owner.getByText(/^Showing 1–1 of 1 log entries$/).waitFor();
    }
    await owner.context().close();
  });
});
