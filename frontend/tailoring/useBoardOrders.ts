import { useCallback, useEffect, useRef, useState } from 'react';
import { ReadCache } from '../core/offline/ReadCache';
import type { RowView } from '../core/rowSource/rowQuery';
import { openRowSource, RowSourceUnavailable, type RowSource } from '../core/rowSource/rowSource';
import { BOARD_COLUMNS, boardList, type BoardList } from './boardCopy';
import { describeFailure } from './fashionAlerts';
import type { FashionOrder } from './fashionTypes';
import { keepAfterDrawing } from './loadFashionList';
import { StageChanges } from './stageChanges';
import { TailoringApi } from './TailoringApi';

/** Cards drawn at first and added each time the end of the list scrolls into view. */
export const CARDS_PER_STEP = 60;

// Where the list sits in the service's answer, and in a read-cache entry ({data: {data, askedAt}, cachedAt, scope}).
const ANSWER_LIST = 'data';
const KEPT_LIST = 'data.data';

interface Shown {
  /** The list in the row source the cards come from; null before the first one. */
  id: number | null;
  view: RowView;
  orders: FashionOrder[];
  total: number;
  offline: boolean;
}

const NOTHING_SHOWN: Shown = { id: null, view: {}, orders: [], total: 0, offline: false };

const firstCards = (view: RowView) => ({ ...view, page: 1, limit: CARDS_PER_STEP });

/** The service's answer for a filter, parsed and kept by the source (once more if its worker could not start). */
async function loadAnswer(source: RowSource, filter: string) {
  const fetchAndLoad = async () => source.load(await TailoringApi.getOrdersBody({ status: filter }), ANSWER_LIST, firstCards({}));
  return fetchAndLoad().catch((failure: unknown) => (failure instanceof RowSourceUnavailable ? fetchAndLoad() : Promise.reject(failure)));
}

/** The copy kept under `cacheKey`, opened in the source, with the time its answer was asked for. */
async function openKept(source: RowSource, cacheKey: string): Promise<{ id: number; askedAt: number } | null> {
  const text = ReadCache.keptText(cacheKey);
  if (text === null) return null;
  let loaded;
  try {
    loaded = await source.load(text, KEPT_LIST, { page: 1, limit: 1 }, BOARD_COLUMNS);
  } catch {
    return null;
  }
  const entry = ReadCache.ownEntry<{ askedAt?: unknown }>(loaded.rest);
  if (!entry) {
    source.release(loaded.id);
    return null;
  }
  // A copy kept before the time was recorded counts from when it was stored.
  const askedAt = entry.data?.askedAt;
  return { id: loaded.id, askedAt: typeof askedAt === 'number' ? askedAt : Date.parse(entry.cachedAt) };
}

/**
 * Offline: the filter's own copy, or the copy of every order when that one is newer, cut down
 * to the orders the board shows in the stage (queued and newer stage changes laid over).
 */
async function openOffline(source: RowSource, list: BoardList, filter: string, isLatest: () => boolean): Promise<Shown | null> {
  const own = await openKept(source, list.cacheKey);
  const wide = list.wider ? await openKept(source, list.wider) : null;
  const fromWider = wide !== null && (own === null || wide.askedAt > own.askedAt);
  const [chosen, other] = fromWider ? [wide, own] : [own, wide];
  if (other) source.release(other.id);
  if (!chosen) return null;
  if (!isLatest()) {
    source.release(chosen.id);
    return null;
  }
  StageChanges.layOver(chosen.askedAt);
  const view: RowView = fromWider
    ? { filters: { status: filter }, overrides: { key: '_id', field: 'status', values: StageChanges.shownStages() } }
    : {};
  const page = await source.page(chosen.id, firstCards(view));
  return { id: chosen.id, view, orders: page.rows as FashionOrder[], total: page.meta.total, offline: true };
}

/**
 * The board's orders for a stage filter ('' = every order). The service's answer runs to
 * thousands of orders: it is parsed and kept by a row source off the main thread, which
 * serves only the cards on screen (`showMore` adds a step) and writes the compact copy kept
 * for offline, after the cards are drawn. Offline (any failure), the kept copy is opened the
 * same way. Only the latest filter's answer is shown or kept.
 */
export function useBoardOrders(filter: string) {
  const [shown, setShown] = useState<Shown>(NOTHING_SHOWN);
  const [loading, setLoading] = useState(false);
  const shownRef = useRef(shown);
  shownRef.current = shown;
  const source = useRef<RowSource | null>(null);
  const latest = useRef(0);
  const sourceOf = () => (source.current ??= openRowSource());

  useEffect(() => {
    const ticket = ++latest.current;
    const isLatest = () => ticket === latest.current;
    const rows = sourceOf();
    const list = boardList(filter);
    setLoading(true);
    const show = (next: Shown | null) => {
      if (next) {
        const before = shownRef.current.id;
        if (before !== null && before !== next.id) rows.release(before);
        setShown(next);
      }
      setLoading(false);
    };
    const askedAt = Date.now();
    loadAnswer(rows, filter).then(
      (loaded) => {
        if (!isLatest()) return rows.release(loaded.id);
        // What was laid over the old list is void from now on, even before the new one is kept.
        StageChanges.layOver(askedAt, list.whole);
        show({ id: loaded.id, view: {}, orders: loaded.page.rows as FashionOrder[], total: loaded.page.meta.total, offline: false });
        keepAfterDrawing(() => {
          rows.pack(loaded.id, BOARD_COLUMNS).then(
            (text) => ReadCache.putText(list.cacheKey, `{"data":${text},"askedAt":${askedAt}}`, { sparing: list.wider ? [list.wider] : [] }),
            // Replaced before it could be kept: the newer list is kept instead.
            () => undefined,
          );
        });
      },
      async (failure: unknown) => {
        if (!isLatest()) return;
        console.warn(`[Tailoring] ${list.cacheKey} could not be loaded; trying the cached copy:`, describeFailure(failure));
        const kept = await openOffline(rows, list, filter, isLatest).catch(() => null);
        if (!isLatest()) {
          if (kept && kept.id !== null) rows.release(kept.id);
          return;
        }
        show(kept);
      },
    );
  }, [filter]);

  // Answers that arrive after the board is gone are dropped, and its lists with them.
  useEffect(
    () => () => {
      latest.current += 1;
      source.current?.close();
      source.current = null;
    },
    [],
  );

  const showMore = useCallback(() => {
    const { id, view, orders, total } = shownRef.current;
    if (id === null || orders.length >= total || !source.current) return;
    source.current.page(id, { ...view, page: 1, limit: orders.length + CARDS_PER_STEP }).then(
      (page) => setShown((s) => (s.id === id ? { ...s, orders: page.rows as FashionOrder[], total: page.meta.total } : s)),
      // Only a list already replaced can fail to serve a page.
      () => undefined,
    );
  }, []);

  return { orders: shown.orders, total: shown.total, offline: shown.offline, loading, showMore };
}
