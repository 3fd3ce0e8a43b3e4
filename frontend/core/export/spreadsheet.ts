export type SpreadsheetCell = string | number;

/**
 * An XLSX workbook of one sheet: the header row in bold (left out when null),
 * then the rows. The writer is loaded only when someone exports.
 */
export async function xlsxBlob(
  header: readonly string[] | null,
  rows: readonly (readonly SpreadsheetCell[])[],
  sheet: string,
): Promise<Blob> {
  const writeXlsxFile = (await import('write-excel-file/browser')).default;
  const cells = rows.map((row) => row.map((value) => ({ value })));
  const data = header ? [header.map((value) => ({ value, fontWeight: 'bold' as const })), ...cells] : cells;
  return writeXlsxFile(data, { sheet }).toBlob();
}

/** Today's UTC day as YYYY-MM-DD, the date export file names carry. */
export function utcDay(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
