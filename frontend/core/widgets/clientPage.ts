import type { PageMeta } from '../api/envelope';

/** One page of a list held whole on the client, and the pager's figures for it. */
export function clientPage<T>(items: readonly T[], page: number, limit: number): { rows: T[]; meta: PageMeta } {
  const lastPage = Math.max(1, Math.ceil(items.length / limit));
  const shown = Math.min(Math.max(1, page), lastPage);
  return {
    rows: items.slice((shown - 1) * limit, shown * limit),
    meta: { total: items.length, page: shown, lastPage, limit },
  };
}
