import { http, HttpResponse, type JsonBodyType } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { SuppliersScreen } from './SuppliersScreen';
import { outstandingOf } from './supplierBalance';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const supplier = (n: number, extra: Record<string, unknown> = {}) => ({ _id: `s${n}`, name: `Supplier ${n}`, ...extra });

function mockSuppliers(answer: JsonBodyType) {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/suppliers'), ({ request }) => {
      queries.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json(answer);
    }),
  );
  return queries;
}

describe('supplier balance estimate', () => {
  it.each([
    ['a paged answer', { data: [{ remainingAmount: 15000 }, { remainingAmount: 2500 }, { remainingAmount: 'abc' }] }, 17500],
    ['a plain list', [{ remainingAmount: '300' }, { remainingAmount: null }, {}], 300],
    ['no debts', { data: [] }, 0],
    ['an answer that is no list', { message: 'odd' }, 0],
  ])('sums %s', (_name, body, expected) => {
    expect(outstandingOf(body)).toBe(expected);
  });
});

describe('suppliers page', () => {
  it('a plain list of 7 is one page and shows no pager', async () => {
    signIn();
    mockSuppliers(Array.from({ length: 7 }, (_, i) => supplier(i + 1)));
    render(<SuppliersScreen tabId="suppliers" />);
    expect(await screen.findByText('Supplier 7')).toBeInTheDocument();
    expect(screen.getAllByText('Check balance')).toHaveLength(7);
    expect(screen.queryByText('Prev')).toBeNull();
    expect(screen.queryByLabelText('Rows per page')).toBeNull();
  });

  it('pages a paged answer and sends the page, size and search', async () => {
    signIn();
    const queries = mockSuppliers({ data: [supplier(1)], meta: { total: 45, page: 1, lastPage: 3, limit: 20 } });
    render(<SuppliersScreen tabId="suppliers" />);
    expect(await screen.findByText('Page 1 of 3')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Prev' })).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '2', limit: '20' }));
    await userEvent.type(screen.getByPlaceholderText('Search suppliers…'), 'dan');
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '1', limit: '20', search: 'dan' }));
  });

  it('shows the rows with their fall-backs', async () => {
    signIn();
    mockSuppliers({
      data: [
        supplier(1, { contactPerson: 'Musa', phone: '0803', email: 'a@b.test', address: 'Apapa', category: 'Grains' }),
        supplier(2, { email: 'only@mail.test' }),
      ],
    });
    render(<SuppliersScreen tabId="suppliers" />);
    const first = (await screen.findByText('Supplier 1')).closest('tr')!;
    expect(within(first).getByText('0803 · a@b.test')).toBeInTheDocument();
    expect(within(first).getByText('Grains')).toHaveClass('badge-info');
    const second = screen.getByText('Supplier 2').closest('tr')!;
    expect(within(second).getByText('— · only@mail.test')).toBeInTheDocument();
    expect(within(second).getAllByText('—')).toHaveLength(3); // contact, address, category
  });

  it('checks a balance: payable debts under the name, kept across a reload', async () => {
    signIn();
    mockSuppliers({ data: [supplier(1), supplier(2)] });
    const debtQueries: Record<string, string>[] = [];
    let answer: JsonBodyType = { data: [{ remainingAmount: 15000 }, { remainingAmount: 2500 }, { remainingAmount: 'abc' }] };
    server.use(
      http.get(api('/debts'), ({ request }) => {
        debtQueries.push(Object.fromEntries(new URL(request.url).searchParams));
        return HttpResponse.json(answer);
      }),
    );
    render(<SuppliersScreen tabId="suppliers" />);
    const row = (await screen.findByText('Supplier 1')).closest('tr')!;
    await userEvent.click(within(row).getByText('Check balance'));
    const owed = await within(row).findByText(`₦${(17500).toLocaleString()}`);
    expect(owed).toHaveStyle({ color: 'var(--danger)' });
    expect(debtQueries).toEqual([{ type: 'PAYABLE', search: 'Supplier 1', limit: '100' }]);

    answer = [];
    const other = screen.getByText('Supplier 2').closest('tr')!;
    await userEvent.click(within(other).getByText('Check balance'));
    expect(await within(other).findByText('₦0')).toHaveStyle({ color: 'var(--text-primary)' });

    // Saving reloads the list; the balance found stays although the debts changed since.
    server.use(http.post(api('/suppliers'), () => HttpResponse.json({ data: supplier(3) }, { status: 201 })));
    await userEvent.click(screen.getByText('+ Add Supplier'));
    await userEvent.type(screen.getByLabelText('Supplier Name'), 'New one');
    await userEvent.click(screen.getByText('Save Supplier'));
    await waitFor(() => expect(toasts()).toContain('Supplier created.'));
    expect(within(screen.getByText('Supplier 1').closest('tr')!).getByText(`₦${(17500).toLocaleString()}`)).toBeInTheDocument();
  });

  it('a failed balance keeps the link and says so', async () => {
    signIn();
    mockSuppliers({ data: [supplier(1)] });
    server.use(http.get(api('/debts'), () => HttpResponse.json({ message: 'nope' }, { status: 500 })));
    render(<SuppliersScreen tabId="suppliers" />);
    await userEvent.click(await screen.findByText('Check balance'));
    await waitFor(() => expect(toasts()).toContain('Failed to load balance.'));
    expect(screen.getByText('Check balance')).toBeEnabled();
  });

  it('sends the whole form on edit and keeps the dialog open with the service message on a refusal', async () => {
    signIn();
    mockSuppliers({ data: [supplier(1, { phone: '0803' })] });
    const sent: unknown[] = [];
    server.use(
      http.patch(api('/suppliers/s1'), async ({ request }) => {
        sent.push(await request.json());
        return HttpResponse.json({ message: 'A supplier named Supplier 9 already exists.' }, { status: 409 });
      }),
    );
    render(<SuppliersScreen tabId="suppliers" />);
    await userEvent.click(await screen.findByText('Edit'));
    expect(screen.getByText('Edit Supplier')).toBeInTheDocument();
    const name = screen.getByLabelText('Supplier Name');
    await userEvent.clear(name);
    await userEvent.type(name, 'Supplier 9');
    await userEvent.click(screen.getByText('Save Supplier'));
    await waitFor(() => expect(toasts()).toContain('A supplier named Supplier 9 already exists.'));
    expect(sent).toEqual([{ name: 'Supplier 9', category: '', address: '', contactPerson: '', phone: '0803', email: '' }]);
    expect(screen.getByText('Edit Supplier')).toBeInTheDocument();
  });

  it('deletes after confirmation', async () => {
    signIn();
    mockSuppliers({ data: [supplier(1)] });
    let deleted = 0;
    server.use(http.delete(api('/suppliers/s1'), () => (deleted++, HttpResponse.json({ message: 'Supplier deleted.' }))));
    render(<SuppliersScreen tabId="suppliers" />);
    await userEvent.click(await screen.findByText('Delete'));
    expect(screen.getByText('Delete "Supplier 1"? This cannot be undone.')).toBeInTheDocument();
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toasts()).toContain('Supplier deleted.'));
    expect(deleted).toBe(1);
  });

  it('without manage_suppliers the list is read-only', async () => {
    signIn({ ...CASHIER, customPermissions: { view_suppliers: true } });
    mockSuppliers({ data: [supplier(1)] });
    render(<SuppliersScreen tabId="suppliers" />);
    await screen.findByText('Supplier 1');
    expect(screen.queryByText('+ Add Supplier')).toBeNull();
    expect(screen.queryByText('Edit')).toBeNull();
    expect(screen.queryByText('Delete')).toBeNull();
    expect(screen.getByText('Check balance')).toBeInTheDocument();
  });
});
