import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { listOf, metaOf, type PageMeta } from '../api/envelope';
import { useSessionStore } from '../session/SessionStore';
import { ToastCenter } from '../toast/ToastCenter';
import { useMutationQueue, type QueuedMutation } from './MutationQueue';
import { overlayPendingMutations, type PendingRecord } from './overlayPendingMutations';
import { ReadCache } from './ReadCache';

/** How long a list waits after the last change of search, filter or page before it loads. */
export const LIST_RELOAD_DELAY_MS = 300;

export interface PageQuery {
  page: number;
  limit: number;
}

export interface PendingOverlay {
  /** The queue feature whose writes show in this list ("inventory", "sales", ...). */
  feature: string;
  /** The operations that change a listed record ("update", "adjustStock", ...); deletes and creates always count. */
  updateOperations?: readonly string[];
  /** Extra test a queued write must pass to count for this list. */
  accept?: (mutation: QueuedMutation) => boolean;
}

export interface PagedResourceOptions<F extends object> {
  /** The screen's search and filter values; any change goes back to page 1. */
  filters: F;
  /** The online call for one page; resolves with the answer's body. */
  load: (query: F & PageQuery) => Promise<unknown>;
  /**
   * The read-cache key of one page of one query. Without one the list keeps no cache: every answer
   * comes from the service, and without one the rows on display stay.
   */
  cacheKey?: (query: F & PageQuery) => string;
  /** The screen's own toast when nothing can be shown, e.g. "Failed to load inventory.". */
  failureMessage: string;
  /** Queued writes to show in the list. */
  pending?: PendingOverlay;
  initialLimit?: number;
  /** False while the screen cannot ask yet (for example before it knows its branch). */
  enabled?: boolean;
  debounceMs?: number;
}

export interface PagedResource<Row> {
  /** The page's records with the queued writes laid over them. */
  rows: PendingRecord<Row>[];
  /** Pagination of what is shown (from the answer, or one page of everything when it had none). */
  meta: PageMeta;
  /** The whole answer shown (service or cache), for lists that carry more than rows and meta. */
  body: unknown;
  page: number;
  limit: number;
  setPage(page: number): void;
  /** Changes the rows per page and goes back to page 1. */
  setLimit(limit: number): void;
  loading: boolean;
  /** Showing the cached answer because the service could not be reached. */
  offline: boolean;
  /** When the cached answer shown was stored. */
  cachedAt: string | null;
  /** The last load failed and nothing new could be shown (what was on display stays). */
  failed: boolean;
  /** Loads the current page again now. */
  reload(): void;
}

interface Shown {
  body: unknown;
  rows: unknown[];
  meta: PageMeta;
  offline: boolean;
  cachedAt: string | null;
  failed: boolean;
}

function pageMetaFor(body: unknown, rows: unknown[], limit: number): PageMeta {
  const meta = metaOf(body);
  if (meta) {
    return {
      total: Number(meta.total ?? rows.length) || 0,
      page: Number(meta.page ?? 1) || 1,
      lastPage: Number(meta.lastPage ?? 1) || 1,
      limit: Number(meta.limit ?? limit) || limit,
    };
  }
  return { total: rows.length, page: 1, lastPage: 1, limit };
}

const EMPTY: Shown = { body: null, rows: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 }, offline: false, cachedAt: null, failed: false };

/**
 * The paged list every list screen shares: loads through `ApiClient` 300 ms after
 * the last change, keeps each good answer in `ReadCache`, falls back to the cached
 * answer when the service cannot be reached (and says so through `offline`), and
 * shows queued writes over the rows.
 */
export function usePagedResource<Row extends { _id?: unknown }, F extends object = Record<string, never>>(
  options: PagedResourceOptions<F>,
): PagedResource<Row> {
  const { filters, enabled = true, debounceMs = LIST_RELOAD_DELAY_MS } = options;
  const latest = useRef(options);
  latest.current = options;

  const filtersKey = JSON.stringify(filters);
  const [paging, setPaging] = useState({ filtersKey, page: 1, limit: options.initialLimit ?? 20 });
  if (paging.filtersKey !== filtersKey) {
    // New search or filter: back to the first page, decided while rendering so no stale page is asked for.
    setPaging({ ...paging, filtersKey, page: 1 });
  }
  const { page, limit } = paging.filtersKey === filtersKey ? paging : { page: 1, limit: paging.limit };

  const [shown, setShown] = useState<Shown>({ ...EMPTY, meta: { ...EMPTY.meta, limit } });
  const [loading, setLoading] = useState(false);
  const sequence = useRef(0);
  const loadedOnce = useRef(false);

  const loadNow = useCallback(async () => {
    const current = latest.current;
    const query = { ...(JSON.parse(filtersKey) as F), page, limit };
    const ticket = ++sequence.current;
    setLoading(true);
    try {
      const answer = current.cacheKey
        ? await ReadCache.readThrough(current.cacheKey(query), () => current.load(query))
        : { body: await current.load(query), cachedAt: null };
      if (ticket !== sequence.current) return;
      const rows = listOf(answer.body);
      const offline = answer.cachedAt !== null;
      setShown({ body: answer.body, rows, meta: pageMetaFor(answer.body, rows, limit), offline, cachedAt: answer.cachedAt, failed: false });
    } catch {
      if (ticket !== sequence.current) return;
      ToastCenter.error(current.failureMessage);
      // The rows already on display stay: a refused reload must not blank the list.
      setShown((previous) => ({ ...previous, failed: true }));
    } finally {
      if (ticket === sequence.current) setLoading(false);
    }
  }, [filtersKey, page, limit]);

  useEffect(() => {
    if (!enabled) return undefined;
    if (!loadedOnce.current) {
      loadedOnce.current = true;
      void loadNow();
      return undefined;
    }
    const timer = setTimeout(() => void loadNow(), debounceMs);
    return () => clearTimeout(timer);
  }, [enabled, loadNow, debounceMs]);

  // Answers that arrive after the screen is gone are dropped.
  useEffect(
    () => () => {
      sequence.current += 1;
    },
    [],
  );

  // Back online while showing the cache: ask the service again.
  useEffect(() => {
    if (!shown.offline || !enabled) return undefined;
    const onOnline = () => void loadNow();
    window.addEventListener('online', onOnline);
    return () => window.removeEventListener('online', onOnline);
  }, [shown.offline, enabled, loadNow]);

  const mutations = useMutationQueue((state) => state.mutations);
  const userId = useSessionStore((state) => state.user?._id);
  const pending = options.pending;
  const feature = pending?.feature;

  // A write of this list that left the queue (sent or dropped) changed the service's data: load again.
  const pendingIds = useRef<Set<string>>(new Set());
  useEffect(() => {
    const ids = new Set(mutations.filter((mutation) => mutation.feature === feature).map((mutation) => mutation.localId));
    const left = [...pendingIds.current].some((id) => !ids.has(id));
    pendingIds.current = ids;
    if (left && enabled && feature !== undefined) void loadNow();
    // loadNow is deliberately left out: a page change must not look like a replay.
  }, [mutations, feature, enabled]);

  const rows = useMemo(() => {
    if (!pending) return shown.rows as PendingRecord<Row>[];
    return overlayPendingMutations(pending.feature, shown.rows as Row[], pending.updateOperations ?? [], {
      accept: latest.current.pending?.accept,
    });
    // The queue and the signed-in user decide which writes show.
  }, [shown.rows, mutations, userId, pending?.feature, (pending?.updateOperations ?? []).join(',')]);

  return {
    rows,
    meta: shown.meta,
    body: shown.body,
    page,
    limit,
    setPage: (next: number) => setPaging((state) => ({ ...state, filtersKey, page: next })),
    setLimit: (next: number) => setPaging((state) => ({ ...state, filtersKey, page: 1, limit: next })),
    loading,
    offline: shown.offline,
    cachedAt: shown.cachedAt,
    failed: shown.failed,
    reload: () => void loadNow(),
  };
}
