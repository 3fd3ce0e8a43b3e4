import { amountOrZero } from './money';
import type { Sale, SaleItem } from './saleTypes';

export interface ReceiptBranch {
  id?: string;
  _id?: string;
  name?: string;
  location?: string;
  address?: string;
  phone?: string;
  email?: string;
}

/** The parts of the signed-in user record the receipt prints. */
export interface ReceiptUser {
  businessName?: string;
  business?: { name?: string; phone?: string; email?: string; branches?: ReceiptBranch[] } | null;
  branchId?: string | null;
  branchName?: string;
  branchAddress?: string;
  name?: string;
  firstName?: string;
}

export function isPendingSale(sale: Pick<Sale, '_id'>): boolean {
  return String(sale._id ?? '').startsWith('PENDING-');
}

/** The user's own branch when the business lists it, else the business's first branch. */
export function receiptBranch(user: ReceiptUser | null | undefined): ReceiptBranch | undefined {
  const branches = user?.business?.branches;
  if (!branches || branches.length === 0) return undefined;
  if (user?.branchId) {
    const own = branches.find((b) => (b.id ?? b._id) === user.branchId);
    if (own) return own;
  }
  return branches[0];
}

/**
 * Who served the sale: the cashier the service recorded with it, so a receipt reprinted later
 * by someone else still names the person who sold; else (a sale still queued here, made by this
 * session) the signed-in user.
 */
export function receiptServedBy(sale: Sale | null | undefined, user: ReceiptUser | null | undefined): string {
  const cashier = sale?.cashierId;
  const recorded = (cashier && typeof cashier === 'object' ? cashier.name : undefined) || sale?.salesperson;
  return recorded || user?.name || user?.firstName || 'Cashier';
}

export function receiptHeader(user: ReceiptUser | null | undefined, sale?: Sale | null) {
  const branch = receiptBranch(user);
  const email = branch?.email || user?.business?.email;
  return {
    businessName: user?.businessName || user?.business?.name || 'My Business',
    branchName: branch?.name || user?.branchName || '',
    address: branch?.location || branch?.address || user?.branchAddress || 'Business Address',
    phone: branch?.phone || user?.business?.phone || 'N/A',
    email: email || '',
    servedBy: receiptServedBy(sale, user),
  };
}

/** The service's invoice number, else the tail of the id in capitals. */
export function receiptNumber(sale: Sale): string {
  if (sale.invoiceNo) return sale.invoiceNo;
  return String(sale.id ?? sale._id ?? '').slice(-8).toUpperCase();
}

function firstNonZero(...values: unknown[]): number {
  for (const v of values) {
    const n = amountOrZero(v);
    if (n !== 0) return n;
  }
  return 0;
}

export function receiptTotal(sale: Sale): number {
  return firstNonZero(sale.total, sale.totalAmount, sale.subtotal);
}

export function receiptDiscount(sale: Sale): number {
  return firstNonZero(sale.globalDiscount, sale.totalDiscount);
}

export function receiptMethod(sale: Sale): string {
  return String(sale.method || sale.paymentMethod || 'cash').toLowerCase();
}

export function lineQuantity(line: SaleItem): number {
  return amountOrZero(line.quantity ?? line.qty ?? 1);
}

export function lineUnitPrice(line: SaleItem): number {
  return amountOrZero(line.sellingPrice ?? line.price ?? 0);
}

export function receiptLineTotal(line: SaleItem): number {
  return lineUnitPrice(line) * lineQuantity(line) - amountOrZero(line.discount);
}

export function lineName(line: SaleItem): string {
  if (line.name) return line.name;
  if (line.itemId && typeof line.itemId === 'object' && line.itemId.name) return line.itemId.name;
  return 'Item';
}

function categoryName(category: unknown): string {
  if (category && typeof category === 'object') {
    const c = category as { name?: unknown; NAME?: unknown };
    return String(c.name ?? c.NAME ?? '');
  }
  if (typeof category === 'string') {
    if (!category.startsWith('{')) return category;
    try {
      return categoryName(JSON.parse(category));
    } catch {
      return '';
    }
  }
  return '';
}

/** The line's category, else the populated item's; a JSON text of an object is read as one. */
export function lineCategory(line: SaleItem): string {
  if (line.category !== undefined && line.category !== null && line.category !== '') return categoryName(line.category);
  if (line.itemId && typeof line.itemId === 'object') return categoryName(line.itemId.category);
  return '';
}

/** Each word with its first letter in capitals. */
export function capitaliseWords(text: string): string {
  return text.replace(/(^|\s)(\S)/g, (_m, space: string, c: string) => space + c.toUpperCase());
}

export function receiptCustomer(sale: Sale): string {
  const name = sale.customer || sale.customerName;
  return name ? capitaliseWords(String(name)) : '';
}
