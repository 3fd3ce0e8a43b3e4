import { utcDay, xlsxBlob, type SpreadsheetCell } from '../core/export/spreadsheet';
import { paymentMethodLabel } from '../core/widgets/paymentMethodLabel';
import { formatDateTime } from '../core/widgets/formatDate';
import { lineName, lineQuantity } from './receiptValues';
import { amountOrZero } from './money';
import type { Sale } from './saleTypes';
import { offerDownload } from '../core/files/offerDownload';

export type ExportFormat = 'xlsx' | 'csv';

export const SALES_EXPORT_SHEET = 'Sales History';

export const SALES_EXPORT_COLUMNS = [
  'Invoice',
  'Date',
  'Customer',
  'Phone',
  'Items',
  'Total',
  'Discount',
  'Balance',
  'Payment',
  'Cashier',
  'Branch',
] as const;

function refText(ref: unknown, field: 'name' | 'branchName'): string {
  if (ref && typeof ref === 'object') return String((ref as Record<string, unknown>)[field] ?? '');
  return ref === undefined || ref === null ? '' : String(ref);
}

/** One row per sale, in the column order above. */
export function salesExportRows(sales: readonly Sale[]): SpreadsheetCell[][] {
  return sales.map((s) => [
    s.invoiceNo || s._id,
    formatDateTime(s.createdAt),
    s.customerName || 'Walk-in',
    s.customerPhone || '',
    (s.items ?? []).map((line) => `${lineName(line)} x${lineQuantity(line)}`).join(', '),
    amountOrZero(s.totalAmount),
    amountOrZero(s.totalDiscount ?? s.globalDiscount ?? 0),
    amountOrZero(s.balanceAmount),
    paymentMethodLabel(s.paymentMethod ?? ''),
    refText(s.cashierId, 'name'),
    refText(s.branchId, 'branchName'),
  ]);
}

/** "sales-history-YYYY-MM-DD.ext", the day taken in UTC. */
export function salesExportFileName(format: ExportFormat, now: Date = new Date()): string {
  return `sales-history-${utcDay(now)}.${format}`;
}

/** The file's bytes; the writers are loaded only when someone exports. */
export async function salesExportBlob(sales: readonly Sale[], format: ExportFormat): Promise<Blob> {
  const rows = salesExportRows(sales);
  if (format === 'csv') {
    const Papa = (await import('papaparse')).default;
    const text = Papa.unparse({ fields: [...SALES_EXPORT_COLUMNS], data: rows });
    return new Blob([text], { type: 'text/csv;charset=utf-8' });
  }
  return xlsxBlob(SALES_EXPORT_COLUMNS, rows, SALES_EXPORT_SHEET);
}

export async function exportSales(sales: readonly Sale[], format: ExportFormat): Promise<void> {
  offerDownload(await salesExportBlob(sales, format), salesExportFileName(format));
}
