import { packRow, unpackRow } from '../core/rowSource/rowColumns';
import { BOARD_COLUMNS } from './boardCopy';
import { orderClientName, recordId, type FashionOrder } from './fashionTypes';

/** What a card draws of an order. */
const drawn = (order: FashionOrder) => ({
  id: recordId(order),
  number: order.orderNumber,
  client: orderClientName(order),
  status: order.status,
  amount: order.totalAmount,
});

const keptAndRead = (order: FashionOrder) =>
  unpackRow(JSON.parse(JSON.stringify(packRow(order, BOARD_COLUMNS))), BOARD_COLUMNS) as FashionOrder;

describe('the board cached copy', () => {
  it.each<{ name: string; order: FashionOrder }>([
    { name: 'a linked client', order: { _id: 'o1', orderNumber: 7, customerId: { _id: 'c1', name: 'Aisha Lawal', phone: '0803' }, customerName: 'Typed', status: 'cutting', totalAmount: 45000.5 } },
    { name: 'a bare client id', order: { _id: 'o2', orderNumber: '8', customerId: 'c-bare', status: 'delivered', totalAmount: 0 } },
    { name: 'a linked client without a name', order: { _id: 'o5', orderNumber: 11, customerId: { _id: 'c2', name: '' }, customerName: 'Typed', status: 'sewing', totalAmount: 5 } },
    { name: 'a walk-in by name', order: { id: 'o3', orderNumber: 9, customerName: 'Walk-in Client', status: 'order_received', totalAmount: 8000 } },
    { name: 'a stage the board does not know', order: { _id: 'o4', orderNumber: 10, status: 'on_hold', totalAmount: 1 } },
  ])('draws $name as the service answered it', ({ order }) => {
    expect(drawn(keptAndRead(order))).toEqual(drawn(order));
  });

  it('keeps a known stage as its place, and reads copies kept whole or by stage place', () => {
    expect(packRow({ _id: 'o1', orderNumber: 7, status: 'delivered', totalAmount: 10 }, BOARD_COLUMNS)).toEqual(['o1', 7, null, 6, 10]);
    expect(unpackRow(['o1', 7, 'Bola', 3, 10], BOARD_COLUMNS)).toEqual({ _id: 'o1', orderNumber: 7, customerName: 'Bola', status: 'sewing', totalAmount: 10 });
    const whole: FashionOrder = { _id: 'o1', orderNumber: 7, customerName: 'Bola', status: 'sewing', totalAmount: 10 };
    expect(unpackRow(whole, BOARD_COLUMNS)).toEqual(whole);
  });
});
