import { utcDay, xlsxBlob, type SpreadsheetCell } from '../core/export/spreadsheet';
import { offerDownload } from '../core/files/offerDownload';
import { periodOf, type PeriodKey, type PeriodRow } from './reportPeriods';

export const REPORT_EXPORT_COLUMNS = ['Period', 'Total Sales (₦)', 'Total Expenses (₦)', 'Net Profit (₦)'] as const;

const cell = (value: unknown): SpreadsheetCell => (typeof value === 'number' || typeof value === 'string' ? value : '');

/** One row per period, its values written as they came. */
export function reportExportRows(rows: readonly PeriodRow[], key: PeriodKey): SpreadsheetCell[][] {
  const { periodKey } = periodOf(key);
  return rows.map((row) => [cell(row[periodKey]), cell(row.sales), cell(row.expenses), cell(row.profit)]);
}

/** "report-{label in lower case}-{UTC day}.xlsx"; a label may carry a blank ("report-last 3m-…"). */
export function reportFileName(key: PeriodKey, now: Date = new Date()): string {
  return `report-${periodOf(key).label.toLowerCase()}-${utcDay(now)}.xlsx`;
}

/** One sheet named after the period; an empty period gives an empty sheet, without the header row. */
export function reportWorkbook(rows: readonly PeriodRow[], key: PeriodKey): Promise<Blob> {
  const body = reportExportRows(rows, key);
  return xlsxBlob(body.length > 0 ? REPORT_EXPORT_COLUMNS : null, body, periodOf(key).label);
}

export async function exportReport(rows: readonly PeriodRow[], key: PeriodKey): Promise<void> {
  offerDownload(await reportWorkbook(rows, key), reportFileName(key));
}
