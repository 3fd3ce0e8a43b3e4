import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { MutationQueue } from '../core/offline/MutationQueue';
import { useToastStore } from '../core/toast/ToastCenter';
import { isoDay } from '../core/widgets/formatDate';
import { CASHIER, signIn } from '../test/session';
import { ExpensesScreen } from './ExpensesScreen';
import { DIESEL, financeService, RENT } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const row = (title: string) => screen.getByText(title).closest('tr') as HTMLElement;
const card = (label: string) => screen.getByText(label).parentElement as HTMLElement;

async function fill(user: ReturnType<typeof userEvent.setup>, label: string, value: string) {
  const field = screen.getByLabelText(label);
  await user.clear(field);
  await user.type(field, value);
}

describe('ExpensesScreen', { timeout: 30_000 }, () => {
  it('shows each expense with its branch, creator and the three cards, and filters by category', async () => {
    signIn();
    const service = financeService({ expenses: [DIESEL, RENT] });
    const user = userEvent.setup();
    render(<ExpensesScreen tabId="expenses" />);
    await screen.findByText('Generator diesel');
    const diesel = within(row('Generator diesel'));
    expect(diesel.getByText('Main Branch')).toBeInTheDocument();
    expect(diesel.getByText('Ada Okafor')).toBeInTheDocument();
    expect(diesel.getByText('For the week')).toBeInTheDocument();
    const rent = within(row('Shop rent'));
    expect(rent.getByText('—')).toBeInTheDocument();
    expect(rent.getByText('System')).toBeInTheDocument();
    expect(within(card('Total (this page)')).getByText('₦162,500')).toBeInTheDocument();
    expect(within(card('Utilities')).getByText('₦12,500')).toBeInTheDocument();
    expect(within(card('Operations')).getByText('₦150,000')).toBeInTheDocument();
    expect(screen.getByText('Showing 1–2 of 2')).toBeInTheDocument();

    await user.selectOptions(screen.getByLabelText('Category'), 'utility');
    await waitFor(() => expect(service.seen.filter((r) => r.path === '/expenses').at(-1)!.query.get('category')).toBe('utility'));
  });

  it('a new expense starts on the local day at the resolved branch', async () => {
    signIn();
    financeService();
    const user = userEvent.setup();
    render(<ExpensesScreen tabId="expenses" />);
    await screen.findByText('No expenses found. Add one!');
    await user.click(screen.getByRole('button', { name: '+ Add Expense' }));
    expect(screen.getByText('Add New Expense')).toBeInTheDocument();
    expect(screen.getByLabelText('Date')).toHaveValue(isoDay());
    await waitFor(() => expect(screen.getByLabelText('Branch')).toHaveValue('b1'));
    expect(screen.getAllByLabelText('Category').at(-1)).toHaveValue('operations');
  });

  it('an expense recorded and then edited offline shows once with the edits, and replays as one create and its edit', async () => {
    signIn();
    const service = financeService({ expenses: [RENT] });
    const user = userEvent.setup();
    render(<ExpensesScreen tabId="expenses" />);
    await screen.findByText('Shop rent');
    service.setOnline(false);
    await user.click(screen.getByRole('button', { name: '+ Add Expense' }));
    await fill(user, 'Expense Title', 'Printer ink');
    await fill(user, 'Amount (₦)', '4000');
    await user.selectOptions(screen.getByLabelText('Branch'), 'b1');
    await user.click(screen.getByRole('button', { name: 'Save Expense' }));
    await screen.findByText('Printer ink');
    expect(within(row('Printer ink')).getByText('Pending Sync')).toBeInTheDocument();
    expect(within(card('Total (this page)')).getByText('₦154,000')).toBeInTheDocument();

    await user.click(within(row('Printer ink')).getByRole('button', { name: 'Edit' }));
    expect(screen.getByText('Edit Expense')).toBeInTheDocument();
    await fill(user, 'Amount (₦)', '4500');
    await user.click(screen.getByRole('button', { name: 'Save Expense' }));
    await waitFor(() => expect(within(row('Printer ink')).getByText('₦4,500')).toBeInTheDocument());
    expect(screen.getAllByText('Printer ink')).toHaveLength(1);
    expect(toasts()).not.toContain('Expense recorded.');

    service.setOnline(true);
    await MutationQueue.processQueue();
    const replays = service.seen.filter((r) => r.method !== 'GET').slice(-2);
    expect(replays.map((r) => `${r.method} ${r.path}`)).toEqual(['POST /expenses', 'PATCH /expenses/srv-exp-1']);
    expect(replays[1].body).toMatchObject({ title: 'Printer ink', amount: 4500, branchId: 'b1' });
  });

  it('is read-only without manage_expenses', async () => {
    signIn({ ...CASHIER, customPermissions: { view_expenses: true } });
    financeService({ expenses: [DIESEL] });
    render(<ExpensesScreen tabId="expenses" />);
    await screen.findByText('Generator diesel');
    expect(screen.queryByRole('button', { name: '+ Add Expense' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Edit' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument();
  });
});
