import { useMemo, useState } from 'react';
import { clientPage } from './clientPage';

/** Paging over a list held whole on the client: a page turn asks the service nothing. */
export function useClientPaging<T>(items: readonly T[]) {
  const [paging, setPaging] = useState({ page: 1, limit: 20 });
  const { rows, meta } = useMemo(() => clientPage(items, paging.page, paging.limit), [items, paging]);
  return {
    rows,
    meta,
    setPage: (page: number) => setPaging((p) => ({ ...p, page })),
    setLimit: (limit: number) => setPaging({ page: 1, limit }),
    firstPage: () => setPaging((p) => ({ ...p, page: 1 })),
  };
}
