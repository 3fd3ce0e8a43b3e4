import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useMutationQueue } from '../core/offline/MutationQueue';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { useOfflineSalesQueue } from './OfflineSalesQueue';
import { SalesHistoryScreen } from './SalesHistoryScreen';
import type { PendingSale, Sale } from './saleTypes';
import { api, server, signIn, toastTexts } from './testSupport';

const sales: Sale[] = [
  { _id: 's1', invoiceNo: 'INV-1', createdAt: '2026-03-05T10:00:00Z', customerName: 'Ada', customerPhone: '0801', items: [{}, {}], totalAmount: 12000, balanceAmount: 7000, paymentMethod: 'partial' },
  { _id: 's2', createdAt: '2026-03-05T11:00:00Z', items: [{}], totalAmount: 500, paymentMethod: 'family_wallet', status: 'Cancelled' },
];

const pending = (tempId: string, name: string, discount = 0): PendingSale => ({
  tempId,
  createdAt: '2026-03-05T12:00:00Z',
  idempotencyKey: 'k',
  userId: 'user-1',
  payload: {
    items: [{ itemId: 'a', quantity: 2, packageType: 'piece', sellingPrice: 1500, discount: 0 }],
    paymentMethod: 'cash', isSplitPayment: false, branchId: 'b', customerName: name, customerPhone: '', customerEmail: '',
    globalDiscount: discount, customerType: 'NORMAL', saveAsCustomer: false,
  },
});

function mockHistory(answer: (q: URLSearchParams) => Response | Promise<Response>) {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/branches'), () => HttpResponse.json([{ _id: 'b1', branchName: 'Ikeja' }])),
    http.get(api('/categories/business'), () => HttpResponse.json([{ _id: 'c1', name: 'Food' }])),
    http.get(api('/sales'), ({ request }) => {
      const params = new URL(request.url).searchParams;
      queries.push(Object.fromEntries(params));
      return answer(params);
    }),
  );
  return queries;
}

const okPage = () =>
  HttpResponse.json({ data: sales, meta: { total: 42, page: 1, lastPage: 3, limit: 20 }, todayRevenue: 12500, todayTransactions: 2 });

beforeEach(() => {
  signIn();
  useOfflineSalesQueue.setState({ pendingSales: [], isSyncing: false });
});

describe('sales history', () => {
  it('lists the service sales under the queued ones, with today figures', async () => {
    mockHistory(okPage);
    useOfflineSalesQueue.setState({ pendingSales: [pending('PENDING-1', 'Bola', 500)] });
    render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    expect(screen.getByTestId('today-revenue')).toHaveTextContent('₦12,500');
    expect(screen.getByText("1 sale(s) awaiting sync — they'll upload automatically once you're back online.")).toBeInTheDocument();
    const rows = screen.getAllByRole('row').slice(1);
    expect(within(rows[0]).getByText('PENDING-1')).toBeInTheDocument();
    expect(within(rows[0]).getByText('₦2,500')).toBeInTheDocument(); // 3,000 of lines less the 500 discount
    expect(within(rows[0]).getByText('Pending Sync')).toBeInTheDocument();
    expect(within(rows[1]).getByText('Ada · 0801')).toBeInTheDocument();
    expect(within(rows[1]).getByText('Bal: ₦7,000')).toBeInTheDocument();
    expect(within(rows[2]).getByText('Family Wallet')).toBeInTheDocument();
    expect(within(rows[2]).getByText('s2')).toBeInTheDocument();
    expect(screen.getByText('Showing 1–2 of 42')).toBeInTheDocument();
  });

  it('shows queued sales instead of the empty text when the service has none', async () => {
    mockHistory(() => HttpResponse.json({ data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } }));
    useOfflineSalesQueue.setState({ pendingSales: [pending('PENDING-1', 'A'), pending('PENDING-2', 'B')] });
    render(<SalesHistoryScreen tabId="sales_history" />);
    await waitFor(() => expect(screen.getAllByTestId('pending-row')).toHaveLength(2));
    expect(screen.queryByText('No sales recorded yet. Process a sale in POS!')).not.toBeInTheDocument();
  });

  it('sends only complete date filters and goes back to page 1 on a filter change', async () => {
    const queries = mockHistory(okPage);
    const user = userEvent.setup();
    render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    await user.click(screen.getByRole('button', { name: 'Next' }));
    await waitFor(() => expect(queries.at(-1)).toMatchObject({ page: '2' }));

    await user.selectOptions(screen.getByLabelText('Date'), 'range');
    await user.type(screen.getByLabelText('From'), '2026-03-01');
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '1', limit: '20' }));
    await user.type(screen.getByLabelText('To'), '2026-03-09');
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '1', limit: '20', startDate: '2026-03-01', endDate: '2026-03-09' }));
    await user.click(screen.getByRole('button', { name: 'Clear filters' }));
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '1', limit: '20' }));
  });

  it('offline, shows the cached page of exactly this query and says so', async () => {
    mockHistory(okPage);
    const first = render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    first.unmount();

    mockHistory(() => HttpResponse.error());
    const user = userEvent.setup();
    render(<SalesHistoryScreen tabId="sales_history" />);
    expect(await screen.findByText('INV-1')).toBeInTheDocument();
    expect(screen.getByText(/Offline — showing last-loaded data/)).toBeInTheDocument();

    await user.type(screen.getByLabelText('Search sales'), 'zz');
    await waitFor(() => expect(toastTexts('error')).toContain('Failed to load sales history.'));
  });

  it('queues a deletion without a connection and hides the row at once', async () => {
    mockHistory(okPage);
    server.use(http.delete(api('/sales/:id'), () => HttpResponse.error()));
    const user = userEvent.setup();
    render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    await user.click(within(screen.getAllByRole('row')[1]).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Delete transaction INV-1? This reverses the stock deduction and cannot be undone.')).toBeInTheDocument();
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toastTexts('info')).toContain('Deletion queued — stock will reverse once back online.'));
    await waitFor(() => expect(screen.queryByText('INV-1')).not.toBeInTheDocument());
    expect(useMutationQueue.getState().mutations[0]).toMatchObject({ feature: 'sales', operation: 'delete', method: 'DELETE', path: '/sales/s1', entityId: 's1' });
  });

  it('keeps the confirmation open with the service message when a deletion is refused', async () => {
    mockHistory(okPage);
    server.use(http.delete(api('/sales/:id'), () => HttpResponse.json({ message: 'Sale is locked' }, { status: 409 })));
    const user = userEvent.setup();
    render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    await user.click(within(screen.getAllByRole('row')[1]).getByRole('button', { name: 'Delete' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toastTexts('error')).toContain('Sale is locked'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('opens a sale detail tab named after the invoice', async () => {
    mockHistory(okPage);
    const user = userEvent.setup();
    render(<SalesHistoryScreen tabId="sales_history" />);
    await screen.findByText('INV-1');
    await user.click(within(screen.getAllByRole('row')[2]).getByRole('button', { name: 'Details' }));
    const { openTabs, activeTabId } = useWorkspaceStore.getState();
    expect(activeTabId).toBe('sale_detail:s2');
    expect(openTabs.at(-1)).toEqual({ id: 'sale_detail:s2', title: 'Order', params: { saleId: 's2' } });
  });
}, 30_000);
