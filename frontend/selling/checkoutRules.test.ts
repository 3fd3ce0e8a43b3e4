import { buildSaleRequest } from './buildSaleRequest';
import { CHECKOUT_MESSAGES, checkoutProblem } from './checkoutRules';
import { emptySaleState, type SaleState } from './saleTypes';

const chika = { _id: 'cust-1', name: 'Chika Stores', phone: '0803', email: 'chika@example.com' };
const cartOf = (amount: number): SaleState['cart'] => [
  { key: 'a-piece', itemId: 'a', name: 'A', packageType: 'piece', sellingPrice: amount, quantity: 1, discount: 0, availableQty: 0 },
];
const sale = (over: Partial<SaleState>): SaleState => ({ ...emptySaleState(), cart: cartOf(1000), ...over });

describe('checkout rules', () => {
  it.each<[string, Partial<SaleState>, number, string | null]>([
    ['cash passes', {}, 1000, null],
    ['split 2,000 + 3,000 on 4,999.6 passes', { paymentMethod: 'SPLIT', splitCash: 2000, splitBank: 3000 }, 4999.6, null],
    [
      'split 2,000 + 2,999 on 4,999.6 fails naming both amounts',
      { paymentMethod: 'SPLIT', splitCash: 2000, splitBank: '2999' },
      4999.6,
      'Split amounts (₦4,999) must add up to the total (₦4,999.6).',
    ],
    ['split with an empty bank field counts it as 0', { paymentMethod: 'SPLIT', splitCash: 1000, splitBank: '' }, 1000, null],
    ['debt with a picked customer passes', { paymentMethod: 'DEBT', selectedCustomer: chika }, 1000, null],
    ['debt with neither customer nor typed details', { paymentMethod: 'DEBT' }, 1000, CHECKOUT_MESSAGES.customerRequired],
    ['debt with a name but no phone', { paymentMethod: 'DEBT', customerName: 'Ada' }, 1000, CHECKOUT_MESSAGES.customerRequired],
    ['debt with blank typed details', { paymentMethod: 'DEBT', customerName: ' ', customerPhone: ' ' }, 1000, CHECKOUT_MESSAGES.customerRequired],
    [
      'partial in "existing" mode with details typed earlier in walk-in mode passes',
      { paymentMethod: 'PARTIAL', customerMode: 'existing', customerName: 'Ada', customerPhone: '0801', amountReceived: 400 },
      1000,
      null,
    ],
    ['partial customer check comes before the amount check', { paymentMethod: 'PARTIAL', amountReceived: 0 }, 1000, CHECKOUT_MESSAGES.customerRequired],
    ['partial of 0', { paymentMethod: 'PARTIAL', selectedCustomer: chika, amountReceived: 0 }, 1000, CHECKOUT_MESSAGES.partialBounds],
    ['partial of the whole total', { paymentMethod: 'PARTIAL', selectedCustomer: chika, amountReceived: 1000 }, 1000, CHECKOUT_MESSAGES.partialBounds],
    ['partial of text', { paymentMethod: 'PARTIAL', selectedCustomer: chika, amountReceived: 'abc' }, 1000, CHECKOUT_MESSAGES.partialBounds],
    ['partial just under the total', { paymentMethod: 'PARTIAL', selectedCustomer: chika, amountReceived: 999.99 }, 1000, null],
    ['partial when a discount brought the total to 0', { paymentMethod: 'PARTIAL', selectedCustomer: chika, amountReceived: 1 }, 0, CHECKOUT_MESSAGES.partialBounds],
  ])('%s', (_name, over, total, expected) => {
    expect(checkoutProblem(sale(over), 'branch-1', total)).toBe(expected);
  });

  it('refuses a sale without a branch before anything else', () => {
    expect(checkoutProblem(sale({ paymentMethod: 'DEBT' }), null, 1000)).toBe(CHECKOUT_MESSAGES.noBranch);
  });
});

describe('the sale request of each payment mode', () => {
  const base = { globalDiscount: '', customerName: 'Ada', customerPhone: '0801', customerEmail: '', saveAsCustomer: true };
  it.each<[string, Partial<SaleState>, Record<string, unknown>]>([
    ['CASH', { paymentMethod: 'CASH' }, { paymentMethod: 'cash', isSplitPayment: false }],
    ['BANK', { paymentMethod: 'BANK' }, { paymentMethod: 'bank', isSplitPayment: false }],
    [
      'SPLIT',
      { paymentMethod: 'SPLIT', splitCash: '1000', splitBank: 2500 },
      { paymentMethod: 'bank', isSplitPayment: true, splitPayment: { cash: 1000, bank: 2500 } },
    ],
    ['PARTIAL', { paymentMethod: 'PARTIAL', amountReceived: '400' }, { paymentMethod: 'partial', isSplitPayment: false, amountPaid: 400 }],
    ['DEBT', { paymentMethod: 'DEBT' }, { paymentMethod: 'debt', isSplitPayment: false }],
  ])('%s', (_mode, over, expected) => {
    const request = buildSaleRequest(sale({ ...base, ...over }), 'branch-1');
    expect(request).toEqual({
      items: [{ itemId: 'a', quantity: 1, packageType: 'piece', sellingPrice: 1000, discount: 0 }],
      branchId: 'branch-1',
      customerName: 'Ada',
      customerPhone: '0801',
      customerEmail: '',
      globalDiscount: 0,
      customerType: 'NORMAL',
      saveAsCustomer: true,
      ...expected,
    });
    // Fields the mode does not use are absent, not null.
    if (!('splitPayment' in expected)) expect(request).not.toHaveProperty('splitPayment');
    if (!('amountPaid' in expected)) expect(request).not.toHaveProperty('amountPaid');
    expect(request).not.toHaveProperty('customerId');
  });

  it('a picked customer wins over typed details and never asks to be saved again', () => {
    const request = buildSaleRequest(
      sale({ selectedCustomer: chika, customerName: 'Typed', customerPhone: '0000', saveAsCustomer: true, globalDiscount: '500' }),
      'b',
    );
    expect(request).toMatchObject({
      customerId: 'cust-1',
      customerName: 'Chika Stores',
      customerPhone: '0803',
      customerEmail: 'chika@example.com',
      saveAsCustomer: false,
      globalDiscount: 500,
    });
  });

  it('an anonymous sale goes as a walk-in customer in cart order', () => {
    const state = sale({});
    state.cart = [
      { ...state.cart[0], key: 'b-carton', itemId: 'b', packageType: 'carton', quantity: 2, discount: 'x' },
      state.cart[0],
    ];
    const request = buildSaleRequest(state, 'b');
    expect(request.customerName).toBe('Walk-in Customer');
    expect(request.items.map((i) => [i.itemId, i.packageType, i.discount])).toEqual([
      ['b', 'carton', 0],
      ['a', 'piece', 0],
    ]);
    expect(Object.keys(request)).toEqual([
      'items', 'paymentMethod', 'isSplitPayment', 'branchId', 'customerName', 'customerPhone',
      'customerEmail', 'globalDiscount', 'customerType', 'saveAsCustomer',
    ]);
  });
});
