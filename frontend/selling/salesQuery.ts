export type DateMode = 'none' | 'date' | 'range' | 'month';

export interface SalesFilters {
  page: number;
  limit: number;
  search: string;
  branchId: string;
  category: string;
  dateMode: DateMode;
  day: string;
  rangeStart: string;
  rangeEnd: string;
  month: string;
  year: string;
}

export type SalesQuery = Record<string, string | number>;

/**
 * The query of GET /sales, keys in a fixed order (the cache key is its JSON).
 * A date mode whose values are incomplete adds nothing.
 */
export function buildSalesQuery(f: SalesFilters): SalesQuery {
  const q: SalesQuery = { page: f.page, limit: f.limit };
  if (f.search) q.search = f.search;
  if (f.branchId) q.branchId = f.branchId;
  if (f.category) q.category = f.category;
  if (f.dateMode === 'date' && f.day) q.date = f.day;
  if (f.dateMode === 'range' && f.rangeStart && f.rangeEnd) {
    q.startDate = f.rangeStart;
    q.endDate = f.rangeEnd;
  }
  if (f.dateMode === 'month' && f.month && f.year) {
    q.month = Number(f.month);
    q.year = Number(f.year);
  }
  return q;
}

export function salesCacheKey(query: SalesQuery): string {
  return `sales:${JSON.stringify(query)}`;
}
