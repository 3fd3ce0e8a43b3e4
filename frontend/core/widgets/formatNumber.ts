// Figures read as a Nigerian shop writes them whatever the machine's locale:
// thousands separated by commas, a point before the decimals.
const grouped = new Intl.NumberFormat('en-NG', { maximumFractionDigits: 3 });

/** A number with thousands separators ("23,400", "1,234.5"); absent, empty or unreadable counts as 0. */
export function formatNumber(value: number | string | null | undefined): string {
  const n = value === null || value === undefined || value === '' ? 0 : Number(value);
  return grouped.format(Number.isFinite(n) ? n : 0);
}
