import type { BadgeTone } from '../core/widgets/Badge';
import type { Commission } from '../customers/CommissionsApi';
import type { Withdrawal } from './WalletApi';

/** Earnings and withdrawals share one badge scale. */
export function walletStatusTone(status: string | undefined): BadgeTone {
  switch (status) {
    case 'AVAILABLE':
    case 'COMPLETED':
      return 'success';
    case 'ON_HOLD':
    case 'PENDING':
      return 'warning';
    case 'REJECTED':
      return 'danger';
    default:
      return 'info';
  }
}

export function beneficiaryOf(entry: Commission): string {
  return entry.businessId?.businessName || entry.referredUserId?.name || 'Internal Bonus';
}

export function categoryOf(entry: Commission): string {
  const plan = entry.planType ?? '';
  return entry.iteration !== undefined && entry.iteration !== null ? `${plan} · #${entry.iteration}` : plan;
}

export function payoutFigures(withdrawals: Withdrawal[]): { totalPayouts: number; pendingRequests: number } {
  let totalPayouts = 0;
  let pendingRequests = 0;
  for (const w of withdrawals) {
    if (w.status === 'COMPLETED') totalPayouts += Number(w.amount) || 0;
    if (w.status === 'PENDING') pendingRequests += 1;
  }
  return { totalPayouts, pendingRequests };
}
