import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { MutationQueue, useMutationQueue } from '../core/offline/MutationQueue';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { CreditorsScreen, DebtorsScreen } from './DebtsScreen';
import { DANGOTE, financeService, MUSA } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const row = (name: string) => screen.getByText(name).closest('tr') as HTMLElement;
const CLERK = { ...CASHIER, _id: 'user-clerk-1', customPermissions: { view_debtors: true } };

async function fill(user: ReturnType<typeof userEvent.setup>, label: string, value: string) {
  const field = screen.getByLabelText(label);
  await user.clear(field);
  await user.type(field, value);
}

describe('DebtsScreen', { timeout: 30_000 }, () => {
  it('shows each debt with its figures, badge and an overdue due day', async () => {
    signIn();
    financeService({ debts: [DANGOTE, MUSA] });
    render(<DebtorsScreen tabId="debtors" />);
    const musa = within(row(await screen.findByText('Musa Bello').then((e) => e.textContent!)));
    expect(musa.getByText('₦3,500')).toBeInTheDocument();
    expect(musa.getByText('Partially Paid')).toBeInTheDocument();
    expect(musa.getByText(/⚠/)).toBeInTheDocument();
    expect(screen.queryByText('Dangote Flour')).not.toBeInTheDocument();
    expect(screen.getByText('Showing 1–1 of 1')).toBeInTheDocument();
    expect(screen.getByText('Page 1 of 1')).toBeInTheDocument();
  });

  it('a debtor recorded offline shows first, pending, on the Debtors page only', async () => {
    signIn();
    const service = financeService({ debts: [MUSA, DANGOTE] });
    const user = userEvent.setup();
    const { unmount } = render(<DebtorsScreen tabId="debtors" />);
    await screen.findByText('Musa Bello');
    service.setOnline(false);
    await user.click(screen.getByRole('button', { name: '+ Add Debtor' }));
    await fill(user, 'Customer Name', 'Kunle Caterers');
    await fill(user, 'Amount (₦)', '132000');
    await fill(user, 'Due Date', '2099-01-31');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    service.setOnline(true);

    const pending = within(row(await screen.findByText('Kunle Caterers').then((e) => e.textContent!)));
    expect(pending.getByText('Pending Sync')).toBeInTheDocument();
    expect(pending.getByText('Unpaid')).toBeInTheDocument();
    expect(screen.getAllByRole('row')[1]).toHaveTextContent('Kunle Caterers');
    expect(screen.getByText('Showing 1–2 of 1')).toBeInTheDocument();
    expect(toasts()).not.toContain('Add Debtor recorded.');
    unmount();

    render(<CreditorsScreen tabId="creditors" />);
    await screen.findByText('Dangote Flour');
    expect(screen.queryByText('Kunle Caterers')).not.toBeInTheDocument();
  });

  it('a repayment of a debt created offline goes to the id the service gave it, under its own key', async () => {
    signIn();
    const service = financeService();
    const user = userEvent.setup();
    render(<CreditorsScreen tabId="creditors" />);
    await screen.findByText('No records found.');
    service.setOnline(false);
    await user.click(screen.getByRole('button', { name: '+ Add Creditor' }));
    await fill(user, 'Supplier Name', 'Honeywell Mills');
    await fill(user, 'Amount (₦)', '10000');
    await fill(user, 'Due Date', '2099-01-31');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Honeywell Mills');
    await user.click(within(row('Honeywell Mills')).getByRole('button', { name: 'Log Repayment' }));
    expect(screen.getByText('Log Repayment — Honeywell Mills')).toBeInTheDocument();
    expect(screen.getByText('Remaining: ₦10000')).toBeInTheDocument();
    await fill(user, 'Amount Paid (₦)', '4000');
    await user.click(screen.getAllByRole('button', { name: 'Log Repayment' }).at(-1)!);
    await waitFor(() => expect(within(row('Honeywell Mills')).getByText('₦6,000')).toBeInTheDocument());
    expect(within(row('Honeywell Mills')).getByText('Partially Paid')).toBeInTheDocument();

    service.setOnline(true);
    const offlineTries = service.seen.filter((r) => r.method === 'PATCH');
    await MutationQueue.processQueue();
    const replays = service.seen.filter((r) => r.method !== 'GET').slice(-2);
    expect(replays.map((r) => `${r.method} ${r.path}`)).toEqual(['POST /debts', 'PATCH /debts/srv-debt-1/repay']);
    expect(replays[1].key).toBe(offlineTries[0].key);
    expect(useMutationQueue.getState().mutations).toEqual([]);
  });

  it('is read-only on Debtors without manage_debtors, while Creditors stays open', async () => {
    signIn(CLERK);
    financeService({ debts: [MUSA, DANGOTE] });
    const { unmount } = render(<DebtorsScreen tabId="debtors" />);
    await screen.findByText('Musa Bello');
    expect(screen.queryByRole('button', { name: '+ Add Debtor' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Log Repayment' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument();
    unmount();
    render(<CreditorsScreen tabId="creditors" />);
    await screen.findByText('Dangote Flour');
    expect(screen.getByRole('button', { name: '+ Add Creditor' })).toBeInTheDocument();
    expect(within(row('Dangote Flour')).getByRole('button', { name: 'Add More' })).toBeInTheDocument();
  });

  it('a refused repayment keeps its dialog open with the service message', async () => {
    signIn();
    financeService({ debts: [DANGOTE] });
    server.use(http.patch(api('/debts/:id/repay'), () => HttpResponse.json({ statusCode: 400, message: 'This debt is already paid.' }, { status: 400 })));
    const user = userEvent.setup();
    render(<CreditorsScreen tabId="creditors" />);
    await screen.findByText('Dangote Flour');
    await user.click(within(row('Dangote Flour')).getByRole('button', { name: 'Log Repayment' }));
    await fill(user, 'Amount Paid (₦)', '100');
    await user.click(screen.getAllByRole('button', { name: 'Log Repayment' }).at(-1)!);
    await waitFor(() => expect(toasts().filter((t) => t === 'This debt is already paid.').length).toBeGreaterThanOrEqual(1));
    expect(screen.getByText('Log Repayment — Dangote Flour')).toBeInTheDocument();
    expect(useMutationQueue.getState().mutations).toEqual([]);
  });

  it('deleting asks first, then removes the record', async () => {
    signIn();
    const service = financeService({ debts: [DANGOTE] });
    const user = userEvent.setup();
    render(<CreditorsScreen tabId="creditors" />);
    await screen.findByText('Dangote Flour');
    await user.click(within(row('Dangote Flour')).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Delete this record for "Dangote Flour"? This cannot be undone.')).toBeInTheDocument();
    await user.click(screen.getAllByRole('button', { name: 'Delete' }).at(-1)!);
    await waitFor(() => expect(toasts()).toContain('Record deleted.'));
    expect(service.writes()).toEqual(['DELETE /debts/debt-1']);
  });
});
