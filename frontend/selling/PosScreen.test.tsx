import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useDraftSalesStore } from './DraftSalesStore';
import { useOfflineSalesQueue } from './OfflineSalesQueue';
import { PosScreen } from './PosScreen';
import type { SaleRequest } from './saleTypes';
import { api, server, signIn, toastTexts } from './testSupport';

const rice = {
  _id: 'rice', name: 'Rice 50kg', barcode: '111',
  sellingPricePerCarton: 12000, quantityInCarton: 5, sellingPricePerPiece: 1100, quantityInPiece: 3,
};
const oil = { _id: 'oil', name: 'Palm Oil', barcode: '222', sellingPricePerPiece: 800, quantityInPiece: 0 };
const bare = { _id: 'bare', name: 'Empty Crate', barcode: '333', sellingPricePerCarton: 5000, quantityInCarton: 0 };

function mockShop() {
  const posted: { body: SaleRequest; key: string | null }[] = [];
  const itemQueries: URLSearchParams[] = [];
  server.use(
    http.get(api('/branches'), () => HttpResponse.json({ data: [{ _id: 'branch-1', branchName: 'Ikeja' }] })),
    http.get(api('/categories/business'), () => HttpResponse.json([{ _id: 'cat-1', name: 'Food' }])),
    http.get(api('/inventory'), ({ request }) => {
      itemQueries.push(new URL(request.url).searchParams);
      return HttpResponse.json({ data: [rice, oil, bare], meta: { total: 3, page: 1, lastPage: 1, limit: 60 } });
    }),
    http.get(api('/inventory/lookup/barcode/:code'), ({ params }) => {
      const item = [rice, oil, bare].find((i) => i.barcode === params.code);
      if (params.code === 'boom') return HttpResponse.json({ message: 'broken' }, { status: 500 });
      return item ? HttpResponse.json(item) : HttpResponse.json({ message: 'Not found' }, { status: 404 });
    }),
    http.post(api('/sales'), async ({ request }) => {
      const body = (await request.json()) as SaleRequest;
      posted.push({ body, key: request.headers.get('Idempotency-Key') });
      const total = body.items.reduce((s, i) => s + i.sellingPrice * i.quantity, 0) - body.globalDiscount;
      return HttpResponse.json(
        { _id: 'sale-1', invoiceNo: 'INV-0001', ...body, totalAmount: total, balanceAmount: total - (body.amountPaid ?? total) },
        { status: 201 },
      );
    }),
  );
  return { posted, itemQueries };
}

async function openTill() {
  const user = userEvent.setup();
  render(<PosScreen tabId="pos" />);
  await screen.findByText('Rice 50kg');
  return user;
}

const cart = () => within(screen.getByRole('complementary', { name: 'Cart' }));

beforeEach(() => {
  signIn();
  useOfflineSalesQueue.setState({ pendingSales: [], isSyncing: false });
  useDraftSalesStore.setState({ drafts: [] });
});

describe('the till', () => {
  it('loads up to 60 items of the branch and offers only sellable units', async () => {
    const { itemQueries } = mockShop();
    await openTill();
    expect(Object.fromEntries(itemQueries.at(-1)!)).toEqual({ limit: '60', branchId: 'branch-1' });
    expect(screen.getByRole('button', { name: 'Carton: ₦12,000' })).toHaveAttribute('title', '5 available');
    expect(screen.getByRole('button', { name: 'Piece: ₦800' })).toHaveAttribute('title', '');
    expect(screen.getByText('No sellable price set')).toBeInTheDocument(); // the crate has no carton in stock
  });

  it('shows the answer to the latest search even when an earlier load answers after it', async () => {
    mockShop();
    let releaseWhole!: () => void;
    const wholeHeld = new Promise<void>((resolve) => (releaseWhole = resolve));
    let wholeAsked!: () => void;
    const wholeRequested = new Promise<void>((resolve) => (wholeAsked = resolve));
    let wholeAnswered!: () => void;
    const wholeLanded = new Promise<void>((resolve) => (wholeAnswered = resolve));
    server.use(
      http.get(api('/inventory'), async ({ request }) => {
        if (new URL(request.url).searchParams.get('search')) {
          return HttpResponse.json({ data: [rice], meta: { total: 1, page: 1, lastPage: 1, limit: 60 } });
        }
        wholeAsked();
        await wholeHeld;
        setTimeout(wholeAnswered, 50);
        return HttpResponse.json({ data: [rice, oil, bare], meta: { total: 3, page: 1, lastPage: 1, limit: 60 } });
      }),
    );
    const user = userEvent.setup();
    render(<PosScreen tabId="pos" />);
    await wholeRequested;
    await user.type(screen.getByLabelText('Search items'), 'Rice');
    await screen.findByText('Rice 50kg');
    releaseWhole();
    await wholeLanded;
    await waitFor(() => expect(screen.queryByText('Palm Oil')).not.toBeInTheDocument());
    expect(screen.getByText('Rice 50kg')).toBeInTheDocument();
  });

  it('types quantities in quarters and keeps totals in step', async () => {
    mockShop();
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Carton: ₦12,000' }));
    await user.click(screen.getByRole('button', { name: 'Carton: ₦12,000' }));
    await user.click(screen.getByRole('button', { name: 'Piece: ₦1,100' }));
    expect(cart().getByText('2 Line(s)')).toBeInTheDocument();

    const pieceQty = cart().getByLabelText('Quantity of Rice 50kg (piece)');
    await user.clear(pieceQty);
    await user.type(pieceQty, '1.3x{Enter}');
    expect(pieceQty).toHaveValue('1.25');
    expect(screen.getByTestId('pos-subtotal')).toHaveTextContent('₦25,375');

    await user.click(within(screen.getByTestId('cart-line-rice-piece')).getByTitle('Increase by 0.25'));
    expect(pieceQty).toHaveValue('1.50');
    await user.click(screen.getByText(/Subtotal/));
    await user.type(screen.getByLabelText(/Global Discount/), '30000');
    expect(screen.getByTestId('pos-total')).toHaveTextContent('₦0');
  });

  it.each([
    ['111', 'Rice 50kg has multiple units — pick one below.', 'info', 0],
    ['222', 'Added Palm Oil', 'success', 1],
    ['333', 'Empty Crate has no sellable price/stock configured.', 'error', 0],
    ['999', 'No item found for barcode "999".', 'error', 0],
    ['boom', 'Barcode lookup failed.', 'error', 0],
  ] as const)('scanning %s says "%s"', async (code, message, type, lines) => {
    mockShop();
    const user = await openTill();
    const field = screen.getByLabelText('Barcode');
    await user.type(field, ` ${code} {Enter}`);
    await waitFor(() => expect(toastTexts(type)).toContain(message));
    expect(cart().getByText(`${lines} Line(s)`)).toBeInTheDocument();
    expect(field).toHaveValue('');
    expect(field).toHaveFocus();
    if (code === '111') expect(screen.getByLabelText('Search items')).toHaveValue('Rice 50kg');
  });

  it('checks out a partial sale to a typed customer and shows its receipt', async () => {
    const { posted } = mockShop();
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Carton: ₦12,000' }));
    await user.click(screen.getByRole('button', { name: 'PARTIAL' }));
    await user.type(screen.getByLabelText('Amount received now'), '5000');
    expect(screen.getByText('Balance owed: ₦7,000')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'CHECKOUT & PRINT' }));
    expect(toastTexts('error')).toContain(
      'A customer (name + phone, or an existing customer) is required for partial payments and debt sales.',
    );
    expect(posted).toHaveLength(0);

    await user.click(screen.getByText(/Subtotal/));
    await user.type(screen.getByLabelText('Customer Name'), 'ada obi');
    await user.type(screen.getByLabelText('Phone No'), '0801');
    await user.click(screen.getByLabelText(/Save as customer/));
    await user.click(screen.getByRole('button', { name: 'CHECKOUT & PRINT' }));

    const receipt = await screen.findByTestId('receipt');
    expect(posted[0].body).toMatchObject({
      paymentMethod: 'partial', amountPaid: 5000, branchId: 'branch-1', customerName: 'ada obi', customerPhone: '0801', saveAsCustomer: true,
      items: [{ itemId: 'rice', quantity: 1, packageType: 'carton', sellingPrice: 12000, discount: 0 }],
    });
    expect(posted[0].key).toBeTruthy();
    expect(within(receipt).getByText('INV-0001')).toBeInTheDocument();
    expect(within(receipt).getByText('Partial Paid')).toBeInTheDocument();
    expect(within(receipt).getByText('Ada Obi')).toBeInTheDocument();
    expect(toastTexts('success')).toContain('Sale completed.');
    expect(cart().getByText('CART EMPTY')).toBeInTheDocument();
  });

  it('keeps the cart when the service refuses the sale', async () => {
    mockShop();
    server.use(http.post(api('/sales'), () => HttpResponse.json({ message: 'Branch is closed' }, { status: 422 })));
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Piece: ₦800' }));
    await user.click(screen.getByRole('button', { name: 'CHECKOUT & PRINT' }));
    await waitFor(() => expect(toastTexts('error')).toContain('Branch is closed'));
    expect(cart().getByText('1 Line(s)')).toBeInTheDocument();
    expect(screen.queryByTestId('receipt')).not.toBeInTheDocument();
  });

  it('queues a sale made without a connection and prints a pending receipt', async () => {
    mockShop();
    server.use(http.post(api('/sales'), () => HttpResponse.error()));
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Piece: ₦800' }));
    await user.click(screen.getByRole('button', { name: 'CHECKOUT & PRINT' }));
    expect(await screen.findByText('⚠ PENDING SYNC — will upload once back online')).toBeInTheDocument();
    expect(useOfflineSalesQueue.getState().pendingSales).toHaveLength(1);
    expect(toastTexts('success')).not.toContain('Sale completed.');
    expect(within(screen.getByTestId('receipt')).getByText('Palm Oil')).toBeInTheDocument();
  });

  it('without a network, a code scanned before is found again; one never scanned says the lookup failed', async () => {
    mockShop();
    const user = await openTill();
    const field = screen.getByLabelText('Barcode');
    await user.type(field, '222{Enter}');
    await waitFor(() => expect(toastTexts('success')).toContain('Added Palm Oil'));
    server.use(http.get(api('/inventory/lookup/barcode/:code'), () => HttpResponse.error()));
    await user.type(field, '222{Enter}');
    await waitFor(() => expect(toastTexts('success').filter((t) => t === 'Added Palm Oil')).toHaveLength(2));
    await user.type(field, '333{Enter}');
    await waitFor(() => expect(toastTexts('error')).toContain('Barcode lookup failed.'));
  });

  it('opened anew without a network, offers the products last loaded for its branch and queues their sale', async () => {
    mockShop();
    const earlier = render(<PosScreen tabId="pos" />);
    await screen.findByText('Rice 50kg');
    earlier.unmount();
    server.use(
      http.get(api('/inventory'), () => HttpResponse.error()),
      http.post(api('/sales'), () => HttpResponse.error()),
    );
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Piece: ₦800' }));
    await user.click(screen.getByRole('button', { name: 'CHECKOUT & PRINT' }));
    expect(await screen.findByText('⚠ PENDING SYNC — will upload once back online')).toBeInTheDocument();
    expect(useOfflineSalesQueue.getState().pendingSales.map((p) => p.payload.items.map((i) => i.itemId))).toEqual([['oil']]);
  });

  it('parks a cart and "Save & Print" restores it and runs every checkout check', async () => {
    mockShop();
    const user = await openTill();
    await user.click(screen.getByRole('button', { name: 'Piece: ₦800' }));
    await user.click(screen.getByRole('button', { name: 'DEBT' }));
    await user.click(screen.getByRole('button', { name: 'Save as Draft' }));
    expect(toastTexts('success')).toContain('Saved as draft.');
    expect(cart().getByText('0 Line(s)')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save as Draft' })).toBeDisabled();

    await user.click(screen.getByRole('button', { name: 'Drafts (1)' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Walk-in — 1 item')).toBeInTheDocument();
    await user.click(within(dialog).getByRole('button', { name: 'Save & Print' }));

    await waitFor(() =>
      expect(toastTexts('error')).toContain(
        'A customer (name + phone, or an existing customer) is required for partial payments and debt sales.',
      ),
    );
    expect(useDraftSalesStore.getState().drafts).toEqual([]);
    expect(cart().getByText('1 Line(s)')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'DEBT' })).toHaveAttribute('aria-pressed', 'true');
  });
}, 30_000);
