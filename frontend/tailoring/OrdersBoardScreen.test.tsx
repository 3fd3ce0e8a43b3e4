import { http, HttpResponse } from 'msw';
import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useMutationQueue } from '../core/offline/MutationQueue';
import { CACHE_BUDGET_CHARS, cacheEntryKey, ReadCache } from '../core/offline/ReadCache';
import { ORDERS_OFFLINE_TEXT, OrdersBoardScreen } from './OrdersBoardScreen';
import { CARDS_PER_STEP } from './useBoardOrders';
import type { FashionOrder } from './fashionTypes';
import { TailoringApi } from './TailoringApi';
import { api, server, signInTailor } from './testFixtures';

const orders: FashionOrder[] = [
  { _id: 'o1', orderNumber: 7, customerId: { _id: 'c1', name: 'Aisha Lawal', phone: '0803' }, status: 'cutting', totalAmount: 45000 },
  { _id: 'o2', orderNumber: 8, customerId: 'c-bare', status: 'cutting', totalAmount: 12000 },
  { _id: 'o3', orderNumber: 9, customerName: 'Walk-in Client', status: 'cutting', totalAmount: 8000 },
];

function serveOrders() {
  const statuses: (string | null)[] = [];
  server.use(
    http.get(api('/fashion/orders'), ({ request }) => {
      statuses.push(new URL(request.url).searchParams.get('status'));
      return HttpResponse.json({ data: orders });
    }),
  );
  return statuses;
}

const stageAnswers = [
  { name: 'sent', answer: () => HttpResponse.json({ data: { _id: 'o1', status: 'sewing' } }), queued: 0 },
  { name: 'queued without a network', answer: () => HttpResponse.error(), queued: 1 },
];

/** Closes the board, cuts the service off and opens the board again from what it kept. */
async function reopenOffline(board: { unmount: () => void }) {
  board.unmount();
  server.use(http.get(api('/fashion/orders'), () => HttpResponse.error()));
  render(<OrdersBoardScreen />);
  expect(await screen.findByText(ORDERS_OFFLINE_TEXT)).toBeInTheDocument();
}

beforeEach(() => {
  signInTailor();
  vi.spyOn(window, 'alert').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('orders board', () => {
  it('asks with an empty status for all orders and with the stage key for a filter, and names each client', async () => {
    const statuses = serveOrders();
    const user = userEvent.setup();
    render(<OrdersBoardScreen />);
    expect(await screen.findByText('Order #7')).toBeInTheDocument();
    expect(screen.getByText('Customer: Aisha Lawal')).toBeInTheDocument();
    expect(screen.getByText('Customer: Guest')).toBeInTheDocument();
    expect(screen.getByText('Customer: Walk-in Client')).toBeInTheDocument();
    expect(screen.getByText('₦45,000')).toBeInTheDocument();
    // Each selector in a form of its own, so a change makes the browser's form filler read that card only.
    const forms = screen.getAllByRole('combobox').map((select) => (select as HTMLSelectElement).form);
    expect(forms).not.toContain(null);
    expect(new Set(forms).size).toBe(orders.length);
    await user.click(screen.getByRole('button', { name: 'Cutting' }));
    await waitFor(() => expect(statuses).toEqual(['', 'cutting']));
  });

  it.each(stageAnswers)('a stage change $name shows at once and the order stays listed', async ({ answer, queued }) => {
    serveOrders();
    let body: unknown;
    server.use(
      http.patch(api('/fashion/orders/o1/status'), async ({ request }) => {
        body = await request.json();
        return answer();
      }),
    );
    const user = userEvent.setup();
    render(<OrdersBoardScreen />);
    await user.selectOptions(await screen.findByLabelText('Stage of order 7'), 'sewing');
    await waitFor(() => expect(screen.getByLabelText('Stage of order 7')).toHaveValue('sewing'));
    expect(body).toEqual({ status: 'sewing' });
    expect(screen.getAllByTestId('order-card')).toHaveLength(3);
    const mutations = useMutationQueue.getState().mutations;
    expect(mutations).toHaveLength(queued);
    if (queued) expect(mutations[0]).toMatchObject({ operation: 'update_order_status', method: 'PATCH', path: '/fashion/orders/o1/status', displaySnapshot: { orderId: 'o1', status: 'sewing' } });
  });

  it.each(stageAnswers)('a stage change $name is in the copy the board opens offline', async ({ answer }) => {
    serveOrders();
    server.use(http.patch(api('/fashion/orders/o1/status'), answer));
    const user = userEvent.setup();
    const board = render(<OrdersBoardScreen />);
    await user.selectOptions(await screen.findByLabelText('Stage of order 7'), 'sewing');
    await waitFor(() => expect(screen.getByLabelText('Stage of order 7')).toHaveValue('sewing'));
    await reopenOffline(board);
    expect(screen.getByLabelText('Stage of order 7')).toHaveValue('sewing');
    expect(screen.getByLabelText('Stage of order 8')).toHaveValue('cutting');
  });

  it('a later answer from the service replaces the stage changes kept before it', async () => {
    serveOrders();
    server.use(http.patch(api('/fashion/orders/o1/status'), () => HttpResponse.json({ data: { _id: 'o1', status: 'sewing' } })));
    const user = userEvent.setup();
    const first = render(<OrdersBoardScreen />);
    await user.selectOptions(await screen.findByLabelText('Stage of order 7'), 'sewing');
    await waitFor(() => expect(screen.getByLabelText('Stage of order 7')).toHaveValue('sewing'));
    first.unmount();
    // Someone else has since moved the order on.
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.json({ data: [{ ...orders[0], status: 'delivered' }, orders[1]] })));
    const second = render(<OrdersBoardScreen />);
    await waitFor(() => expect(screen.getByLabelText('Stage of order 7')).toHaveValue('delivered'));
    await reopenOffline(second);
    expect(screen.getByLabelText('Stage of order 7')).toHaveValue('delivered');
  });

  it('a stage change still queued is laid over every later answer until it is sent', async () => {
    serveOrders();
    server.use(http.patch(api('/fashion/orders/o1/status'), () => HttpResponse.error()));
    const user = userEvent.setup();
    render(<OrdersBoardScreen />);
    await user.selectOptions(await screen.findByLabelText('Stage of order 7'), 'sewing');
    await waitFor(() => expect(useMutationQueue.getState().mutations).toHaveLength(1));
    // The service answers lists again, still holding the old stage: the change has not reached it.
    for (const chip of ['Cutting', 'All Orders']) {
      await user.click(screen.getByRole('button', { name: chip }));
      await waitFor(() => expect(screen.getByRole('button', { name: chip })).toHaveAttribute('aria-pressed', 'true'));
      await waitFor(() => expect(screen.queryByText('Loading orders...')).not.toBeInTheDocument());
      expect(screen.getByLabelText('Stage of order 7')).toHaveValue('sewing');
      expect(screen.getByLabelText('Stage of order 8')).toHaveValue('cutting');
    }
  });

  it('offline, each chip shows its own stage: its own kept copy or the newer copy of every order, cut down', async () => {
    const house: FashionOrder[] = [
      { _id: 'a1', orderNumber: 1, customerName: 'Ada', status: 'cutting', totalAmount: 100 },
      { _id: 'a2', orderNumber: 2, customerName: 'Bisi', status: 'sewing', totalAmount: 200 },
      { _id: 'a3', orderNumber: 3, customerName: 'Chidi', status: 'delivered', totalAmount: 300 },
    ];
    const served = [...house];
    server.use(
      http.get(api('/fashion/orders'), ({ request }) => {
        const status = new URL(request.url).searchParams.get('status');
        return HttpResponse.json({ data: served.filter((order) => !status || order.status === status) });
      }),
      http.patch(api('/fashion/orders/a2/status'), () => HttpResponse.error()),
    );
    const user = userEvent.setup();
    const board = render(<OrdersBoardScreen />);
    await screen.findByText('Order #3');
    // A new order reaches cutting after the list of every order was kept: only the stage's own copy holds it.
    served.unshift({ _id: 'a4', orderNumber: 4, customerName: 'Dayo', status: 'cutting', totalAmount: 400 });
    await user.click(screen.getByRole('button', { name: 'Cutting' }));
    await screen.findByText('Order #4');
    board.unmount();

    server.use(http.get(api('/fashion/orders'), () => HttpResponse.error()));
    render(<OrdersBoardScreen />);
    expect(await screen.findByText(ORDERS_OFFLINE_TEXT)).toBeInTheDocument();
    const shownOrders = () => screen.queryAllByTestId('order-card').map((card) => card.querySelector('strong')?.textContent);
    await waitFor(() => expect(shownOrders()).toEqual(['Order #1', 'Order #2', 'Order #3']));
    // Moved offline from sewing to finishing: it leaves the sewing chip and shows under finishing.
    await user.selectOptions(screen.getByLabelText('Stage of order 2'), 'finishing');
    await waitFor(() => expect(useMutationQueue.getState().mutations).toHaveLength(1));
    const chips = [
      { chip: 'Cutting', shows: ['Order #4', 'Order #1'] },
      { chip: 'Sewing', shows: [] },
      { chip: 'Finishing', shows: ['Order #2'] },
      { chip: 'Delivered', shows: ['Order #3'] },
      { chip: 'All Orders', shows: ['Order #1', 'Order #2', 'Order #3'] },
    ];
    for (const { chip, shows } of chips) {
      await user.click(screen.getByRole('button', { name: chip }));
      await waitFor(() => expect(shownOrders()).toEqual(shows));
    }
  });

  it('alerts a refused stage change and leaves the list unchanged', async () => {
    serveOrders();
    server.use(http.patch(api('/fashion/orders/o1/status'), () => HttpResponse.json({ message: 'nope' }, { status: 400 })));
    const user = userEvent.setup();
    render(<OrdersBoardScreen />);
    await user.selectOptions(await screen.findByLabelText('Stage of order 7'), 'delivered');
    await waitFor(() => expect(window.alert).toHaveBeenCalledWith('Failed to update status: Request failed with status code 400'));
    expect(screen.getByLabelText('Stage of order 7')).toHaveValue('cutting');
  });

  it('offline shows the cached list with the banner; with no cache, the empty text and no banner', async () => {
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.error()));
    const first = render(<OrdersBoardScreen />);
    expect(await screen.findByText('No tailoring orders found')).toBeInTheDocument();
    expect(screen.queryByText(ORDERS_OFFLINE_TEXT)).not.toBeInTheDocument();
    first.unmount();
    ReadCache.put('fashion_orders', { data: [orders[0]] });
    render(<OrdersBoardScreen />);
    expect(await screen.findByText(ORDERS_OFFLINE_TEXT)).toBeInTheDocument();
    expect(screen.getByText('Order #7')).toBeInTheDocument();
  });

  it('draws only the cards near the screen and more as the end of the list comes into view', async () => {
    const many = Array.from({ length: 150 }, (_, i) => ({ _id: `o${i}`, orderNumber: i + 1, status: 'sewing', totalAmount: 1000 }));
    // Answered without a round trip through the network layer, so the whole load settles
    // inside one act() however slow a loaded machine is, and no wait can run out first.
    vi.spyOn(TailoringApi, 'getOrdersBody').mockResolvedValue(new TextEncoder().encode(JSON.stringify({ data: many })).buffer as ArrayBuffer);
    let reachEnd: (() => void) | undefined;
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        constructor(private readonly callback: (entries: Array<{ isIntersecting: boolean }>) => void) {}
        observe() {
          reachEnd = () => this.callback([{ isIntersecting: true }]);
        }
        disconnect() {}
      },
    );
    await act(async () => {
      render(<OrdersBoardScreen />);
    });
    expect(screen.getByText('Order #1')).toBeInTheDocument();
    expect(screen.getAllByTestId('order-card')).toHaveLength(CARDS_PER_STEP);
    await act(async () => reachEnd!());
    expect(screen.getAllByTestId('order-card')).toHaveLength(2 * CARDS_PER_STEP);
    await act(async () => reachEnd!());
    expect(screen.getAllByTestId('order-card')).toHaveLength(150);
  });

  it('keeps 10,000 orders with long names within the cache budget, trimmed to the cards, and opens them offline', async () => {
    const many: FashionOrder[] = Array.from({ length: 10_000 }, (_, i) => ({
      _id: (0x5f0000000000 + i).toString(16).padStart(24, 'a'),
      orderNumber: i + 1,
      customerId: i % 2 ? { _id: 'c'.repeat(24), name: `Oluwaseun Adebayo-Williams ${i}`, phone: '+234 803 410 1001' } : null,
      customerName: i % 2 ? `Oluwaseun Adebayo-Williams ${i}` : `Walk-in client number ${i}`,
      status: ['order_received', 'ready_for_pickup', 'measurement_taken'][i % 3],
      totalAmount: 125_000 + i * 0.25,
      description: 'Agbada, cream lace with gold trim',
      dueDate: '2026-12-24',
    }) as FashionOrder);
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.json({ data: many })));
    const cards = () =>
      screen.getAllByTestId('order-card').map((card) => [card.querySelector('strong')?.textContent, card.querySelector('span:not([aria-hidden])')?.textContent, card.querySelector('select')?.value, card.querySelector('.fashion-order-amount')?.textContent]);
    const board = render(<OrdersBoardScreen />);
    await screen.findByText('Order #1');
    const online = cards();
    const stored = await waitFor(() => {
      const text = localStorage.getItem(cacheEntryKey('fashion_orders'));
      expect(text).not.toBeNull();
      return text!;
    });
    expect(stored.length).toBeLessThan(CACHE_BUDGET_CHARS);
    const kept = (JSON.parse(stored) as { data: { data: unknown[] } }).data.data;
    expect(kept).toHaveLength(10_000);
    expect(kept[1]).toEqual([many[1]._id, 2, 'Oluwaseun Adebayo-Williams 1', 5, 125_000.25]);

    await reopenOffline(board);
    expect(online).toHaveLength(CARDS_PER_STEP);
    expect(cards()).toEqual(online);
  });
});
