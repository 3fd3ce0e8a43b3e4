import { describe, expect, it } from 'vitest';
import { isoDay } from '../core/widgets/formatDate';
import { expenseBody, expenseCreatedBy, expenseToForm, expenseTotals, newExpenseForm, type Expense } from './Expense';

describe('the three cards', () => {
  it('sum the page, the utilities in any spelling and exactly "operations"', () => {
    const rows: Expense[] = [
      { _id: '1', category: 'utility', amount: 1000 },
      { _id: '2', category: 'Utilities', amount: 200 },
      { _id: '3', category: 'UTILITIES', amount: 30 },
      { _id: '4', category: 'operations', amount: 4 },
      { _id: '5', category: 'Operations', amount: 50000 },
      { _id: '6', category: 'operations' },
      { _id: '7', category: 'salaries', amount: 600000 },
    ];
    expect(expenseTotals(rows)).toEqual({ total: 651234, utilities: 1230, operations: 4 });
  });

  it('are zero for an empty page', () => {
    expect(expenseTotals([])).toEqual({ total: 0, utilities: 0, operations: 0 });
  });
});

describe('the edit form', () => {
  it.each([
    ['amount 0 opens empty', { amount: 0 }, { amount: '' }],
    ['a full ISO time opens as its day', { date: '2026-03-05T23:30:00.000Z' }, { date: '2026-03-05' }],
    ['a branch object opens as its id', { branchId: { _id: 'b2', branchName: 'Lekki' } }, { branchId: 'b2' }],
    ['a branch id stays', { branchId: 'b1' }, { branchId: 'b1' }],
    ['a missing category opens as operations', { category: '' }, { category: 'operations' }],
    ['a missing date opens as today', { date: undefined }, { date: '2026-04-01' }],
  ])('%s', (_label, fields: Partial<Expense>, expected) => {
    const record: Expense = { _id: 'e1', title: 'Diesel', amount: 12500, category: 'utility', description: '', date: '2026-03-01', branchId: 'b1', ...fields };
    expect(expenseToForm(record, '2026-04-01')).toMatchObject(expected);
  });

  it('a new expense starts on the local day, in operations, at the given branch', () => {
    expect(newExpenseForm('b1')).toEqual({ title: '', amount: '', category: 'operations', description: '', date: isoDay(), branchId: 'b1' });
    expect(newExpenseForm(null).branchId).toBe('');
  });

  it('sends the amount as a number and the description even when empty', () => {
    expect(expenseBody({ title: 'Diesel', amount: '12500', category: 'utility', description: '', date: '2026-03-01', branchId: 'b1' })).toEqual({
      title: 'Diesel',
      amount: 12500,
      category: 'utility',
      description: '',
      date: '2026-03-01',
      branchId: 'b1',
    });
  });
});

it.each([
  [{ name: 'Ada Okafor' }, 'Ada Okafor'],
  ['user-1', 'System'],
  [null, 'System'],
  [{}, 'System'],
])('created by %j shows %s', (createdBy, shown) => {
  expect(expenseCreatedBy({ _id: 'e', createdBy: createdBy as Expense['createdBy'] })).toBe(shown);
});
