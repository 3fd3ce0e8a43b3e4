export const MINIMUM_WITHDRAWAL = 1000;

/** Why a withdrawal may not be sent, checked in this order; null when it may. */
export function withdrawalRefusal(amountText: string, availableBalance: number | undefined, hasBankDetails: boolean): string | null {
  const amount = amountText.trim() === '' ? NaN : Number(amountText);
  if (!Number.isFinite(amount) || amount < MINIMUM_WITHDRAWAL) return 'Minimum withdrawal is ₦1,000.';
  if (amount > (availableBalance ?? 0)) return 'Amount exceeds available balance.';
  if (!hasBankDetails) return 'Add your bank details first.';
  return null;
}
