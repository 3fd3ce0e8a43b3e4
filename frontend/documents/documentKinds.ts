import type { BadgeTone } from '../core/widgets/Badge';

/** A register's form as the person fills it in. */
export interface DocumentForm {
  client: string;
  amount: number;
  date: string;
  /** The due date of an invoice, or the validity text of an estimate. */
  term: string;
  status: string;
}

/** Everything that differs between the invoices and the estimates registers. */
export interface DocumentKind {
  collection: 'invoices' | 'estimates';
  prefix: 'INV-' | 'EST-';
  title: string;
  previewTitle: 'INVOICE' | 'ESTIMATE';
  manageKey: string;
  searchPlaceholder: string;
  createLabel: string;
  emptyText: string;
  numberHeader: string;
  formTitle: string;
  saveLabel: string;
  /** The stored field behind `term`: "due" or "validity". */
  termField: 'due' | 'validity';
  termHeader: string;
  termLabel: string;
  termInput: 'date' | 'text';
  termDefault: string;
  statuses: readonly string[];
  tones: Readonly<Record<string, BadgeTone>>;
}

export const InvoiceKind: DocumentKind = {
  collection: 'invoices',
  prefix: 'INV-',
  title: 'Invoices',
  previewTitle: 'INVOICE',
  manageKey: 'manage_invoices',
  searchPlaceholder: 'Search invoices…',
  createLabel: '+ Create Invoice',
  emptyText: 'No invoices found. Create one!',
  numberHeader: 'Invoice #',
  formTitle: 'Create Invoice',
  saveLabel: 'Save Invoice',
  termField: 'due',
  termHeader: 'Due Date',
  termLabel: 'Due Date',
  termInput: 'date',
  termDefault: '',
  statuses: ['Pending', 'Paid', 'Overdue'],
  tones: { Paid: 'success', Pending: 'warning', Overdue: 'danger' },
};

export const EstimateKind: DocumentKind = {
  collection: 'estimates',
  prefix: 'EST-',
  title: 'Estimates',
  previewTitle: 'ESTIMATE',
  manageKey: 'manage_estimates',
  searchPlaceholder: 'Search estimates…',
  createLabel: '+ New Estimate',
  emptyText: 'No estimates found. Create one!',
  numberHeader: 'Estimate #',
  formTitle: 'Create Estimate',
  saveLabel: 'Save Estimate',
  termField: 'validity',
  termHeader: 'Validity',
  termLabel: 'Validity (e.g. 14 days)',
  termInput: 'text',
  termDefault: '30 days',
  statuses: ['Pending', 'Approved', 'Rejected'],
  tones: { Approved: 'success', Pending: 'warning', Rejected: 'danger' },
};

export const startingForm = (kind: DocumentKind): DocumentForm => ({ client: '', amount: 0, date: '', term: kind.termDefault, status: 'Pending' });

export function statusTone(kind: DocumentKind, status: unknown): BadgeTone {
  return (typeof status === 'string' && kind.tones[status]) || 'info';
}
