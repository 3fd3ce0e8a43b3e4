import { useCallback, useEffect, useRef, useState } from 'react';
import type { PageMeta } from '../api/envelope';
import { failureText } from '../api/failureText';
import { ToastCenter } from '../toast/ToastCenter';
import { clientPage } from '../widgets/clientPage';
import type { RowView } from './rowQuery';
import { openRowSource, RowSourceUnavailable, type RowSource } from './rowSource';

export interface PagedRowSourceOptions<Q> {
  /** What to ask the service for; a change (compared by value) loads again at once. */
  query: Q;
  /** The raw answer, fetched through ApiClient with its `RAW_BODY` options. */
  fetchBody: (query: Q) => Promise<ArrayBuffer>;
  /** The member of the answer that holds the list; the rest of the answer comes back as `rest`. */
  listKey?: string;
  failureMessage: string;
  initialLimit?: number;
}

interface Shown<Row, Rest> {
  id: number | null;
  rest: Rest | null;
  rows: Row[];
  meta: PageMeta;
}

const nothingShown = <Row, Rest>(limit: number): Shown<Row, Rest> => ({ id: null, rest: null, ...clientPage<Row>([], 1, limit) });

/**
 * A big list answered whole by the service, kept and paged off the main thread: the screen holds
 * only the page on display. Loads at once whenever `query` changes and shows only the latest
 * request's answer; a failure toasts (the service's message first) and keeps what is on display.
 * A new answer starts again at page 1 with the rows per page kept; a page turn asks the service
 * nothing.
 */
export function usePagedRowSource<Q, Row, Rest = Record<string, unknown>>({
  query,
  fetchBody,
  listKey = 'items',
  failureMessage,
  initialLimit = 20,
}: PagedRowSourceOptions<Q>) {
  const [shown, setShown] = useState<Shown<Row, Rest>>(() => nothingShown(initialLimit));
  const [loading, setLoading] = useState(true);
  const latest = useRef({ fetchBody, failureMessage, shown, view: {} as RowView });
  latest.current = { ...latest.current, fetchBody, failureMessage, shown };
  const source = useRef<RowSource | null>(null);
  const loadTicket = useRef(0);
  const pageTicket = useRef(0);
  const queryKey = JSON.stringify(query);

  const sourceOf = () => (source.current ??= openRowSource());

  useEffect(() => {
    const mine = ++loadTicket.current;
    const isLatest = () => mine === loadTicket.current;
    setLoading(true);
    const { limit } = latest.current.shown.meta;
    const firstPage = { ...latest.current.view, page: 1, limit };
    const load = async () => {
      const body = await latest.current.fetchBody(JSON.parse(queryKey) as Q);
      return isLatest() ? sourceOf().load<Rest>(body, listKey, firstPage) : null;
    };
    load()
      // A worker that could not start is left for this thread; the body it took is asked for again.
      .catch((failure: unknown) => (failure instanceof RowSourceUnavailable ? load() : Promise.reject(failure)))
      .then((loaded) => {
        if (!loaded) return;
        if (!isLatest()) return source.current?.release(loaded.id);
        const before = latest.current.shown.id;
        if (before !== null) source.current?.release(before);
        pageTicket.current += 1;
        setShown({ id: loaded.id, rest: loaded.rest, rows: loaded.page.rows as Row[], meta: loaded.page.meta });
      })
      .catch((failure: unknown) => {
        if (isLatest()) ToastCenter.error(failureText(failure, latest.current.failureMessage));
      })
      .finally(() => {
        if (isLatest()) setLoading(false);
      });
  }, [queryKey, listKey]);

  // Answers that arrive after the screen is gone are dropped, and its lists with them.
  useEffect(
    () => () => {
      loadTicket.current += 1;
      pageTicket.current += 1;
      source.current?.close();
      source.current = null;
    },
    [],
  );

  const showPage = useCallback((page: number, limit: number) => {
    const mine = ++pageTicket.current;
    const { id } = latest.current.shown;
    const pageQuery = { ...latest.current.view, page, limit };
    if (id === null) {
      setShown((s) => ({ ...s, ...clientPage<Row>([], page, limit) }));
      return;
    }
    sourceOf()
      .page(id, pageQuery)
      .then((served) => {
        if (mine === pageTicket.current) setShown((s) => (s.id === id ? { ...s, rows: served.rows as Row[], meta: served.meta } : s));
      })
      // Only a list already replaced can fail to serve a page; its answer is no longer wanted.
      .catch(() => undefined);
  }, []);

  return {
    loading,
    /** The answer without its list (e.g. the summary), null before the first answer. */
    rest: shown.rest,
    rows: shown.rows,
    meta: shown.meta,
    setPage: (page: number) => showPage(page, shown.meta.limit),
    setLimit: (limit: number) => showPage(1, limit),
    /** Narrows or orders the kept list; back to page 1. */
    setView: (view: RowView) => {
      latest.current.view = view;
      showPage(1, shown.meta.limit);
    },
  };
}
