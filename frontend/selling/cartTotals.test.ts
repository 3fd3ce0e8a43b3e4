import { addUnit, removeLine, stepLine } from './cart';
import { lineAmount, subtotalOf, totalToPay } from './cartTotals';

const rice = { _id: 'rice', name: 'Rice 5kg' };
const carton = { packageType: 'carton', price: 12000, availableQty: 3 };
const piece = { packageType: 'piece', price: 1100, availableQty: 0 };

describe('cart lines', () => {
  it('adds a unit twice as one line of 2 and another unit as a second line', () => {
    let cart = addUnit([], rice, carton);
    cart = addUnit(cart, rice, carton);
    cart = addUnit(cart, rice, piece);
    expect(cart.map((l) => [l.key, l.quantity, l.sellingPrice])).toEqual([
      ['rice-carton', 2, 12000],
      ['rice-piece', 1, 1100],
    ]);
  });

  it('never caps a quantity at the stock shown', () => {
    let cart = addUnit([], rice, carton);
    for (let i = 0; i < 5; i++) cart = addUnit(cart, rice, carton);
    expect(cart[0].quantity).toBe(6);
    expect(cart[0].availableQty).toBe(3);
  });

  it('steps and removes only the named line', () => {
    let cart = addUnit(addUnit([], rice, carton), rice, piece);
    cart = stepLine(cart, 'rice-piece', -1);
    expect(cart.map((l) => l.quantity)).toEqual([1, 0.75]);
    expect(removeLine(cart, 'rice-carton').map((l) => l.key)).toEqual(['rice-piece']);
  });
});

describe('totals', () => {
  it('a line with a discount that is not a number counts it as 0', () => {
    expect(lineAmount({ sellingPrice: 100, quantity: 2.5, discount: 'x' })).toBe(250);
    expect(lineAmount({ sellingPrice: 100, quantity: 2, discount: 20 })).toBe(180);
  });

  it.each([
    [10000, 12000, 0], // a discount above the subtotal never makes the total negative
    [10000, 500, 9500],
    [10000, '', 10000],
    [10000, 'abc', 10000],
    [4999.6, 0, 4999.6], // no rounding
  ])('subtotal %s with global discount %s pays %s', (sub, discount, expected) => {
    expect(totalToPay(sub, discount)).toBe(expected);
  });

  it('sums lines as price × quantity less discount', () => {
    expect(
      subtotalOf([
        { sellingPrice: 12000, quantity: 2, discount: 0 },
        { sellingPrice: 1100, quantity: 1.25, discount: 0 },
      ]),
    ).toBe(25375);
  });
});
