import { http, HttpResponse } from 'msw';
import { ReadCache } from '../core/offline/ReadCache';
import { boardCopy } from './boardCopy';
import { orderClientName, recordId, type FashionOrder } from './fashionTypes';
import { loadFashionList } from './loadFashionList';
import { TailoringApi } from './TailoringApi';
import { api, server, signInTailor } from './testFixtures';

beforeEach(() => signInTailor());

/** What a card draws of an order. */
const drawn = (order: FashionOrder) => ({
  id: recordId(order),
  number: order.orderNumber,
  client: orderClientName(order),
  status: order.status,
  amount: order.totalAmount,
});

describe('the board cached copy', () => {
  it.each<{ name: string; order: FashionOrder }>([
    { name: 'a linked client', order: { _id: 'o1', orderNumber: 7, customerId: { _id: 'c1', name: 'Aisha Lawal', phone: '0803' }, customerName: 'Typed', status: 'cutting', totalAmount: 45000.5 } },
    { name: 'a bare client id', order: { _id: 'o2', orderNumber: '8', customerId: 'c-bare', status: 'delivered', totalAmount: 0 } },
    { name: 'a walk-in by name', order: { id: 'o3', orderNumber: 9, customerName: 'Walk-in Client', status: 'order_received', totalAmount: 8000 } },
    { name: 'a stage the board does not know', order: { _id: 'o4', orderNumber: 10, status: 'on_hold', totalAmount: 1 } },
  ])('draws $name as the service answered it', ({ order }) => {
    const kept = JSON.parse(JSON.stringify(boardCopy.keep(order)));
    expect(drawn(boardCopy.restore(kept)!)).toEqual(drawn(order));
  });

  it('reads a copy kept whole by an earlier board, and drops what is no order', () => {
    const whole: FashionOrder = { _id: 'o1', orderNumber: 7, customerName: 'Bola', status: 'sewing', totalAmount: 10 };
    expect(boardCopy.restore(whole)).toEqual(whole);
    expect(boardCopy.restore(null)).toBeNull();
    expect(boardCopy.restore('o1')).toBeNull();
  });

  it('keeps 10,000 orders with long names within the cache budget and opens them offline', async () => {
    const orders: FashionOrder[] = Array.from({ length: 10_000 }, (_, i) => ({
      _id: (0x5f0000000000 + i).toString(16).padStart(24, 'a'),
      orderNumber: i + 1,
      customerId: i % 2 ? { _id: 'c'.repeat(24), name: `Oluwaseun Adebayo-Williams ${i}`, phone: '+234 803 410 1001' } : null,
      customerName: i % 2 ? `Oluwaseun Adebayo-Williams ${i}` : `Walk-in client number ${i}`,
      status: ['order_received', 'ready_for_pickup', 'measurement_taken'][i % 3],
      totalAmount: 125_000 + i * 0.25,
      description: 'Agbada, cream lace with gold trim',
      dueDate: '2026-12-24',
    }) as FashionOrder);
    const call = () => TailoringApi.getOrders({ status: '' });
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.json({ data: orders })));
    await loadFashionList('fashion_orders', call, { copy: boardCopy });
    expect(ReadCache.get('fashion_orders')).not.toBeNull();

    server.use(http.get(api('/fashion/orders'), () => HttpResponse.error()));
    const offline = await loadFashionList('fashion_orders', call, { copy: boardCopy });
    expect(offline?.offline).toBe(true);
    expect(offline?.list.map(drawn)).toEqual(orders.map(drawn));
  });
});
