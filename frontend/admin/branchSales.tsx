import type { TableColumn } from '../core/widgets/DataTable';
import { formatDateTime } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';

export interface BranchSale {
  _id?: string;
  createdAt?: string;
  invoiceNo?: string;
  customerName?: string;
  paymentMethod?: string;
  totalAmount?: number;
}

/** The sale's `invoiceNo`, else `missing`: in the sales list the last 8 characters of `_id` in capitals. */
export function receiptNumber(sale: BranchSale, missing: 'id' | 'dash'): string {
  if (sale.invoiceNo) return sale.invoiceNo;
  if (missing === 'dash') return '—';
  return (sale._id ?? '').slice(-8).toUpperCase();
}

function capitalised(text: string | undefined): string {
  return text ? text.charAt(0).toUpperCase() + text.slice(1) : '';
}

/** A branch's sales as a table: in the sales tab and under the analytics' "Recent Sales". */
export function branchSaleColumns(missingInvoice: 'id' | 'dash'): TableColumn<BranchSale>[] {
  return [
    { title: 'Date', cell: (sale) => formatDateTime(sale.createdAt) },
    { title: 'Receipt No.', cell: (sale) => receiptNumber(sale, missingInvoice) },
    { title: 'Customer', cell: (sale) => sale.customerName || 'Walk-in' },
    { title: 'Payment', cell: (sale) => capitalised(sale.paymentMethod) },
    { title: 'Total', className: 'number', cell: (sale) => <strong>{formatNaira(sale.totalAmount)}</strong> },
  ];
}

export const branchSaleKey = (sale: BranchSale, position: number) => sale._id ?? position;
