import type { BadgeTone } from '../core/widgets/Badge';
import type { ExpiryRange } from './InventoryApi';
import type { ExpirySummary } from './StockItem';

export type ExpiryRangeKey = ExpiryRange | 'all';

/** In the order of the range selector. */
export const ExpiryRanges: readonly { key: ExpiryRangeKey; label: string }[] = [
  { key: 'all', label: 'All' },
  { key: 'expired', label: 'Expired' },
  { key: '1w', label: 'Expiring in 1 Week' },
  { key: '2w', label: 'Expiring in 2 Weeks' },
  { key: '1m', label: 'Expiring in 1 Month' },
  { key: '2m', label: 'Expiring in 2 Months' },
  { key: '3m', label: 'Expiring in 3 Months' },
];

/** The summary cards, in their order, each with the range a click on it selects. */
export const ExpiryCards: readonly { label: string; field: keyof ExpirySummary; range: ExpiryRangeKey }[] = [
  { label: 'Total Monitored', field: 'totalMonitored', range: 'all' },
  { label: 'Expiring in 3 Months', field: 'expiringIn3Months', range: '3m' },
  { label: 'Expiring in 2 Months', field: 'expiringIn2Months', range: '2m' },
  { label: 'Expiring in 1 Month', field: 'expiringIn1Month', range: '1m' },
  { label: 'Expiring in 2 Weeks', field: 'expiringIn2Weeks', range: '2w' },
  { label: 'Expiring in 1 Week', field: 'expiringIn1Week', range: '1w' },
  { label: 'Expired', field: 'expired', range: 'expired' },
];

const known = (days: number | null | undefined): days is number => typeof days === 'number' && Number.isFinite(days);

/** "3d ago" once expired, "5d" before, "—" without a date. */
export function remainingDaysText(days: number | null | undefined): string {
  if (!known(days)) return '—';
  return days < 0 ? `${-days}d ago` : `${days}d`;
}

/** The status of stock by its days remaining; each threshold day belongs to the more urgent status. */
export function expiryStatus(days: number | null | undefined): { tone: BadgeTone; text: string } {
  if (!known(days)) return { tone: 'info', text: 'No Date' };
  if (days < 0) return { tone: 'danger', text: 'Expired' };
  if (days <= 7) return { tone: 'danger', text: 'Expiring Soon' };
  if (days <= 30) return { tone: 'warning', text: 'Expiring This Month' };
  return { tone: 'success', text: 'OK' };
}
