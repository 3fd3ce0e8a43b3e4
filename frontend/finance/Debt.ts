import type { BadgeTone } from '../core/widgets/Badge';
import { isoDay } from '../core/widgets/formatDate';

export type DebtType = 'RECEIVABLE' | 'PAYABLE';
export type DebtStatus = 'UNPAID' | 'PARTIALLY_PAID' | 'PAID';

/** One debt as the service sends it. */
export interface Debt {
  _id: string;
  type?: DebtType;
  partyName?: string;
  amount?: number;
  paidAmount?: number;
  remainingAmount?: number;
  status?: string;
  dateIncurred?: string;
  dueDate?: string | null;
  note?: string;
  _pendingSync?: boolean;
}

export const DebtStatusLabels: Record<DebtStatus, { label: string; tone: BadgeTone }> = {
  UNPAID: { label: 'Unpaid', tone: 'danger' },
  PARTIALLY_PAID: { label: 'Partially Paid', tone: 'warning' },
  PAID: { label: 'Paid', tone: 'success' },
};

export function debtStatusBadge(status: string | undefined): { label: string; tone: BadgeTone } {
  return DebtStatusLabels[status as DebtStatus] ?? { label: status ?? '', tone: 'info' };
}

export interface NewDebtBody {
  type: DebtType;
  partyName: string;
  amount: number;
  dateIncurred: string;
  dueDate: string;
  note?: string;
}

/** A repayment or an addition. */
export interface DebtEntryBody {
  amount: number;
  date: string;
  note?: string;
}

export interface NewDebtForm {
  partyName: string;
  amount: string;
  dateIncurred: string;
  dueDate: string;
  note: string;
}

export interface EntryForm {
  amount: string;
  date: string;
  note: string;
}

export const newDebtForm = (today = isoDay()): NewDebtForm => ({ partyName: '', amount: '', dateIncurred: today, dueDate: '', note: '' });
export const newEntryForm = (today = isoDay()): EntryForm => ({ amount: '', date: today, note: '' });

export function newDebtBody(type: DebtType, form: NewDebtForm): NewDebtBody {
  const body: NewDebtBody = { type, partyName: form.partyName, amount: Number(form.amount), dateIncurred: form.dateIncurred, dueDate: form.dueDate };
  if (form.note) body.note = form.note;
  return body;
}

export function entryBody(form: EntryForm): DebtEntryBody {
  const body: DebtEntryBody = { amount: Number(form.amount), date: form.date };
  if (form.note) body.note = form.note;
  return body;
}

/** How a queued repayment shows: what remains never goes below 0, and the paid sum keeps the whole payment. */
export function afterRepayment(debt: Debt, payment: number): Debt {
  const remaining = Math.max(0, (debt.remainingAmount ?? 0) - payment);
  return {
    ...debt,
    paidAmount: (debt.paidAmount ?? 0) + payment,
    remainingAmount: remaining,
    status: remaining <= 0 ? 'PAID' : 'PARTIALLY_PAID',
  };
}

/** How a queued addition shows: a paid debt reopens as part-paid, any other keeps its status. */
export function afterAddition(debt: Debt, addition: number): Debt {
  return {
    ...debt,
    amount: (debt.amount ?? 0) + addition,
    remainingAmount: (debt.remainingAmount ?? 0) + addition,
    status: debt.status === 'PAID' ? 'PARTIALLY_PAID' : debt.status,
  };
}

/**
 * Overdue once its due day has begun and it is not paid. The due day is read
 * as a calendar day, so the answer is the same in every time zone.
 */
export function isOverdue(debt: Debt, today = isoDay()): boolean {
  if (debt.status === 'PAID' || !debt.dueDate) return false;
  return debt.dueDate.slice(0, 10) <= today;
}
