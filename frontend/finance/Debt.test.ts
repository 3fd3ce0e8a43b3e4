import { describe, expect, it } from 'vitest';
import { afterAddition, afterRepayment, entryBody, isOverdue, newDebtBody, type Debt } from './Debt';
import { footerNumbers } from './rangeFooter';

const TEN_THOUSAND: Debt = { _id: 'd1', amount: 10000, paidAmount: 0, remainingAmount: 10000, status: 'UNPAID' };

describe('queued debt snapshots', () => {
  it.each([
    ['a part repayment', TEN_THOUSAND, 4000, { paidAmount: 4000, remainingAmount: 6000, status: 'PARTIALLY_PAID' }],
    ['a repayment above what remains', TEN_THOUSAND, 12000, { paidAmount: 12000, remainingAmount: 0, status: 'PAID' }],
    ['the exact remainder', { ...TEN_THOUSAND, paidAmount: 4000, remainingAmount: 6000, status: 'PARTIALLY_PAID' }, 6000, { paidAmount: 10000, remainingAmount: 0, status: 'PAID' }],
    ['a debt without figures', { _id: 'd2' }, 500, { paidAmount: 500, remainingAmount: 0, status: 'PAID' }],
  ])('%s', (_label, debt: Debt, payment, expected) => {
    expect(afterRepayment(debt, payment)).toEqual({ ...debt, amount: debt.amount, ...expected });
  });

  it.each([
    ['a paid debt reopens', { ...TEN_THOUSAND, paidAmount: 10000, remainingAmount: 0, status: 'PAID' }, { amount: 12500, remainingAmount: 2500, status: 'PARTIALLY_PAID' }],
    ['an unpaid debt stays unpaid', TEN_THOUSAND, { amount: 12500, remainingAmount: 12500, status: 'UNPAID' }],
    ['a part-paid debt stays part-paid', { ...TEN_THOUSAND, paidAmount: 1000, remainingAmount: 9000, status: 'PARTIALLY_PAID' }, { amount: 12500, remainingAmount: 11500, status: 'PARTIALLY_PAID' }],
  ])('adding 2,500: %s', (_label, debt: Debt, expected) => {
    const after = afterAddition(debt, 2500);
    expect(after).toMatchObject(expected);
    expect(after.paidAmount).toBe(debt.paidAmount);
  });
});

describe('overdue', () => {
  const today = '2026-03-10';
  it.each([
    ['due yesterday', { dueDate: '2026-03-09', status: 'UNPAID' }, true],
    ['due today', { dueDate: '2026-03-10', status: 'PARTIALLY_PAID' }, true],
    ['due tomorrow', { dueDate: '2026-03-11', status: 'UNPAID' }, false],
    ['paid long ago', { dueDate: '2026-01-01', status: 'PAID' }, false],
    ['without a due day', { dueDate: null, status: 'UNPAID' }, false],
    ['due yesterday, sent as a time', { dueDate: '2026-03-09T00:00:00.000Z', status: 'UNPAID' }, true],
  ])('%s', (_label, fields, expected) => {
    expect(isOverdue({ _id: 'd', ...fields }, today)).toBe(expected);
  });
});

describe('footer numbers', () => {
  it.each([
    ['a full first page', { total: 45, page: 1, lastPage: 3, limit: 20 }, 20, { from: 1, to: 20 }],
    ['the last page', { total: 45, page: 3, lastPage: 3, limit: 20 }, 5, { from: 41, to: 45 }],
    ['two queued creations over a page of 2', { total: 2, page: 1, lastPage: 1, limit: 20 }, 4, { from: 1, to: 4 }],
    ['nothing shown', { total: 0, page: 1, lastPage: 1, limit: 20 }, 0, { from: 0, to: 0 }],
    ['a queued creation alone', { total: 0, page: 1, lastPage: 1, limit: 20 }, 1, { from: 1, to: 1 }],
  ])('%s', (_label, meta, shown, expected) => {
    expect(footerNumbers(meta, shown)).toMatchObject({ ...expected, total: meta.total });
  });
});

describe('bodies', () => {
  it('sends amounts as numbers and leaves an empty note out', () => {
    expect(newDebtBody('PAYABLE', { partyName: 'Dangote', amount: '15000', dateIncurred: '2026-03-01', dueDate: '2026-03-31', note: '' })).toEqual({
      type: 'PAYABLE',
      partyName: 'Dangote',
      amount: 15000,
      dateIncurred: '2026-03-01',
      dueDate: '2026-03-31',
    });
    expect(entryBody({ amount: '2500.5', date: '2026-03-02', note: 'cash' })).toEqual({ amount: 2500.5, date: '2026-03-02', note: 'cash' });
  });
});
