/** A slice's share of the whole in whole per cent (0 when the whole is 0). */
export function doughnutShare(value: number, total: number): number {
  if (!total) return 0;
  return Math.round((value / total) * 100);
}

export function sumValues(values: readonly (number | null | undefined)[]): number {
  return values.reduce<number>((sum, v) => sum + (Number(v) || 0), 0);
}
