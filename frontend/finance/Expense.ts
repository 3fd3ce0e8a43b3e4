import { isoDay } from '../core/widgets/formatDate';
import type { BranchRef } from '../core/branches/branchRef';

export const ExpenseCategories = ['utility', 'operations', 'maintenance', 'welfare', 'salaries', 'marketing', 'equipment', 'other'] as const;
export type ExpenseCategory = (typeof ExpenseCategories)[number];

/** One expense as the service sends it. */
export interface Expense {
  _id: string;
  title?: string;
  amount?: number;
  category?: string;
  description?: string;
  /** YYYY-MM-DD, or a full ISO time of which only the day counts. */
  date?: string;
  branchId?: string | BranchRef | null;
  createdBy?: { _id?: string; name?: string } | string | null;
  _pendingSync?: boolean;
}

/** What the form holds and, with the amount made a number, what is sent. */
export interface ExpenseForm {
  title: string;
  amount: string;
  category: string;
  description: string;
  date: string;
  branchId: string;
}

export interface ExpenseBody {
  title: string;
  amount: number;
  category: string;
  description: string;
  date: string;
  branchId: string;
}

export function newExpenseForm(branchId: string | null, today = isoDay()): ExpenseForm {
  return { title: '', amount: '', category: 'operations', description: '', date: today, branchId: branchId ?? '' };
}

function branchIdOf(value: Expense['branchId']): string {
  if (!value) return '';
  if (typeof value === 'string') return value;
  return value._id ?? value.id ?? '';
}

/** The form opened on a loaded record: an amount of 0 opens empty, the date as its first ten characters. */
export function expenseToForm(expense: Expense, today = isoDay()): ExpenseForm {
  return {
    title: expense.title ?? '',
    amount: expense.amount ? String(expense.amount) : '',
    category: expense.category || 'operations',
    description: expense.description ?? '',
    date: expense.date ? expense.date.slice(0, 10) : today,
    branchId: branchIdOf(expense.branchId),
  };
}

export function expenseBody(form: ExpenseForm): ExpenseBody {
  return { ...form, amount: Number(form.amount) };
}

export interface ExpenseTotals {
  total: number;
  utilities: number;
  operations: number;
}

/** The three cards, over the rows shown (queued creations included); a missing amount counts as 0. */
export function expenseTotals(rows: Expense[]): ExpenseTotals {
  const totals: ExpenseTotals = { total: 0, utilities: 0, operations: 0 };
  for (const row of rows) {
    const amount = Number(row.amount) || 0;
    const category = (row.category ?? '').toLowerCase();
    totals.total += amount;
    if (category.includes('utility') || category.includes('utilities')) totals.utilities += amount;
    if (row.category === 'operations') totals.operations += amount;
  }
  return totals;
}

export function expenseCreatedBy(expense: Expense): string {
  const who = expense.createdBy;
  return who && typeof who === 'object' && who.name ? who.name : 'System';
}
