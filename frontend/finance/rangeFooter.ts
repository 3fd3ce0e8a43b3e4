import type { PageMeta } from '../core/api/envelope';

export interface FooterNumbers {
  from: number;
  to: number;
  total: number;
  page: number;
  lastPage: number;
}

/**
 * The numbers of the finance lists' footer. Counted from the rows shown, so
 * queued creations on top of a page push "to" past the service's total.
 */
export function footerNumbers(meta: PageMeta, rowsShown: number): FooterNumbers {
  const offset = (meta.page - 1) * meta.limit;
  return {
    from: rowsShown === 0 ? 0 : offset + 1,
    to: offset + rowsShown,
    total: meta.total,
    page: meta.page,
    lastPage: meta.lastPage,
  };
}
