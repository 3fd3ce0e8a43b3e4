/** Reads a typed amount: empty or not a number counts as 0. */
export function amountOrZero(value: unknown): number {
  if (value === '' || value === null || value === undefined) return 0;
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

/** Reads a typed amount strictly: empty is 0, text that is not a number is NaN. */
export function amountOrNaN(value: unknown): number {
  if (value === '' || value === null || value === undefined) return 0;
  return typeof value === 'number' ? value : Number(value);
}

/** Nearest whole naira, halves up. */
export function roundNaira(value: number): number {
  return Math.floor(value + 0.5);
}
