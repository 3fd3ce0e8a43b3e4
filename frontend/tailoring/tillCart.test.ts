import { addItem, buildFashionSaleRequest, cartTotal, stepQuantity, typedPrice, type CartLine } from './tillCart';
import type { FashionItem } from './fashionTypes';

const item = (quantity: number, extra: Partial<FashionItem> = {}): FashionItem => ({
  _id: 'aso',
  name: 'Aso Oke',
  category: 'fabric',
  unit: 'yard',
  quantity,
  buyingPrice: 3000,
  sellingPrice: 5000,
  ...extra,
});

const press = (cart: CartLine[], direction: 1 | -1, times = 1) => {
  let line = cart[0];
  for (let i = 0; i < times; i += 1) line = stepQuantity(line, direction);
  return line.quantity;
};

describe('till quantities', () => {
  it.each([
    // stock, card presses, then "+"/"-" presses, expected quantity
    { stock: 2.6, cards: 1, steps: 6, direction: 1 as const, expected: 2.5 },
    { stock: 2.6, cards: 1, steps: 7, direction: 1 as const, expected: 2.6 },
    { stock: 2.6, cards: 1, steps: 9, direction: 1 as const, expected: 2.6 },
    { stock: 0.5, cards: 1, steps: 0, direction: 1 as const, expected: 0.5 },
    { stock: 0.5, cards: 3, steps: 2, direction: 1 as const, expected: 0.5 },
    { stock: 0.2, cards: 1, steps: 1, direction: -1 as const, expected: 0.2 },
    { stock: 2, cards: 3, steps: 0, direction: 1 as const, expected: 2 },
    { stock: 10, cards: 1, steps: 3, direction: -1 as const, expected: 0.25 },
  ])('$stock in stock, $cards card press(es), $steps × $direction → $expected', ({ stock, cards, steps, direction, expected }) => {
    let cart: CartLine[] = [];
    for (let i = 0; i < cards; i += 1) cart = addItem(cart, item(stock));
    expect(cart).toHaveLength(1);
    expect(press(cart, direction, steps)).toBe(expected);
  });

  it('ignores a card at 0 or below', () => {
    expect(addItem([], item(0))).toEqual([]);
    expect(addItem([], item(-1.5))).toEqual([]);
  });
});

describe('till prices and the sale request', () => {
  it.each([
    ['4500', 4500],
    ['12.5', 12.5],
    ['abc', 0],
    ['', 0],
    ['-5', 0],
  ])('typed price %j counts as %d', (text, price) => {
    expect(typedPrice(text)).toBe(price);
  });

  it('prices each line as overridden and works out amount and profit over the buying price', () => {
    let cart = addItem(addItem([], item(5)), item(5));
    cart = [{ ...cart[0], sellingPrice: typedPrice('4500') }];
    cart = addItem(cart, item(3, { _id: undefined, id: 'cap', name: 'Cap', unit: 'piece', buyingPrice: 1000, sellingPrice: 2500 }));
    expect(cartTotal(cart)).toBe(11500);
    const request = buildFashionSaleRequest(cart, 'transfer');
    expect(request.items[0]).toMatchObject({ inventoryId: 'aso', quantity: 2, sellingPrice: 4500, amount: 9000, profit: 3000, discount: 0 });
    expect(request.items[1]).toMatchObject({ inventoryId: 'cap', quantity: 1, amount: 2500, profit: 1500 });
    expect(request).toMatchObject({ totalAmount: 11500, totalProfit: 4500, totalDiscount: 0, paymentMethod: 'transfer' });
    expect(request).not.toHaveProperty('customerId');
  });
});
