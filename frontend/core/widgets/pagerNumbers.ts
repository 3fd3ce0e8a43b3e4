export interface PageMeta {
  page?: number;
  limit?: number;
  total?: number;
  lastPage?: number;
}

export interface PagerNumbers {
  page: number;
  limit: number;
  total: number;
  lastPage: number;
  from: number;
  to: number;
  /** Page numbers to draw, with "…" between neighbours more than one apart. */
  buttons: Array<number | '…'>;
}

export function pagerNumbers(meta: PageMeta | null | undefined, rowsShown?: number): PagerNumbers {
  const page = meta?.page ?? 1;
  const limit = meta?.limit ?? 20;
  const total = meta?.total ?? 0;
  const lastPage = meta?.lastPage ?? 1;
  const shown = rowsShown ?? Math.min(limit, Math.max(0, total - (page - 1) * limit));
  const from = total === 0 ? 0 : (page - 1) * limit + 1;
  const to = (page - 1) * limit + shown;

  const set = new Set<number>([1, lastPage]);
  for (const n of [page - 1, page, page + 1]) if (n > 1 && n < lastPage) set.add(n);
  const sorted = [...set].sort((a, b) => a - b);
  const buttons: Array<number | '…'> = [];
  sorted.forEach((n, i) => {
    if (i > 0 && n - sorted[i - 1] > 1) buttons.push('…');
    buttons.push(n);
  });
  return { page, limit, total, lastPage, from, to, buttons };
}
