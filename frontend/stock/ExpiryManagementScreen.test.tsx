import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { ExpiryManagementScreen } from './ExpiryManagementScreen';
import type { StockItem } from './StockItem';
import { BRANCHES, CATEGORIES } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

const SUMMARY = { totalMonitored: 12, expiringIn3Months: 9, expiringIn2Months: 7, expiringIn1Month: 5, expiringIn2Weeks: 4, expiringIn1Week: 3, expired: 2 };

const PANADOL: StockItem = {
  _id: 'i-pan',
  name: 'Paracetamol 500mg',
  branchId: 'b1',
  category: 'c1',
  barcode: '6151000000017',
  batchNumber: 'BN-1',
  expiryDate: '2026-03-05',
  daysRemaining: -3,
  totalQuantity: 14,
};
const MILK: StockItem = { _id: 'i-milk', name: 'Milk Sachet', branchId: 'b2', category: null, expiryDate: '2026-03-20', daysRemaining: 12, totalQuantity: 40 };

/** The expiry endpoints over `rows`; records every query. */
function expiryService(rows: StockItem[] = [PANADOL, MILK], summary: object = SUMMARY) {
  const lists: URLSearchParams[] = [];
  const summaries: URLSearchParams[] = [];
  const writes: { path: string; body: unknown }[] = [];
  server.use(
    http.get(api('/branches'), () => HttpResponse.json({ data: BRANCHES })),
    http.get(api('/categories/business'), () => HttpResponse.json(CATEGORIES)),
    http.get(api('/inventory/expiry/summary'), ({ request }) => {
      summaries.push(new URL(request.url).searchParams);
      return HttpResponse.json(summary);
    }),
    http.get(api('/inventory/expiry'), ({ request }) => {
      lists.push(new URL(request.url).searchParams);
      return HttpResponse.json({ data: rows, meta: { total: rows.length, page: 1, lastPage: 1, limit: 20 } });
    }),
    http.post(api('/inventory/:id/adjust-stock'), async ({ request, params }) => {
      writes.push({ path: String(params.id), body: await request.json() });
      return HttpResponse.json({}, { status: 201 });
    }),
  );
  return { lists, summaries, writes };
}

const renderScreen = () => render(<ExpiryManagementScreen tabId="expiry_management" />);
const card = (label: string) => within(screen.getByRole('group', { name: 'Expiry summary' })).getByRole('button', { name: new RegExp(`^${label}`) });
const query = (q: URLSearchParams) => Object.fromEntries(q.entries());

describe('ExpiryManagementScreen', { timeout: 20_000 }, () => {
  it('shows each dated item with its day, days left, stock, branch and status', async () => {
    signIn();
    expiryService();
    renderScreen();
    const row = (await screen.findByText('Paracetamol 500mg')).closest('tr') as HTMLElement;
    const cells = within(row).getAllByRole('cell').map((c) => c.textContent);
    expect(cells).toEqual([
      'Paracetamol 500mgBeverages',
      '6151000000017',
      'BN-1',
      '05/03/2026',
      '3d ago',
      '14',
      'Main Branch',
      'Expired',
      'Mark as Removed',
    ]);
    const milk = within(screen.getByText('Milk Sachet').closest('tr') as HTMLElement);
    expect(milk.getByText('Uncategorized')).toBeInTheDocument();
    expect(milk.getAllByText('—')).toHaveLength(2);
    expect(milk.getByText('Annex')).toBeInTheDocument();
    expect(card('Expired')).toHaveTextContent('2');
    expect(card('Total Monitored')).toHaveAttribute('aria-pressed', 'true');
  });

  it('a card click loads page 1 with its range and outlines it; "All" sends no range', async () => {
    signIn();
    const service = expiryService();
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    await user.click(card('Expired'));
    await waitFor(() => expect(query(service.lists.at(-1)!)).toEqual({ page: '1', limit: '20', range: 'expired' }));
    expect(card('Expired')).toHaveAttribute('aria-pressed', 'true');
    expect(card('Total Monitored')).toHaveAttribute('aria-pressed', 'false');
    expect(screen.getByLabelText('Expiry range')).toHaveValue('expired');

    await user.selectOptions(screen.getByLabelText('Expiry range'), 'All');
    await waitFor(() => expect(service.lists).toHaveLength(3));
    expect(query(service.lists.at(-1)!)).toEqual({ page: '1', limit: '20' });
    expect(service.summaries).toHaveLength(1);
  });

  it('a branch change reloads summary and list; a category change only the list', async () => {
    signIn();
    const service = expiryService();
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    await screen.findByRole('option', { name: 'Annex' });
    await user.selectOptions(screen.getByLabelText('Branch'), 'b2');
    await waitFor(() => expect(service.lists).toHaveLength(2));
    expect(service.summaries.map(query)).toEqual([{}, { branchId: 'b2' }]);
    expect(query(service.lists[1])).toMatchObject({ branchId: 'b2', page: '1' });

    await user.selectOptions(screen.getByLabelText('Category'), 'c2');
    await waitFor(() => expect(service.lists).toHaveLength(3));
    expect(query(service.lists[2])).toMatchObject({ branchId: 'b2', category: 'c2' });
    expect(service.summaries).toHaveLength(2);
  });

  it('a summary without counts shows zeros on every card', async () => {
    signIn();
    expiryService([PANADOL], {});
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    for (const label of ['Total Monitored', 'Expiring in 3 Months', 'Expired']) expect(card(label)).toHaveTextContent(/0$/);
  });

  it('writes an item off to 0 with its reason, reloads the list and keeps the summary', async () => {
    signIn();
    const service = expiryService();
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    await user.click(within(screen.getByText('Paracetamol 500mg').closest('tr') as HTMLElement).getByText('Mark as Removed'));
    const dialog = screen.getByRole('dialog');
    expect(dialog).toHaveTextContent('This will reset stock for Paracetamol 500mg to 0 (expired/write-off). This cannot be undone.');
    // A click beside the confirmation does nothing.
    await user.pointer({ keys: '[MouseLeft]', target: screen.getByTestId('modal-layer') });
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    await user.click(within(dialog).getByText('Confirm Removal'));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(service.writes).toEqual([{ path: 'i-pan', body: { adjustmentType: 'reset', quantity: 0, reason: 'Marked as removed (expired)' } }]);
    expect(toasts()).toContain('Item marked as removed from stock.');
    await waitFor(() => expect(service.lists).toHaveLength(2));
    expect(service.summaries).toHaveLength(1);
  });

  it.each([
    ['offline', () => HttpResponse.error(), 'Failed to update stock.'],
    ['refused', () => HttpResponse.json({ message: 'Only stock with an expiry date can be written off.' }, { status: 403 }), 'Only stock with an expiry date can be written off.'],
  ])('a write-off that fails (%s) says so, stays open and reloads nothing', async (_label, answer, message) => {
    signIn();
    const service = expiryService();
    server.use(http.post(api('/inventory/:id/adjust-stock'), answer));
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    await user.click(within(screen.getByText('Paracetamol 500mg').closest('tr') as HTMLElement).getByText('Mark as Removed'));
    await user.click(screen.getByText('Confirm Removal'));
    await waitFor(() => expect(toasts()).toContain(message));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(screen.getByText('Confirm Removal')).toBeEnabled();
    expect(service.lists).toHaveLength(1);
    expect(screen.getByText('Milk Sachet')).toBeInTheDocument();
  });

  describe('west of Greenwich', () => {
    const zone = process.env.TZ;
    afterEach(() => {
      process.env.TZ = zone;
    });

    it('shows the expiry day the service sent, not the day before', async () => {
      process.env.TZ = 'America/New_York';
      signIn();
      expiryService();
      renderScreen();
      const row = within((await screen.findByText('Paracetamol 500mg')).closest('tr') as HTMLElement);
      expect(row.getByText('05/03/2026')).toBeInTheDocument();
      expect(row.queryByText('04/03/2026')).not.toBeInTheDocument();
    });
  });

  it('without manage_expiry there is no Actions column', async () => {
    signIn({ ...CASHIER, customPermissions: { view_expiry: true } });
    expiryService();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    expect(screen.queryByText('Actions')).not.toBeInTheDocument();
    expect(screen.queryByText('Mark as Removed')).not.toBeInTheDocument();
  });

  it('a failed reload keeps the rows on display', async () => {
    signIn();
    expiryService();
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Paracetamol 500mg');
    server.use(http.get(api('/inventory/expiry'), () => HttpResponse.error()));
    await user.click(card('Expired'));
    await waitFor(() => expect(toasts()).toContain('Failed to load expiry data.'));
    expect(screen.getByText('Paracetamol 500mg')).toBeInTheDocument();
  });
});
