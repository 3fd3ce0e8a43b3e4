import { useMemo, useState } from 'react';
import { clientPage } from './clientPage';

/**
 * Paging over a list held whole on the client: a page turn asks the service nothing. A new list
 * (another answer, e.g. after a filter change) starts again at page 1; the rows per page stay.
 */
export function useClientPaging<T>(items: readonly T[], initialLimit = 20) {
  const [paging, setPaging] = useState({ page: 1, limit: initialLimit });
  const [pagedList, setPagedList] = useState(items);
  if (pagedList !== items) {
    setPagedList(items);
    setPaging((p) => ({ ...p, page: 1 }));
  }
  const { rows, meta } = useMemo(() => clientPage(items, paging.page, paging.limit), [items, paging]);
  return {
    rows,
    meta,
    setPage: (page: number) => setPaging((p) => ({ ...p, page })),
    setLimit: (limit: number) => setPaging({ page: 1, limit }),
  };
}
