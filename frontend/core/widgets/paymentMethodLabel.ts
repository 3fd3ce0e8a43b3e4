const LABELS: Record<string, string> = {
  cash: 'Cash',
  bank: 'Bank',
  family_wallet: 'Family Wallet',
  partial: 'Partial',
  debt: 'Debt',
  transfer: 'Bank Transfer',
  card: 'POS Card',
};

/** The display label of a sale's payment method; unknown values are shown as they came. */
export function paymentMethodLabel(method: string | null | undefined): string {
  if (!method) return '';
  return LABELS[method] ?? method;
}
