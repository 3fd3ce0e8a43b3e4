import { describe, expect, it } from 'vitest';
import { delay, http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { BranchDetailScreen } from './BranchDetailScreen';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const lekki = { _id: 'b1', branchName: 'Lekki Branch', location: 'Lekki', address: '', phone: '', email: '', status: 'suspended' };

function renderDetail() {
  signIn();
  render(<BranchDetailScreen tabId="branch_detail:b1" params={{ branchId: 'b1', branchName: 'Lekki (tab)' }} />);
}

describe('branch detail', () => {
  it('shows the tab’s name until the branch loads, then its own with the status badge; saving renames it', async () => {
    let patched: unknown;
    server.use(
      http.get(api('/branches/b1'), async () => {
        await delay(50);
        return HttpResponse.json({ data: lekki });
      }),
      http.patch(api('/branches/b1'), async ({ request }) => {
        patched = await request.json();
        return HttpResponse.json({ data: { ...lekki, ...(patched as object) } });
      }),
    );
    const user = userEvent.setup();
    renderDetail();
    expect(screen.getByRole('heading', { name: 'Lekki (tab)' })).toBeInTheDocument();
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Lekki Branch' })).toBeInTheDocument();
    expect(screen.getByText('suspended')).toHaveClass('badge-warning');
    const name = screen.getByLabelText('Branch Name');
    await user.clear(name);
    await user.type(name, 'Lekki Phase 2');
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(await screen.findByRole('heading', { name: 'Lekki Phase 2' })).toBeInTheDocument();
    expect(patched).toEqual({ branchName: 'Lekki Phase 2', location: 'Lekki', address: '', email: '', phone: '' });
    expect(toasts()).toContain('Branch updated.');
  });

  it('"Back" opens the branches page', async () => {
    server.use(http.get(api('/branches/b1'), () => HttpResponse.json({ data: lekki })));
    const user = userEvent.setup();
    renderDetail();
    await user.click(screen.getByRole('button', { name: 'Back' }));
    expect(useWorkspaceStore.getState().activeTabId).toBe('branches');
  });

  it('lists the branch’s staff and all-branch staff, asking with its id', async () => {
    const asked: string[] = [];
    server.use(
      http.get(api('/branches/b1'), () => HttpResponse.json({ data: lekki })),
      http.get(api('/users'), ({ request }) => {
        asked.push(new URL(request.url).searchParams.get('branchId') ?? '');
        return HttpResponse.json({
          data: [
            { _id: 'k', name: 'Kemi', email: 'k@x', role: 'BRANCH_MANAGER', branchId: { _id: 'b1' } },
            { _id: 'g', name: 'Grace', email: 'g@x', role: 'SHOP_ATTENDANT', branchId: null, status: 'disabled' },
            { _id: 'o', name: 'Other', email: 'o@x', role: 'SHOP_ATTENDANT', branchId: 'b2' },
          ],
        });
      }),
    );
    const user = userEvent.setup();
    renderDetail();
    await user.click(screen.getByRole('tab', { name: 'Branch Staff' }));
    const rows = (await screen.findAllByRole('row')).slice(1);
    expect(rows.map((r) => within(r).getAllByRole('cell')[0].textContent)).toEqual(['Kemi', 'Grace']);
    expect(within(rows[0]).getByText('Branch Manager')).toBeInTheDocument();
    expect(within(rows[1]).getByText('disabled')).toHaveClass('badge-warning');
    expect(asked).toEqual(['b1']);
  });

  it('an older page of sales never replaces a newer one', async () => {
    let calls = 0;
    server.use(
      http.get(api('/branches/b1'), () => HttpResponse.json({ data: lekki })),
      http.get(api('/sales'), async ({ request }) => {
        const page = Number(new URL(request.url).searchParams.get('page'));
        calls += 1;
        if (calls === 3) await delay(400); // page 1 asked again, answered after page 2
        const sale = { _id: `sale-id-abcd000${page}`, createdAt: '2026-12-01T10:00:00Z', totalAmount: 100 * page, paymentMethod: 'cash' };
        return HttpResponse.json({ data: [{ ...sale, invoiceNo: page === 2 ? 'INV-2' : '' }], meta: { total: 40, page, lastPage: 2, limit: 20 } });
      }),
    );
    const user = userEvent.setup();
    renderDetail();
    await user.click(screen.getByRole('tab', { name: 'Sales History' }));
    expect(await screen.findByText('ABCD0001')).toBeInTheDocument(); // no invoice number: the id's last 8
    expect(screen.getByText('Walk-in')).toBeInTheDocument();
    expect(screen.getByText('Cash')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '2' }));
    expect(await screen.findByText('INV-2')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '1' }));
    await waitFor(() => expect(calls).toBe(3));
    await user.click(screen.getByRole('button', { name: '2' }));
    await waitFor(() => expect(calls).toBe(4));
    expect(await screen.findByText('INV-2')).toBeInTheDocument();
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(screen.getByText('INV-2')).toBeInTheDocument();
    expect(screen.queryByText('ABCD0001')).not.toBeInTheDocument();
  });

  it('analytics: cards, panels in the service’s order and their empty texts', async () => {
    server.use(
      http.get(api('/branches/b1'), () => HttpResponse.json({ data: lekki })),
      http.get(api('/branches/b1/metrics'), () =>
        HttpResponse.json({
          data: {
            summary: { totalRevenue: 5000, totalSales: 3 },
            weeklySales: [],
            topItems: [
              { _id: 'Rice', totalQty: 4, totalRevenue: 4000 },
              { _id: 'Beans', totalQty: 1, totalRevenue: 1000 },
            ],
            recentSales: [{ _id: 'abc', createdAt: '2026-12-01T10:00:00Z', customerName: 'Ngozi', paymentMethod: 'transfer', totalAmount: 1000 }],
          },
        }),
      ),
    );
    const user = userEvent.setup();
    renderDetail();
    await user.click(screen.getByRole('tab', { name: 'Branch Analytics' }));
    expect(await screen.findByText('No sales this week.')).toBeInTheDocument();
    expect(screen.getAllByText('₦0')).toHaveLength(1); // profit missing → 0
    expect(screen.getByText('4 sold')).toBeInTheDocument();
    expect(screen.getAllByText(/^(Rice|Beans)$/).map((e) => e.textContent)).toEqual(['Rice', 'Beans']);
    const recent = screen.getAllByRole('row')[1];
    expect(within(recent).getByText('—')).toBeInTheDocument(); // no invoice number in recent sales
    expect(within(recent).getByText('Ngozi')).toBeInTheDocument();
  });
});
