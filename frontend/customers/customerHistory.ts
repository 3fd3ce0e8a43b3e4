import type { PageMeta } from '../core/api/envelope';
import type { DateRange } from '../core/widgets/periodRange';
import type { Sale, SaleItem } from '../selling/saleTypes';
import type { Customer } from './Customer';

export interface CustomerSummary {
  totalPurchases?: number;
  totalSpent?: number;
  avgOrderValue?: number;
  lastPurchaseDate?: string | null;
}

export interface TopProduct {
  itemId: string;
  name: string;
  totalQuantity: number;
  salesCount: number;
  totalAmountSpent: number;
}

function lineItemName(line: SaleItem): string {
  const embedded = line.itemId && typeof line.itemId === 'object' ? line.itemId.name : undefined;
  return embedded || line.name || 'Item';
}

/** "Rice +2 more" for three lines, the name alone for one, "—" for none. */
export function itemSummary(items: SaleItem[] | undefined): string {
  if (!items || items.length === 0) return '—';
  const more = items.length - 1;
  return more > 0 ? `${lineItemName(items[0])} +${more} more` : lineItemName(items[0]);
}

/** Every line's name, for the hover text of the summary. */
export function itemNames(items: SaleItem[] | undefined): string {
  return (items ?? []).map(lineItemName).join(', ');
}

/** "📞 …", "✉️ …" and "📍 address, city, state", each only when present. */
export function contactParts(c: Customer): string[] {
  const place = [c.address, c.city, c.state].filter((p) => p && p.trim() !== '').join(', ');
  const parts: string[] = [];
  if (c.phone) parts.push(`📞 ${c.phone}`);
  if (c.email) parts.push(`✉️ ${c.email}`);
  if (place) parts.push(`📍 ${place}`);
  return parts;
}

/** The screen's state: what was asked for (period, page, size) and what the last answer held. */
export interface HistoryState {
  period: DateRange;
  page: number;
  limit: number;
  loading: boolean;
  summary: CustomerSummary | null;
  topProducts: TopProduct[];
  sales: Sale[];
  meta: PageMeta;
}

export type HistoryAction =
  | { type: 'period'; period: DateRange }
  | { type: 'page'; page: number }
  | { type: 'limit'; limit: number }
  | { type: 'loading' }
  | { type: 'loaded'; summary: CustomerSummary | null; topProducts: TopProduct[]; sales: Sale[]; meta: PageMeta }
  | { type: 'failed' };

export const initialHistory: HistoryState = {
  period: {},
  page: 1,
  limit: 10,
  loading: true,
  summary: null,
  topProducts: [],
  sales: [],
  meta: { total: 0, page: 1, lastPage: 1, limit: 10 },
};

const samePeriod = (a: DateRange, b: DateRange) => a.startDate === b.startDate && a.endDate === b.endDate;

export function historyReducer(state: HistoryState, action: HistoryAction): HistoryState {
  switch (action.type) {
    case 'period':
      // The filter reports its first range once when shown: the same period is no change.
      return samePeriod(state.period, action.period) ? state : { ...state, period: action.period, page: 1 };
    case 'page':
      return { ...state, page: action.page };
    case 'limit':
      return { ...state, limit: action.limit, page: 1 };
    case 'loading':
      return { ...state, loading: true };
    case 'loaded':
      return { ...state, loading: false, summary: action.summary, topProducts: action.topProducts, sales: action.sales, meta: action.meta };
    case 'failed':
      return { ...state, loading: false };
  }
}
