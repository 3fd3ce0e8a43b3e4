import { formatNumber } from './formatNumber';

/** "₦" and the amount with thousands separators; absent or empty counts as 0, the minus sign follows "₦". */
export function formatNaira(amount: number | string | null | undefined): string {
  const value = amount === null || amount === undefined || amount === '' ? 0 : Number(amount);
  const safe = Number.isFinite(value) ? value : 0;
  const text = formatNumber(Math.abs(safe));
  return safe < 0 ? `₦-${text}` : `₦${text}`;
}
