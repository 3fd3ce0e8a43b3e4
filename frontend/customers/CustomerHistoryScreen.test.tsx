import { http, HttpResponse, delay } from 'msw';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { api, server, signIn, toastTexts } from '../selling/testSupport';
import { CustomerHistoryScreen } from './CustomerHistoryScreen';
import { itemSummary } from './customerHistory';

const ADA = { _id: 'c1', name: 'Ada Obi', phone: '0801', email: 'ada@x.ng', address: '14 Allen Ave', city: 'Ikeja', state: '' };

const sale = (id: string, over: Record<string, unknown> = {}) => ({
  _id: id,
  createdAt: '2024-02-10T10:00:00.000Z',
  paymentMethod: 'bank',
  totalAmount: 2500,
  items: [{ itemId: { _id: 'i1', name: 'Rice' }, name: 'Rice 5kg' }, { name: 'Oil' }, { name: 'Salt' }],
  ...over,
});

/** The customer's endpoints; `answer` picks the sales page for a query. Returns every query made. */
function mockHistory(answer: (q: Record<string, string>) => unknown = () => ({ data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 10 } })) {
  const queries: Array<{ path: string; q: Record<string, string> }> = [];
  const record = (request: Request) => {
    const url = new URL(request.url);
    const q = Object.fromEntries(url.searchParams);
    queries.push({ path: url.pathname.replace(/.*\/customers\/c1/, ''), q });
    return q;
  };
  server.use(
    http.get(api('/customers/c1'), () => HttpResponse.json(ADA)),
    http.get(api('/customers/c1/summary'), ({ request }) => {
      record(request);
      return HttpResponse.json({ totalPurchases: 3, totalSpent: 7500, avgOrderValue: 2500, lastPurchaseDate: '2024-02-10T10:00:00.000Z' });
    }),
    http.get(api('/customers/c1/top-products'), ({ request }) => {
      record(request);
      return HttpResponse.json([{ itemId: 'i1', name: 'Rice', totalQuantity: 4, salesCount: 3, totalAmountSpent: 6000 }]);
    }),
    http.get(api('/customers/c1/sales'), async ({ request }) => HttpResponse.json(answer(record(request)) as object)),
  );
  return queries;
}

const open = () => render(<CustomerHistoryScreen tabId="customer_detail:c1" params={{ customerId: 'c1', customerName: 'Ada' }} />);

describe('customer history', () => {
  it.each([
    ['three lines, the first an embedded item', [{ itemId: { name: 'Rice' }, name: 'x' }, { name: 'Oil' }, { name: 'Salt' }], 'Rice +2 more'],
    ['one line', [{ name: 'Oil' }], 'Oil'],
    ['a line with no name', [{}], 'Item'],
    ['no lines', [], '—'],
  ])('item summary of %s', (_case, items, shown) => {
    expect(itemSummary(items as never)).toBe(shown);
  });

  it('shows the customer, the figures, the top products and the sales', async () => {
    signIn();
    mockHistory(() => ({
      data: [sale('64aa0000xyz12abc'), sale('s2', { invoiceNo: 'INV-00007', items: [{ name: 'Oil' }], paymentMethod: 'cash' })],
      meta: { total: 12, page: 1, lastPage: 6, limit: 2 },
    }));
    open();
    expect(await screen.findByRole('heading', { name: 'Ada Obi' })).toBeInTheDocument();
    expect(await screen.findByText('ACTIVE')).toBeInTheDocument();
    expect(screen.getByText('📍 14 Allen Ave, Ikeja')).toBeInTheDocument();
    expect(await screen.findByText('₦7,500')).toBeInTheDocument();
    expect(screen.getByText('4 units · 3 orders')).toBeInTheDocument();
    const [first, second] = screen.getAllByRole('row').slice(1);
    expect(within(first).getByText('XYZ12ABC')).toBeInTheDocument();
    expect(within(first).getByText('Rice +2 more')).toHaveAttribute('title', 'Rice, Oil, Salt');
    expect(within(first).getByText('Bank')).toBeInTheDocument();
    expect(within(second).getByText('INV-00007')).toBeInTheDocument();
    expect(screen.getByText('Showing 1–2 of 12 sales')).toBeInTheDocument();

    await userEvent.click(within(second).getByRole('button', { name: 'View Order' }));
    const tab = useWorkspaceStore.getState().openTabs.find((t) => t.id === 'sale_detail:s2');
    expect(tab).toMatchObject({ title: 'INV-00007', params: { saleId: 's2' } });
  });

  it.each<[string, string | undefined, string[], { startDate?: string; endDate?: string }]>([
    ['All Time', undefined, [], {}],
    ['Month', 'month', ['2024-02'], { startDate: '2024-02-01', endDate: '2024-02-29' }],
  ])('the period "%s" is sent to all three calls', async (_label, mode, inputs, expected) => {
    signIn();
    const queries = mockHistory();
    open();
    await screen.findByText('No sales found for this period.');
    if (mode) {
      await userEvent.selectOptions(screen.getByRole('combobox', { name: 'Period' }), mode);
      fireEvent.change(screen.getByLabelText('Month'), { target: { value: inputs[0] } });
      await waitFor(() => expect(queries.at(-1)?.q.startDate).toBe(expected.startDate));
    }
    const last = queries.slice(-3);
    expect(last.map((c) => c.path).sort()).toEqual(['/sales', '/summary', '/top-products']);
    for (const call of last) {
      expect(call.q.startDate).toBe(expected.startDate);
      expect(call.q.endDate).toBe(expected.endDate);
    }
    expect(last.find((c) => c.path === '/sales')?.q).toMatchObject({ page: '1', limit: '10' });
  });

  it('a customer without sales', async () => {
    signIn();
    mockHistory();
    server.use(
      http.get(api('/customers/c1/summary'), () => HttpResponse.json({ totalPurchases: 0, totalSpent: 0, avgOrderValue: 0, lastPurchaseDate: null })),
      http.get(api('/customers/c1/top-products'), () => HttpResponse.json([])),
    );
    open();
    expect(await screen.findByText('No sales found for this period.')).toBeInTheDocument();
    expect(screen.getAllByText('₦0')).toHaveLength(2);
    expect(screen.getByText('—')).toBeInTheDocument();
    expect(screen.queryByText('Top Products Purchased')).not.toBeInTheDocument();
  });

  it('an older answer never overwrites a newer one', async () => {
    signIn();
    // Page 2 answers slowly: asking for 20 a row while it is out must end on page 1 of 20 rows.
    mockHistory();
    server.use(
      http.get(api('/customers/c1/sales'), async ({ request }) => {
        const page = new URL(request.url).searchParams.get('page');
        const limit = Number(new URL(request.url).searchParams.get('limit'));
        if (page === '2') await delay(600);
        return HttpResponse.json({ data: [sale(`page-${page}`, { invoiceNo: `INV-P${page}-${limit}` })], meta: { total: 20, page: Number(page), lastPage: 20 / limit, limit } });
      }),
    );
    open();
    await screen.findByText('INV-P1-10');
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await userEvent.selectOptions(screen.getByRole('combobox', { name: /Rows per page/ }), '20');
    expect(await screen.findByText('INV-P1-20')).toBeInTheDocument();
    await new Promise((r) => setTimeout(r, 900));
    expect(screen.getByText('INV-P1-20')).toBeInTheDocument();
    expect(screen.queryByText('INV-P2-10')).not.toBeInTheDocument();
  });

  it('a failed load says so and keeps the figures on display', async () => {
    signIn();
    mockHistory(() => ({ data: [sale('s1', { invoiceNo: 'INV-1' })], meta: { total: 20, page: 1, lastPage: 2, limit: 10 } }));
    open();
    await screen.findByText('INV-1');
    server.use(http.get(api('/customers/c1/sales'), () => HttpResponse.json({ message: 'down' }, { status: 500 })));
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await waitFor(() => expect(toastTexts('error')).toContain('Failed to load customer history.'));
    expect(screen.getByText('INV-1')).toBeInTheDocument();
    expect(screen.getByText('₦7,500')).toBeInTheDocument();
  });
});
