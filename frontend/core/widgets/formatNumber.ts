// Figures read as a Nigerian shop writes them whatever the machine's locale:
// thousands separated by commas, a point before the decimals. Made on first use:
// making it loads the locale's data, which the first screen never needs.
let grouped: Intl.NumberFormat | null = null;

/** A number with thousands separators ("23,400", "1,234.5"); absent, empty or unreadable counts as 0. */
export function formatNumber(value: number | string | null | undefined): string {
  const n = value === null || value === undefined || value === '' ? 0 : Number(value);
  grouped ??= new Intl.NumberFormat('en-NG', { maximumFractionDigits: 3 });
  return grouped.format(Number.isFinite(n) ? n : 0);
}
