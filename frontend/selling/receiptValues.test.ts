import {
  isPendingSale,
  lineCategory,
  receiptBranch,
  receiptCustomer,
  receiptDiscount,
  receiptHeader,
  receiptLineTotal,
  receiptMethod,
  receiptNumber,
  receiptTotal,
} from './receiptValues';
import type { Sale } from './saleTypes';

const sale = (over: Partial<Sale>): Sale => ({ _id: 'abc', ...over });

describe('receipt values', () => {
  it.each<[Partial<Sale>, string]>([
    [{ invoiceNo: 'INV-00042', _id: 'whatever' }, 'INV-00042'],
    [{ _id: '64aa0000xyz12abc' }, 'XYZ12ABC'],
    [{ _id: 'ignored', id: 'zzzz9999aaaa1111' }, 'AAAA1111'],
    [{ _id: 'PENDING-1765000000000', invoiceNo: 'PENDING-1765000000000' }, 'PENDING-1765000000000'],
  ])('receipt number of %o is %s', (over, expected) => {
    expect(receiptNumber(sale(over))).toBe(expected);
  });

  it.each<[unknown, string]>([
    ['{"name":"Drinks"}', 'Drinks'],
    ['{"NAME":"Tins"}', 'Tins'],
    ['{not json', ''],
    ['Groceries', 'Groceries'],
    [{ name: 'Bakery' }, 'Bakery'],
    [undefined, ''],
  ])('category %o reads %s', (category, expected) => {
    expect(lineCategory({ category })).toBe(expected);
  });

  it('falls back to the populated item category', () => {
    expect(lineCategory({ itemId: { _id: 'i', name: 'Fanta', category: '{"name":"Drinks"}' } })).toBe('Drinks');
  });

  it.each<[Partial<Sale>, number, number, string]>([
    [{ total: 0, totalAmount: 900, subtotal: 1000, globalDiscount: 100 }, 900, 100, 'cash'],
    [{ subtotal: 1000, totalDiscount: 50, method: 'BANK', paymentMethod: 'cash' }, 1000, 50, 'bank'],
    [{ paymentMethod: 'Partial' }, 0, 0, 'partial'],
  ])('total, discount and method of %o', (over, total, discount, method) => {
    const s = sale(over);
    expect([receiptTotal(s), receiptDiscount(s), receiptMethod(s)]).toEqual([total, discount, method]);
  });

  it('line totals read quantity/qty and price alternatives, 1 when no quantity', () => {
    expect(receiptLineTotal({ qty: 2, price: 50 })).toBe(100);
    expect(receiptLineTotal({ sellingPrice: 300, discount: 20 })).toBe(280);
  });

  it('recognises a queued sale by its id only', () => {
    expect(isPendingSale(sale({ _id: 'PENDING-1' }))).toBe(true);
    expect(isPendingSale(sale({ _id: 'abc', invoiceNo: 'PENDING-1' }))).toBe(false);
  });

  it('capitalises each word of the customer', () => {
    expect(receiptCustomer(sale({ customerName: 'ada obi-eze' }))).toBe('Ada Obi-eze');
    expect(receiptCustomer(sale({ customer: 'chika', customerName: 'x' }))).toBe('Chika');
  });
});

describe('receipt branch and header', () => {
  const business = {
    name: 'Mama Put Stores',
    phone: '0700',
    email: 'shop@example.com',
    branches: [
      { id: 'b1', name: 'Ikeja', location: '1 Allen Ave', phone: '0801' },
      { _id: 'b2', name: 'Yaba', address: '2 Herbert Macaulay' },
    ],
  };

  it.each<[string | null, string]>([
    ['b2', 'Yaba'],
    ['nowhere', 'Ikeja'], // an unknown branch id falls back to the first branch
    [null, 'Ikeja'],
  ])('branch id %s prints %s', (branchId, name) => {
    expect(receiptBranch({ business, branchId })?.name).toBe(name);
  });

  it('fills the header from branch, business and user, with fixed fall-backs', () => {
    expect(receiptHeader({ businessName: 'Mama Put', business, branchId: 'b2', firstName: 'Tolu' })).toEqual({
      businessName: 'Mama Put',
      branchName: 'Yaba',
      address: '2 Herbert Macaulay',
      phone: '0700',
      email: 'shop@example.com',
      servedBy: 'Tolu',
    });
    expect(receiptHeader(null)).toEqual({
      businessName: 'My Business',
      branchName: '',
      address: 'Business Address',
      phone: 'N/A',
      email: '',
      servedBy: 'Cashier',
    });
  });

  it.each<[string, Partial<Sale> | null, string]>([
    ['the cashier recorded with the sale', { cashierId: { _id: 'u9', name: 'Chidi Eze' } }, 'Chidi Eze'],
    ['the salesperson when the cashier is only an id', { cashierId: 'u9', salesperson: 'Chidi Eze' }, 'Chidi Eze'],
    ['the signed-in user for a sale still queued here', { _id: 'PENDING-1' }, 'Ada Okafor'],
    ['the signed-in user with no sale', null, 'Ada Okafor'],
  ])('"Served By" names %s', (_case, sale, servedBy) => {
    const reprinted = sale ? ({ _id: 's1', ...sale } as Sale) : null;
    expect(receiptHeader({ name: 'Ada Okafor' }, reprinted).servedBy).toBe(servedBy);
  });
});
