import { http, HttpResponse } from 'msw';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useMutationQueue } from '../core/offline/MutationQueue';
import { ReadCache } from '../core/offline/ReadCache';
import { FashionPosScreen, POS_OFFLINE_TEXT } from './FashionPosScreen';
import type { FashionItem } from './fashionTypes';
import { api, server, signInTailor } from './testFixtures';

const stock: FashionItem[] = [
  { _id: 'aso', name: 'Aso Oke', category: 'fabric', unit: 'yard', quantity: 5, buyingPrice: 3000, sellingPrice: 5000 },
  { _id: 'cap', name: 'Fila Cap', category: 'caps', unit: 'piece', quantity: 0, buyingPrice: 1000, sellingPrice: 2500 },
];

function serveInventory() {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/fashion/inventory'), ({ request }) => {
      queries.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json({ data: stock });
    }),
  );
  return queries;
}

async function fillCart() {
  const user = userEvent.setup();
  render(<FashionPosScreen />);
  const card = await screen.findByRole('button', { name: /Aso Oke/ });
  await user.click(card);
  await user.click(card);
  fireEvent.change(screen.getByLabelText('Price of Aso Oke'), { target: { value: '4500' } });
  await user.selectOptions(screen.getByLabelText('Payment method'), 'transfer');
  return user;
}

beforeEach(() => {
  signInTailor();
  vi.spyOn(window, 'alert').mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

describe('tailoring till', () => {
  it('asks for active items by search and category, and leaves an out-of-stock card inert', async () => {
    const queries = serveInventory();
    const user = userEvent.setup();
    render(<FashionPosScreen />);
    await user.click(await screen.findByRole('button', { name: /Fila Cap/ }));
    expect(screen.getByText('Cart is empty')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Caps' }));
    await waitFor(() => expect(queries.at(-1)).toEqual({ search: '', category: 'caps', status: 'active' }));
    expect(queries[0]).toEqual({ search: '', category: '', status: 'active' });
  });

  it('sends the sale with the queue key, empties the cart and keeps the payment choice', async () => {
    serveInventory();
    let sent: { body: unknown; key: string | null } | undefined;
    server.use(
      http.post(api('/fashion/sales'), async ({ request }) => {
        sent = { body: await request.json(), key: request.headers.get('Idempotency-Key') };
        return HttpResponse.json({ _id: 'sale-1' }, { status: 201 });
      }),
    );
    const user = await fillCart();
    const line = screen.getByTestId('cart-line');
    expect(within(line).getByText('₦9,000')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Pay ₦9,000' }));
    await waitFor(() => expect(screen.getByText('Cart is empty')).toBeInTheDocument());
    expect(sent?.key).toMatch(/^[0-9a-f-]{36}$/);
    expect(sent?.body).toMatchObject({
      items: [{ inventoryId: 'aso', quantity: 2, unit: 'yard', sellingPrice: 4500, amount: 9000, profit: 3000, discount: 0 }],
      totalAmount: 9000,
      totalProfit: 3000,
      paymentMethod: 'transfer',
    });
    expect(screen.getByLabelText('Payment method')).toHaveValue('transfer');
    expect(useMutationQueue.getState().mutations).toHaveLength(0);
  });

  it('queues the sale without a network, with an OFF- snapshot, and empties the cart', async () => {
    serveInventory();
    server.use(http.post(api('/fashion/sales'), () => HttpResponse.error()));
    const user = await fillCart();
    await user.click(screen.getByRole('button', { name: 'Pay ₦9,000' }));
    await waitFor(() => expect(screen.getByText('Cart is empty')).toBeInTheDocument());
    const [queued] = useMutationQueue.getState().mutations;
    expect(queued).toMatchObject({ feature: 'fashion', operation: 'create_sale', method: 'POST', path: '/fashion/sales', userId: 'user-tailor-1' });
    expect(queued.idempotencyKey).toBeTruthy();
    expect(queued.displaySnapshot).toMatchObject({ totalAmount: 9000, paymentMethod: 'transfer' });
    expect(String(queued.displaySnapshot.transactionNo)).toMatch(/^OFF-\d+$/);
    expect(window.alert).not.toHaveBeenCalled();
  });

  it('keeps the cart and alerts the service message when the sale is refused', async () => {
    serveInventory();
    server.use(
      http.post(api('/fashion/sales'), () => HttpResponse.json({ statusCode: 400, message: ['items[0].quantity must be a number above 0'] }, { status: 400 })),
    );
    const user = await fillCart();
    await user.click(screen.getByRole('button', { name: 'Pay ₦9,000' }));
    await waitFor(() => expect(window.alert).toHaveBeenCalledWith('Checkout failed: items[0].quantity must be a number above 0'));
    expect(screen.getByTestId('cart-line')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Pay ₦9,000' })).toBeEnabled();
    expect(useMutationQueue.getState().mutations).toHaveLength(0);
  });

  it('falls back on the cached items with the banner when the list cannot be loaded', async () => {
    ReadCache.put('fashion_inventory', { data: [stock[0]] });
    server.use(http.get(api('/fashion/inventory'), () => HttpResponse.error()));
    render(<FashionPosScreen />);
    expect(await screen.findByText(POS_OFFLINE_TEXT)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Aso Oke/ })).toBeInTheDocument();
  });
});
